// The person window driven as a clerk would: a new person on opening, the store checks and
// their one message, deleting a person with the satellite rows, the state filter of the
// tree, the deferred tree changes, the coefficient, the satellite rows and the change log.

#include "test_hub_fixture.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "employee/Vavavaroririnputfrm.h"
#include "host/AppManager.h"
#include "host/FormatGridEdit.h"
#include "host/UnitInstitution.h"
#include "hub/PersonRecordRestore.h"
#include "util/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTreeView>

using namespace vv;
using employee::TVavavaRorirInput;
using hostapp::ConvertCall;

namespace {

class PersonWindowTest : public test::HubTest {
protected:
    // Every test starts with the hub registered and with an empty log of shown dialogs, so later
    // checks on the log see only what the test caused.
    void SetUp() override {
        HubTest::SetUp();
        makeHub().RegAll();
        host().dialogs().clearShown();
    }
    // Windows are held through QPointer, so a window already destroyed reads as null, and deleting
    // null does nothing. They are removed before the base teardown runs.
    void TearDown() override {
        for (const QPointer<TVavavaRorirInput>& w : std::as_const(windows_))
            delete w.data();
        HubTest::TearDown();
    }

    TVavavaRorirInput& open() {
        // The window is created without a parent; the list keeps it so that TearDown can delete
        // it.
        auto* w = hub::TPersonMDIChildTemplate::Create<TVavavaRorirInput>(nullptr);
        windows_ << w;
        return *w;
    }
    // The unit is a QVariant so callers can pass a null string variant and store ORGANIZATION as
    // null. State defaults to 2 and the creating user to 0.
    void addPerson(int empId, const QString& name, const QVariant& unit, int state = 2,
                   int createUser = 0) {
        conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, STATE, "
                                   "CREATEUSER) values (?, ?, ?, ?, ?)"),
                    {empId, name, unit, state, createUser});
    }
    int count(const QString& table, int empId) {
        return conn()
            .scalar(QStringLiteral("select count(*) from %1 where EMPID=?").arg(table), {empId})
            .toInt();
    }
    // A missing person gives an empty record, whose values read as invalid variants instead of
    // failing the test at this point.
    QSqlRecord record(int empId) {
        QSqlQuery q =
            conn().select(QStringLiteral("select * from jc_employee where EMPID=?"), {empId});
        return q.next() ? q.record() : QSqlRecord();
    }
    // The keys of the person nodes of the window's tree.
    static QSet<QString> personsInTree(const TVavavaRorirInput& w) {
        QSet<QString> keys;
        const QAbstractItemModel* model = w.tree()->model();
        // Depth-first walk with an explicit stack, starting at the invisible root. Every node is
        // queued whatever its kind, so persons nested under units and posts are reached. Only
        // nodes whose kind role equals the person kind add their key.
        QList<QModelIndex> todo{QModelIndex()};
        while (!todo.isEmpty()) {
            const QModelIndex parent = todo.takeLast();
            for (int r = 0; r < model->rowCount(parent); ++r) {
                const QModelIndex at = model->index(r, 0, parent);
                if (at.data(host::TUnitInstitution::KindRole).toInt() ==
                    TVavavaRorirInput::kPersonKind)
                    keys << at.data(host::TUnitInstitution::KeyRole).toString();
                todo << at;
            }
        }
        return keys;
    }

    QList<QPointer<TVavavaRorirInput>> windows_;
};

}  // namespace

TEST_P(PersonWindowTest, OpensOnANewPersonWhoseKeyIsTakenAndClosesWithoutAsking) {
    TVavavaRorirInput& w = open();
    // The window opens directly on a new, unsaved person in Insert state, and its key is already
    // filled in.
    Dataset& person = *w.aqPerson;
    ASSERT_EQ(person.state(), DatasetState::Insert);
    const int empId = person.field("EMPID").asInt();
    EXPECT_EQ(w.currentEmpId(), empId);
    EXPECT_TRUE(person.field("NAME").isNull());
    // The key is gone from the generator whether or not the person is ever stored.
    EXPECT_GT(host().app().nextId(QStringLiteral("jc_employee")), empId);
    // The new person's satellites wait with it.
    EXPECT_EQ(w.aqPhoto->state(), DatasetState::Insert);
    // The property satellite is prepared together with the person: it carries the same key and
    // defaults to "是".
    EXPECT_EQ(w.aqProperty->field("ISININSTITUTE").asString(), QStringLiteral("是"));
    EXPECT_EQ(w.aqProperty->field("EMPID").asInt(), empId);
    EXPECT_TRUE(w.actSave->isEnabled());
    EXPECT_FALSE(w.actRefreshTree->isEnabled());

    // An untouched new person is not unsaved work, so closing shows no dialog. The zero count
    // shows that nothing reached the table.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(host().dialogs().shown().isEmpty());
    EXPECT_EQ(count(QStringLiteral("jc_employee"), empId), 0);
}

