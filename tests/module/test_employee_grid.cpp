// The employee grid as a clerk uses it: who the grid shows, editing and saving the person and
// the sub-records, the change log, the quick find, the grid clipboard and deleting rows.

#include "test_hub_fixture.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "host/FormatGridEdit.h"
#include "hostapp/Popedom.h"
#include "hub/ChangeLog.h"
#include "hub/PersonRecordRestore.h"
#include "reports/grid/TEmployeeGirdFrm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>

using namespace vv;
using hostapp::ConvertCall;
using reports::TEmployeeGirdFrm;

namespace {

// Drives the employee grid window once per backend through the hub fixture. SetUp seeds five
// persons, each with a JC_PROPERTY row. open() builds and registers a fresh hub, clears the
// recorded dialogs and convert calls, and creates the window. Each test then works through the
// window's actions, grid keys and datasets, and checks the database rows, the change log and the
// recorded convert calls. The helpers map view rows to dataset rows through RowOfIndex, and find
// view columns through the header's logical index. kGridKey is the rights key under which the
// restricted operator's units are granted.
const QString kGridKey = QStringLiteral("MMVAVAVARORIRACTPERSONGIRD");

class EmployeeGridTest : public test::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // Persons: two in units the restricted operator holds, one elsewhere, two without
        // a unit (created by operator 5 and 6). Person 5 has left (state 4, not active).
        person(1, "张三", "101", 2, 0, "1980-05-04");
        person(2, "李四", "102", 1, 0, "1990-01-02");
        // Persons 3 and 4 have no unit, so the restricted statement can reach them only through
        // their creator; only person 3's creator matches the restricted operator, 5.
        person(3, "王五", {}, 2, 5, "1975-11-30");
        person(4, "赵六", {}, 2, 6, "1985-03-03");
        // Unit 10101 is in the list the restricted statement expands from 101, so this person is
        // visible to that operator. State 4 lies outside 0..3, so the person drops out once only
        // active persons are shown.
        person(5, "张离职", "10101", 4, 0, "1970-07-07");
    }
    void TearDown() override {
        // A QPointer becomes null once its window is destroyed, as for the windows the first test
        // deletes itself, so deleting its data is then a no-op instead of a second delete.
        for (const QPointer<TEmployeeGirdFrm>& w : std::as_const(windows_))
            delete w.data();
        HubTest::TearDown();
    }

    void person(int empId, const char* name, const char* unit, int state, int createUser,
                const char* birthday) {
        // A missing unit is stored through noText() instead of a string. Gender alternates by
        // parity: odd ids get 男 and even ids 女. PASSPORTVALIDYEAR reuses the id, so person 1 holds
        // 1, the value the clipboard test expects to paste.
        conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, STATE, "
                                   "CREATEUSER, BIRTHDAY, GENDER, PASSPORTVALIDYEAR) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {empId, QString::fromUtf8(name),
                     unit ? QVariant(QString::fromLatin1(unit)) : noText(), state, createUser,
                     QDate::fromString(QString::fromLatin1(birthday), Qt::ISODate).startOfDay(),
                     empId % 2 ? QStringLiteral("男") : QStringLiteral("女"), empId});
        // Every person gets a flags row; the deletion test expects it to go with the person, and
        // the save test edits it through the symbol dataset.
        conn().exec(QStringLiteral("insert into JC_PROPERTY (EMPID) values (?)"), {empId});
    }

    TEmployeeGirdFrm& open() {
        // A new hub is built on each open, after any operator and units the test set, and its
        // registrations run before the window is created.
        hub_ = &makeHub();
        hub_->RegAll();
        // Clearing both records here means later assertions see only what the window itself shows
        // or converts.
        host().dialogs().clearShown();
        host().app().clearConvertCalls();
        auto* w = hub::TPersonMDIChildTemplate::Create<TEmployeeGirdFrm>(nullptr);
        // Kept so TearDown can delete any window still alive.
        windows_ << w;
        return *w;
    }
    // EmpIDs of the rows the person grid shows.
    static QSet<int> shown(TEmployeeGirdFrm& w) {
        QSet<int> ids;
        QAbstractItemModel* m = w.fgePersonBase->Grid()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            // The dataset row is taken from RowOfIndex rather than assumed equal to the view row,
            // and the id is read from the dataset, not from the displayed text.
            const int row = w.fgePersonBase->RowOfIndex(m->index(r, 0));
            ids << w.aqPersonBase()->valueAt(row, w.aqPersonBase()->fieldIndex("EMPID")).toInt();
        }
        return ids;
    }
    // Puts the person grid's focus on a person's cell, as a click would.
    static void focus(TEmployeeGirdFrm&, host::TFormatGridEdit* grid, int datasetRow,
                      const QString& field) {
        QTableView* view = grid->Grid();
        // Fields() holds upper-case names, so the field is upper-cased before the lookup. Without
        // a preview dataset the column is -1, and the assertion ends the helper.
        const int column = grid->GetaqPreview() ? grid->Fields().indexOf(field.toUpper()) : -1;
        ASSERT_GE(column, 0) << field.toStdString();
        // Fields() is in the order shown; the model column is the logical one.
        const int logical = view->horizontalHeader()->logicalIndex(column);
        // Scans every view row, because the view row of a dataset row is not assumed to be the
        // same.
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QModelIndex i = view->model()->index(r, logical);
            if (grid->RowOfIndex(i) == datasetRow) {
                view->setCurrentIndex(i);
                return;
            }
        }
        // Reached only when no view row maps to the dataset row.
        FAIL() << "row not shown";
    }
    static int rowOf(TEmployeeGirdFrm& w, int empId) {
        return w.aqPersonBase()->findRow("EMPID", empId);
    }
    static void ctrl(host::TFormatGridEdit* grid, Qt::Key key) {
        // The key goes straight to the table view, so the grid's own key handling runs as it would
        // for a keyboard; the clipboard test sends C, X, B and D.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(grid->Grid(), &press);
    }
    int count(const QString& sql, const QVariantList& args = {}) {
        return conn().scalar(sql, args).toInt();
    }

    // Set by open() to the latest hub built.
    hub::TVavavaRoriDM* hub_ = nullptr;
    QList<QPointer<TEmployeeGirdFrm>> windows_;
};

}  // namespace

