// The employee information window driven as a clerk would: the tree that takes stored,
// moved and deleted persons in when their nodes are painted, finding and moving between
// persons, the store messages of the shared person-row rules, rights, the direct state
// changes, the unit and coefficient rules, and the host's tools menu that opens it.

#include "test_hub_fixture.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "employee/Empleerinfo.h"
#include "employee/PersonTreePane.h"
#include "host/UnitInstitution.h"
#include "hostapp/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTreeView>

using namespace vv;
using employee::TEmpleerInfo;
using Org = host::TUnitInstitution;

namespace {

// Drives the employee information window once per backend. SetUp builds and registers a hub and
// clears the dialog record, and tests seed jc_employee through addEmp before open(), so the
// window's tree is built from those rows. Tests act through the window's actions, the tree pane's
// search box and the field editors, answer dialogs in advance through the fake dialog host, and
// read stored columns back with stored(). paintTree grabs the tree and runs pending events, which
// is when the pane applies its queued added, moved and deleted persons; parentOf reads a node's
// parent key, or "-" when there is no node. TearDown deletes the window through a QPointer, which
// is null if none was opened.
class EmployeeInfoTest : public test::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        makeHub().RegAll();
        host().dialogs().clearShown();
    }
    void TearDown() override {
        delete window_.data();
        HubTest::TearDown();
    }

    TEmpleerInfo& open() {
        window_ = hub::TPersonMDIChildTemplate::Create<TEmpleerInfo>(nullptr);
        return *window_;
    }
    // An empty card is stored through noText() rather than an empty string. The birthday is fixed
    // at 1980-05-17, which the age check relies on, and the state defaults to 2.
    void addEmp(int empId, const QString& name, const QVariant& unit, int state = 2,
                const QString& card = {}) {
        conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, STATE, "
                                   "EMPLOYEECARD, BIRTHDAY, GENDER, CREATEUSER) values "
                                   "(?, ?, ?, ?, ?, ?, '男', 0)"),
                    {empId, name, unit, state, card.isEmpty() ? noText() : QVariant(card),
                     QDate(1980, 5, 17).startOfDay()});
    }
    // Yields a null QVariant when the row does not exist, which the deletion check relies on.
    QVariant stored(int empId, const char* column) {
        return conn().scalar(
            QStringLiteral("select %1 from jc_employee where EMPID=?").arg(QLatin1String(column)),
            {empId});
    }
    // Paints the tree as the screen would and lets the changes it asks for happen.
    static void paintTree(TEmpleerInfo& w) {
        // grab() paints the tree off-screen; processEvents then lets the work queued during
        // painting run.
        w.tree()->grab();
        QCoreApplication::processEvents();
    }
    static QString parentOf(TEmpleerInfo& w, int empId) {
        const QModelIndex node =
            hub::VavavaRoriDM->Units().FindNodeInTree(w.tree(), QString::number(empId));
        return node.isValid() ? node.data(Org::ParentKeyRole).toString() : QStringLiteral("-");
    }
    // Fills the fields a new person needs in order to be stored; the unit may be null for a person
    // placed at the top of the tree.
    static void fillNewPerson(Dataset& p, const QString& name, const QVariant& unit) {
        p.field("NAME").setValue(name);
        p.field("BIRTHDAY").setValue(QDate(1990, 3, 4).startOfDay());
        p.field("GENDER").setValue(QStringLiteral("女"));
        p.field("ORGANIZATION").setValue(unit);
    }

    QPointer<TEmpleerInfo> window_;
};

}  // namespace

