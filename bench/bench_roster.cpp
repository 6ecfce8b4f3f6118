// A roster of 30 columns over every person, written headless as the roster command writes it,
// against the bare work: libxlsxwriter writing the same cells straight from the query (in
// this process, both), and the sqlite3 shell running the same query into CSV (the roster
// command run as its own process too, so both pay for starting). Each is the best of three;
// the ratios are of processor time (user + system), which the other work on a shared machine
// does not distort; wall-clock times are printed as well. Prints
// `rows=<n> xlsx_vs_direct=<r> csv_vs_cli=<c>` (csv_vs_cli only for SQLite databases).
//
//   vv_bench_roster               generate 100,000 persons in a temporary SQLite database
//   vv_bench_roster URL           measure an existing database
//   vv_bench_roster --persons N

#include "BenchDatabase.h"
#include "RosterCommand.h"
#include "dataset/Dataset.h"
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

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Processor time (user + system) in nanoseconds of this process or of its finished children.
qint64 cpuNanos(int who) {
    rusage u{};
    getrusage(who, &u);
    auto ns = [](const timeval& t) {
        return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_usec) * 1000;
    };
    return ns(u.ru_utime) + ns(u.ru_stime);
}

struct Timing {
    qint64 cpu = std::numeric_limits<qint64>::max();
    qint64 wall = std::numeric_limits<qint64>::max();
};

// The best of some rounds; children: the work runs in a child process.
Timing best(int rounds, bool children, const std::function<void()>& work) {
    Timing t;
    const int who = children ? RUSAGE_CHILDREN : RUSAGE_SELF;
    for (int i = 0; i < rounds; ++i) {
        const qint64 cpu0 = cpuNanos(who);
        QElapsedTimer clock;
        clock.start();
        work();
        t.wall = std::min(t.wall, clock.nsecsElapsed());
        t.cpu = std::min(t.cpu, cpuNanos(who) - cpu0);
    }
    return t;
}

QString ms(qint64 ns) {
    return QString::number(ns / 1e6, 'f', 1) + QStringLiteral(" ms");
}

void runProcess(const QString& program, const QStringList& args, const QString& output) {
    QProcess p;
    if (!output.isEmpty())
        p.setStandardOutputFile(output);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw vv::DbError(program + QStringLiteral(" failed: ") +
                          QString::fromLocal8Bit(p.readAllStandardError()));
}

// The same cells with nothing in between: headings, then each value as a number or a text.
int writeDirect(vv::Connection& conn, const QString& sql, const QString& path) {
    // The options the grid's export uses: rows flushed as written.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.toLocal8Bit().constData(), &options);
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
        const Timing xlsx = best(3, false, [&] { headless(QStringLiteral("r.xlsx")); });
        const Timing direct = best(3, false, [&] {
            rows = writeDirect(*conn, sql, dir.filePath(QStringLiteral("d.xlsx")));
        });
        // Of which: reading the rows into the dataset the preview grid and the command share.
        const Timing load = best(3, false, [&] {
            vv::Dataset ds(*conn);
            ds.setSql(sql);
            ds.open();
        });
        out << "dataset open:     " << ms(load.cpu) << " cpu, " << ms(load.wall) << " wall"
            << Qt::endl;
        out << "roster .xlsx:     " << ms(xlsx.cpu) << " cpu, " << ms(xlsx.wall) << " wall"
            << Qt::endl;
        out << "direct .xlsx:     " << ms(direct.cpu) << " cpu, " << ms(direct.wall) << " wall"
            << Qt::endl;

        QString cliRatio = QStringLiteral("n/a");
        const vv::DbUrl where = vv::DbUrl::parse(db.url());
        const QString program =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../app/vavavarori");
        if (where.kind == vv::DbUrl::Kind::Sqlite && !where.isMemory()) {
            const Timing csv = best(3, true, [&] {
                runProcess(program,
                           {QStringLiteral("--database"), db.url(), QStringLiteral("roster"),
                            roster, QStringLiteral("--out"), dir.filePath(QStringLiteral("r.csv"))},
                           {});
            });
            const Timing cli = best(3, true, [&] {
                runProcess(QStringLiteral("sqlite3"),
                           {QStringLiteral("-readonly"), QStringLiteral("-csv"),
                            QStringLiteral("-header"), where.path, sql},
                           dir.filePath(QStringLiteral("cli.csv")));
            });
            out << "roster .csv:      " << ms(csv.cpu) << " cpu, " << ms(csv.wall) << " wall"
                << Qt::endl;
            out << "sqlite3 -csv:     " << ms(cli.cpu) << " cpu, " << ms(cli.wall) << " wall"
                << Qt::endl;
            cliRatio = QString::number(static_cast<double>(csv.cpu) / std::max<qint64>(cli.cpu, 1),
                                       'f', 2);
        }
        out << QStringLiteral("rows=%1 xlsx_vs_direct=%2 csv_vs_cli=%3")
                   .arg(rows)
                   .arg(static_cast<double>(xlsx.cpu) / std::max<qint64>(direct.cpu, 1), 0, 'f', 2)
                   .arg(cliRatio)
            << Qt::endl;
        return 0;
    } catch (const vv::DbError& e) {
        err << "vv_bench_roster: " << e.message() << Qt::endl;
        return 1;
    }
}
