// The record restore window: which change rows an operator sees, putting a deleted or an
// overwritten person back, refusing while the target holds unsaved work, discarding rows for
// good, and the grid's remembered layout.

#include "TestDb.h"
#include "TestHost.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/AppManager.h"
#include "host/FormatGridEdit.h"
#include "hub/ChangeLog.h"
#include "hub/EmployeeRowRules.h"
#include "hub/PersonRecordRestore.h"

#include <QPushButton>
#include <memory>

namespace vv {
namespace {

using common::EmployeeRules;
using employee::EmployeeRowRules;
using hub::ChangeLog;
using hub::TPersonRecordRestore;

// Question texts the dialog test double expects when a change row is restored over the current
// data or deleted for good.
const QString kOverwrite = QStringLiteral("恢复记录将覆盖此人当前的信息");
const QString kDeleteForGood = QStringLiteral("永久删除后将不可再恢复");

// Builds the chain the restore window needs: edits made through person_ pass through personRules_,
// which writes the old values to log_, the change log the window lists from.
class RestoreTest : public test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skipped backend or a failed base setup stops here, before any table or object is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Creates the runtime tables, including JC_EMPLOYEECHANGES, which changeRowCount counts.
        hub::CreateRunTimeTables(conn());
        // The test starts as operator 5, so changes made before any asOperator call are logged
        // under 5.
        host_ = std::make_unique<test::TestHost>(conn(), host::OperatorInfo{"甲", 5, false});
        app_ = std::make_unique<host::TAppManager>(host_->mainApp());
        rules_ = std::make_unique<EmployeeRules>(conn(), *app_);
        log_ = std::make_unique<ChangeLog>(conn(), host_->mainApp());
        person_ = std::make_unique<Dataset>(conn());
        person_->setSql(QStringLiteral("select * from jc_employee where empid=:empid"));
        // EMPID as the key lets post and remove find the single row that the :empid query loaded.
        person_->setKeyFields({QStringLiteral("EMPID")});
        EmployeeRowRules::Options options;
        options.changeLog = log_.get();
        // personRules_ keeps references to rules_ and person_ and is reset before them in
        // TearDown, so it never outlives them.
        personRules_ = std::make_unique<EmployeeRowRules>(*rules_, *person_, options);
    }
    // Objects are torn down in reverse order of creation, so each one goes while what it refers to
    // still exists.
    void TearDown() override {
        personRules_.reset();
        person_.reset();
        log_.reset();
        rules_.reset();
        app_.reset();
        host_.reset();
        BackendTest::TearDown();
    }

    // Each person gets CREATEUSER 1 and TELEPHONE '1234', which later checks use to prove that a
    // restore brings back every column, not just the name.
    void addPerson(int empId, const QString& name) {
        conn().exec(QStringLiteral("insert into JC_EMPLOYEE (EMPID, NAME, GENDER, BIRTHDAY, STATE, "
                                   "CREATEUSER, TELEPHONE) values (?, ?, '男', ?, 2, 1, '1234')"),
                    {empId, name, QDate(1980, 5, 17).startOfDay()});
    }
    // Closing before setParam makes open re-run the query with the new id; an id such as -1 leaves
    // the dataset with no row.
    void showPerson(int empId) {
        person_->close();
        person_->setParam(QStringLiteral("empid"), empId);
        person_->open();
    }
    // The edit goes through post, so the row rules log the old values as a modification row under
    // the current operator.
    void rename(const QString& name) {
        person_->edit();
        person_->field("NAME").setValue(name);
        ASSERT_TRUE(person_->post());
    }
    // The yes answer is queued before remove, because remove asks the delete question first.
    void deleteShown() {
        host_->dialogs().expectYesNo(true, common::kDeletePersonText);
        ASSERT_TRUE(person_->remove());
    }
    void asOperator(int id) { host_->setOperator({QStringLiteral("操作员"), id, false}); }
    int changeRowCount() {
        return conn().scalar(QStringLiteral("select count(*) from JC_EMPLOYEECHANGES")).toInt();
    }
    // Gives an invalid QVariant when no row matches, which the tests use to detect a person who is
    // gone.
    QVariant nameOf(int empId) {
        return conn().scalar(QStringLiteral("select NAME from jc_employee where EMPID=?"), {empId});
    }
    int creatorOf(int empId) {
        return conn()
            .scalar(QStringLiteral("select CREATEUSER from jc_employee where EMPID=?"), {empId})
            .toInt();
    }
    // The target dataset is set before the action, and PrepareData must come after both.
    std::unique_ptr<TPersonRecordRestore> window(int action) {
        auto w = std::make_unique<TPersonRecordRestore>(*log_);
        w->SetToDataSet(person_.get());
        w->SetAction(action);
        return w;
    }

