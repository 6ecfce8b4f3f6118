// The employee data module: a person with the satellite rows, the keys and defaults they get,
// the notifications to the host and to the owning window, the save command's state and the
// deletion cascade.

#include "TestDb.h"
#include "TestHost.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/AppManager.h"
#include "hub/Employeedatamodule.h"

#include <memory>

namespace vv {
namespace {

using common::EmployeeRules;
using employee::EmployeeLookupSources;
using employee::TEmployeeDM;
using hostapp::ConvertCall;

// Records the notifications in the order they come and keeps the last save-enabled value; the
// identity type it reports is whatever a test sets.
class FakeEmployeeWindow : public employee::IEmployeeWindow {
public:
    void NewEmployeeAdded() override { calls << QStringLiteral("NewEmployeeAdded"); }
    void CurrentEmployeeChanged() override { calls << QStringLiteral("CurrentEmployeeChanged"); }
    void CurrentEmployeeDeleted() override { calls << QStringLiteral("CurrentEmployeeDeleted"); }
    void setSaveEnabled(bool enabled) override { saveEnabled = enabled; }
    std::optional<QString> shownIdentityType() const override { return identityType; }

    QStringList calls;
    bool saveEnabled = false;
    std::optional<QString> identityType;
};

// Builds the data module on a unit lookup holding unit '01'; the window is declared before the
// module, so the module is destroyed first.
class EmployeeDMTest : public test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The unit is inserted before the unit dataset opens, so the lookup can find it.
        conn().exec(QStringLiteral(
            "insert into JC_UNIT (UNITCODE, UNITNAME, INSTLEVEL) values ('01', '总公司', 1)"));
        host_ = std::make_unique<test::TestHost>(conn());
        app_ = std::make_unique<host::TAppManager>(host_->mainApp());
        rules_ = std::make_unique<EmployeeRules>(conn(), *app_);
        units_ = std::make_unique<Dataset>(conn());
        units_->setSql(QStringLiteral("select UNITCODE, UNITNAME from jc_unit"));
        units_->open();
        // The host's lookup sources are used except for the unit, which is replaced by the test's
        // own dataset.
        EmployeeLookupSources lookups =
            EmployeeLookupSources::fromHost(host_->mainApp().dataServices());
        lookups.unit = units_.get();
        dm_ = std::make_unique<TEmployeeDM>(*rules_, lookups, &window_);
    }
    void TearDown() override {
        dm_.reset();
        units_.reset();
        rules_.reset();
        app_.reset();
        host_.reset();
        BackendTest::TearDown();
    }

    void addPerson(int empId, const QString& name) {
        conn().exec(QStringLiteral("insert into JC_EMPLOYEE (EMPID, NAME, ORGANIZATION, BIRTHDAY, "
                                   "GENDER, STATE) values (?, ?, '01', ?, '男', 2)"),
                    {empId, name, QDate(1980, 5, 17).startOfDay()});
    }
    // Closing first makes the new empid take effect; -1 matches no person.
    void openPerson(int empId) {
        dm_->aqPersonBase->close();
        dm_->aqPersonBase->setParam(QStringLiteral("empid"), empId);
        dm_->aqPersonBase->open();
    }
    int count(const QString& table, int empId) {
        return conn()
            .scalar(QStringLiteral("select count(*) from %1 where EMPID=?").arg(table), {empId})
            .toInt();
    }
    // Returns the host's calls and clears them, so each check sees only the calls since the last
    // one.
    QList<ConvertCall> takeConvertCalls() {
        const QList<ConvertCall> calls = host_->app().convertCalls();
        host_->app().clearConvertCalls();
        return calls;
    }

    std::unique_ptr<test::TestHost> host_;
    std::unique_ptr<host::TAppManager> app_;
    std::unique_ptr<EmployeeRules> rules_;
    std::unique_ptr<Dataset> units_;
    FakeEmployeeWindow window_;
    std::unique_ptr<TEmployeeDM> dm_;
};

