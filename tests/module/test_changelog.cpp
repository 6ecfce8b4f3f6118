// The employee change log: the change table and its catalogue rows, the rows logged before
// a person is overwritten or deleted, and the column list kept for the hub's lifetime.

#include "TestDb.h"
#include "TestHost.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/AppManager.h"
#include "hub/ChangeLog.h"
#include "hub/EmployeeRowRules.h"
#include "util/DateSerial.h"

#include <memory>

namespace vv {
namespace {

using common::EmployeeRules;
using employee::EmployeeRowRules;
using hub::ChangeLog;

// Builds a host, an app manager and the employee rules on the test connection; the tests create
// the change table and ChangeLog objects themselves.
class ChangeLogTest : public test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skipped parameter or a failed base setup leaves the members empty, and TearDown resets
        // them anyway.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Operator 5 is the value the log writes into CREATEUSER, as the modify test shows.
        host_ = std::make_unique<test::TestHost>(conn(), host::OperatorInfo{"操作员", 5, false});
        // The app manager is built from the host and the rules from the app manager, so they are
        // created in this order and reset in the reverse order.
        app_ = std::make_unique<host::TAppManager>(host_->mainApp());
        rules_ = std::make_unique<EmployeeRules>(conn(), *app_);
    }
    void TearDown() override {
        rules_.reset();
        app_.reset();
        host_.reset();
        BackendTest::TearDown();
    }

    // Every person gets the same birthday and telephone "1234", which the log tests read back.
    void addPerson(int empId, const QString& name, int createUser) {
        conn().exec(QStringLiteral("insert into JC_EMPLOYEE (EMPID, NAME, GENDER, BIRTHDAY, STATE, "
                                   "CREATEUSER, TELEPHONE) values (?, ?, '男', ?, 2, ?, '1234')"),
                    {empId, name, QDate(1980, 5, 17).startOfDay(), createUser});
    }

    // A person query with the rules of a window that logs its changes.
    struct Window {
        std::unique_ptr<Dataset> person;
        std::unique_ptr<EmployeeRowRules> rules;
    };
    // An empId of -1 opens an empty query into which a new person can be appended.
    Window openWindow(ChangeLog& log, int empId) {
        Window w;
        w.person = std::make_unique<Dataset>(conn());
        w.person->setSql(QStringLiteral("select * from jc_employee where empid=:empid"));
        w.person->setKeyFields({QStringLiteral("EMPID")});
        w.person->setParam(QStringLiteral("empid"), empId);
        EmployeeRowRules::Options options;
        options.changeLog = &log;
        // The rules, with the log attached, are attached before open so they are already in place
        // for the first edit.
        w.rules = std::make_unique<EmployeeRowRules>(*rules_, *w.person, options);
        w.person->open();
        return w;
    }

    struct ChangeRow {
        int action;
        int empId;
        QString name;
        int createUser;
        QString telephone;
        QDate birthday;
    };
    // Rows come back in ID order, which is the order they were logged.
    QList<ChangeRow> changeRows() {
        QList<ChangeRow> out;
        QSqlQuery q = conn().select(QStringLiteral(
            "select ACTION, EMPID, NAME, CREATEUSER, TELEPHONE, BIRTHDAY from JC_EMPLOYEECHANGES "
            "order by ID"));
        while (q.next())
            out << ChangeRow{q.value(0).toInt(),    q.value(1).toInt(),
                             q.value(2).toString(), q.value(3).toInt(),
                             q.value(4).toString(), DateSerial::parseDbValue(q.value(5)).date()};
        return out;
    }

    std::unique_ptr<test::TestHost> host_;
    std::unique_ptr<host::TAppManager> app_;
    std::unique_ptr<EmployeeRules> rules_;
};