TEST_P(PersonWindowTest, StoreFillsTheIdentityRulesAndShowsOneMessage) {
    const QDate today = QDate::currentDate();
    // Each case sets name, gender and birthday before a store and gives the gender and birthday
    // expected in the stored row. It also gives the single message the store must show; two texts
    // can be joined into that one message, as in the first case.
    struct Case {
        const char* what;
        QVariant name;
        QVariant gender;
        QVariant birthday;  // null: emptied before the store
        const char* number;
        const char* expectGender;
        QDate expectBirthday;
        QString message;
    } cases[] = {
        {"odd 17th digit gives male; birthday not derived in the same store",
         QStringLiteral("张三"), QVariant(), QVariant(), "11010519800101123X", "男", today,
         common::kNoBirthdayText + common::kIdentityMismatchText},
        {"unknown counts as no gender", QStringLiteral("张三"), QStringLiteral("未知"),
         QDate(1980, 1, 1), "110105198001011244", "女", QDate(1980, 1, 1), QString()},
        {"15 characters give the birthday", QStringLiteral("李四"), QStringLiteral("女"),
         QVariant(), "110105800101123", "女", QDate(1980, 1, 1), QString()},
        {"birthday equal to today is reported", QStringLiteral("王五"), QStringLiteral("男"), today,
         "", "男", today, common::kNoBirthdayText},
        {"no name is reported and stored empty", QVariant(), QStringLiteral("男"),
         QDate(1975, 6, 1), "", "男", QDate(1975, 6, 1), common::kNoNameText},
        {"date characters that are no digits: a wrong number, stored all the same",
         QStringLiteral("赵六"), QStringLiteral("男"), QDate(1980, 1, 1), "1101051980AB011234",
         "男", QDate(1980, 1, 1), common::kBadIdentityText},
    };
    TVavavaRorirInput& w = open();
    // -1 means no identity-card type is known; without one the identity rules cannot apply, so the
    // test stops.
    const int cardType = hub().GetIdentifyTypeID();
    ASSERT_NE(cardType, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh new person. After the previous store the window is in
        // Browse, so adding asks nothing.
        w.actAdd->trigger();
        Dataset& person = *w.aqPerson;
        const int empId = person.field("EMPID").asInt();
        // The number first, so that what it fills on entry is set over again: the rules of
        // the store are what this looks at.
        person.field("IDENTIFYTYPE").setValue(cardType);
        person.field("IDENTIFYNUM").setValue(QString::fromLatin1(c.number));
        person.field("NAME").setValue(c.name);
        person.field("GENDER").setValue(c.gender);
        // BIRTHDAY holds a date-time, so a date is stored as its start of day; a null case clears
        // the field instead.
        if (c.birthday.isNull())
            person.field("BIRTHDAY").clear();
        else
            person.field("BIRTHDAY").setValue(c.birthday.toDate().startOfDay());
        // The expected message is queued before the log is cleared, so after the store the log
        // holds only the dialogs that the store itself showed.
        if (!c.message.isEmpty())
            host().dialogs().expectMessage(c.message);
        host().dialogs().clearShown();
        w.actSave->trigger();

        // Even when a message is reported, the store completes and leaves the person in Browse:
        // the messages warn but do not stop the write.
        ASSERT_EQ(person.state(), DatasetState::Browse);
        if (c.message.isEmpty())
            EXPECT_TRUE(host().dialogs().shown().isEmpty());
        else
            EXPECT_EQ(host().dialogs().texts(), QStringList{c.message});
        const QSqlRecord row = record(empId);
        EXPECT_EQ(row.value("GENDER").toString(), QString::fromUtf8(c.expectGender));
        EXPECT_EQ(row.value("BIRTHDAY").toDateTime().date(), c.expectBirthday);
        EXPECT_EQ(row.value("NAME").toString(), c.name.isNull() ? QString() : c.name.toString());
        // A missing name is written as empty text, never as null. STATE is stored as 0 in every
        // case.
        EXPECT_FALSE(row.value("NAME").isNull());
        EXPECT_EQ(row.value("STATE").toInt(), 0);
    }
}

// Entering an identity-card number fills gender and birthday at once; the new row's
// birthday of today is no birthday, a birthday someone typed stays.
TEST_P(PersonWindowTest, IdentityNumberFillsGenderAndBirthdayOnEntry) {
    TVavavaRorirInput& w = open();
    const int cardType = hub().GetIdentifyTypeID();
    ASSERT_NE(cardType, -1);
    Dataset& person = *w.aqPerson;
    // A new row's birthday defaults to today. The entry rules treat that default as no birthday,
    // so the identity number may replace it.
    ASSERT_EQ(person.field("BIRTHDAY").asDate(), QDate::currentDate());  // the new row's default
    person.field("IDENTIFYTYPE").setValue(cardType);
    // Typed one character at a time: the numbers on the way (a 15-character one among them)
    // must not leave their values behind.
    const QString number = QStringLiteral("110105200503151234");
    for (int n = 1; n <= number.size(); ++n)
        person.field("IDENTIFYNUM").setValue(number.left(n));
    EXPECT_EQ(person.field("BIRTHDAY").asDate(), QDate(2005, 3, 15));
    EXPECT_EQ(person.field("GENDER").asString(), QStringLiteral("男"));
    // The age editor follows the derived birthday at once, computed by the window's own ageOf.
    EXPECT_EQ(w.ageEditor()->text(), QString::number(w.ageOf(QDate(2005, 3, 15))));

    // Stored with both and without a message.
    person.field("NAME").setValue(QStringLiteral("赵七"));
    host().dialogs().clearShown();
    w.actSave->trigger();
    EXPECT_TRUE(host().dialogs().shown().isEmpty());
    const QSqlRecord row = record(w.currentEmpId());
    EXPECT_EQ(row.value("BIRTHDAY").toDateTime().date(), QDate(2005, 3, 15));
    EXPECT_EQ(row.value("GENDER").toString(), QStringLiteral("男"));

    // A birthday and a gender someone entered are kept.
    w.actAdd->trigger();
    person.field("BIRTHDAY").setValue(QDate(1970, 7, 7).startOfDay());
    person.field("GENDER").setValue(QStringLiteral("女"));
    person.field("IDENTIFYNUM").setValue(number);
    EXPECT_EQ(person.field("BIRTHDAY").asDate(), QDate(1970, 7, 7));
    EXPECT_EQ(person.field("GENDER").asString(), QStringLiteral("女"));
}

