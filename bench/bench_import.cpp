// The import of a stored configuration against the same conversion written as INSERT ... SELECT
// and run by the database itself, in the same process and the same run, and the import with
// SQLite's synchronous FULL against OFF.
//
//   vv_bench_import                 100,000 source rows into a temporary SQLite database
//   vv_bench_import --rows N
//   vv_bench_import --database URL  into that (PostgreSQL) database; the source stays SQLite
//
// Prints one line: rows=<n> import_vs_sql=<r> full_vs_off=<s> (s only for an SQLite target).

#include "NoDialogs.h"
#include "db/Connection.h"
#include "host/UnitInstitution.h"
#include "hostapp/Organisation.h"
#include "import/core/ZomarImport.h"
#include "schema/Setup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>

namespace {

using vv::Connection;

// Processor time of this process: other programs on a busy machine do not count. SQLite works
// in this process, so its ratio is one of processor times; a PostgreSQL server does the
// baseline's work in its own process, so that ratio is one of clock times. The disk waits that
// FULL against OFF is about are measured on the clock.
qint64 cpuNow() {
    // Reads the CPU time consumed so far by every thread of this process. Seconds are scaled to
    // nanoseconds and added to the nanosecond part, so 2 s and 500 ns gives 2000000500.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// One run's cost in nanoseconds. cpu is the difference between two cpuNow readings, and wall comes
// from a QElapsedTimer. main compares cpu for an SQLite target and wall for any other target, and
// uses wall for FULL against OFF.
struct Times {
    qint64 cpu = 0;
    qint64 wall = 0;
};
using vv::import::ZdiFieldPair;

// Source column, target column and how the value arrives: the twenty mapped columns.
struct Column {
    const char* source;
    const char* target;
    // The kind decides the source column's SQL type and generated value in makeSource, and the
    // conversion expression in runSql.
    enum Kind { Text, Date, Number, Dict, Gender } kind;
    // For Dict columns only: the CODE in DA_DATADICTIONARY whose IDs the source column is filled
    // with.
    const char* dict = nullptr;
};
// The order of these twenty entries sets the column order of the source table, of each inserted
// row and of runSql's target list. The import's field pairs follow the same order.
const Column kColumns[] = {
    {"gh", "EMPLOYEECARD", Column::Text},
    {"xm", "NAME", Column::Text},
    {"cym", "EVERNAME", Column::Text},
    {"xb", "GENDER", Column::Gender},
    {"csrq", "BIRTHDAY", Column::Date},
    {"syq", "TRYDAYS", Column::Number},
    {"bgdh", "OFFICETEL", Column::Text},
    {"jrrq", "JOINCOMPANYTIME", Column::Date},
    {"gzrq", "JOINWORKTIME", Column::Date},
    {"rzrq", "TAKEJOBTIME", Column::Date},
    {"mz", "NATIONALITY", Column::Dict, "AE"},
    {"zzmm", "POLICVISAGE", Column::Dict, "AT"},
    {"jkzk", "HEALTHSTATE", Column::Dict, "AC"},
    {"hyzk", "ISMARRIED", Column::Dict, "BG"},
    {"sfz", "IDENTIFYNUM", Column::Text},
    {"hkszd", "LIVEPLACE", Column::Text},
    {"jg", "NATIVEPLACE2", Column::Text},
    {"hzhm", "PASSPORT", Column::Text},
    {"zyms", "NOWSPECIALITYDESCRIBE", Column::Text},
    {"zsjs", "DIRECTMANAGER", Column::Text},
};

// Month and day are padded to two digits, so (1965, 3, 7) gives "1965年03月07日". This fixed width
// lets runSql cut the parts at characters 1–4, 6–7 and 9–10. It also matches the DateFormat in
// configuration.
QString dateText(int year, int month, int day) {
    return QStringLiteral("%1年%2月%3日")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// The source table: text dates in a custom format, dictionary codes, genders as words.
void makeSource(Connection& src, Connection& target, int rows) {
    // Collects the dictionary IDs that exist in the target database for each Dict column's code.
    // The source rows then hold codes the target can resolve.
    QHash<QString, QVariantList> dict;
    for (const Column& c : kColumns) {
        if (c.kind != Column::Dict)
            continue;
        // Ordering by ID makes every run assign the same IDs to the same rows.
        QSqlQuery q = target.select(
            QStringLiteral("select ID from DA_DATADICTIONARY where CODE = ? order by ID"),
            {QString::fromLatin1(c.dict)});
        while (q.next())
            dict[QString::fromLatin1(c.dict)] << q.value(0);
    }
    QStringList defs, names, marks;
    for (const Column& c : kColumns) {
        // Number and Dict columns become integer columns; every other kind is stored as text.
        const bool number = c.kind == Column::Number || c.kind == Column::Dict;
        defs << QLatin1String(c.source) +
                    (number ? QStringLiteral(" integer") : QStringLiteral(" text"));
        names << QLatin1String(c.source);
        marks << QStringLiteral("?");
    }
    src.exec(QStringLiteral("create table ry (%1)").arg(defs.join(QStringLiteral(", "))));
    const QString insert =
        QStringLiteral("insert into ry (%1) values (%2)")
            .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // A single transaction around all inserts, so the source file is committed once rather than
    // once per row.
    vv::Transaction tx(src);
    for (int i = 0; i < rows; ++i) {
        QVariantList v;
        for (const Column& c : kColumns) {
            // The day stays within 1–28, so every month is valid. For i = 30 the date is
            // 1990-07-03.
            const int day = 1 + i % 28, month = 1 + i % 12;
            switch (c.kind) {
                case Column::Text:
                    // Each text value carries the column name and the row index, such as "xm-42",
                    // so every row differs.
                    v << QStringLiteral("%1-%2").arg(QLatin1String(c.source)).arg(i);
                    break;
                case Column::Gender:
                    // Odd rows get the female word and even rows the male word. These are the two
                    // words the gender panel and runSql's case expression map.
                    v << (i % 2 ? QStringLiteral("女性") : QStringLiteral("男性"));
                    break;
                case Column::Date:
                    v << dateText(1960 + i % 40, month, day);
                    break;
                case Column::Number:
                    // Values run from 30 to 89. They are passed as text and cast to integer by
                    // runSql's baseline.
                    v << QString::number(30 + i % 60);
                    break;
                case Column::Dict: {
                    const QVariantList& ids = dict.value(QString::fromLatin1(c.dict));
                    // A code with no dictionary rows gives null. runSql turns that null into -1.
                    v << (ids.isEmpty() ? QVariant() : ids.at(i % ids.size()));
                    break;
                }
            }
        }
        src.exec(insert, v);
    }
    tx.commit();
}

// Describes the import: the source file and table, the target JC_EMPLOYEE, the same date format
// dateText writes, and stateCode 2. The state 2 matches the STATE value the baseline writes.
vv::import::ZdiConfig configuration(const QString& sourcePath) {
    vv::import::ZdiConfig c;
    c.ThirdDBConnecText = QStringLiteral("sqlite:") + sourcePath;
    c.SourceTableName = QStringLiteral("ry");
    c.DestTableName = QStringLiteral("JC_EMPLOYEE");
    c.clash = vv::import::dcpmSkip;
    c.stateCode = 2;
    c.DateFormat = QStringLiteral("YYYY年MM月DD日");
    // Each pair maps a source column to itself and a target column to itself. Only the gender
    // column is manual; it is resolved through the panel below.
    for (const Column& col : kColumns)
        c.tableReflect << ZdiFieldPair{
            QLatin1String(col.source), QLatin1String(col.source), QLatin1String(col.target),
            QLatin1String(col.target),
            col.kind == Column::Gender ? vv::import::zmManual : vv::import::zmDirect};
    // Maps xb's two words to 男 and 女, the same results as runSql's case expression.
    c.panels << vv::import::ZdiPanel{
        QStringLiteral("JC_EMPLOYEE"),
        QStringLiteral("xb"),
        QString(),
        QStringLiteral("LIST_GENDER"),
        {{QStringLiteral("男性"), QStringLiteral("男"), QStringLiteral("男")},
         {QStringLiteral("女性"), QStringLiteral("女"), QStringLiteral("女")}}};
    return c;
}

// Takes the rows a run added away again, so that each run starts from the same database.
void clean(Connection& conn, int firstEmpId) {
    // Removes everything a run added in one transaction. The two tables filled from the new EMPIDs
    // are cleared before JC_EMPLOYEE itself.
    vv::Transaction tx(conn);
    for (const char* table : {"JC_PROPERTY", "JC_PERSONPHOTO", "JC_EMPLOYEE"})
        conn.exec(QStringLiteral("delete from %1 where EMPID >= ?").arg(QLatin1String(table)),
                  {firstEmpId});
    // The import journal and batch tables are emptied completely, not only this run's entries.
    conn.exec(QStringLiteral("delete from IMPORT_JOURNAL"));
    conn.exec(QStringLiteral("delete from IMPORT_BATCH"));
    tx.commit();
}

// Runs the stored configuration through the importer. The number of rows it reports inserting goes
// to inserted, and main checks that count against the source rows.
Times runImport(Connection& conn, const QString& sourcePath, int& inserted) {
    vv::app::NoDialogs dialogs;
    auto units = vv::hostapp::UnitInstitution(conn, dialogs);
    vv::import::ZomarImport imp(&conn, units.get());
    imp.config() = configuration(sourcePath);
    // Connecting happens before the timers start, so opening the source is not measured. Building
    // the value maps and the run itself are measured.
    imp.connect();
    QElapsedTimer t;
    t.start();
    const qint64 cpu = cpuNow();
    imp.buildValueMaps();
    const vv::import::ImportResult r = imp.run({});
    inserted = r.inserted;
    return {cpuNow() - cpu, t.nsecsElapsed()};
}

// The same conversion as one INSERT ... SELECT per table, run by the database: keys after the
// highest, the gender mapped, dates cut out of their text, the person defaults.
Times runSql(Connection& conn, const QString& sourceTable, int firstEmpId) {
    const bool sqlite = conn.url().kind == vv::DbUrl::Kind::Sqlite;
    // Turns a "YYYY年MM月DD日" text into an ISO date: "1965年03月07日" becomes "1965-03-07". SQLite gets
    // the text with " 00:00:00" appended; other databases get a cast to timestamp.
    const auto date = [sqlite](const char* c) {
        const QString col = QLatin1String(c);
        const QString iso =
            QStringLiteral("substr(%1,1,4)||'-'||substr(%1,6,2)||'-'||substr(%1,9,2)").arg(col);
        return sqlite ? iso + QStringLiteral("||' 00:00:00'")
                      : QStringLiteral("cast(%1 as timestamp)").arg(iso);
    };
    // Fixed columns come first. values must list its expressions in exactly this order.
    QStringList targets{QStringLiteral("EMPID"), QStringLiteral("STATE"),
                        QStringLiteral("CREATEUSER"), QStringLiteral("CREATEDATE"),
                        QStringLiteral("IDENTIFYTYPE")};
    // Looks up the dictionary ID named 身份证 under code CG for IDENTIFYTYPE. If none exists, the SQL
    // literal null is written.
    const QVariant card = conn.scalar(
        QStringLiteral("select ID from DA_DATADICTIONARY where CODE = 'CG' and NAME = ?"),
        {QStringLiteral("身份证")});
    // The source row number: SQLite's rowid for the attached table, or the rid column copied from
    // that rowid into bench_ry.
    const QString key = sqlite ? QStringLiteral("rowid") : QStringLiteral("rid");
    // EMPID is firstEmpId - 1 plus the row number. With firstEmpId 501, the row with rowid 1 gets
    // 501, continuing upward from the highest existing key.
    QStringList values{
        QStringLiteral("%1 + %2").arg(firstEmpId - 1).arg(key), QStringLiteral("2"),
        QStringLiteral("0"),
        sqlite ? QStringLiteral("date('now')||' 00:00:00'") : QStringLiteral("current_date"),
        card.isNull() ? QStringLiteral("null") : card.toString()};
    for (const Column& c : kColumns) {
        targets << QLatin1String(c.target);
        switch (c.kind) {
            case Column::Gender:
                values << QStringLiteral(
                    "case xb when '男性' then '男' when '女性' then '女' else '' end");
                break;
            case Column::Date:
                values << date(c.source);
                break;
            case Column::Number:
                values << QStringLiteral("cast(%1 as integer)").arg(QLatin1String(c.source));
                break;
            // Covers Dict and Text columns. A null dictionary ID becomes -1; for Text the
            // expression is then replaced so that a null becomes ''.
            default:
                values << QStringLiteral("coalesce(%1, -1)").arg(QLatin1String(c.source));
                if (c.kind == Column::Text)
                    values.last() = QStringLiteral("coalesce(%1, '')").arg(QLatin1String(c.source));
        }
    }
    // Timing starts only after the SQL text and the card lookup are built.
    QElapsedTimer t;
    t.start();
    const qint64 cpu = cpuNow();
    // All three inserts share one transaction, so they commit once.
    vv::Transaction tx(conn);
    conn.exec(QStringLiteral("insert into JC_EMPLOYEE (%1) select %2 from %3")
                  .arg(targets.join(QLatin1Char(',')), values.join(QLatin1Char(',')), sourceTable));
    // Adds a property row with fixed flag values for every employee at or above firstEmpId, that
    // is, each row just inserted.
    conn.exec(QStringLiteral(
                  "insert into JC_PROPERTY (EMPID,ISEXPERT,ISMENTOR,ISABILITY,ISVENTURECAPITAL,"
                  "ISININSTITUTE,ISTRAIN) select EMPID,'否','否','否','否','是','否' from "
                  "JC_EMPLOYEE where EMPID >= ?"),
              {firstEmpId});
    conn.exec(QStringLiteral("insert into JC_PERSONPHOTO (EMPID) select EMPID from JC_EMPLOYEE "
                             "where EMPID >= ?"),
              {firstEmpId});
    tx.commit();
    return {cpuNow() - cpu, t.nsecsElapsed()};
}

}  // namespace

// Parses the options, prepares the target and source databases, then times in order: the SQL
// baseline, the import with FULL, and for SQLite the import with OFF. clean runs after each step.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    int rows = 100000;
    QString url;
    const QStringList args = app.arguments().mid(1);
    // Each option needs a following value. An unknown argument or a missing value prints the usage
    // and exits with 2.
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--rows") && i + 1 < args.size())
            rows = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--database") && i + 1 < args.size())
            url = args.at(++i);
        else {
            err << "usage: vv_bench_import [--rows N] [--database URL]" << Qt::endl;
            return 2;
        }
    }
    try {
        // The temporary folder holds source.db, and hr.db when no database is given. It is removed
        // when it goes out of scope at the end of the try block.
        QTemporaryDir dir;
        if (!dir.isValid())
            throw vv::DbError(QStringLiteral("cannot create a temporary folder"));
        // Only a database this program creates gets its schema set up here. A database given with
        // --database is used as it is.
        const bool ownDatabase = url.isEmpty();
        if (ownDatabase)
            url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("hr.db"));
        auto conn = Connection::open(url);
        if (ownDatabase)
            vv::initializeDatabase(*conn);
        const bool sqlite = conn->url().kind == vv::DbUrl::Kind::Sqlite;
        const QString sourcePath = dir.filePath(QStringLiteral("source.db"));
        {
            auto src = Connection::open(QStringLiteral("sqlite:") + sourcePath);
            err << "writing " << rows << " source rows..." << Qt::endl;
            makeSource(*src, *conn, rows);
        }
        // The first EMPID the runs will use: one above the current highest, or 1 for an empty
        // table. Every clean call deletes from this value upward.
        const int firstEmpId =
            conn->scalar(QStringLiteral("select coalesce(max(EMPID), 0) + 1 from JC_EMPLOYEE"))
                .toInt();