TEST_P(EmployeeGridTest, ShowsThePersonsTheOperatorMaySeeAndOnlyActiveOnesWhenAsked) {
    struct Case {
        const char* who;
        int op;
        const char* units;  // units of the grid's command; nullptr: administrator
        QString statement;
        QSet<int> all;
        QSet<int> active;
    } cases[] = {
        {"administrator",
         0,
         nullptr,
         QStringLiteral("Select jc_employee.* from jc_employee"),
         {1, 2, 3, 4, 5},
         {1, 2, 3, 4}},
        {"restricted",
         5,
         "101",
         QStringLiteral("Select jc_employee.* from jc_employee where ( ORGANIZATION in "
                        "('101','10101','0')  or ORGANIZATION is null and createuser=5 )"),
         {1, 3, 5},
         {1, 3}},
    };
    // The administrator case runs first with the default operator. The restricted case then sets
    // operator 5 and grants unit 101 under kGridKey before opening. Traced: person 1 (101) and
    // person 5 (10101) match the unit list, and person 3 has no unit and creator 5, giving {1, 3,
    // 5}; person 2 (102) and person 4 (creator 6) stay out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        if (c.units) {
            host().setOperator({QStringLiteral("张科长"), c.op, false});
            hostapp::setOperatorUnits(conn(), c.op, kGridKey, {QString::fromLatin1(c.units)});
        }
        TEmployeeGirdFrm& w = open();
        EXPECT_EQ(w.baseStatement(), c.statement);
        EXPECT_EQ(w.fgePersonBase->SQL(), c.statement);
        EXPECT_EQ(shown(w), c.all);
        // After opening, the window's current person follows the dataset's current row.
        EXPECT_EQ(w.currentEmpId(), w.aqPersonBase()->field("EMPID").asInt());

        // The active states restrict both halves of the rights condition.
        w.ceDisplayActive->setChecked(true);
        // The administrator statement has no where clause, so the filter opens one; the restricted
        // one is appended with and. Either way person 5, in state 4, drops out.
        EXPECT_EQ(w.fgePersonBase->SQL(),
                  c.statement + (c.units ? QStringLiteral(" and state in (0,1,2,3)")
                                         : QStringLiteral(" where state in (0,1,2,3)")));
        EXPECT_EQ(shown(w), c.active);
        // Unchecking restores the exact base statement, so the filter is removed rather than
        // stacked.
        w.ceDisplayActive->setChecked(false);
        EXPECT_EQ(w.fgePersonBase->SQL(), c.statement);
        EXPECT_EQ(shown(w), c.all);
        // Administrators write; the restricted operator holds no write right.
        EXPECT_EQ(w.canWrite(), c.op == 0);
        EXPECT_EQ(w.fgePersonBase->ReadOnly(), c.op != 0);
        EXPECT_EQ(w.actVavavaRoriInsert->isVisible(), c.op == 0);
        // Deleted inside the loop so the next case opens a fresh window; its QPointer in windows_
        // then turns null.
        delete &w;
    }
}