// CreateRunTimeTables makes JC_EMPLOYEECHANGES as ID, ACTION, a copy of every JC_EMPLOYEE column
// with the same type, size and scale, then EMPCREATEUSER, and adds catalogue rows for it.
TEST_P(ChangeLogTest, ChangeTableHasIdActionAndEveryEmployeeColumnWithItsType) {
    hub::CreateRunTimeTables(conn());
    const SqlDialect& d = conn().dialect();
    const QList<ColumnInfo> employee = d.columns(conn(), QStringLiteral("JC_EMPLOYEE"));
    const QList<ColumnInfo> changes = d.columns(conn(), QStringLiteral("JC_EMPLOYEECHANGES"));
    // ID, ACTION, the employee columns, and the person's creator last.
    ASSERT_EQ(changes.size(), employee.size() + 3);
    EXPECT_EQ(changes.last().name.toUpper(), QStringLiteral("EMPCREATEUSER"));
    EXPECT_EQ(changes[0].name.toUpper(), QStringLiteral("ID"));
    EXPECT_EQ(changes[1].name.toUpper(), QStringLiteral("ACTION"));
    for (int i = 0; i < employee.size(); ++i) {
        const ColumnInfo& e = employee[i];
        const ColumnInfo& c = changes[i + 2];
        EXPECT_EQ(c.name.toUpper(), e.name.toUpper());
        EXPECT_TRUE(c.type == e.type && c.size == e.size && c.scale == e.scale)
            << e.name.toStdString();
    }

    // Counts the PBCATCOL rows for one table.
    auto catalogue = [this](const char* table) {
        return conn()
            .scalar(QStringLiteral("select count(*) from PBCATCOL where PBC_TNAM=?"),
                    {QString::fromLatin1(table)})
            .toInt();
    };
    const int employeeLabels = catalogue("JC_EMPLOYEE");
    EXPECT_GT(employeeLabels, 100);
    // Every employee label is copied, plus one each for ID, ACTION and EMPCREATEUSER.
    EXPECT_EQ(catalogue("JC_EMPLOYEECHANGES"), employeeLabels + 3);
    QSqlQuery extra = conn().select(QStringLiteral(
        "select PBC_CNAM, PBC_LABL, PBC_HDR, PBC_OWNR, PBC_LPOS, PBC_HPOS, PBC_CASE, PBC_BMAP "
        "from PBCATCOL where PBC_TNAM='JC_EMPLOYEECHANGES' and PBC_CNAM in ('ID','ACTION') "
        "order by PBC_CNAM"));
    // Each catalogue row becomes one string of eight cells joined by '|', ordered by column name,
    // so ACTION comes before ID.
    QStringList rows;
    while (extra.next()) {
        QStringList cells;
        for (int i = 0; i < 8; ++i)
            cells << extra.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("ACTION|操作|操作|ZOMARWORK|23|25|26|N"),
                                 QStringLiteral("ID|编号|编号|ZOMARWORK|23|25|26|N")}));
    // Copied columns keep the employee table's label.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select PBC_LABL from PBCATCOL where "
                                         "PBC_TNAM='JC_EMPLOYEECHANGES' and PBC_CNAM='NAME'"))
                  .toString(),
              QStringLiteral("姓名"));

    // Once there, nothing is created again.
    hub::CreateRunTimeTables(conn());
    EXPECT_EQ(catalogue("JC_EMPLOYEECHANGES"), employeeLabels + 3);

    // A change table made before the creator column gets it, rows and all.
    d.dropColumn(conn(), QStringLiteral("JC_EMPLOYEECHANGES"), QStringLiteral("EMPCREATEUSER"));
    conn().exec(QStringLiteral(
        "delete from PBCATCOL where PBC_TNAM='JC_EMPLOYEECHANGES' and PBC_CNAM='EMPCREATEUSER'"));
    hub::CreateRunTimeTables(conn());
    EXPECT_EQ(d.columns(conn(), QStringLiteral("JC_EMPLOYEECHANGES")).size(), employee.size() + 3);
    EXPECT_EQ(catalogue("JC_EMPLOYEECHANGES"), employeeLabels + 3);
}

// Dropping the catalogue table makes the label step fail; the call still returns normally and the
// change table exists.
TEST_P(ChangeLogTest, CreationErrorsAreIgnored) {
    conn().exec(QStringLiteral("drop table PBCATCOL"));
    EXPECT_NO_THROW(hub::CreateRunTimeTables(conn()));
    EXPECT_TRUE(conn().dialect().tableExists(conn(), QStringLiteral("JC_EMPLOYEECHANGES")));
}

// A change is logged with the values stored before it and the operator doing it, action 0 for a
// change and 1 for a delete.
TEST_P(ChangeLogTest, ModifyAndDeleteLogTheStoredValuesAndTheOperator) {
    hub::CreateRunTimeTables(conn());
    addPerson(1, QStringLiteral("张三"), 7);
    ChangeLog log(conn(), host_->mainApp());
    Window w = openWindow(log, 1);

    w.person->edit();
    w.person->field("NAME").setValue(QStringLiteral("李四"));
    w.person->field("TELEPHONE").setValue(QStringLiteral("5678"));
    ASSERT_TRUE(w.person->post());
    // The delete runs under operator 6, so the second log row carries 6.
    host_->setOperator({QStringLiteral("另一操作员"), 6, false});
    // Answering yes lets the delete go ahead.
    host_->dialogs().expectYesNo(true, common::kDeletePersonText);
    ASSERT_TRUE(w.person->remove());

    const QList<ChangeRow> rows = changeRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].action, 0);
    EXPECT_EQ(rows[0].empId, 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("张三"));
    EXPECT_EQ(rows[0].telephone, QStringLiteral("1234"));
    // The person was created by 7 but changed by operator 5.
    EXPECT_EQ(rows[0].createUser, 5);  // who changed it, not who created it
    EXPECT_EQ(rows[0].birthday, QDate(1980, 5, 17));
    EXPECT_EQ(rows[1].action, 1);
    // The delete logs the values stored after the earlier change.
    EXPECT_EQ(rows[1].name, QStringLiteral("李四"));
    EXPECT_EQ(rows[1].telephone, QStringLiteral("5678"));
    EXPECT_EQ(rows[1].createUser, 6);

    // A new person has nothing to log.
    Window fresh = openWindow(log, -1);
    fresh.person->append();
    fresh.person->field("NAME").setValue(QStringLiteral("王五"));
    ASSERT_TRUE(fresh.person->post());
    EXPECT_EQ(changeRows().size(), 2);
}