TEST_P(EmployeeInfoTest, TheTreeTakesStoredMovedAndDeletedPersonsInWhenTheirNodesArePainted) {
    addEmp(1, QStringLiteral("张三"), QStringLiteral("101"));
    addEmp(2, QStringLiteral("李四"), QStringLiteral("101"));
    TEmpleerInfo& w = open();
    employee::PersonTreePane& pane = *w.treePane();
    // PersonChanged returns true when the shown person actually changes; it returns false for the
    // person already shown and for -1.
    ASSERT_TRUE(w.PersonChanged(1));
    Dataset& person = *w.aqPerson;

    // A new person with a unit waits for the unit's node.
    w.actAddMainInfor->trigger();
    const int added = w.currentEmpId();
    // New ids follow the seeded 1 and 2.
    ASSERT_GT(added, 2);
    fillNewPerson(person, QStringLiteral("王五"), QStringLiteral("102"));
    w.actSave->trigger();
    EXPECT_EQ(stored(added, "NAME").toString(), QStringLiteral("王五"));
    // The person is stored but not yet in the tree: unit 102 waits as a parent until its node is
    // painted.
    EXPECT_EQ(pane.addedParents(), QStringList{QStringLiteral("102")});
    EXPECT_FALSE(pane.personsInTree().contains(QString::number(added)));
    paintTree(w);
    EXPECT_EQ(parentOf(w, added), QStringLiteral("102"));
    EXPECT_FALSE(pane.hasPending());

    // Without unit and post: at the top at once.
    w.actAddMainInfor->trigger();
    const int top = w.currentEmpId();
    fillNewPerson(person, QStringLiteral("赵六"), QVariant());
    w.actSave->trigger();
    EXPECT_TRUE(pane.personsInTree().contains(QString::number(top)));
    EXPECT_FALSE(pane.hasPending());

    // Moved to another unit: taken out when painted, put under the new unit when that is.
    ASSERT_TRUE(w.PersonChanged(1));
    person.edit();
    person.field("ORGANIZATION").setValue(QStringLiteral("102"));
    person.field("NAME").setValue(QStringLiteral("张三丰"));
    w.actSave->trigger();
    EXPECT_EQ(pane.changedPersons(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(parentOf(w, 1), QStringLiteral("101"));
    // Two paints: the first takes the node out of 101, the second puts it under 102 once that node
    // is painted.
    paintTree(w);
    paintTree(w);
    EXPECT_EQ(parentOf(w, 1), QStringLiteral("102"));
    // The node's text follows the newly stored name.
    EXPECT_EQ(hub().Units().FindNodeInTree(w.tree(), QStringLiteral("1")).data().toString(),
              QStringLiteral("张三丰"));

    // Deleted: the node goes when painted, the others stay.
    ASSERT_TRUE(w.PersonChanged(2));
    host().dialogs().expectYesNo(true, common::kDeletePersonText);
    w.actDelete->trigger();
    // The row is gone, so stored() yields null; the node stays until painted, and no person is
    // current.
    EXPECT_EQ(stored(2, "NAME"), QVariant());
    EXPECT_EQ(pane.deletedPersons(), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(pane.personsInTree().contains(QStringLiteral("2")));
    EXPECT_EQ(w.currentEmpId(), -1);
    paintTree(w);
    EXPECT_EQ(pane.personsInTree(),
              (QSet<QString>{QStringLiteral("1"), QString::number(added), QString::number(top)}));
}

TEST_P(EmployeeInfoTest, FindingAndMovingBetweenPersonsStoresPendingEditsFirst) {
    addEmp(1, QStringLiteral("张三"), QStringLiteral("101"), 2, QStringLiteral("A01"));
    addEmp(2, QStringLiteral("李四"), QStringLiteral("102"), 2, QStringLiteral("B02"));
    conn().exec(
        QStringLiteral("insert into JC_EDUCATE (ID, EMPID, GRADUATESCHOOL) values "
                       "(9, 2, '北京大学')"));
    TEmpleerInfo& w = open();
    QTreeView* tree = w.tree();

    // Enter in the search box finds the next node with the text, name or card number.
    w.treePane()->searchBox()->setText(QStringLiteral("李四"));
    emit w.treePane()->searchBox()->returnPressed();
    // KeyRole holds the person's EMPID.
    EXPECT_EQ(tree->currentIndex().data(Org::KeyRole).toString(), QStringLiteral("2"));
    // FindInTree returns true when a node matches; here the card number finds person 1.
    EXPECT_TRUE(w.FindInTree(QStringLiteral("A01")));
    EXPECT_EQ(tree->currentIndex().data(Org::KeyRole).toString(), QStringLiteral("1"));

    // A double click shows the person with his rows.
    emit tree->doubleClicked(hub().Units().FindNodeInTree(tree, QStringLiteral("2")));
    EXPECT_EQ(w.currentEmpId(), 2);
    EXPECT_EQ(w.aqPerson->field("NAME").asString(), QStringLiteral("李四"));
    EXPECT_EQ(w.aqEducate->field("GRADUATESCHOOL").asString(), QStringLiteral("北京大学"));
    // The age editor shows ageOf for the fixed birthday from addEmp.
    EXPECT_EQ(w.ageEditor()->text(), QString::number(w.ageOf(QDate(1980, 5, 17))));
    EXPECT_FALSE(w.PersonChanged(2));
    EXPECT_FALSE(w.PersonChanged(-1));

    // An edit of the shown person is stored before the next one shows.
    w.aqPerson->edit();
    w.aqPerson->field("OFFICETEL").setValue(QStringLiteral("6688"));
    // The edit of person 2 is stored before person 1 shows, the dataset is back in browse state,
    // and person 1 has no education rows.
    ASSERT_TRUE(w.PersonChanged(1));
    EXPECT_EQ(stored(2, "OFFICETEL").toString(), QStringLiteral("6688"));
    EXPECT_EQ(w.aqPerson->state(), DatasetState::Browse);
    EXPECT_TRUE(w.aqEducate->isEmpty());

    // Ctrl+3 brings the third section to the top.
    for (QAction* a : w.actions())
        if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+3")))
            a->trigger();
    EXPECT_EQ(w.sections()->currentIndex(), 2);
    EXPECT_EQ(w.sections()->tabText(2), QStringLiteral("工作信息"));
}

TEST_P(EmployeeInfoTest, StoringShowsTheMessagesOfTheSharedRulesAndStoresTheRow) {
    TEmpleerInfo& w = open();
    const int cardType = hub().GetIdentifyTypeID();
    // Each case below needs a registered document type id.
    ASSERT_NE(cardType, -1);
    struct Case {
        const char* what;
        QVariant name;
        QVariant type;  // null: no document type shown
        const char* number;
        QString message;
    } cases[] = {
        {"no name", QVariant(), QVariant(), "", common::kNoNameText},
        {"number against the birthday", QStringLiteral("甲"), cardType, "110105198001011234",
         common::kIdentityMismatchText},
        {"number of a wrong length", QStringLiteral("乙"), cardType, "1101051975060",
         common::kBadIdentityText},
        {"all well", QStringLiteral("丁"), cardType, "110105197506011234", QString()},
    };
    // In every case the row is still stored and the dataset returns to browse state: the messages
    // are shown, but they do not block the store.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.actAddMainInfor->trigger();
        Dataset& p = *w.aqPerson;
        ASSERT_EQ(p.state(), DatasetState::Insert);
        const int empId = w.currentEmpId();
        p.field("BIRTHDAY").setValue(QDate(1975, 6, 1).startOfDay());
        p.field("GENDER").setValue(QStringLiteral("男"));
        p.field("NAME").setValue(c.name);
        if (!c.type.isNull())
            p.field("IDENTIFYTYPE").setValue(c.type);
        p.field("IDENTIFYNUM").setValue(QString::fromLatin1(c.number));
        // expectMessage answers the expected message; clearShown then empties the record, so
        // texts() lists only what Save shows.
        if (!c.message.isEmpty())
            host().dialogs().expectMessage(c.message);
        host().dialogs().clearShown();
        w.actSave->trigger();
        EXPECT_EQ(host().dialogs().texts(),
                  c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(p.state(), DatasetState::Browse);
        EXPECT_EQ(
            conn()
                .scalar(QStringLiteral("select count(*) from jc_employee where EMPID=?"), {empId})
                .toInt(),
            1);
        // Save is disabled once nothing is left to store.
        EXPECT_FALSE(w.actSave->isEnabled());
    }

    // A new person only once the shown one is stored.
    w.actAddMainInfor->trigger();
    w.aqPerson->field("NAME").setValue(QStringLiteral("戊"));
    const int pending = w.currentEmpId();
    host().dialogs().expectMessage(QStringLiteral("请保存数据后增添新的人员信息。"));
    // Adding again while the new row is unsaved shows a message and keeps the pending row and its
    // name.
    w.actAddMainInfor->trigger();
    EXPECT_EQ(w.currentEmpId(), pending);
    EXPECT_EQ(w.aqPerson->field("NAME").asString(), QStringLiteral("戊"));
}

TEST_P(EmployeeInfoTest, WithoutTheWriteRightEverythingIsReadOnly) {
    addEmp(1, QStringLiteral("本部门"), QStringLiteral("101"));
    addEmp(2, QStringLiteral("他部门"), QStringLiteral("102"));
    // Operator 5 holds unit 101 under the window's rights key, which lets the operator see the
    // tree but gives no write right.
    host().setOperator({QStringLiteral("张科长"), 5, false});
    conn().exec(QStringLiteral("insert into HOST_OPERATORUNIT (OPERATORID, RIGHTKEY, UNITCODE) "
                               "values (5, ?, '101')"),
                {TEmpleerInfo::kRightsKey});
    TEmpleerInfo& w = open();
    // The statement widens 101 to 101, 10101 and 0 and adds persons created by 5. Unlike the
    // grid's statement, the creator condition is not limited to persons without a unit. Person 2,
    // in 102 and created by 0, drops out.
    EXPECT_EQ(w.lastTreeSql(),
              QStringLiteral("Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD from jc_employee  "
                             " where  ORGANIZATION in ('101','10101','0')  or createuser=5"));
    EXPECT_EQ(w.treePane()->personsInTree(), QSet<QString>{QStringLiteral("1")});
    ASSERT_TRUE(w.PersonChanged(1));
    EXPECT_TRUE(w.isReadOnlyForOperator());
    for (QAction* a :
         {w.actAddMainInfor, w.actSave, w.actDelete, w.actDirectToTry, w.actDirectToNormal})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    for (QAction* a : {w.actEducateInsert, w.actRelationInsert, w.actSelfAdd, w.actSelfDel,
                       w.actUpdateInoforMain})
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
    // Field editors stay on screen but cannot be changed: line edits become read-only and other
    // editors are disabled.
    auto* phone = qobject_cast<QLineEdit*>(w.editorOf(QStringLiteral("OFFICETEL")));
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(phone->isReadOnly());
    EXPECT_FALSE(w.editorOf(QStringLiteral("USETYPE"))->isEnabled());
}

TEST_P(EmployeeInfoTest, DirectStateChangesWriteTheStateWithTheNextSave) {
    const struct {
        int state;
        bool allowed;
    } states[] = {{0, true}, {1, true}, {2, true}, {3, false}, {6, false}};
    // Person ids are 10 plus the state, so person 12 is in state 2 and person 11 in state 1.
    for (const auto& s : states)
        addEmp(10 + s.state, QStringLiteral("人员"), QStringLiteral("101"), s.state);
    TEmpleerInfo& w = open();
    ASSERT_TRUE(w.canChangeState());
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        ASSERT_TRUE(w.PersonChanged(10 + s.state));
        EXPECT_EQ(w.actDirectToTry->isEnabled(), s.allowed);
        EXPECT_EQ(w.actDirectToNormal->isEnabled(), s.allowed);
    }

    ASSERT_TRUE(w.PersonChanged(12));
    // No leaves the person untouched in browse state; Yes puts STATE 1 into the edit buffer and
    // titles its notice 状态改变提示.
    host().dialogs().expectYesNo(false, QStringLiteral("是否要把人员状态设置为试用？"));
    w.actDirectToTry->trigger();
    EXPECT_EQ(w.aqPerson->state(), DatasetState::Browse);
    host().dialogs().expectYesNo(true, QStringLiteral("是否要把人员状态设置为试用？"));
    w.actDirectToTry->trigger();
    EXPECT_EQ(host().dialogs().last().title, QStringLiteral("状态改变提示"));
    EXPECT_EQ(w.aqPerson->field("STATE").asInt(), 1);
    EXPECT_EQ(w.stateNameEditor()->text(), w.GetStateDes(1));
    // The state name editor follows the buffer at once, but the stored state stays 2 until saved.
    EXPECT_EQ(stored(12, "STATE").toInt(), 2);  // only in the edit buffer

    // Closing asks; No keeps the window and the change.
    host().dialogs().expectYesNo(false, QStringLiteral("数据还没有保存，是否不保存退出。"));
    // Closing with an unsaved change asks first; No keeps the window open and the buffer intact.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(host().dialogs().last().title, QStringLiteral("保存提示"));
    EXPECT_EQ(w.aqPerson->field("STATE").asInt(), 1);

    // Saving writes the buffered state 1. Person 11 then moves from 1 to 2 the same way.
    w.sbPostClick();
    EXPECT_EQ(stored(12, "STATE").toInt(), 1);
    ASSERT_TRUE(w.PersonChanged(11));
    host().dialogs().expectYesNo(true, QStringLiteral("是否要把人员状态设置为正式？"));
    w.actDirectToNormal->trigger();
    w.sbPostClick();
    EXPECT_EQ(stored(11, "STATE").toInt(), 2);
}

TEST_P(EmployeeInfoTest, UnitsPostsCategoriesAndCoefficients) {
    // Category 901 has minimum 1.2 and maximum 1.8; unit 1203 is added under unit 1 at level 3.
    conn().exec(
        QStringLiteral("insert into JC_JOBPARAMETER (ID, JOB, MINPARAMETER, MAXPARAMETER) "
                       "values (901, '测试类', 1.2, 1.8)"));
    conn().exec(
        QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) "
                       "values ('1203', '后勤科', '1', 3)"));
    addEmp(1, QStringLiteral("张三"), QStringLiteral("101"));
    // Person 1 starts with post 1010101 and coefficient 3.5, outside category 901's range.
    conn().exec(
        QStringLiteral("update jc_employee set JOBID='1010101', JOBPARAMETER=3.5 "
                       "where EMPID=1"));
    TEmpleerInfo& w = open();
    ASSERT_TRUE(w.PersonChanged(1));
    Dataset& p = *w.aqPerson;
    // Finds the editor's list action by its tooltip and answers the pick dialog with code before
    // triggering it. Without such an action nothing happens, and the checks that follow catch it.
    auto pickFromList = [&](const char* field, const QString& code) {
        auto* editor = qobject_cast<QLineEdit*>(w.editorOf(QLatin1String(field)));
        ASSERT_NE(editor, nullptr) << field;
        for (QAction* a : editor->actions())
            if (a->toolTip() == QStringLiteral("从列表中选择")) {
                host().dialogs().expectPick(code);
                a->trigger();
            }
    };

    // Another main unit: the post chosen under the old one goes.
    pickFromList("ORGANIZATION", QStringLiteral("102"));
    EXPECT_EQ(p.field("ORGANIZATION").asString(), QStringLiteral("102"));
    EXPECT_TRUE(p.field("JOBID").isNull());
    // A part-time unit names its part-time post: the unit code plus 100000.
    pickFromList("ORGANIZATION1", QStringLiteral("1203"));
    EXPECT_EQ(p.field("JOB1ID").asString(), QStringLiteral("101203"));

    // With the lock closed the main category leaves the coefficient; a part-time one not.
    ASSERT_TRUE(w.isJobParaLocked());
    p.field("JOBCORRESPONDID").setValue(901);
    EXPECT_DOUBLE_EQ(p.field("JOBPARAMETER").asDouble(), 3.5);
    p.field("JOB1PARAMETER").setValue(3.5);
    p.field("JOB1CORRESPONDID").setValue(901);
    EXPECT_DOUBLE_EQ(p.field("JOB1PARAMETER").asDouble(), 1.2);
    w.ToggleJobParaLock();
    p.field("JOBCORRESPONDID").clear();
    p.field("JOBCORRESPONDID").setValue(901);
    EXPECT_DOUBLE_EQ(p.field("JOBPARAMETER").asDouble(), 1.2);

    // Entering a part-time coefficient without its category, or the category without a unit.
    QWidget* para2 = w.editorOf(QStringLiteral("JOB2PARAMETER"));
    host().dialogs().expectMessage(QStringLiteral("请先选择岗位类别，再选择岗位参数"));
    // Focusing the coefficient editor without its category shows the message and disables the
    // editor. With category 901 set, the editor is enabled and steps by 0.1.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(para2, &in);
    EXPECT_FALSE(para2->isEnabled());
    p.field("JOB2CORRESPONDID").setValue(901);
    EXPECT_TRUE(para2->isEnabled());
    QCoreApplication::sendEvent(para2, &in);
    EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox*>(para2)->singleStep(), 0.1);
    // With the main unit cleared, focusing the category editor shows the unit message.
    p.field("ORGANIZATION").clear();
    host().dialogs().expectMessage(QStringLiteral("请先选择人员所属机构，然后再选择岗位类别"));
    QCoreApplication::sendEvent(w.editorOf(QStringLiteral("JOBCORRESPONDID")), &in);
}

// The host's tools menu opens the window, and brings an open one to the front.
TEST_P(EmployeeInfoTest, TheToolsMenuOpensTheWindow) {
    QAction* command = nullptr;
    for (QAction* menu : host().window().menuBar()->actions())
        if (menu->text() == QStringLiteral("工具(&T)") && menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == QStringLiteral("员工信息(&E)"))
                    command = a;
    ASSERT_NE(command, nullptr);
    // Triggered twice, yet only one window must exist; window_ takes it so TearDown deletes it.
    command->trigger();
    command->trigger();
    QList<TEmpleerInfo*> open;
    for (QWidget* w : host().mainApp().shell().mdiChildren())
        if (auto* info = qobject_cast<TEmpleerInfo*>(w))
            open << info;
    ASSERT_EQ(open.size(), 1);
    window_ = open.first();
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("员工信息"));
    // The window has nine sections.
    EXPECT_EQ(window_->sections()->count(), 9);
}

VV_INSTANTIATE_BACKENDS(EmployeeInfoTest);