// A new person gets an EMPID and a pending attribute row; the save command stays on until every
// pending row is posted, and each post sends one notice.
TEST_P(EmployeeDMTest, NewPersonGetsDefaultsAndAPendingPropertyRowAndNotifiesOnStore) {
    openPerson(-1);
    Dataset& person = *dm_->aqPersonBase;
    ASSERT_TRUE(person.append());
    const int empId = person.field("EMPID").asInt();
    EXPECT_GT(empId, 0);
    EXPECT_TRUE(window_.saveEnabled);

    // The satellites follow the new person; its attribute row waits for the save.
    Dataset& property = *dm_->aqProperty;
    ASSERT_EQ(property.state(), DatasetState::Insert);
    EXPECT_EQ(property.field("EMPID").asInt(), empId);
    // In a new person's attribute row all five flags start as "否", ISININSTITUTE included.
    for (const char* name : {"ISEXPERT", "ISMENTOR", "ISABILITY", "ISININSTITUTE", "ISTRAIN"})
        EXPECT_EQ(property.field(name).asString(), QStringLiteral("否")) << name;
    EXPECT_TRUE(dm_->aqEducate->isOpen() && dm_->aqEducate->isEmpty());
    EXPECT_EQ(count(QStringLiteral("JC_PROPERTY"), empId), 0);

    person.field("NAME").setValue(QStringLiteral("王五"));
    person.field("ORGANIZATION").setValue(QStringLiteral("01"));
    EXPECT_EQ(person.field("lookup_unitname").asString(), QStringLiteral("总公司"));
    // Posting the person is what announces a new person to the window.
    ASSERT_TRUE(person.post());
    EXPECT_EQ(window_.calls, QStringList{QStringLiteral("NewEmployeeAdded")});
    EXPECT_TRUE(window_.saveEnabled);  // the attribute row is still being inserted
    ASSERT_TRUE(property.post());
    EXPECT_FALSE(window_.saveEnabled);
    // Kind 0 with row id -1 for both the person post and the attribute row post.
    EXPECT_EQ(takeConvertCalls(), (QList<ConvertCall>{{true, 0, empId, -1}, {true, 0, empId, -1}}));

    person.edit();
    person.field("NAME").setValue(QStringLiteral("王六"));
    ASSERT_TRUE(person.post());
    // Editing a stored person announces a change rather than a new person.
    EXPECT_EQ(window_.calls.last(), QStringLiteral("CurrentEmployeeChanged"));
    EXPECT_EQ(takeConvertCalls(), (QList<ConvertCall>{{true, 0, empId, -1}}));
}

// Education rows are announced with kind 4 and contact rows with kind 5, using their own ID; the
// person's EMPID is filled in.
TEST_P(EmployeeDMTest, SatelliteRowsGetKeysAndNotifyWithTheirKinds) {
    addPerson(1, QStringLiteral("张三"));
    openPerson(1);
    // Opening person 1 left a pending attribute row; posting it first means the save command
    // starts off, and its notice is discarded.
    ASSERT_TRUE(dm_->aqProperty->post());
    takeConvertCalls();

    struct Satellite {
        Dataset* ds;
        int kind;
    };
    for (const Satellite& s : {Satellite{dm_->aqEducate, 4}, Satellite{dm_->aqUrgencyLinkMan, 5}}) {
        SCOPED_TRACE(s.ds->objectName().toStdString());
        ASSERT_TRUE(s.ds->append());
        EXPECT_TRUE(window_.saveEnabled);
        const int id = s.ds->field("ID").asInt();
        EXPECT_GT(id, 0);
        EXPECT_EQ(s.ds->field("EMPID").asInt(), 1);
        ASSERT_TRUE(s.ds->post());
        EXPECT_FALSE(window_.saveEnabled);
        ASSERT_TRUE(s.ds->remove());
        EXPECT_EQ(takeConvertCalls(),
                  (QList<ConvertCall>{{true, s.kind, 1, id}, {false, s.kind, 1, id}}));
    }

    // The save command stays on while the person row is still being edited.
    dm_->aqPersonBase->edit();
    dm_->aqEducate->append();
    dm_->aqEducate->cancel();
    EXPECT_TRUE(window_.saveEnabled);
}

// Opening a person without photo and attribute rows stores a photo row at once but only prepares
// the attribute row, with ISININSTITUTE "是" unlike a new person's "否".
TEST_P(EmployeeDMTest, OpeningAPersonCreatesMissingPhotoAndAttributeRows) {
    addPerson(1, QStringLiteral("张三"));
    addPerson(2, QStringLiteral("李四"));
    conn().exec(
        QStringLiteral("insert into JC_PROPERTY (EMPID, ISEXPERT, ISININSTITUTE) "
                       "values (2, '是', '否')"));
    conn().exec(QStringLiteral("insert into JC_PERSONPHOTO (EMPID) values (2)"));

    openPerson(1);
    EXPECT_EQ(count(QStringLiteral("JC_PERSONPHOTO"), 1), 1);  // stored at once
    Dataset& property = *dm_->aqProperty;
    ASSERT_EQ(property.state(), DatasetState::Insert);  // stored with the next save
    EXPECT_EQ(count(QStringLiteral("JC_PROPERTY"), 1), 0);
    EXPECT_EQ(property.field("ISININSTITUTE").asString(), QStringLiteral("是"));
    for (const char* name : {"ISEXPERT", "ISMENTOR", "ISABILITY", "ISVENTURECAPITAL", "ISTRAIN"})
        EXPECT_EQ(property.field(name).asString(), QStringLiteral("否")) << name;

    openPerson(2);
    // Person 2 already has an attribute row, so it is shown in browse with its stored values.
    EXPECT_EQ(property.state(), DatasetState::Browse);
    EXPECT_EQ(property.field("ISEXPERT").asString(), QStringLiteral("是"));
    EXPECT_EQ(count(QStringLiteral("JC_PERSONPHOTO"), 2), 1);
    // Moving to person 2 dropped person 1's pending attribute row without storing it.
    EXPECT_EQ(count(QStringLiteral("JC_PROPERTY"), 1), 0);  // the pending row was dropped

    // No person open: the satellite queries are closed as well.
    openPerson(-1);
    EXPECT_FALSE(dm_->aqEducate->isOpen());
    EXPECT_FALSE(dm_->aqProperty->isOpen());
}

