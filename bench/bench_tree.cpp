// Builds the organisation tree with every person under their post, as the person window
// does, and compares it with the bare work any tree needs: reading the same rows into items.
// Prints `rows=<n> tree_vs_items=<ratio>`.
//
//   vv_bench_tree               generate 100,000 persons in a temporary SQLite database
//   vv_bench_tree URL           measure an existing database
//   vv_bench_tree --persons N

#include "BenchDatabase.h"
#include "db/Connection.h"
#include "host/HostTypes.h"
#include "host/UnitInstitution.h"
#include "hostapp/DialogService.h"
#include "hostapp/Organisation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <limits>

namespace {

// readItems reads these five columns by position: 0 EmpID, 1 Name, 2 ORGANIZATION, 3 JobID, 4
// EMPLOYEECARD.
const QString kSql =
    QStringLiteral("Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD from jc_employee");

// Turns each row into a tree item. The item's parent is its JobID when that is set and its
// ORGANIZATION otherwise, so a person without a JobID hangs under their organisation code. The
// employee card is the item's only extra column.
QList<vv::host::TreeItem> readItems(vv::Connection& conn) {
    QList<vv::host::TreeItem> items;
    QSqlQuery q = conn.select(kSql);
    while (q.next()) {
        vv::host::TreeItem item;
        item.key = q.value(0).toString();
        item.caption = q.value(1).toString();
        const QString job = q.value(3).toString();
        item.parentCode = job.isEmpty() ? q.value(2).toString() : job;
        item.columns << q.value(4).toString();
        items << item;
    }
    return items;
}

}  // namespace

// Forces the offscreen platform unless one is already chosen. This lets the tree view be built and
// shown without a display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    try {
        const vv::bench::BenchDatabase db(app.arguments().mid(1), err);
        const QString url = db.url();
        auto conn = vv::Connection::open(url);
        vv::hostapp::DialogService dialogs;
        auto org = vv::hostapp::UnitInstitution(*conn, dialogs);
        // An untimed read first, so the timed rounds do not pay for loading pages from disk.
        readItems(*conn);  // warm the page cache

        qint64 bestItems = std::numeric_limits<qint64>::max();
        qint64 bestTree = std::numeric_limits<qint64>::max();
        int rows = 0;
        // Three rounds keep the best wall-clock time of each part separately.
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            const QList<vv::host::TreeItem> items = readItems(*conn);
            bestItems = std::min(bestItems, t.nsecsElapsed());
            rows = static_cast<int>(items.size());

            // A new view each round, so every build starts on an empty tree. The view is destroyed
            // at the end of the round.
            QTreeView view;
            view.resize(400, 600);
            t.restart();
            // The timed build calls readItems itself, so bestTree covers the same read as
            // bestItems plus building the tree.
            org->BuildItemUnitTree(&view, {QStringLiteral("0")}, true, readItems(*conn),
                                   QStringLiteral("人员"), true, false);
            view.show();
            // Handles the events posted by show inside the timing, so the view's first display is
            // counted.
            QApplication::processEvents();
            bestTree = std::min(bestTree, t.nsecsElapsed());
        }
        // The divisor is at least 1, so a zero reading cannot divide by zero.
        const double ratio =
            static_cast<double>(bestTree) / static_cast<double>(std::max<qint64>(bestItems, 1));
        out << "rows:            " << rows << Qt::endl;
        out << "read items:      " << QString::number(bestItems / 1e6, 'f', 1) << " ms" << Qt::endl;
        out << "read and build:  " << QString::number(bestTree / 1e6, 'f', 1) << " ms" << Qt::endl;
        out << QStringLiteral("rows=%1 tree_vs_items=%2").arg(rows).arg(ratio, 0, 'f', 2)
            << Qt::endl;
        return 0;
    } catch (const vv::DbError& e) {
        err << "vv_bench_tree: " << e.message() << Qt::endl;
        return 1;
    }
}