TEST_P(EmployeeGridTest, AnEditedCellIsStoredLoggedOnceAndCanBeRestored) {
    TEmployeeGirdFrm& w = open();
    const int row = rowOf(w, 2);
    focus(w, w.fgePersonBase, row, "NAME");
    QTableView* view = w.fgePersonBase->Grid();
    // Typed into the cell as the grid's editor writes it.
    ASSERT_TRUE(view->model()->setData(view->currentIndex(), QStringLiteral("李四光")));
    // The edit leaves the dataset modified, which enables Post; posting disables it again.
    EXPECT_TRUE(w.actPost->isEnabled());
    w.actPost->trigger();
    EXPECT_FALSE(w.actPost->isEnabled());
    EXPECT_EQ(conn().scalar("select NAME from jc_employee where EMPID=2").toString(),
              QStringLiteral("李四光"));
    // Exactly one change-log row for the single edit, and it holds the value from before the edit.
    EXPECT_EQ(count("select count(*) from JC_EMPLOYEECHANGES where EMPID=2"), 1);
    EXPECT_EQ(conn().scalar("select NAME from JC_EMPLOYEECHANGES where EMPID=2").toString(),
              QStringLiteral("李四"));
    // One convert call for the posted person, with kind 0 and -1 where sub-records carry their row
    // ID. The first value is true for stores and false for the sub-record deletion in the deletion
    // test.
    EXPECT_EQ(host().app().convertCalls(), (QList<ConvertCall>{{true, 0, 2, -1}}));

    // The restore list of the focused person puts the old name back through the grid.
    hub::TPersonRecordRestore restore(hub().changeLog());
    restore.SetToDataSet(w.aqPersonBase());
    restore.SetAction(hub::kChangeModified);
    // PrepareData returns the number of change rows listed for the focused person; one is expected
    // from the single edit.
    ASSERT_EQ(restore.PrepareData(), 1);
    // Restoring asks before it overwrites; the fake dialog answers Yes.
    host().dialogs().expectYesNo(true, QStringLiteral("恢复记录将覆盖"));
    restore.restoreButton()->click();
    EXPECT_EQ(conn().scalar("select NAME from jc_employee where EMPID=2").toString(),
              QStringLiteral("李四"));
    // The grid cell shows the old name as well, so the restore went through the window's dataset
    // and not only the table.
    EXPECT_EQ(w.fgePersonBase->CellText(row, "NAME"), QStringLiteral("李四"));
}