        // The baseline reads the same rows inside the target database.
        QString sourceTable;
        if (sqlite) {
            conn->exec(QStringLiteral("attach database ? as src"), {sourcePath});
            sourceTable = QStringLiteral("src.ry");
        } else {
            // A target that is not SQLite cannot attach the source file. Its rows are copied into
            // bench_ry inside the target, each row's rowid kept as rid.
            auto src = Connection::open(QStringLiteral("sqlite:") + sourcePath);
            QStringList defs, names, marks;
            for (const Column& c : kColumns) {
                const bool number = c.kind == Column::Number || c.kind == Column::Dict;
                defs << QLatin1String(c.source) +
                            (number ? QStringLiteral(" integer") : QStringLiteral(" text"));
                names << QLatin1String(c.source);
                marks << QStringLiteral("?");
            }
            // Drops any bench_ry table left over from an earlier run.
            conn->exec(QStringLiteral("drop table if exists bench_ry"));
            conn->exec(QStringLiteral("create table bench_ry (rid integer, %1)")
                           .arg(defs.join(QStringLiteral(", "))));
            vv::Transaction tx(*conn);
            // rowid is selected first, so each row yields 21 values: the rid followed by the
            // twenty columns. The loop below reads all of them with i <= names.size().
            QSqlQuery q = src->select(QStringLiteral("select rowid, %1 from ry order by rowid")
                                          .arg(names.join(QStringLiteral(", "))));
            const QString insert =
                QStringLiteral("insert into bench_ry (rid, %1) values (?, %2)")
                    .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            while (q.next()) {
                QVariantList v;
                for (int i = 0; i <= names.size(); ++i)
                    v << q.value(i);
                conn->exec(insert, v);
            }
            tx.commit();
            sourceTable = QStringLiteral("bench_ry");
        }