    std::unique_ptr<test::TestHost> host_;
    std::unique_ptr<host::TAppManager> app_;
    std::unique_ptr<EmployeeRules> rules_;
    std::unique_ptr<ChangeLog> log_;
    std::unique_ptr<Dataset> person_;
    std::unique_ptr<EmployeeRowRules> personRules_;
};

TEST_P(RestoreTest, OperatorZeroSeesEveryonesChangesOthersOnlyTheirOwn) {
    addPerson(1, QStringLiteral("张三"));
    addPerson(2, QStringLiteral("李四"));
    addPerson(3, QStringLiteral("王五"));
    showPerson(1);
    asOperator(5);
    rename(QStringLiteral("张三一"));
    asOperator(6);
    rename(QStringLiteral("张三二"));
    rename(QStringLiteral("张三三"));
    showPerson(2);
    rename(QStringLiteral("李四一"));
    deleteShown();
    showPerson(3);
    asOperator(5);
    deleteShown();

    struct Case {
        int op;
        int action;
        int shown;  // the target's person
        int expected;
    };
    // Person 1 was renamed once by 5 and twice by 6, person 2 was renamed and deleted by 6, and
    // person 3 was deleted by 5, so operator 0 sees 3 modifications of person 1 and 2 deletions, 5
    // sees 1 of each, and 6 sees 2 and 1.
    const Case cases[] = {
        {0, 0, 1, 3}, {5, 0, 1, 1}, {6, 0, 1, 2}, {7, 0, 1, 0},
        {0, 1, 1, 2}, {5, 1, 1, 1}, {6, 1, 1, 1}, {0, 0, -1, 0},  // no person: nothing listed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "operator " << c.op << " action " << c.action << " person " << c.shown);
        asOperator(c.op);
        showPerson(c.shown);
        auto w = window(c.action);
        EXPECT_EQ(w->PrepareData(), c.expected);
        for (int row = 0; row < w->changes().recordCount(); ++row) {
            w->changes().moveTo(row);
            EXPECT_EQ(w->changes().field("ACTION").asInt(), c.action);
            // Only a nonzero operator is limited to rows they created; operator 0 sees every
            // operator's rows.
            if (c.op != 0) {
                EXPECT_EQ(w->changes().field("CREATEUSER").asInt(), c.op);
            }
            // Modification rows are filtered to the target's person, while deletion rows are
            // listed whatever person is shown.
            if (c.action == 0) {
                EXPECT_EQ(w->changes().field("EMPID").asInt(), c.shown);
            }
            if (row > 0) {  // newest first
                // IDs must strictly decrease down the list.
                EXPECT_LT(w->changes().field("ID").asInt(),
                          w->changes().valueAt(row - 1, w->changes().fieldIndex("ID")).toInt());
            }
        }
    }
}

TEST_P(RestoreTest, RestoringADeletionRecreatesThePersonWithTheOldEmpId) {
    addPerson(1, QStringLiteral("张三"));
    showPerson(1);
    deleteShown();
    ASSERT_FALSE(nameOf(1).isValid());

    auto w = window(hub::kChangeDeleted);
    ASSERT_EQ(w->PrepareData(), 1);
    w->restoreButton()->click();  // no question for a deletion
    EXPECT_EQ(nameOf(1).toString(), QStringLiteral("张三"));
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select TELEPHONE from jc_employee where EMPID=1")).toString(),
        QStringLiteral("1234"));
    // Deleted by operator 5, the person is again the one operator 1 created.
    EXPECT_EQ(creatorOf(1), 1);
    // GetChangeCount counts restores this window made: 1 here, while a declined, refused or failed
    // restore and a permanent delete leave it at 0.
    EXPECT_EQ(w->GetChangeCount(), 1);
    // The restored row is removed from both the table and the window's list, and with the list
    // empty the restore button turns off.
    EXPECT_EQ(changeRowCount(), 0);
    EXPECT_TRUE(w->changes().isEmpty());
    EXPECT_FALSE(w->restoreButton()->isEnabled());
}