// A stored person whose name is the empty text (a store without a name leaves it so) has
// work to lose like any other: moving on or closing asks, whether the person row or only a
// waiting education row holds it.
TEST_P(PersonWindowTest, UnsavedWorkOfAPersonWithAnEmptyNameIsKept) {
    // Person 1 has an empty name that is not null, which is exactly what a store without a name
    // leaves behind.
    addPerson(1, QString(""), QStringLiteral("101"));
    addPerson(2, QStringLiteral("李四"), QStringLiteral("101"));
    TVavavaRorirInput& w = open();
    ASSERT_TRUE(w.PersonChanged(1));
    ASSERT_EQ(w.aqPerson->field("NAME").asString(), QString(""));
    w.aqPerson->edit();
    w.aqPerson->field("OFFICETEL").setValue(QStringLiteral("6688"));

    host().dialogs().expectMessage(QStringLiteral("请首先保存数据。"));
    // Moving to another person is refused with a message while an edit is pending, and the edit
    // stays in place.
    EXPECT_FALSE(w.PersonChanged(2));
    EXPECT_EQ(w.aqPerson->field("OFFICETEL").asString(), QStringLiteral("6688"));
    host().dialogs().expectYesNo(false, QStringLiteral("数据还没有保存"));
    // Answering no to the close question keeps the window open.
    EXPECT_FALSE(w.close());

    // Cancel drops the person edit; a lone education row waiting in Insert must then block
    // switching and closing on its own. Answering yes lets the window close.
    w.actCancel->trigger();
    w.actAddEducate->trigger();
    w.aqEducate->field("GRADUATESCHOOL").setValue(QStringLiteral("某大学"));
    host().dialogs().expectMessage(QStringLiteral("请首先保存数据。"));
    EXPECT_FALSE(w.PersonChanged(2));
    EXPECT_EQ(w.aqEducate->state(), DatasetState::Insert);
    host().dialogs().expectYesNo(true, QStringLiteral("数据还没有保存"));
    EXPECT_TRUE(w.close());
}

TEST_P(PersonWindowTest, EachAddTakesOneKey) {
    TVavavaRorirInput& w = open();
    const int first = w.currentEmpId();
    w.actAdd->trigger();  // the first new person was never named: no question
    const int second = w.currentEmpId();
    // Consecutive adds draw consecutive keys from the generator, one per add.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(w.aqPerson->field("EMPID").asInt(), second);
    w.aqPerson->field("NAME").setValue(QStringLiteral("新人"));
    // Cancelling the name restores the empty new person with the same key. The generator's next
    // value, second + 1, shows that no further key was drawn.
    w.actCancel->trigger();  // the same new person, empty again, keeps its key
    EXPECT_EQ(w.aqPerson->field("EMPID").asInt(), second);
    EXPECT_EQ(host().app().nextId(QStringLiteral("jc_employee")), second + 1);
}

TEST_P(PersonWindowTest, SwitchingOrClosingWithUnsavedWorkAsksFirst) {
    addPerson(1, QStringLiteral("张三"), QStringLiteral("101"));
    TVavavaRorirInput& w = open();
    w.aqPerson->field("NAME").setValue(QStringLiteral("新人"));

    host().dialogs().expectMessage(QStringLiteral("请首先保存数据。"));
    EXPECT_FALSE(w.PersonChanged(1));
    EXPECT_EQ(w.aqPerson->field("NAME").asString(), QStringLiteral("新人"));

    host().dialogs().expectYesNo(false, QStringLiteral("数据还没有保存，是否不保存退出。"));
    EXPECT_FALSE(w.close());
    // The close question carries its own title, checked on the last dialog shown.
    EXPECT_EQ(host().dialogs().last().title, QStringLiteral("保存提示"));
    host().dialogs().expectYesNo(true, QStringLiteral("数据还没有保存"));
    EXPECT_TRUE(w.close());
    // Closing with yes discards the new person; nothing was stored under its key.
    EXPECT_EQ(count(QStringLiteral("jc_employee"), w.currentEmpId()), 0);
}