        err << "INSERT ... SELECT..." << Qt::endl;
        // The baseline runs first, and its rows are removed before the import starts from the same
        // database.
        const Times sql = runSql(*conn, sourceTable, firstEmpId);
        clean(*conn, firstEmpId);

        int inserted = 0;
        // FULL is set explicitly so the first timed import uses it, whatever the database's
        // default.
        if (sqlite)
            conn->exec(QStringLiteral("pragma synchronous=FULL"));
        err << "import..." << Qt::endl;
        const Times full = runImport(*conn, sourcePath, inserted);
        clean(*conn, firstEmpId);
        // Checked after clean: the source rows must all have been inserted.
        if (inserted != rows)
            throw vv::DbError(
                QStringLiteral("the import wrote %1 of %2 rows").arg(inserted).arg(rows));

        QString fullVsOff = QStringLiteral("n/a");
        if (sqlite) {
            conn->exec(QStringLiteral("pragma synchronous=OFF"));
            err << "import with synchronous OFF..." << Qt::endl;
            const Times off = runImport(*conn, sourcePath, inserted);
            clean(*conn, firstEmpId);
            // Example: 1500 ms of wall time with FULL against 1000 ms with OFF prints 1.50.
            fullVsOff = QString::number(double(full.wall) / double(off.wall), 'f', 2);
        } else {
            // Removes the copied source table from the target database.
            conn->exec(QStringLiteral("drop table bench_ry"));
        }
        // Whole milliseconds, cut off by integer division.
        err << "processor time: sql " << sql.cpu / 1000000 << " ms, import " << full.cpu / 1000000
            << " ms; clock: sql " << sql.wall / 1000000 << " ms, import " << full.wall / 1000000
            << " ms" << Qt::endl;
        out << "rows=" << rows << " import_vs_sql="
            << QString::number(sqlite ? double(full.cpu) / double(sql.cpu)
                                      : double(full.wall) / double(sql.wall),
                               'f', 2)
            << " full_vs_off=" << fullVsOff << Qt::endl;
        return 0;
    } catch (const vv::DbError& e) {
        err << "vv_bench_import: " << e.message() << Qt::endl;
        return 1;
    }
}