TEST_P(RestoreTest, RestoringAModificationOverwritesThePersonAndIsItselfLogged) {
    addPerson(1, QStringLiteral("张三"));
    showPerson(1);
    rename(QStringLiteral("李四"));

    auto w = window(hub::kChangeModified);
    ASSERT_EQ(w->PrepareData(), 1);
    // A "no" answer leaves the person and the log alone, so the name stays 李四 and the count stays
    // 0.
    host_->dialogs().expectYesNo(false, kOverwrite);
    w->restoreButton()->click();
    EXPECT_EQ(host_->dialogs().last().title, QStringLiteral("恢复提示"));
    EXPECT_EQ(nameOf(1).toString(), QStringLiteral("李四"));
    EXPECT_EQ(w->GetChangeCount(), 0);

    host_->dialogs().expectYesNo(true, kOverwrite);
    w->restoreButton()->click();
    EXPECT_EQ(nameOf(1).toString(), QStringLiteral("张三"));
    // The restore also reloads the target dataset, so the shown record has the old name and not
    // only the database row.
    EXPECT_EQ(person_->field("NAME").asString(), QStringLiteral("张三"));
    EXPECT_EQ(creatorOf(1), 1);  // not operator 5, who made the change
    EXPECT_EQ(w->GetChangeCount(), 1);
    // The restored row is gone; the overwritten values are a new modification row.
    QSqlQuery q = conn().select(QStringLiteral("select ACTION, NAME from JC_EMPLOYEECHANGES"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("李四"));
    EXPECT_FALSE(q.next());
}

TEST_P(RestoreTest, UnsavedTargetRefusesAndKeepsTheChangeRow) {
    addPerson(1, QStringLiteral("张三"));
    showPerson(1);
    rename(QStringLiteral("李四"));
    // person_ is left in Edit with an unsaved telephone, so the target holds pending work when the
    // restore is tried.
    person_->edit();
    person_->field("TELEPHONE").setValue(QStringLiteral("999"));

    auto w = window(hub::kChangeModified);
    ASSERT_EQ(w->PrepareData(), 1);
    // The overwrite question comes first and is answered yes; only then does the unsaved-data
    // check refuse with the message queued next.
    host_->dialogs().expectYesNo(true, kOverwrite);
    host_->dialogs().expectMessage(
        QStringLiteral("数据没有保存，为了数据安全性起见，现在不能恢复数据。"));
    w->restoreButton()->click();
    EXPECT_EQ(w->GetChangeCount(), 0);
    EXPECT_EQ(changeRowCount(), 1);
    EXPECT_EQ(w->changes().recordCount(), 1);
    EXPECT_EQ(person_->state(), DatasetState::Edit);
    // The refusal leaves the pending edit as it was, in Edit state with the telephone 999.
    EXPECT_EQ(person_->field("TELEPHONE").asString(), QStringLiteral("999"));
}

TEST_P(RestoreTest, NewRowWithoutANameIsDroppedAndTheRestoreGoesOn) {
    addPerson(1, QStringLiteral("张三"));
    showPerson(1);
    deleteShown();
    // Appends an empty insert row without a name; the restore drops it and goes on, leaving only
    // the restored person 1 in the dataset.
    ASSERT_TRUE(person_->append());

    auto w = window(hub::kChangeDeleted);
    ASSERT_EQ(w->PrepareData(), 1);
    w->restoreButton()->click();
    EXPECT_EQ(w->GetChangeCount(), 1);
    EXPECT_EQ(nameOf(1).toString(), QStringLiteral("张三"));
    EXPECT_EQ(person_->recordCount(), 1);
    EXPECT_EQ(person_->field("EMPID").asInt(), 1);
}

TEST_P(RestoreTest, FailedRestoreKeepsTheChangeRowAndSaysNothing) {
    addPerson(1, QStringLiteral("张三"));
    showPerson(1);
    deleteShown();
    // Reusing EMPID 1 makes the restore's insert clash with the existing key, so the restore
    // fails.
    addPerson(1, QStringLiteral("新张三"));  // the old key is taken again

    auto w = window(hub::kChangeDeleted);
    ASSERT_EQ(w->PrepareData(), 1);
    // Clearing the dialog record first means an empty shown() afterwards proves no dialog appeared
    // during the click.
    host_->dialogs().clearShown();
    w->restoreButton()->click();
    EXPECT_EQ(w->GetChangeCount(), 0);
    EXPECT_EQ(changeRowCount(), 1);
    EXPECT_TRUE(host_->dialogs().shown().isEmpty());
    // After the failed restore the target dataset is left in Insert state.
    EXPECT_EQ(person_->state(), DatasetState::Insert);
}

TEST_P(RestoreTest, DeletePermanentlyAsksFirst) {
    addPerson(1, QStringLiteral("张三"));
    showPerson(1);
    deleteShown();
    auto w = window(hub::kChangeDeleted);
    ASSERT_EQ(w->PrepareData(), 1);

    // A "no" answer keeps the row; the yes that follows removes it, and the count stays 0 because
    // a permanent delete is not a restore.
    host_->dialogs().expectYesNo(false, kDeleteForGood);
    w->deleteButton()->click();
    EXPECT_EQ(changeRowCount(), 1);
    host_->dialogs().expectYesNo(true, kDeleteForGood);
    w->deleteButton()->click();
    EXPECT_EQ(changeRowCount(), 0);
    EXPECT_EQ(w->GetChangeCount(), 0);
    EXPECT_FALSE(nameOf(1).isValid());
}

TEST_P(RestoreTest, TargetMustBeSetBeforeItIsUsed) {
    TPersonRecordRestore w(*log_);
    w.SetAction(hub::kChangeModified);
    // Listing modifications without a target dataset throws DatasetError with the message checked
    // below, instead of returning a count.
    try {
        w.PrepareData();
        FAIL() << "no error";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("指定更新到那个数据集后才可调用本功能！"));
    }
    // Deletions are listed without a target.
    w.SetAction(hub::kChangeDeleted);
    // Deletion rows need no target; the count is 0 because nothing has been deleted here.
    EXPECT_EQ(w.PrepareData(), 0);
}