// Deleting asks first; on no nothing changes and nothing is announced, on yes the person and all
// four satellite tables lose that person's rows while person 2 keeps theirs.
TEST_P(EmployeeDMTest, DeletingAPersonAsksThenRemovesTheSatelliteRowsAndNotifies) {
    for (int empId : {1, 2}) {
        addPerson(empId, QStringLiteral("人员%1").arg(empId));
        conn().exec(QStringLiteral("insert into JC_PROPERTY (EMPID) values (?)"), {empId});
        conn().exec(QStringLiteral("insert into JC_PERSONPHOTO (EMPID) values (?)"), {empId});
        conn().exec(QStringLiteral("insert into JC_EDUCATE (ID, EMPID) values (?, ?)"),
                    {empId * 10, empId});
        conn().exec(QStringLiteral("insert into JC_URGENCYLINKMAN (ID, EMPID) values (?, ?)"),
                    {empId * 10, empId});
    }
    const QStringList satellites = {QStringLiteral("JC_PROPERTY"), QStringLiteral("JC_EDUCATE"),
                                    QStringLiteral("JC_URGENCYLINKMAN"),
                                    QStringLiteral("JC_PERSONPHOTO")};
    openPerson(1);
    takeConvertCalls();

    host_->dialogs().expectYesNo(false, common::kDeletePersonText);
    EXPECT_FALSE(dm_->aqPersonBase->remove());
    EXPECT_EQ(host_->dialogs().last().title, QStringLiteral("删除提示"));
    EXPECT_EQ(count(QStringLiteral("JC_EMPLOYEE"), 1), 1);
    EXPECT_TRUE(takeConvertCalls().isEmpty());
    EXPECT_TRUE(window_.calls.isEmpty());

    // Set on beforehand so the check below shows the delete turning it off.
    window_.saveEnabled = true;
    host_->dialogs().expectYesNo(true, common::kDeletePersonText);
    ASSERT_TRUE(dm_->aqPersonBase->remove());
    EXPECT_EQ(count(QStringLiteral("JC_EMPLOYEE"), 1), 0);
    for (const QString& table : satellites) {
        EXPECT_EQ(count(table, 1), 0) << table.toStdString();
        EXPECT_EQ(count(table, 2), 1) << table.toStdString();
    }
    // One notice for the person, kind 0 with -1; the satellite rows removed with it are not
    // announced separately.
    EXPECT_EQ(takeConvertCalls(), (QList<ConvertCall>{{false, 0, 1, -1}}));
    EXPECT_FALSE(window_.saveEnabled);
    EXPECT_EQ(window_.calls, QStringList{QStringLiteral("CurrentEmployeeDeleted")});
}

// Without the flag JC_ARCHIVE rows stay; with it they are removed whatever their TABLEINDEX.
TEST_P(EmployeeDMTest, CascadeWithArchiveAlsoClearsTheInformationTexts) {
    addPerson(1, QStringLiteral("张三"));
    conn().exec(
        QStringLiteral("insert into JC_ARCHIVE (ID, EMPID, TABLEINDEX, CONTEXT) values "
                       "(1, 1, 0, 'x'), (2, 1, 4, 'y')"));
    rules_->DeleteSatellites(1);
    EXPECT_EQ(count(QStringLiteral("JC_ARCHIVE"), 1), 2);
    rules_->DeleteSatellites(1, true);
    EXPECT_EQ(count(QStringLiteral("JC_ARCHIVE"), 1), 0);
}

// The identity number is compared only when the window shows the identity card type; a mismatch
// then shows a message, but the post still succeeds in both passes.
TEST_P(EmployeeDMTest, IdentityNumberIsCheckedOnlyWhenTheWindowShowsTheIdentityCard) {
    addPerson(1, QStringLiteral("张三"));
    openPerson(1);
    Dataset& person = *dm_->aqPersonBase;
    for (const std::optional<QString>& shown :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("身份证"))}) {
        window_.identityType = shown;
        person.edit();
        person.field("IDENTIFYNUM")
            .setValue(shown ? QStringLiteral("110101198105170031")
                            : QStringLiteral("110101198205170031"));
        if (shown)
            host_->dialogs().expectMessage(common::kIdentityMismatchText);
        ASSERT_TRUE(person.post());
        EXPECT_EQ(host_->dialogs().shown().size(), shown ? 1 : 0);
        host_->dialogs().clearShown();
    }
}

// Instantiates every data module test with the parameter values the macro supplies.
VV_INSTANTIATE_BACKENDS(EmployeeDMTest);

}  // namespace
}  // namespace vv
