// The headless reminder report: the three start-up lists for a date and an operator.

#include "CliTest.h"

#include "db/Connection.h"
#include "hostapp/Operators.h"
#include "hostapp/Popedom.h"
#include "schema/Schema.h"
#include "schema/Setup.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vv::test {
namespace {

class RemindersCli : public CliTest {
protected:
    CliRun reminders(const QStringList& args) { return run(QStringLiteral("reminders"), args); }

    void fixture() {
        const QVariant none(QMetaType::fromType<QString>());
        const QVariantList units[] = {{"100", QStringLiteral("总公司"), none, 1},
                                      {"110", QStringLiteral("财务部"), "100", 2},
                                      {"111", QStringLiteral("会计"), "110", 9},
                                      {"120", QStringLiteral("技术部"), "100", 2}};
        for (const QVariantList& u : units)
            db().exec(QStringLiteral("insert into jc_unit (UNITCODE,UNITNAME,PARENTUNIT,INSTLEVEL) "
                                     "values (?,?,?,?)"),
                      u);
        operator_ = hostapp::Operators::create(db(), QStringLiteral("zhou"), QStringLiteral("周"),
                                               QStringLiteral("secret-1"));
        auto date = [](int y, int m, int d) { return QVariant(QDate(y, m, d).startOfDay()); };
        const QVariant nodate(QMetaType::fromType<QDateTime>());
        const QVariant noint(QMetaType::fromType<int>());
        // EMPID, NAME, GENDER, BIRTHDAY, STATE, STATEDATE, TRYDAYS, ORGANIZATION, JOBID,
        // ACADEMETIME, CREATEUSER
        const QVariantList persons[] = {
            // Birthday in the window.
            {1, QStringLiteral("张三"), QStringLiteral("女"), date(1980, 12, 28), 2,
             date(2010, 1, 1), noint, "110", "111", nodate, 0},
            // Turns 60 on 10 January: within 30 days.
            {2, QStringLiteral("李四"), QStringLiteral("男"), date(1965, 1, 10), 2,
             date(1990, 7, 1), noint, "120", none, date(1990, 7, 1), 0},
            // Probation from 1 October for 90 days, ends 30 December; birthday 2 January.
            {3, QStringLiteral("王五"), QStringLiteral("女"), date(1990, 1, 2), 1,
             date(2024, 10, 1), 90, "110", none, nodate, 0},
            // Resigned: in no list.
            {4, QStringLiteral("赵六"), QStringLiteral("女"), date(1969, 12, 31), 4,
             date(2020, 1, 1), noint, "110", none, nodate, 0},
            // No unit, entered by the operator.
            {5, QStringLiteral("孙七"), QStringLiteral("男"), date(1985, 12, 30), 2,
             date(2020, 1, 1), noint, none, none, nodate, operator_},
        };
        for (const QVariantList& p : persons) {
            QVariantList values = p;
            values << QStringLiteral("C%1").arg(p.at(0).toInt())
                   << QStringLiteral("010-%1").arg(p.at(0).toInt());
            db().exec(QStringLiteral("insert into jc_employee (EMPID,NAME,GENDER,BIRTHDAY,STATE,"
                                     "STATEDATE,TRYDAYS,ORGANIZATION,JOBID,ACADEMETIME,"
                                     "CREATEUSER,EMPLOYEECARD,TELEPHONE) "
                                     "values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      values);
        }
    }

    int operator_ = 0;
};

TEST_P(RemindersCli, PrintsTheThreeListsForADateAndAnOperator) {
    fixture();
    CliRun r = reminders({QStringLiteral("--date"), QStringLiteral("2024-12-26")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("近期生日员工列表\n"
                                    "1\t张三\t1980-12-28\t财务部\t会计\t010-1\t\t\t\t正式\n"
                                    "3\t王五\t1990-01-02\t财务部\t\t010-3\t\t\t\t试用\n"
                                    "5\t孙七\t1985-12-30\t\t\t010-5\t\t\t\t正式\n"
                                    "近期将要离职的人员\n"
                                    "2\t李四\t1965-01-10\t男\t技术部\tC2\t1990-07-01\n"
                                    "近期试用转正人员\n"
                                    "3\t王五\t1990-01-02\tC3\t\t女\t财务部\t2024-10-01\t90\n"))
        << r.out.toStdString();

    // A day earlier the probation is not yet due within 7 days, and 2 January is outside
    // the birthday window.
    r = reminders({QStringLiteral("--date"), QStringLiteral("2024-12-22")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("王五"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("1\t张三"))) << r.out.toStdString();

    // An operator who may run none of the three commands sees no list at all, whatever
    // units he has for them.
    hostapp::setOperatorUnits(db(), operator_, QStringLiteral("MMVAVAVARORIRACTTRYOUTREMIND"),
                              {QStringLiteral("110")});
    r = reminders({QStringLiteral("--operator"), QString::number(operator_),
                   QStringLiteral("--date"), QStringLiteral("2024-12-26")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString()) << r.out.toStdString();

    // May run the birthday and retirement commands, not the probation one: the probation list
    // is left out. The operator sees the finance department for birthdays (and the person
    // entered without a unit), the technical department for retirements.
    hostapp::grantRight(db(), operator_, QStringLiteral("MMVAVAVARORIRACTBORNATSOMEDAYS"), {});
    hostapp::grantRight(db(), operator_, QStringLiteral("MMVAVAVARORIRACTFUTRUELEAVEOFFICE"), {});
    hostapp::setOperatorUnits(db(), operator_, QStringLiteral("MMVAVAVARORIRACTBORNATSOMEDAYS"),
                              {QStringLiteral("110")});
    hostapp::setOperatorUnits(db(), operator_, QStringLiteral("MMVAVAVARORIRACTFUTRUELEAVEOFFICE"),
                              {QStringLiteral("110")});
    hostapp::setOperatorUnits(db(), operator_, QStringLiteral("MMVAVAVARORIRACTTRYOUTREMIND"),
                              {QStringLiteral("120")});
    r = reminders({QStringLiteral("--operator"), QString::number(operator_),
                   QStringLiteral("--date"), QStringLiteral("2024-12-26")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("近期生日员工列表\n"
                                    "1\t张三\t1980-12-28\t财务部\t会计\t010-1\t\t\t\t正式\n"
                                    "3\t王五\t1990-01-02\t财务部\t\t010-3\t\t\t\t试用\n"
                                    "5\t孙七\t1985-12-30\t\t\t010-5\t\t\t\t正式\n"
                                    "近期将要离职的人员\n"))
        << r.out.toStdString();
}

// A command line of the wrong form is a usage error (2); an operator the database does not
// hold is found out while running (1). Either way one line and no report.
TEST_P(RemindersCli, BadArgumentsAndUnknownOperatorsAreOneLine) {
    const int other = hostapp::Operators::create(db(), QStringLiteral("zhou"), QStringLiteral("周"),
                                                 QStringLiteral("secret-1"));
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{QStringLiteral("--date"), QStringLiteral("2024-02-30")}, 2},
        {{QStringLiteral("--date"), QStringLiteral("2024-2-3")}, 2},
        {{QStringLiteral("--date"), QStringLiteral("tomorrow")}, 2},
        {{QStringLiteral("--date"), QStringLiteral("0000-12-31")}, 2},
        {{QStringLiteral("--date"), QStringLiteral("9999-12-31")}, 2},  // a week on is year 10000
        {{QStringLiteral("--date")}, 2},
        {{QStringLiteral("--operator"), QStringLiteral("x")}, 2},
        {{QStringLiteral("--operator"), QStringLiteral("-1")}, 2},
        {{QStringLiteral("--frobnicate")}, 2},
        {{QStringLiteral("--operator"), QString::number(other + 1)}, 1},
    };
    for (const auto& c : cases) {
        const CliRun r = reminders(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(isOneLine(r.err)) << c.args.join(' ').toStdString();
    }
    // The operator the database holds is accepted.
    const CliRun known = reminders({QStringLiteral("--operator"), QString::number(other),
                                    QStringLiteral("--date"), QStringLiteral("2024-12-26")});
    EXPECT_EQ(known.code, 0) << known.err.toStdString();
}

TEST_P(RemindersCli, NoNotifyFilesDoNotApplyAndTodayIsTheDefault) {
    fixture();
    QTemporaryDir data;
    struct DataDir {
        explicit DataDir(const QString& path) {
            qputenv("VAVAVARORI_DATA_DIR", path.toLocal8Bit());
        }
        ~DataDir() { qunsetenv("VAVAVARORI_DATA_DIR"); }
    } dataDir(data.path());
    for (const char* key : {"BornNoNotify", "LeaveOfficNoNotify", "TryOutNoNotify"}) {
        QFile f(data.filePath(QString::fromLatin1(key) + QStringLiteral(".dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("2999-12-31\n");
    }
    const CliRun withDate = reminders({QStringLiteral("--date"), QStringLiteral("2024-12-26")});
    EXPECT_TRUE(withDate.out.contains(QStringLiteral("2\t李四"))) << withDate.out.toStdString();

    // Without --date: the server's today. The retirement of a person aged 80 is due on any
    // day, so the list is there whatever today is.
    db().exec(QStringLiteral("update jc_employee set BIRTHDAY=? where EMPID=2"),
              {QDate::currentDate().addYears(-80).startOfDay()});
    const CliRun today = reminders({});
    ASSERT_EQ(today.code, 0) << today.err.toStdString();
    EXPECT_TRUE(today.out.startsWith(QStringLiteral("近期生日员工列表\n")))
        << today.out.toStdString();
    EXPECT_TRUE(today.out.contains(QStringLiteral("近期将要离职的人员\n2\t李四\t")))
        << today.out.toStdString();
}

// A list that fails part-way leaves standard output empty and says why in one line.
TEST_P(RemindersCli, AFailureLeavesNoPartialReport) {
    fixture();
    // The probation list comes last and needs this column.
    db().dialect().dropColumn(db(), QStringLiteral("jc_employee"), QStringLiteral("TRYDAYS"));
    const CliRun r = reminders({QStringLiteral("--date"), QStringLiteral("2024-12-26")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(isOneLine(r.err));
}

// The report reads: a database that is missing, never set up or of another schema version is
// an error, and no file is created for it.
TEST(RemindersCliDatabase, OnlyReadsADatabaseInitHasMadeCurrent) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    const QString older = dir.filePath(QStringLiteral("older.db"));
    const QString newer = dir.filePath(QStringLiteral("newer.db"));
    Connection::open(QStringLiteral("sqlite:") + empty);
    for (const QString& path : {older, newer}) {
        auto c = Connection::open(QStringLiteral("sqlite:") + path);
        initializeDatabase(*c);
        c->exec(QStringLiteral("update SCHEMA_VERSION set VERSION = ?"),
                {schema::currentVersion() + (path == older ? -1 : 1)});
    }
    for (const QString& path : {missing, empty, older, newer}) {
        const CliRun r = runCli(QStringLiteral("sqlite:") + path, QStringLiteral("reminders"));
        EXPECT_EQ(r.code, 1) << path.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(isOneLine(r.err)) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

VV_INSTANTIATE_BACKENDS(RemindersCli);

}  // namespace
}  // namespace vv::test