TEST_P(RestoreTest, WindowShowsCaptionsHidesKeysAndRemembersTheLayout) {
    addPerson(1, QStringLiteral("张三"));
    showPerson(1);
    deleteShown();
    {
        auto w = window(hub::kChangeDeleted);
        EXPECT_TRUE(w->isModal());
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(w->closeButton()->text(), QStringLiteral("关  闭(&C)"));
        EXPECT_EQ(w->restoreButton()->text(), QStringLiteral("恢 复(&R)"));
        EXPECT_EQ(w->deleteButton()->text(), QStringLiteral("永久删除"));
        // PrepareData runs before show, so the grid has the change columns when its captions and
        // visibility are checked.
        ASSERT_EQ(w->PrepareData(), 1);
        w->show();
        host::TFormatGridEdit& grid = *w->grid();
        EXPECT_FALSE(grid.IsColumnVisible(QStringLiteral("ID")));
        EXPECT_FALSE(grid.IsColumnVisible(QStringLiteral("ACTION")));
        EXPECT_TRUE(grid.IsColumnVisible(QStringLiteral("NAME")));
        EXPECT_EQ(grid.ColumnCaption(QStringLiteral("NAME")), QStringLiteral("姓名"));
        EXPECT_TRUE(grid.ReadOnly());

        // The operator shows ID, moves the telephone to the front and widens the name.
        grid.SetColumnVisible(QStringLiteral("ID"), true);
        grid.MoveColumn(QStringLiteral("TELEPHONE"), 0);
        grid.SetColumnWidth(QStringLiteral("NAME"), 233);
        // Closing hides the window and saves the layout, and the window is destroyed at the end of
        // this block.
        w->closeButton()->click();
        EXPECT_FALSE(w->isVisible());
    }

    // A new window applies the saved layout during PrepareData without being shown: ID visible,
    // ACTION still hidden, TELEPHONE first and NAME 233 wide.
    auto again = window(hub::kChangeDeleted);
    ASSERT_EQ(again->PrepareData(), 1);
    host::TFormatGridEdit& grid = *again->grid();
    EXPECT_TRUE(grid.IsColumnVisible(QStringLiteral("ID")));
    EXPECT_FALSE(grid.IsColumnVisible(QStringLiteral("ACTION")));
    EXPECT_EQ(grid.Fields().value(0), QStringLiteral("TELEPHONE"));
    EXPECT_EQ(grid.ColumnWidth(QStringLiteral("NAME")), 233);
}

// TEST_P cases run only once instantiated; this macro instantiates the RestoreTest cases.
VV_INSTANTIATE_BACKENDS(RestoreTest);

}  // namespace
}  // namespace vv