TEST_P(PersonWindowTest, DeleteRemovesTheFiveTablesAndLeavesANewEmptyPerson) {
    addPerson(7, QStringLiteral("张三"), QStringLiteral("101"));
    addPerson(8, QStringLiteral("李四"), QStringLiteral("101"));
    // Both persons get a row in each satellite table, so the delete can be checked to remove only
    // person 7's rows and keep person 8's.
    for (int empId : {7, 8}) {
        conn().exec(QStringLiteral("insert into JC_PROPERTY (EMPID) values (?)"), {empId});
        conn().exec(QStringLiteral("insert into JC_PERSONPHOTO (EMPID) values (?)"), {empId});
        conn().exec(QStringLiteral("insert into JC_EDUCATE (ID, EMPID) values (?, ?)"),
                    {empId, empId});
        conn().exec(QStringLiteral("insert into JC_URGENCYLINKMAN (ID, EMPID) values (?, ?)"),
                    {empId, empId});
        conn().exec(QStringLiteral("insert into JC_ARCHIVE (ID, EMPID) values (?, ?)"),
                    {empId, empId});
    }
    TVavavaRorirInput& w = open();
    ASSERT_TRUE(w.PersonChanged(7));
    // Earlier announcements are cleared, so the later empty check concerns only the delete.
    host().app().clearConvertCalls();

    // An education row waits to be stored; "否" keeps it with the person.
    w.actAddEducate->trigger();
    w.aqEducate->field("GRADUATESCHOOL").setValue(QStringLiteral("某大学"));
    // Answering no leaves everything as it was. The person stays in the table, and the waiting
    // education row keeps its Insert state and text.
    host().dialogs().expectYesNo(false, common::kDeletePersonText);
    w.actDelete->trigger();
    EXPECT_EQ(count(QStringLiteral("jc_employee"), 7), 1);
    EXPECT_EQ(w.aqEducate->state(), DatasetState::Insert);
    EXPECT_EQ(w.aqEducate->field("GRADUATESCHOOL").asString(), QStringLiteral("某大学"));
    EXPECT_EQ(w.aqPhoto->state(), DatasetState::Browse);

    host().dialogs().expectYesNo(true, common::kDeletePersonText);
    w.actDelete->trigger();
    EXPECT_EQ(host().dialogs().last().title, common::kDeletePersonTitle);
    for (const char* table : {"jc_employee", "JC_PROPERTY", "JC_PERSONPHOTO", "JC_EDUCATE",
                              "JC_URGENCYLINKMAN", "JC_ARCHIVE"}) {
        EXPECT_EQ(count(QLatin1String(table), 7), 0) << table;
        EXPECT_EQ(count(QLatin1String(table), 8), 1) << table;
    }
    // The delete leaves exactly one ACTION=1 entry for person 7 in the change log.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from JC_EMPLOYEECHANGES where EMPID=7 "
                                         "and ACTION=1"))
                  .toInt(),
              1);
    EXPECT_TRUE(host().app().convertCalls().isEmpty());  // a deleted person is not announced
    // The deleted key is kept as text for the deferred tree work, and this enables the refresh
    // action.
    EXPECT_EQ(w.deletedList(), QStringList{QStringLiteral("7")});
    EXPECT_TRUE(w.actRefreshTree->isEnabled());
    // The deleted person leaves the tree at once; nobody looks chosen in its place.
    EXPECT_FALSE(personsInTree(w).contains(QStringLiteral("7")));
    EXPECT_TRUE(personsInTree(w).contains(QStringLiteral("8")));
    EXPECT_FALSE(w.tree()->currentIndex().isValid());
    // A new, empty person with a fresh key.
    EXPECT_EQ(w.aqPerson->state(), DatasetState::Insert);
    EXPECT_GT(w.currentEmpId(), 8);
    EXPECT_TRUE(w.aqPerson->field("NAME").isNull());
    EXPECT_TRUE(w.aqEducate->isEmpty());
}

// A person another workstation deleted is still a node here until the tree is rebuilt;
// opening it takes the node away and shows nothing under the old number.
TEST_P(PersonWindowTest, ANodeOfAPersonDeletedElsewhereDoesNotOpen) {
    addPerson(7, QStringLiteral("张三"), QStringLiteral("101"));
    TVavavaRorirInput& w = open();
    const int shown = w.currentEmpId();
    // The row is removed behind the window's back, so the tree still holds the node until the
    // double-click below tries to open it.
    conn().exec(QStringLiteral("delete from jc_employee where EMPID=7"));
    const QModelIndex node = hub().Units().FindNodeInTree(w.tree(), QStringLiteral("7"));
    ASSERT_TRUE(node.isValid());
    emit w.tree()->doubleClicked(node);
    // Opening the vanished person fails: the window stays on its current new person and drops the
    // stale node from the tree.
    EXPECT_EQ(w.currentEmpId(), shown);
    EXPECT_TRUE(w.aqPerson->field("NAME").isNull());
    EXPECT_FALSE(personsInTree(w).contains(QStringLiteral("7")));
}

// A unit added after start-up (by any workstation) is offered by the picker and shows its
// name once chosen.
TEST_P(PersonWindowTest, AUnitAddedAfterStartUpShowsItsName) {
    TVavavaRorirInput& w = open();
    // The unit is inserted after the window has opened, so the picker must read the units when it
    // is used, not at start-up.
    conn().exec(
        QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) "
                       "values ('10103', '质量科', '101', 3)"));
    auto* unit = qobject_cast<QLineEdit*>(w.editorOf(QStringLiteral("ORGANIZATION")));
    ASSERT_NE(unit, nullptr);
    QAction* fromList = nullptr;
    // The pick-from-list action is found by its tooltip among the actions of the unit editor.
    for (QAction* a : unit->actions())
        if (a->toolTip() == QStringLiteral("从列表中选择"))
            fromList = a;
    ASSERT_NE(fromList, nullptr);
    // The scripted picker answers with code 10103. The code, the looked-up name and the editor
    // text must all follow that choice.
    host().dialogs().expectPick(QStringLiteral("10103"));
    fromList->trigger();
    EXPECT_EQ(w.aqPerson->field("ORGANIZATION").asString(), QStringLiteral("10103"));
    EXPECT_EQ(w.aqPerson->field("lookup_unitname").asString(), QStringLiteral("质量科"));
    EXPECT_EQ(unit->text(), QStringLiteral("质量科"));
}

