// A roster of 30 columns over every person, written headless as the roster command writes it,
// against the bare work: libxlsxwriter writing the same cells straight from the query, and
// the sqlite3 shell running the same query into CSV. Prints
// `rows=<n> xlsx_vs_direct=<r> csv_vs_cli=<c>` (csv_vs_cli only for SQLite databases).
//
//   vv_bench_roster               generate 100,000 persons in a temporary SQLite database
//   vv_bench_roster URL           measure an existing database
//   vv_bench_roster --persons N

#include "BenchDatabase.h"
#include "RosterCommand.h"
#include "db/Connection.h"
#include "db/DbUrl.h"
#include "reports/roster/RosterFile.h"
#include "reports/roster/RosterQuery.h"

#include <xlsxwriter.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

qint64 best(int rounds, const std::function<void()>& work) {
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        fastest = std::min(fastest, t.nsecsElapsed());
    }
    return fastest;
}

// The same cells with nothing in between: headings, then each value as a number or a text.
int writeDirect(vv::Connection& conn, const QString& sql, const QString& path) {
    lxw_workbook* book = workbook_new(path.toLocal8Bit().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    QSqlQuery q = conn.select(sql);
    const QSqlRecord rec = q.record();
    for (int c = 1; c < rec.count(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c - 1),
                               rec.fieldName(c).toUtf8().constData(), nullptr);
    int row = 0;
    while (q.next()) {
        ++row;
        for (int c = 1; c < rec.count(); ++c) {
            const QVariant v = q.value(c);
            if (v.isNull())
                continue;
            bool isNumber = false;
            const double d = v.toDouble(&isNumber);
            if (isNumber && v.typeId() != QMetaType::QString)
                worksheet_write_number(sheet, static_cast<lxw_row_t>(row),
                                       static_cast<lxw_col_t>(c - 1), d, nullptr);
            else
                worksheet_write_string(sheet, static_cast<lxw_row_t>(row),
                                       static_cast<lxw_col_t>(c - 1),
                                       v.toString().toUtf8().constData(), nullptr);
        }
    }
    workbook_close(book);
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    try {
        const vv::bench::BenchDatabase db(app.arguments().mid(1), err);
        auto conn = vv::Connection::open(db.url());
        QTemporaryDir dir;

        vv::reports::RosterDesign design;
        design.limitedCondition.clear();
        design.title = QStringLiteral("人员花名册");
        design.selected = vv::reports::builtInMainItems().mid(0, 30);
        const QString roster = dir.filePath(QStringLiteral("bench.ZPF"));
        vv::reports::saveRosterFile(design, roster);
        const QString sql = vv::reports::rosterQueryFor(*conn, design, {}).sql();

        QString sink;
        QTextStream quiet(&sink);
        auto headless = [&](const QString& file) {
            sink.clear();
            const int code = vv::app::runRoster(
                *conn, {roster, QStringLiteral("--out"), dir.filePath(file)}, quiet, quiet);
            if (code != 0)
                throw vv::DbError(QStringLiteral("roster failed: ") + sink);
        };

        int rows = 0;
        headless(QStringLiteral("warm.csv"));  // warm the page cache
        const qint64 xlsx = best(3, [&] { headless(QStringLiteral("r.xlsx")); });
        const qint64 direct = best(
            3, [&] { rows = writeDirect(*conn, sql, dir.filePath(QStringLiteral("d.xlsx"))); });
        const qint64 csv = best(3, [&] { headless(QStringLiteral("r.csv")); });

        QString cliRatio = QStringLiteral("n/a");
        const vv::DbUrl where = vv::DbUrl::parse(db.url());
        if (where.kind == vv::DbUrl::Kind::Sqlite && !where.isMemory()) {
            const qint64 cli = best(3, [&] {
                QProcess p;
                p.setStandardOutputFile(dir.filePath(QStringLiteral("cli.csv")));
                p.start(QStringLiteral("sqlite3"),
                        {QStringLiteral("-readonly"), QStringLiteral("-csv"),
                         QStringLiteral("-header"), where.path, sql});
                if (!p.waitForFinished(-1) || p.exitCode() != 0)
                    throw vv::DbError(QStringLiteral("sqlite3 failed: ") +
                                      QString::fromLocal8Bit(p.readAllStandardError()));
            });
            cliRatio = QString::number(static_cast<double>(csv) / std::max<qint64>(cli, 1), 'f', 2);
            out << "sqlite3 -csv:     " << QString::number(cli / 1e6, 'f', 1) << " ms" << Qt::endl;
        }
        out << "roster .xlsx:     " << QString::number(xlsx / 1e6, 'f', 1) << " ms" << Qt::endl;
        out << "direct .xlsx:     " << QString::number(direct / 1e6, 'f', 1) << " ms" << Qt::endl;
        out << "roster .csv:      " << QString::number(csv / 1e6, 'f', 1) << " ms" << Qt::endl;
        out << QStringLiteral("rows=%1 xlsx_vs_direct=%2 csv_vs_cli=%3")
                   .arg(rows)
                   .arg(static_cast<double>(xlsx) / std::max<qint64>(direct, 1), 0, 'f', 2)
                   .arg(cliRatio)
            << Qt::endl;
        return 0;
    } catch (const vv::DbError& e) {
        err << "vv_bench_roster: " << e.message() << Qt::endl;
        return 1;
    }
}