TEST_P(EmployeeGridTest, SaveStoresEveryEditedDatasetInTheWindowsOrder) {
    // Registers a user-defined sub-table marked in use; its dataset is the user entry, the last of
    // the seven in the store order.
    conn().exec("create table JC_EXEMP1 (EMPID NUMERIC(10), COL_CERT varchar(40))");
    conn().exec(
        "insert into JC_EMPLOYEETABLES (TABLENAME, DES, ISUSED) values "
        "('JC_EXEMP1', '技能', '1')");
    TEmployeeGirdFrm& w = open();
    // Selecting person 3 and the first user table binds the sub-datasets to that person before
    // anything is added.
    w.SetCurrentEmpID(3);
    w.PersonTableChanged(0);
    QStringList order;
    const QStringList names = {"person", "photo",      "educate", "family",
                               "symbol", "competence", "user"};
    // saveOrder lists the datasets in the order Post stores them. Each afterPost appends its name,
    // so order records the real sequence of stores.
    const QList<Dataset*> datasets = w.saveOrder();
    ASSERT_EQ(datasets.size(), names.size());
    for (int i = 0; i < datasets.size(); ++i)
        QObject::connect(datasets[i], &Dataset::afterPost,
                         [&order, &names, i] { order << names[i]; });

    // Everything edited, in another order than the window stores it.
    w.actSelfAdd->trigger();
    w.aqUserTable()->field("COL_CERT").setValue(QStringLiteral("焊工"));
    w.actCompetenceAdd->trigger();
    w.aqCompetence()->field("AACOMPETENCENAME").setValue(QStringLiteral("电工"));
    w.aqSymbol()->edit();
    w.aqSymbol()->field("ISEXPERT").setValue(QStringLiteral("是"));
    w.actFamilyInsert->trigger();
    w.aqFamily()->field("URGENCYLINKMAN").setValue(QStringLiteral("王大"));
    w.actEducateInsert->trigger();
    w.aqEducate()->field("GRADUATESCHOOL").setValue(QStringLiteral("北京大学"));
    w.aqPhoto->edit();  // no photo row yet: a new one for the current person
    w.aqPhoto->field("PHOTOGRAPHICTYPE").setValue(QStringLiteral("JPG"));
    // The person row is edited last, yet the store order must still put it first.
    w.aqPersonBase()->locate("EMPID", 3);
    w.aqPersonBase()->edit();
    w.aqPersonBase()->field("NAME").setValue(QStringLiteral("王五一"));
    ASSERT_TRUE(w.actPost->isEnabled());

    w.actPost->trigger();
    // Post stores in saveOrder's order, not in the order of the edits.
    EXPECT_EQ(order, names);
    EXPECT_FALSE(w.actPost->isEnabled());
    // One row each for person 3, since each sub-record was added once.
    for (const char* table : {"JC_EDUCATE", "JC_URGENCYLINKMAN", "JC_PROFESSIONCOMPETENCE",
                              "JC_PERSONPHOTO", "JC_EXEMP1"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where EMPID=3").arg(table)), 1)
            << table;
    // The symbol dataset edits the JC_PROPERTY row seeded by person(), so the flag lands there and
    // not in a new row.
    EXPECT_EQ(conn().scalar("select ISEXPERT from JC_PROPERTY where EMPID=3").toString(),
              QStringLiteral("是"));
    // The IDs are read after posting, because the convert calls carry the stored sub-record IDs.
    const int educate = w.aqEducate()->field("ID").asInt();
    const int family = w.aqFamily()->field("ID").asInt();
    const int competence = w.aqCompetence()->field("ID").asInt();
    // Five calls for seven stored datasets, in store order. Kinds 4, 5 and 10 carry the IDs of the
    // educate, family and competence rows; kind 0 with -1 appears twice.
    EXPECT_EQ(host().app().convertCalls(), (QList<ConvertCall>{{true, 0, 3, -1},
                                                               {true, 4, 3, educate},
                                                               {true, 5, 3, family},
                                                               {true, 0, 3, -1},
                                                               {true, 10, 3, competence}}));
}

TEST_P(EmployeeGridTest, QuickFindMatchesTheShownTextsAndListsEachPersonOnce) {
    TEmployeeGirdFrm& w = open();
    struct Case {
        const char* text;
        bool focusedColumnOnly;
        QSet<int> found;
        const char* firstLine;
    } cases[] = {
        // The unit column shows names: its code finds nobody, its name finds the person.
        {"技术部", false, {1}, "共查到1人"},
        {"张", false, {1, 5}, "共查到2人"},
        // A date as the grid shows it.
        {"1990-01-02", false, {2}, "共查到1人"},
        // Only the focused column (the name) is searched.
        {"技术部", true, {}, "共查到0人"},
        {"张", true, {1, 5}, "共查到2人"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Finding with an empty box first shows everyone again, so each case searches the full
        // list from the same start.
        w.edtEmpMan->clear();
        w.btnFindEvalEmp->trigger();
        // The focus sits on person 1's name column; it matters only for the cases that search the
        // focused column.
        focus(w, w.fgePersonBase, rowOf(w, 1), "NAME");
        w.ceSearchInFocusField->setChecked(c.focusedColumnOnly);
        w.edtEmpMan->setText(QString::fromUtf8(c.text));
        w.btnFindEvalEmp->trigger();
        EXPECT_EQ(shown(w), c.found);
        QSet<int> ids;
        for (const QString& id : w.foundIds())
            ids << id.toInt();
        EXPECT_EQ(ids, c.found);
        // The result text is the count line, a blank line, then one line per person found, hence 2
        // plus the number found.
        const QStringList lines = w.filterResult->toPlainText().split('\n');
        EXPECT_EQ(lines.value(0), QString::fromUtf8(c.firstLine));
        EXPECT_EQ(lines.size(), 2 + c.found.size());
    }
    // Name and unit both hold the text: one line for the person.
    conn().exec("update jc_employee set NAME='技术部老张' where EMPID=1");
    // The update bypasses the dataset, so it is refreshed before searching.
    w.aqPersonBase()->refresh();
    w.ceSearchInFocusField->setChecked(false);
    w.edtEmpMan->setText(QStringLiteral("技术部"));
    w.btnFindEvalEmp->trigger();
    // Both the name and the unit match, but person 1 gets a single line, built from the name and
    // the name column's caption.
    EXPECT_EQ(w.filterResult->toPlainText(),
              QStringLiteral("共查到1人\n\n技术部老张|姓名|技术部老张"));
    // An empty text shows everybody again.
    w.edtEmpMan->setText(QStringLiteral("  "));
    w.btnFindEvalEmp->trigger();
    EXPECT_EQ(shown(w), (QSet<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(w.foundIds().isEmpty());
}

TEST_P(EmployeeGridTest, GridClipboardCopiesCutsAndPastesStoredValues) {
    TEmployeeGirdFrm& w = open();
    Dataset& p = *w.aqPersonBase();
    struct Case {
        const char* field;
        QVariant expected;  // person 1's value, pasted into person 2
    } cases[] = {
        {"NAME", QStringLiteral("张三")},
        {"PASSPORTVALIDYEAR", 1},
        {"BIRTHDAY", QDate(1980, 5, 4)},
        {"ORGANIZATION", QStringLiteral("101")},  // coded: the code, not the name shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Each case copies person 1's cell with Ctrl+C and pastes it into person 2's cell in the
        // same column with Ctrl+B; the paste leaves the dataset on person 2.
        focus(w, w.fgePersonBase, rowOf(w, 1), c.field);
        ctrl(w.fgePersonBase, Qt::Key_C);
        // The clipboard remembers the field name along with the value, which lets a paste be
        // refused in another column.
        EXPECT_EQ(w.clipboard().field(), QString::fromLatin1(c.field));
        focus(w, w.fgePersonBase, rowOf(w, 2), c.field);
        ctrl(w.fgePersonBase, Qt::Key_B);
        ASSERT_EQ(p.field("EMPID").asInt(), 2);
        const QVariant v = p.field(c.field).value();
        // Dates come back from the dataset as date-times, so both sides are compared as dates;
        // other values are compared as strings, so 1 and "1" match.
        EXPECT_EQ(v.typeId() == QMetaType::QDateTime ? QVariant(v.toDate()) : v.toString(),
                  c.expected.typeId() == QMetaType::QDate ? c.expected : c.expected.toString());
        // Pasting into another column does nothing.
        const QVariant gender = p.field("GENDER").value();
        focus(w, w.fgePersonBase, rowOf(w, 2), "GENDER");
        ctrl(w.fgePersonBase, Qt::Key_B);
        EXPECT_EQ(p.field("GENDER").value(), gender);
        // Each paste is posted so the next case starts from browse state, and the unit code is
        // stored for the query below.
        w.actPost->trigger();
    }
    EXPECT_EQ(conn().scalar("select ORGANIZATION from jc_employee where EMPID=2").toString(),
              QStringLiteral("101"));
    // Cut empties the cell; Ctrl+D empties the remembered column of another row.
    focus(w, w.fgePersonBase, rowOf(w, 3), "NAME");
    // Cut leaves the dataset editing with NAME null, and keeps the old name in the clipboard.
    ctrl(w.fgePersonBase, Qt::Key_X);
    EXPECT_TRUE(p.field("NAME").isNull());
    EXPECT_EQ(w.clipboard().value().toString(), QStringLiteral("王五"));
    // Cancelling discards the cut, so person 3's name is never stored empty.
    w.aqPersonBase()->cancel();
    focus(w, w.fgePersonBase, rowOf(w, 4), "GENDER");
    // The focus is on GENDER, yet NAME is cleared, the column remembered by the cut, while gender
    // keeps its value.
    ctrl(w.fgePersonBase, Qt::Key_D);
    EXPECT_EQ(p.field("EMPID").asInt(), 4);
    EXPECT_TRUE(p.field("NAME").isNull());
    EXPECT_FALSE(p.field("GENDER").isNull());
}

TEST_P(EmployeeGridTest, DeletingRowsNotifiesAndRemovesThePersonsSatellitesButNotCertificates) {
    // Two education rows and one competence row for person 1; the competence row is the one
    // expected to survive the person's deletion.
    conn().exec("insert into JC_EDUCATE (ID, EMPID, GRADUATESCHOOL) values (71, 1, '清华')");
    conn().exec("insert into JC_EDUCATE (ID, EMPID, GRADUATESCHOOL) values (72, 1, '北大')");
    conn().exec("insert into JC_PROFESSIONCOMPETENCE (ID, EMPID) values (81, 1)");
    TEmployeeGirdFrm& w = open();
    w.SetCurrentEmpID(1);
    ASSERT_EQ(w.aqEducate()->recordCount(), 2);
    w.aqEducate()->locate("ID", 72);
    // Only row 72 goes. Its convert call is reported with false, kind 4, the person and the row's
    // ID.
    w.actEducateDelete->trigger();
    EXPECT_EQ(count("select count(*) from JC_EDUCATE where ID=72"), 0);
    EXPECT_EQ(host().app().convertCalls(), (QList<ConvertCall>{{false, 4, 1, 72}}));

    // The person: the focused row is another one; the current person is deleted.
    w.aqPersonBase()->locate("EMPID", 4);
    // A No answer leaves person 1 in place; the Yes that follows deletes it.
    host().dialogs().expectYesNo(false, common::kDeletePersonText);
    w.sbDelete->trigger();
    EXPECT_EQ(count("select count(*) from jc_employee where EMPID=1"), 1);
    host().dialogs().expectYesNo(true, common::kDeletePersonText);
    w.sbDelete->trigger();
    EXPECT_EQ(count("select count(*) from jc_employee where EMPID=1"), 0);
    EXPECT_EQ(count("select count(*) from jc_employee where EMPID=4"), 1);
    // The education rows and the flags row go with the person, the competence row stays, and the
    // change log gains one row with ACTION 1.
    EXPECT_EQ(count("select count(*) from JC_EDUCATE where EMPID=1"), 0);
    EXPECT_EQ(count("select count(*) from JC_PROPERTY where EMPID=1"), 0);
    EXPECT_EQ(count("select count(*) from JC_PROFESSIONCOMPETENCE where EMPID=1"), 1);
    EXPECT_EQ(count("select count(*) from JC_EMPLOYEECHANGES where EMPID=1 and ACTION=1"), 1);
    // No current person remains: the id is -1 and the label shows kNoPersonText.
    EXPECT_EQ(w.currentEmpId(), -1);
    EXPECT_EQ(w.nameLabel->text(), TEmployeeGirdFrm::kNoPersonText);
}

TEST_P(EmployeeGridTest, ANewPersonHasItsFlagsRowBeforeItIsStored) {
    TEmployeeGirdFrm& w = open();
    // Inserting gives the new person an EMPID at once, together with the defaults checked below:
    // state 0, 5 passport years and today as birthday.
    w.actVavavaRoriInsert->trigger();
    Dataset& p = *w.aqPersonBase();
    ASSERT_EQ(p.state(), DatasetState::Insert);
    const int empId = p.field("EMPID").asInt();
    EXPECT_EQ(w.currentEmpId(), empId);
    EXPECT_EQ(p.field("STATE").asInt(), 0);
    EXPECT_EQ(p.field("PASSPORTVALIDYEAR").asInt(), 5);
    EXPECT_EQ(p.field("BIRTHDAY").asDate(), QDate::currentDate());
    EXPECT_TRUE(w.actPost->isEnabled());
    // The JC_PROPERTY row is written at insert time, before the person is posted, with
    // ISVENTURECAPITAL set to 否.
    EXPECT_EQ(
        conn().scalar("select ISVENTURECAPITAL from JC_PROPERTY where EMPID=?", {empId}).toString(),
        QStringLiteral("否"));
    // Cancelling leaves the flags row behind; the person row never existed.
    p.cancel();
    EXPECT_EQ(count("select count(*) from JC_PROPERTY where EMPID=?", {empId}), 1);
    EXPECT_EQ(count("select count(*) from jc_employee where EMPID=?", {empId}), 0);
    // Education needs a stored or chosen person.
    w.SetCurrentEmpID(-1);
    host().dialogs().expectMessage(QStringLiteral("请先选择人，然后再添加学历信息"));
    w.actEducateInsert->trigger();
}

TEST_P(EmployeeGridTest, TheCoefficientOptionDecidesWhetherAPostFillsItsCategoryAndCoefficient) {
    // Category 903 has minimum 1.25 and maximum 2.5, and post code 1010101 is linked to it through
    // jc_UnitAddress.
    conn().exec(
        "insert into JC_JOBPARAMETER (ID, JOB, MINPARAMETER, MAXPARAMETER) "
        "values (903, '专技岗', 1.25, 2.5)");
    conn().exec("insert into jc_UnitAddress (UnitCode, RelationID) values ('1010101', 903)");
    TEmployeeGirdFrm& w = open();
    Dataset& p = *w.aqPersonBase();
    // With the option off, the coefficient column is read-only from the start.
    EXPECT_TRUE(w.fgePersonBase->ReadOnlyFields().contains("JOBPARAMETER"));
    // Off: setting the post leaves category and coefficient null. On: the post's linked category
    // is filled, and the coefficient takes the category's minimum, 1.25.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        w.ceModifyJobPara->setChecked(on);
        EXPECT_EQ(w.fgePersonBase->ReadOnlyFields().contains("JOBPARAMETER"), !on);
        p.locate("EMPID", 1);
        p.edit();
        p.field("JOBID").setValue(QStringLiteral("1010101"));
        EXPECT_EQ(p.field("JOBCORRESPONDID").isNull(), !on);
        EXPECT_EQ(p.field("JOBPARAMETER").isNull(), !on);
        if (on) {
            EXPECT_DOUBLE_EQ(p.field("JOBPARAMETER").asDouble(), 1.25);
        }
        // Cancelled so each pass starts from person 1's stored values.
        p.cancel();
    }
}

VV_INSTANTIATE_BACKENDS(EmployeeGridTest);
