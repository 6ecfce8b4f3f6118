// Opens the employee grid offscreen on a large organisation and compares it with the bare
// work underneath:
//  - first paint: creating the window until its first screen is painted, against a bare
//    forward-only scan of the person grid's statement (every value of every row);
//  - find: the quick find over every visible cell of every row (a text no cell holds, so
//    every cell is read), against a flat scan of the same cell texts made beforehand;
//  - scale: the first paint on the database against one with a tenth of its persons.
// Prints `rows=<n> first_paint_vs_bare=<r> find_vs_scan=<f> scale_100k_vs_10k=<s>`.
// Times are the processor time of the program's thread (the grid does all its work there),
// best of three: the machine the benchmark runs on may be busy with other work, which would
// swamp wall-clock ratios.
//
//   vv_bench_grid               generate 100,000 and 10,000 persons in temporary SQLite files
//   vv_bench_grid URL           measure an existing database (the tenth is generated)
//   vv_bench_grid --persons N

#include "BenchDatabase.h"
#include "NoDialogs.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/FormatGridEdit.h"
#include "hostapp/HostApp.h"
#include "hostapp/MainWindow.h"
#include "hub/Persondatamodule.h"
#include "hub/Personmdichildtempl.h"
#include "reports/grid/TEmployeeGirdFrm.h"

#include <QApplication>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <time.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

using vv::reports::TEmployeeGirdFrm;

const QString kSql = QStringLiteral("Select jc_employee.* from jc_employee");
const QString kNeedle = QStringLiteral("§无此文本§");

// Processor time of the calling thread, in nanoseconds.
class CpuTimer {
public:
    CpuTimer() { restart(); }
    void restart() { start_ = now(); }
    qint64 nsecsElapsed() const { return now() - start_; }

private:
    static qint64 now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    qint64 start_ = 0;
};

struct Figures {
    int rows = 0;
    qint64 bare = std::numeric_limits<qint64>::max();
    qint64 paint = std::numeric_limits<qint64>::max();
    qint64 find = std::numeric_limits<qint64>::max();
    qint64 flat = std::numeric_limits<qint64>::max();
};

// Every value of every row, as any reader of the statement must at least do.
int bareScan(vv::Connection& conn) {
    QSqlQuery q = conn.select(kSql);
    const int columns = q.record().count();
    int rows = 0;
    qint64 sink = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            sink += q.value(c).isNull() ? 0 : 1;
        ++rows;
    }
    return sink >= 0 ? rows : -1;
}

Figures measure(const QString& url, bool withFind) {
    auto conn = vv::Connection::open(url);
    vv::app::NoDialogs dialogs;
    vv::hostapp::HostApp host(*conn, dialogs);
    host.setOperator({QStringLiteral("系统管理员"), 0, true});
    auto hub = std::make_unique<vv::hub::TVavavaRoriDM>(nullptr, host);
    // No start-up reminders: only the grid is measured.
    hub->RunBornReminder = nullptr;
    hub->RunLeaveOfficeReminder = nullptr;
    hub->RunTryOutReminder = nullptr;
    hub->RegAll();

    Figures f;
    bareScan(*conn);  // warm the page cache
    for (int round = 0; round < 3; ++round) {
        CpuTimer t;
        f.rows = bareScan(*conn);
        f.bare = std::min(f.bare, t.nsecsElapsed());

        t.restart();
        auto* w = vv::hub::TPersonMDIChildTemplate::Create<TEmployeeGirdFrm>(nullptr);
        const QImage shot = w->grab().toImage();
        f.paint = std::min(f.paint, t.nsecsElapsed());
        if (shot.isNull() || w->fgePersonBase->RowCount() == 0)
            throw vv::DbError(QStringLiteral("the grid showed nothing"));
        delete w;
    }
    if (!withFind)
        return f;

    auto* w = vv::hub::TPersonMDIChildTemplate::Create<TEmployeeGirdFrm>(nullptr);
    vv::host::TFormatGridEdit& grid = *w->fgePersonBase;
    grid.FetchAllRows();
    const QStringList fields = grid.VisibleFields();
    std::vector<QString> texts;
    const int rows = w->aqPersonBase()->recordCount();
    texts.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(fields.size()));
    for (int r = 0; r < rows; ++r)
        for (const QString& field : fields)
            texts.push_back(grid.CellText(r, field));
    for (int round = 0; round < 3; ++round) {
        CpuTimer t;
        const int found = grid.FindText(kNeedle, fields, nullptr);
        f.find = std::min(f.find, t.nsecsElapsed());
        t.restart();
        int flatFound = 0;
        for (const QString& s : texts)
            flatFound += s.contains(kNeedle) ? 1 : 0;
        f.flat = std::min(f.flat, t.nsecsElapsed());
        if (found != 0 || flatFound != 0)
            throw vv::DbError(QStringLiteral("the text to find is in the data"));
    }
    delete w;
    return f;
}

QString ms(qint64 ns) {
    return QString::number(static_cast<double>(ns) / 1e6, 'f', 1) + QStringLiteral(" ms");
}

double ratio(qint64 a, qint64 b) {
    return static_cast<double>(a) / static_cast<double>(std::max<qint64>(b, 1));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    try {
        const vv::bench::BenchDatabase big(app.arguments().mid(1), err);
        const Figures large = measure(big.url(), true);
        const vv::bench::BenchDatabase small(
            {QStringLiteral("--persons"), QString::number(std::max(large.rows / 10, 1))}, err);
        const Figures tenth = measure(small.url(), false);

        out << "rows:                 " << large.rows << " (and " << tenth.rows << ")" << Qt::endl;
        out << "bare scan:            " << ms(large.bare) << Qt::endl;
        out << "first paint:          " << ms(large.paint) << " (" << ms(tenth.paint)
            << " with a tenth)" << Qt::endl;
        out << "find, every cell:     " << ms(large.find) << Qt::endl;
        out << "flat scan of texts:   " << ms(large.flat) << Qt::endl;
        out << QStringLiteral("rows=%1 first_paint_vs_bare=%2 find_vs_scan=%3 scale_100k_vs_10k=%4")
                   .arg(large.rows)
                   .arg(ratio(large.paint, large.bare), 0, 'f', 2)
                   .arg(ratio(large.find, large.flat), 0, 'f', 2)
                   .arg(ratio(large.paint, tenth.paint), 0, 'f', 2)
            << Qt::endl;
        return 0;
    } catch (const vv::DbError& e) {
        err << "vv_bench_grid: " << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        err << "vv_bench_grid: " << e.what() << Qt::endl;
        return 1;
    }
}