TEST_P(PersonWindowTest, FitsASmallScreenAndItsListsShowCaptions) {
    TVavavaRorirInput& w = open();
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    // The smallest size the window accepts must fit within a 1366×768 screen.
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 768);

    // Every heading of every list is a caption, never a field name.
    static const QRegularExpression fieldName(QStringLiteral("^[A-Za-z0-9_]+$"));
    QStringList headings;
    for (const QTableView* view : w.findChildren<QTableView*>()) {
        const QAbstractItemModel* m = view->model();
        // A view without a model contributes no headings rather than crashing the loop.
        for (int c = 0; m && c < m->columnCount(); ++c)
            headings << m->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_TRUE(headings.contains(QStringLiteral("学历")));
    EXPECT_TRUE(headings.contains(QStringLiteral("关系")));
    for (const QString& h : headings)
        EXPECT_FALSE(fieldName.match(h).hasMatch()) << h.toStdString();
}

TEST_P(PersonWindowTest, StateFilterBuildsTheTreeStatement) {
    // The three persons have states 1, 2 and 6, with the last under another unit. This lets the
    // filter's effect be seen in which keys reach the tree.
    addPerson(1, QStringLiteral("试用者"), QStringLiteral("101"), 1);
    addPerson(2, QStringLiteral("正式者"), QStringLiteral("101"), 2);
    addPerson(3, QStringLiteral("退休者"), QStringLiteral("102"), 6);
    const QString base = QStringLiteral(
        "Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD,state from jc_employee  ");
    TVavavaRorirInput& w = open();
    EXPECT_EQ(w.lastTreeSql(), base);
    EXPECT_EQ(w.filterText(), QStringLiteral("所有人员"));

    struct Case {
        bool all;
        QList<int> states;
        QString sql;
        QString text;
        QSet<QString> shown;
    } cases[] = {
        {false, {}, base, QString(), {"1", "2", "3"}},  // nothing checked: no state condition
        {false,
         {1, 2},
         base + QStringLiteral(" where state in (1,2) "),
         QStringLiteral("试用,正式"),
         {"1", "2"}},
        {true, {6}, base, QStringLiteral("所有人员"), {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // Each state box carries its state number in the "stateValue" property, so boxes are
        // matched by that number and not by their order.
        for (QCheckBox* box : w.stateBoxes())
            box->setChecked(c.states.contains(box->property("stateValue").toInt()));
        w.allPersonsBox()->setChecked(c.all);
        w.RefreshPersonTree(true);
        EXPECT_EQ(w.lastTreeSql(), c.sql);
        EXPECT_EQ(w.filterText(), c.text);
        EXPECT_EQ(personsInTree(w), c.shown);
    }
}

TEST_P(PersonWindowTest, AnOperatorSeesHisUnitsAndWhomHeCreated) {
    addPerson(1, QStringLiteral("本部门"), QStringLiteral("101"), 1);
    addPerson(2, QStringLiteral("他部门"), QStringLiteral("102"), 1);
    addPerson(3, QStringLiteral("自建无部门"), QVariant(QMetaType::fromType<QString>()), 1, 5);
    host().setOperator({QStringLiteral("张科长"), 5, false});
    // The operator's unit right is stored under the window's own rights key. The statement then
    // limits the tree to that unit list plus the people operator 5 created himself.
    conn().exec(QStringLiteral("insert into HOST_OPERATORUNIT (OPERATORID, RIGHTKEY, UNITCODE) "
                               "values (5, ?, '101')"),
                {TVavavaRorirInput::kRightsKey});
    TVavavaRorirInput& w = open();
    EXPECT_EQ(w.lastTreeSql(),
              QStringLiteral("Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD,state from "
                             "jc_employee   where ( ORGANIZATION in ('101','10101','0')  or "
                             "createuser=5) "));
    // Person 3 has no unit, but appears because operator 5 created him; person 2, in unit 102, is
    // hidden.
    EXPECT_EQ(personsInTree(w), (QSet<QString>{"1", "3"}));
    // Without the right to write: nothing can be added or changed.
    EXPECT_TRUE(w.isReadOnlyForOperator());
    EXPECT_FALSE(w.actAdd->isEnabled());
    EXPECT_FALSE(w.actSave->isEnabled());
    EXPECT_FALSE(w.actAddEducate->isVisible());

    w.allPersonsBox()->setChecked(false);
    for (QCheckBox* box : w.stateBoxes())
        box->setChecked(box->property("stateValue").toInt() == 1);
    w.RefreshPersonTree(false);
    // A state filter is appended after the bracketed operator condition, so it narrows both the
    // unit part and the created-by part.
    EXPECT_TRUE(w.lastTreeSql().endsWith(QStringLiteral("or createuser=5)  and state in (1) ")))
        << w.lastTreeSql().toStdString();
}

TEST_P(PersonWindowTest, RefreshTreeWaitsForStoredExistingPersons) {
    addPerson(1, QStringLiteral("张三"), QStringLiteral("101"));
    TVavavaRorirInput& w = open();
    // Refresh starts disabled because no stored changes are waiting yet.
    EXPECT_FALSE(w.actRefreshTree->isEnabled());

    // A new person without unit or post goes into the tree at once.
    const int newId = w.currentEmpId();
    w.aqPerson->field("NAME").setValue(QStringLiteral("无部门"));
    w.aqPerson->field("BIRTHDAY").setValue(QDate(1990, 3, 4).startOfDay());
    w.actSave->trigger();
    EXPECT_FALSE(w.actRefreshTree->isEnabled());
    // A new person with neither unit nor post is placed in the tree at once. The store reports
    // success in the status line.
    EXPECT_TRUE(personsInTree(w).contains(QString::number(newId)));
    EXPECT_EQ(host().app().statusMessages(), QStringList{QStringLiteral("保存成功。")});

    // A new person with a unit waits for the refresh.
    w.actAdd->trigger();
    const int unitId = w.currentEmpId();
    w.aqPerson->field("NAME").setValue(QStringLiteral("有部门"));
    w.aqPerson->field("BIRTHDAY").setValue(QDate(1990, 3, 4).startOfDay());
    w.aqPerson->field("ORGANIZATION").setValue(QStringLiteral("102"));
    w.actSave->trigger();
    // A new person with a unit is only queued by unit code, which enables refresh; the node
    // appears only after the refresh.
    EXPECT_EQ(w.addedList(), QStringList{QStringLiteral("102")});
    EXPECT_TRUE(w.actRefreshTree->isEnabled());
    EXPECT_FALSE(personsInTree(w).contains(QString::number(unitId)));

    ASSERT_TRUE(w.PersonChanged(1));
    w.aqPerson->edit();
    w.aqPerson->field("OFFICETEL").setValue(QStringLiteral("6688"));
    // The existing person has no birthday, so storing reports it, yet the store still proceeds and
    // queues the key as changed.
    host().dialogs().expectMessage(common::kNoBirthdayText);  // the stored person has none
    w.actSave->trigger();
    EXPECT_EQ(w.changedList(), QStringList{QStringLiteral("1")});

    w.actRefreshTree->trigger();
    EXPECT_FALSE(w.actRefreshTree->isEnabled());
    // Refresh consumes both queues, disables itself again and rebuilds the tree, so the queued new
    // person now appears.
    EXPECT_TRUE(w.addedList().isEmpty() && w.changedList().isEmpty());
    EXPECT_TRUE(personsInTree(w).contains(QString::number(unitId)));
}

TEST_P(PersonWindowTest, CoefficientFollowsTheCategoryOnlyWhenUnlocked) {
    // Category 901 gives the coefficient a range from 1.2 to 1.8.
    conn().exec(
        QStringLiteral("insert into JC_JOBPARAMETER (ID, JOB, MINPARAMETER, MAXPARAMETER) "
                       "values (901, '测试类', 1.2, 1.8)"));
    TVavavaRorirInput& w = open();
    Dataset& person = *w.aqPerson;
    QDoubleSpinBox* para = w.jobParaEditor();
    ASSERT_TRUE(w.isJobParaLocked());
    EXPECT_TRUE(para->isReadOnly());
    // While locked, the editor is read-only and choosing a category leaves the coefficient at 3.5.
    // The editor's maximum also stays above the category's 1.8.
    person.field("JOBPARAMETER").setValue(3.5);
    person.field("JOBCORRESPONDID").setValue(901);
    EXPECT_DOUBLE_EQ(person.field("JOBPARAMETER").asDouble(), 3.5);
    EXPECT_GT(para->maximum(), 1.8);

    w.ToggleJobParaLock();
    EXPECT_FALSE(para->isReadOnly());
    // The category is cleared and set again so the value really changes. When unlocked, this
    // change sets the range and a 0.01 step, and moves the coefficient to the minimum, 1.2.
    person.field("JOBCORRESPONDID").clear();
    person.field("JOBCORRESPONDID").setValue(901);
    EXPECT_DOUBLE_EQ(para->minimum(), 1.2);
    EXPECT_DOUBLE_EQ(para->maximum(), 1.8);
    EXPECT_DOUBLE_EQ(para->singleStep(), 0.01);
    EXPECT_DOUBLE_EQ(person.field("JOBPARAMETER").asDouble(), 1.2);

    // Another person shows his own coefficient in his own category's range, and nothing
    // of him changes for it.
    addPerson(1, QStringLiteral("张三"), QStringLiteral("101"));
    addPerson(2, QStringLiteral("李四"), QStringLiteral("101"));
    conn().exec(
        QStringLiteral("update jc_employee set JOBCORRESPONDID=901, JOBPARAMETER=1.5 "
                       "where EMPID=1"));
    conn().exec(QStringLiteral("update jc_employee set JOBPARAMETER=3.5 where EMPID=2"));
    // Cancel drops the new person first, so moving to stored persons does not meet the
    // unsaved-work question.
    w.actCancel->trigger();
    ASSERT_TRUE(w.PersonChanged(2));
    EXPECT_DOUBLE_EQ(para->value(), 3.5);
    EXPECT_EQ(person.state(), DatasetState::Browse);
    // Showing person 2, who has no category, must not put the record into Edit or alter his stored
    // 3.5.
    EXPECT_DOUBLE_EQ(person.field("JOBPARAMETER").asDouble(), 3.5);
    ASSERT_TRUE(w.PersonChanged(1));
    EXPECT_DOUBLE_EQ(para->minimum(), 1.2);
    EXPECT_DOUBLE_EQ(para->maximum(), 1.8);
    EXPECT_DOUBLE_EQ(para->value(), 1.5);
    // A stored value outside its category's range is shown as it is.
    conn().exec(QStringLiteral("update jc_employee set JOBCORRESPONDID=901 where EMPID=2"));
    ASSERT_TRUE(w.PersonChanged(2));
    // A stored 3.5 outside the 1.2 to 1.8 range of category 901 is shown unchanged, and showing it
    // does not start an edit.
    EXPECT_DOUBLE_EQ(para->value(), 3.5);
    EXPECT_EQ(person.state(), DatasetState::Browse);

    // The unlocked coefficient is remembered for the next window.
    w.close();
    // Closing stores the lock state in the settings, so the next window opens unlocked. Locking it
    // again and closing stores false.
    EXPECT_TRUE(vv::Registry::value(QString(), QStringLiteral("AllowModifyJobPara")).toBool());
    TVavavaRorirInput& again = open();
    EXPECT_FALSE(again.isJobParaLocked());
    again.ToggleJobParaLock();
    again.close();
    EXPECT_FALSE(vv::Registry::value(QString(), QStringLiteral("AllowModifyJobPara")).toBool());
}

TEST_P(PersonWindowTest, EducationAndContactRowsNeedAPerson) {
    TVavavaRorirInput& w = open();
    const int empId = w.currentEmpId();
    // Closing the person dataset leaves no person, so both satellite adds must refuse with their
    // own message and add no row.
    w.aqPerson->close();
    struct Case {
        QAction* add;
        Dataset* rows;
        const char* refusal;
        int kind;
    } cases[] = {
        {w.actAddEducate, w.aqEducate, "请先选择人员，然后再添加学历信息", 4},
        {w.actAddLinkMan, w.aqLinkMan, "请先选择人员，然后再添加联系人信息", 5},
    };
    for (const Case& c : cases) {
        host().dialogs().expectMessage(QString::fromUtf8(c.refusal));
        const int before = c.rows->recordCount();
        c.add->trigger();
        EXPECT_EQ(c.rows->recordCount(), before);
    }
    w.actAdd->trigger();
    const int next = w.currentEmpId();
    EXPECT_NE(next, empId);
    w.aqPerson->field("NAME").setValue(QStringLiteral("张三"));
    w.aqPerson->field("BIRTHDAY").setValue(QDate(1980, 1, 1).startOfDay());
    for (const Case& c : cases) {
        c.add->trigger();
        ASSERT_EQ(c.rows->state(), DatasetState::Insert);
        // Satellite rows take the key of the new person and get their own ID at once.
        EXPECT_EQ(c.rows->field("EMPID").asInt(), next);
        EXPECT_FALSE(c.rows->field("ID").isNull());
    }
    w.aqEducate->field("GRADUATESCHOOL").setValue(QStringLiteral("北京大学"));
    w.aqLinkMan->field("URGENCYLINKMAN").setValue(QStringLiteral("张父"));
    host().app().clearConvertCalls();
    w.actSave->trigger();
    const int educateId = w.aqEducate->field("ID").asInt();
    const int linkId = w.aqLinkMan->field("ID").asInt();
    EXPECT_EQ(count(QStringLiteral("JC_EDUCATE"), next), 1);
    EXPECT_EQ(count(QStringLiteral("JC_URGENCYLINKMAN"), next), 1);
    EXPECT_EQ(count(QStringLiteral("JC_PROPERTY"), next), 1);
    EXPECT_EQ(count(QStringLiteral("JC_PERSONPHOTO"), next), 1);
    // One store announces the person, the education row with its ID, the link row with its ID, and
    // the person again, in that order. The first member is true for these stores.
    EXPECT_EQ(host().app().convertCalls(), (QList<ConvertCall>{{true, 0, next, -1},
                                                               {true, 4, next, educateId},
                                                               {true, 5, next, linkId},
                                                               {true, 0, next, -1}}));
    // After a successful store, nothing is pending and Save is disabled.
    EXPECT_FALSE(w.actSave->isEnabled());

    // A deleted row is announced once, with its own kind and key.
    host().app().clearConvertCalls();
    host().dialogs().expectYesNo(true, QStringLiteral("确定要删除当前这条记录吗"));
    w.actDelEducate->trigger();
    EXPECT_EQ(count(QStringLiteral("JC_EDUCATE"), next), 0);
    // Deleting the education row gives a single announcement, with false as its first member, kind
    // 4 and the row's own ID.
    EXPECT_EQ(host().app().convertCalls(), (QList<ConvertCall>{{false, 4, next, educateId}}));
}

// A user table keeps equal rows apart: deleting or editing one of two equal rows leaves the
// other, and a row added in the window gets its own hidden key.
TEST_P(PersonWindowTest, EqualRowsOfAUserTableAreChangedOneAtATime) {
    addPerson(501, QStringLiteral("张三"), QVariant(QMetaType::fromType<QString>()));
    // The user table has no key column, and three identical rows make plain value matching unable
    // to tell them apart.
    conn().exec(QStringLiteral(
        "create table JC_EXEMP1 (EMPID NUMERIC(10) NOT NULL, COL_CERT varchar(40))"));
    for (int i = 0; i < 3; ++i)
        conn().exec(QStringLiteral("insert into JC_EXEMP1 values (501, '软件设计师')"));
    // Registering the table as used, with ISUSED '1', makes it available to ShowUserTable.
    conn().exec(
        QStringLiteral("insert into JC_EMPLOYEETABLES (TABLENAME, DES, ISUSED) values "
                       "('JC_EXEMP1', '资格证书', '1')"));
    // Sorting before joining makes the comparison independent of the order in which the database
    // returns rows.
    auto certificates = [this] {
        QStringList out;
        QSqlQuery q = conn().select(QStringLiteral("select COL_CERT from JC_EXEMP1"));
        while (q.next())
            out << q.value(0).toString();
        out.sort();
        return out.join(QLatin1Char('|'));
    };
    TVavavaRorirInput& w = open();
    ASSERT_TRUE(w.PersonChanged(501));
    w.ShowUserTable(0);
    Dataset* rows = w.userTableGrid()->GetaqPreview();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->recordCount(), 3);

    host().dialogs().expectYesNo(true, QStringLiteral("确定要删除当前这条记录吗"));
    w.actDelUserRow->trigger();
    // Deleting one of the three equal rows must leave the other two, and editing the first must
    // change only one.
    EXPECT_EQ(certificates(), QStringLiteral("软件设计师|软件设计师"));
    rows->first();
    rows->edit();
    rows->field("COL_CERT").setValue(QStringLiteral("系统分析师"));
    ASSERT_TRUE(rows->post());
    EXPECT_EQ(certificates(), QStringLiteral("系统分析师|软件设计师"));

    w.actAddUserRow->trigger();
    rows->field("COL_CERT").setValue(QStringLiteral("软件设计师"));
    ASSERT_TRUE(rows->post());
    // ROW_KEY is not in the created table. Three distinct values there show that each remaining
    // row, the added one included, has a key of its own.
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select count(distinct ROW_KEY) from JC_EXEMP1")).toInt(), 3);
}

TEST_P(PersonWindowTest, UpdatingTheHighestEducationCopiesTheCurrentRow) {
    addPerson(1, QStringLiteral("张三"), QStringLiteral("101"));
    // The person already has a foreign language and an old degree school, so the test can see
    // which fields the copy overwrites and which it keeps.
    conn().exec(
        QStringLiteral("update jc_employee set FOREIGNLANGUAGE='EN', DEGREESCHOOL='旧校' "
                       "where EMPID=1"));
    conn().exec(
        QStringLiteral("insert into JC_EDUCATE (ID, EMPID, EDUCATIONALLEVEL, DEGREE, DEGREEDATE, "
                       "SPECIALITY, SKILL, GRADUATESCHOOL) values (1, 1, '21', '3', ?, '0809', "
                       "'六级', '清华大学')"),
        {QDate(2002, 7, 1).startOfDay()});
    TVavavaRorirInput& w = open();
    ASSERT_TRUE(w.PersonChanged(1));
    EXPECT_TRUE(w.actUpdateEducate->isEnabled());
    w.actUpdateEducate->trigger();
    Dataset& p = *w.aqPerson;
    // Copying starts an edit without storing. The education row's level, degree and date are
    // copied, speciality goes to SPECIAL, skill to FOREIGNLEVEL and school to DEGREESCHOOL,
    // replacing "旧校".
    EXPECT_EQ(p.state(), DatasetState::Edit);
    EXPECT_EQ(p.field("EDUCATIONALLEVEL").asString(), QStringLiteral("21"));
    EXPECT_EQ(p.field("DEGREE").asString(), QStringLiteral("3"));
    EXPECT_EQ(p.field("DEGREEDATE").asDate(), QDate(2002, 7, 1));
    EXPECT_EQ(p.field("SPECIAL").asString(), QStringLiteral("0809"));
    EXPECT_EQ(p.field("FOREIGNLEVEL").asString(), QStringLiteral("六级"));
    EXPECT_EQ(p.field("DEGREESCHOOL").asString(), QStringLiteral("清华大学"));
    EXPECT_EQ(p.field("FOREIGNLANGUAGE").asString(), QStringLiteral("EN"));  // empty: kept
}

TEST_P(PersonWindowTest, ChangeLogButtonsTellWhenThereIsNothingAndRestoreADeletion) {
    addPerson(1, QStringLiteral("张三"), QStringLiteral("101"));
    TVavavaRorirInput& w = open();
    // With no edits and no deletions, both log buttons report that there is nothing to show
    // instead of opening a list.
    host().dialogs().expectMessage(
        QStringLiteral("当前记录的数据没有被修改过，没有修改日志可查看。"));
    w.actChangeLog->trigger();
    host().dialogs().expectMessage(QStringLiteral("没有记录被删除过，日志不可查看。"));
    w.actDeleteLog->trigger();

    ASSERT_TRUE(w.PersonChanged(1));
    host().dialogs().expectYesNo(true, common::kDeletePersonText);
    w.actDelete->trigger();
    ASSERT_EQ(count(QStringLiteral("jc_employee"), 1), 0);

    // Put the deleted person back from the list the button shows.
    int listed = -1;
    // The scripted dialog checks that the modal is the restore dialog, counts the listed
    // deletions, restores the current one and closes. It is matched by the "删除日志" title.
    host().dialogs().expectModal(
        [&](QDialog& d) {
            auto* restore = qobject_cast<hub::TPersonRecordRestore*>(&d);
            ASSERT_NE(restore, nullptr);
            listed = restore->changes().recordCount();
            restore->restoreButton()->click();
            restore->close();
        },
        QStringLiteral("删除日志"));
    // The restored row is stored through the window's own checks.
    host().dialogs().expectMessage(common::kNoBirthdayText);
    w.actDeleteLog->trigger();
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(count(QStringLiteral("jc_employee"), 1), 1);
    // After the restore, person 1 is back in the table, is the window's current person and appears
    // in the tree again.
    EXPECT_EQ(w.currentEmpId(), 1);
    EXPECT_TRUE(personsInTree(w).contains(QStringLiteral("1")));
}

// Runs every window test once for each configured database backend.
VV_INSTANTIATE_BACKENDS(PersonWindowTest);