// Called directly with a dataset in edit, the log takes the dataset's current values, not the
// stored ones.
TEST_P(ChangeLogTest, QueryRowIsLoggedWithItsUnsavedValues) {
    hub::CreateRunTimeTables(conn());
    addPerson(1, QStringLiteral("张三"), 7);
    ChangeLog log(conn(), host_->mainApp());
    Dataset person(conn());
    person.setSql(QStringLiteral("select * from jc_employee where empid=1"));
    person.setKeyFields({QStringLiteral("EMPID")});
    person.open();
    person.edit();
    person.field("NAME").setValue(QStringLiteral("未保存"));
    person.field("TELEPHONE").clear();

    // kChangeDeleted is stored as action 1.
    log.VavavaRorirChangeLog(person, hub::kChangeDeleted);
    const QList<ChangeRow> rows = changeRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].action, 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("未保存"));
    // The cleared telephone is logged as empty.
    EXPECT_EQ(rows[0].telephone, QString());
    EXPECT_EQ(rows[0].createUser, 5);
    // The birthday, not edited, is logged as stored.
    EXPECT_EQ(rows[0].birthday, QDate(1980, 5, 17));
}

// Without CreateRunTimeTables the change table does not exist, so the log insert throws DbError
// out of post; the log runs before the update, so the row stays in edit and the stored name is
// unchanged.
TEST_P(ChangeLogTest, FailedLogStopsTheStore) {
    addPerson(1, QStringLiteral("张三"), 7);  // no change table
    ChangeLog log(conn(), host_->mainApp());
    Window w = openWindow(log, 1);
    w.person->edit();
    w.person->field("NAME").setValue(QStringLiteral("李四"));
    EXPECT_THROW(w.person->post(), DbError);
    EXPECT_EQ(w.person->state(), DatasetState::Edit);
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select NAME from jc_employee where EMPID=1")).toString(),
        QStringLiteral("张三"));
}

// The log fixes its list of shared columns when it is constructed, so a column added later is
// logged only by a log made after the change table has it too.
TEST_P(ChangeLogTest, ColumnsAddedLaterAreNotLoggedUntilTheNextStart) {
    hub::CreateRunTimeTables(conn());
    addPerson(1, QStringLiteral("张三"), 7);
    const SqlDialect& d = conn().dialect();
    const ColumnInfo extra{QStringLiteral("EXTRA1"), ColType::Text, 20, 0};
    d.addColumn(conn(), QStringLiteral("JC_EMPLOYEE"), extra);
    // Dataset is made to drop the column types it remembered before EXTRA1 was added.
    Dataset::forgetDeclaredTypes(conn());
    conn().exec(QStringLiteral("update jc_employee set EXTRA1='甲' where EMPID=1"));

    // A column only jc_employee has is left out; logging works.
    ChangeLog log(conn(), host_->mainApp());
    log.VavavaRorirChangeLog(1, hub::kChangeModified);
    EXPECT_FALSE(log.commonColumns().split(QLatin1Char(',')).contains(QStringLiteral("EXTRA1")));
    // CREATEUSER is not copied either; the log fills it with the operator, as the modify test
    // shows.
    EXPECT_FALSE(
        log.commonColumns().split(QLatin1Char(',')).contains(QStringLiteral("CREATEUSER")));
    ASSERT_EQ(changeRows().size(), 1);
    EXPECT_EQ(changeRows()[0].name, QStringLiteral("张三"));

    // Once the change table has the column too, the running log still leaves it out; a log
    // made after the next start takes it.
    d.addColumn(conn(), QStringLiteral("JC_EMPLOYEECHANGES"), extra);
    // The older log still leaves EXTRA1 out, so its row has null there.
    log.VavavaRorirChangeLog(1, hub::kChangeModified);
    ChangeLog restarted(conn(), host_->mainApp());
    // The log made after the change table gained EXTRA1 copies it, giving the third row "甲".
    restarted.VavavaRorirChangeLog(1, hub::kChangeModified);
    QSqlQuery q =
        conn().select(QStringLiteral("select EXTRA1 from JC_EMPLOYEECHANGES order by ID"));
    QVariantList values;
    while (q.next())
        values << q.value(0);
    ASSERT_EQ(values.size(), 3);
    EXPECT_TRUE(values[0].isNull());
    EXPECT_TRUE(values[1].isNull());
    EXPECT_EQ(values[2].toString(), QStringLiteral("甲"));

    // A person without a row logs nothing.
    restarted.VavavaRorirChangeLog(99, hub::kChangeDeleted);
    EXPECT_EQ(changeRows().size(), 3);
}

// Instantiates every ChangeLog test with the parameter values the macro supplies.
VV_INSTANTIATE_BACKENDS(ChangeLogTest);

}  // namespace
}  // namespace vv
