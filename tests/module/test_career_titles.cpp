// Title and position changes: the rows a new change starts with, the checks before a save, the
// person's record after a saved title (one transaction with the row), positions leaving the
// record alone, what the host hears, the history texts and the editors of the rows.

#include "test_career_fixture.h"

#include "career/Positionmanage.h"
#include "career/Titlemanage.h"
#include "host/FormatGridEdit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace vv::test {
namespace {

using hostapp::ConvertCall;

// Parameterized test on the CareerTest helpers; the VV_INSTANTIATE_BACKENDS line at the end of the
// file supplies the parameters, so each test below runs once for each of them.
class TitlePositionTest : public CareerTest {
protected:
    // "增加" in the title window with the new title and grade, "保存".
    bool addTitle(career::TTitleManage& w, const QVariant& title, const QVariant& level,
                  const QDateTime& allowDate = {}) {
        // The result is what sbSaveClick returns, so a refused save gives false and leaves the row
        // in edit; callers wrap it in ASSERT_TRUE so later checks never run on an unsaved row.
        w.sbAddClick();
        // Taken after sbAddClick, so the fields written below belong to the row the add just
        // appended.
        Dataset& row = w.rows();
        row.field(QStringLiteral("TITLE")).setValue(title);
        row.field(QStringLiteral("TITLELEVEL")).setValue(level);
        // A default, invalid allowDate leaves ALLOWDATE as the new row has it;
        // ASavedTitleIsWrittenIntoThePersonsRecord relies on this to show the record's title date
        // staying put.
        if (allowDate.isValid())
            row.field(QStringLiteral("ALLOWDATE")).setValue(allowDate);
        return w.sbSaveClick();
    }
};

// Neither window is opened on a person here, so the refresh command starts disabled and the
// history text is empty until a person is chosen and a row added.
TEST_P(TitlePositionTest, CommandsOpenTheWindowsOnTheOperatorsUnits) {
    // One entry per window: the command that opens it, the class name openByCommand is asked for,
    // and the caption expected.
    struct Case {
        QAction* command;
        const char* cls;
        QString caption;
    } cases[] = {
        {hub().actTitleChange, "TTitleManage", QStringLiteral("职称变动管理")},
        {hub().actPositionChange, "TPositionManage", QStringLiteral("职务变动管理")},
    };
    // Each window is owned by the unique_ptr and destroyed at the end of its iteration, so the
    // second case starts without the first window open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const std::unique_ptr<career::TCareerManage> w = openByCommand(c.command, c.cls);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), c.caption);
        // The operator's unit list holds the single entry "0".
        EXPECT_EQ(w->OperatorUnits(), QStringList{QStringLiteral("0")});
        // Refresh is disabled before anything is added; ANewTitleRowKeepsTheTitleBeforeTheChange
        // shows it enabled once sbAddClick has run.
        EXPECT_FALSE(w->sbRefresh->isEnabled());
        EXPECT_TRUE(w->HistoryText().isEmpty());
    }
}

// Each case fills the name and the grade, saves, and checks three things at once: what the save
// returns, whether the row is still being edited and whether the table gained a row. The
// both-missing case gets the name message, so the name is checked before the grade, and a name of
// one space is refused like no name.
TEST_P(TitlePositionTest, SaveChecksRefuseAMissingNameOrGradeAndKeepTheRow) {
    struct Case {
        // Chooses the window, its table and the field names; the title window uses
        // TITLE/TITLELEVEL and JC_TITILE, the position window NEWPOSITION/NEWPOSITIONLEVLE and
        // JC_POSITION.
        bool title;  // else the position window
        QVariant name, grade;
        // Empty means the save must pass; otherwise the exact message the window must show.
        QString refused;
    } cases[] = {
        {true, QVariant(), QStringLiteral("1"),
         QStringLiteral("请您先输入员工的职称名称，然后再保存！")},
        {true, QStringLiteral(" "), QStringLiteral("1"),
         QStringLiteral("请您先输入员工的职称名称，然后再保存！")},
        {true, QStringLiteral("01"), QVariant(),
         QStringLiteral("请您先输入员工的职称等级，然后再保存！")},
        {true, QVariant(), QVariant(), QStringLiteral("请您先输入员工的职称名称，然后再保存！")},
        {true, QStringLiteral("01"), QStringLiteral("1"), {}},
        {false, QVariant(), QStringLiteral("03"),
         QStringLiteral("请您先填写新的职务名称,然后再保存!")},
        {false, QStringLiteral("02"), QVariant(),
         QStringLiteral("请您先填写新的职务等级,然后再保存!")},
        {false, QStringLiteral("02"), QStringLiteral("03"), {}},
    };
    // Both windows stay open across all cases, so an accepted case adds a row that later cases
    // see; that is why the count is taken fresh in every iteration.
    career::TCareerManage& title = openOn<career::TTitleManage>(501);
    career::TCareerManage& position = openOn<career::TPositionManage>(501);
    for (const Case& c : cases) {
        // Labels failures with the window and the two values, e.g. "title  /1" for the one-space
        // name.
        SCOPED_TRACE((c.title ? "title " : "position ") + c.name.toString().toStdString() + "/" +
                     c.grade.toString().toStdString());
        career::TCareerManage& w = c.title ? title : position;
        const QString table = c.title ? QStringLiteral("JC_TITILE") : QStringLiteral("JC_POSITION");
        // Row count before this case's save; it is compared with before + 1 when the save is
        // accepted and with before when it is refused.
        const int before = rowCount(table, 501);
        w.sbAddClick();
        w.rows()
            .field(c.title ? QStringLiteral("TITLE") : QStringLiteral("NEWPOSITION"))
            .setValue(c.name);
        w.rows()
            .field(c.title ? QStringLiteral("TITLELEVEL") : QStringLiteral("NEWPOSITIONLEVLE"))
            .setValue(c.grade);
        // The expected message is queued only for refused cases.
        if (!c.refused.isEmpty())
            host().dialogs().expectMessage(c.refused);
        EXPECT_EQ(w.sbSaveClick(), c.refused.isEmpty());
        // A refused save keeps the row in edit so the user can correct it; an accepted save leaves
        // edit.
        EXPECT_EQ(w.rows().isEditing(), !c.refused.isEmpty());
        EXPECT_EQ(rowCount(table, 501), before + (c.refused.isEmpty() ? 1 : 0));
        // Cancels a refused row so the next case's sbAddClick starts from browse rather than from
        // a pending insert.
        if (w.rows().isEditing())
            w.rows().cancel();
    }
}

// A new title row is filled from the chosen person: a positive ID, the person's EMPID and unit,
// and the current title and grade as OLDTITLE and OLDTITLELEVEL (person 501 has "02" and "3").
TEST_P(TitlePositionTest, ANewTitleRowKeepsTheTitleBeforeTheChange) {
    career::TTitleManage& w = openOn<career::TTitleManage>(501);
    w.sbAddClick();
    Dataset& row = w.rows();
    EXPECT_GT(row.field(QStringLiteral("ID")).asInt(), 0);
    EXPECT_EQ(row.field(QStringLiteral("EMPID")).asInt(), 501);
    EXPECT_EQ(row.field(QStringLiteral("ORGANIZATION")).asString(), QStringLiteral("10101"));
    EXPECT_EQ(row.field(QStringLiteral("OLDTITLE")).asString(), QStringLiteral("02"));
    EXPECT_EQ(row.field(QStringLiteral("OLDTITLELEVEL")).asString(), QStringLiteral("3"));
    // Adding a row is what enables refresh, in contrast to the freshly opened windows above.
    EXPECT_TRUE(w.sbRefresh->isEnabled());
    // The row is cancelled before choosing another person, so nothing of 501 is saved.
    row.cancel();

    // A person without unit and title: the values before stay empty.
    choose(w, 502);
    w.sbAddClick();
    // row still refers to w.rows(): choosing another person keeps the same Dataset object, so the
    // reference taken above stays valid.
    EXPECT_EQ(row.field(QStringLiteral("EMPID")).asInt(), 502);
    // Person 502 has no unit and no title, so all three copied fields stay null instead of holding
    // empty strings.
    for (const char* field : {"ORGANIZATION", "OLDTITLE", "OLDTITLELEVEL"})
        EXPECT_TRUE(row.field(QString::fromLatin1(field)).isNull()) << field;
}

// A saved title row is stamped with the operator and a creation date and copies TITLE, TITLELEVEL
// and ALLOWDATE into the person's TITLE, TITLELEVEAL and TITLEOFDATE.
TEST_P(TitlePositionTest, ASavedTitleIsWrittenIntoThePersonsRecord) {
    career::TTitleManage& w = openOn<career::TTitleManage>(501);
    // Clears earlier notices so that notices() holds only what this save sends.
    host().app().clearConvertCalls();
    ASSERT_TRUE(addTitle(w, QStringLiteral("01"), QStringLiteral("2"), day(2024, 5, 6)));
    const int id = w.rows().field(QStringLiteral("ID")).asInt();
    EXPECT_EQ(value(QStringLiteral("JC_TITILE"), QStringLiteral("CREATEUSER"), id).toInt(),
              kOperator);
    EXPECT_FALSE(value(QStringLiteral("JC_TITILE"), QStringLiteral("CREATEDATE"), id).isNull());
    EXPECT_EQ(employee(QStringLiteral("TITLE"), 501).toString(), QStringLiteral("01"));
    EXPECT_EQ(employee(QStringLiteral("TITLELEVEAL"), 501).toString(), QStringLiteral("2"));
    EXPECT_EQ(employee(QStringLiteral("TITLEOFDATE"), 501).toDateTime().date(), QDate(2024, 5, 6));
    // The person's record is announced first, with kind 0 and -1 as row id, then the title row
    // with kind 7 and its own ID.
    EXPECT_EQ(notices(), (QList<ConvertCall>{{true, 0, 501, -1}, {true, 7, 501, id}}));

    // Without an approval date the title date stays.
    ASSERT_TRUE(addTitle(w, QStringLiteral("11"), QStringLiteral("1")));
    EXPECT_EQ(employee(QStringLiteral("TITLE"), 501).toString(), QStringLiteral("11"));
    EXPECT_EQ(employee(QStringLiteral("TITLELEVEAL"), 501).toString(), QStringLiteral("1"));
    EXPECT_EQ(employee(QStringLiteral("TITLEOFDATE"), 501).toDateTime().date(), QDate(2024, 5, 6));

    // Deleting a row leaves the record as it is and tells the host.
    const int last = w.rows().field(QStringLiteral("ID")).asInt();
    host().app().clearConvertCalls();
    w.sbDeleteClick();
    // Two rows were added and one deleted, so one remains for 501.
    EXPECT_EQ(rowCount(QStringLiteral("JC_TITILE"), 501), 1);
    // The record still shows "11" although the row that set it is gone: deleting does not roll the
    // title back.
    EXPECT_EQ(employee(QStringLiteral("TITLE"), 501).toString(), QStringLiteral("11"));
    // Only the title row's removal is announced (false, kind 7); the person record gets no notice
    // because it was not touched.
    EXPECT_EQ(notices(), (QList<ConvertCall>{{false, 7, 501, last}}));
    // The history text is rebuilt after the delete and its header counts the one row left.
    EXPECT_TRUE(w.HistoryText().startsWith(QStringLiteral("人员职称变动履历共（有1条）")));
}

// The record update and the row's insert share one transaction, so when the insert fails the
// record update is undone too and nothing is announced.
TEST_P(TitlePositionTest, ATitleRowThatCannotBeStoredLeavesThePersonsRecordAlone) {
    career::TTitleManage& w = openOn<career::TTitleManage>(501);
    ASSERT_TRUE(addTitle(w, QStringLiteral("01"), QStringLiteral("2")));
    // ID of a row already stored; reusing it below makes the next insert collide on the key.
    const int taken = w.rows().field(QStringLiteral("ID")).asInt();
    host().app().clearConvertCalls();

    // A key already in use: the row's insert fails after the record's update.
    w.sbAddClick();
    // The row keeps title and grade that pass the save checks, so the failure can only come from
    // the insert itself.
    w.rows().field(QStringLiteral("ID")).setValue(taken);
    w.rows().field(QStringLiteral("TITLE")).setValue(QStringLiteral("11"));
    w.rows().field(QStringLiteral("TITLELEVEL")).setValue(QStringLiteral("1"));
    // The failed insert is reported through an error dialog, which is queued here as expected.
    host().dialogs().expectError();
    // Clicked through the button, so there is no return value; the outcome is read from the row
    // state, the record and the notices.
    w.sbSave->click();
    EXPECT_TRUE(w.rows().isEditing());
    // Still "01"/"2" from the first save, though the record update ran before the failing insert.
    EXPECT_EQ(employee(QStringLiteral("TITLE"), 501).toString(), QStringLiteral("01"));
    EXPECT_EQ(employee(QStringLiteral("TITLELEVEAL"), 501).toString(), QStringLiteral("2"));
    // Neither the person notice nor a row notice is sent for the failed save.
    EXPECT_TRUE(notices().isEmpty());
}

// A position row copies the person's current position values as OLD... fields but never writes
// back into the person's record, neither on save nor on delete.
TEST_P(TitlePositionTest, APositionChangeKeepsTheFormerValuesAndLeavesThePersonAlone) {
    // The person's columns that correspond to the position fields; their values are kept to
    // compare after the save and the delete.
    const QStringList columns = {QStringLiteral("CADRETITLE"),    QStringLiteral("CADRELEVEAL"),
                                 QStringLiteral("LEVEALSYMBOL"),  QStringLiteral("GROUPMEMBER"),
                                 QStringLiteral("HOLDTITLETYPE"), QStringLiteral("ELEVATETYPE")};
    QVariantList before;
    for (const QString& c : columns)
        before << employee(c, 501);

    career::TPositionManage& w = openOn<career::TPositionManage>(501);
    host().app().clearConvertCalls();
    w.sbAddClick();
    Dataset& row = w.rows();
    EXPECT_EQ(row.field(QStringLiteral("EMPID")).asInt(), 501);
    EXPECT_EQ(row.field(QStringLiteral("ORGANIZATION")).asString(), QStringLiteral("10101"));
    EXPECT_EQ(row.field(QStringLiteral("OLDPOSITION")).asString(), QStringLiteral("06"));
    EXPECT_EQ(row.field(QStringLiteral("OLDPOSITIONLEVEL")).asString(), QStringLiteral("05"));
    // The symbol and group fields are compared with values from item(...) rather than with literal
    // numbers.
    EXPECT_EQ(row.field(QStringLiteral("OLDLEVEALSYMBOL")).asInt(), item("XT", "2"));
    EXPECT_EQ(row.field(QStringLiteral("OLDGROUPMEMBER")).asInt(), item("XQ", "3"));
    // The person has no holding type and no promotion type, so these copies stay null.
    EXPECT_TRUE(row.field(QStringLiteral("OLDHOLDTITLETYPE")).isNull());
    EXPECT_TRUE(row.field(QStringLiteral("OLDELEVATETYPE")).isNull());

    row.field(QStringLiteral("NEWPOSITION")).setValue(QStringLiteral("02"));
    row.field(QStringLiteral("NEWPOSITIONLEVLE")).setValue(QStringLiteral("03"));
    row.field(QStringLiteral("NEWLEVEALSYMBOL")).setValue(item("XT", "1"));
    // Only name, grade and symbol are set; the save checks require just name and grade, as the
    // refused cases above show.
    ASSERT_TRUE(w.sbSaveClick());
    const int id = row.field(QStringLiteral("ID")).asInt();
    EXPECT_EQ(value(QStringLiteral("JC_POSITION"), QStringLiteral("CREATEUSER"), id).toInt(),
              kOperator);
    // Deleted straight after saving, so the record is checked after both kinds of change.
    w.sbDeleteClick();
    EXPECT_EQ(rowCount(QStringLiteral("JC_POSITION"), 501), 0);

    // Each column equals its value from before, including after the save that set a new position.
    for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ(employee(columns[i], 501), before[i]) << columns[i].toStdString();
    // Positions have no information kind: the host hears nothing.
    EXPECT_TRUE(notices().isEmpty());
}

// History texts are built from the table rows when the window opens, with codes shown by their
// names and a missing value or a code without a name printed as (空); the exact texts are compared,
// separators and blank lines included.
TEST_P(TitlePositionTest, HistoryTextsListEveryRowByName) {
    // Row 91 fills every field the title history shows, with the approval date bound as a
    // parameter.
    conn().exec(
        QStringLiteral("insert into JC_TITILE (ID, EMPID, TITLE, TITLELEVEL, ORGANIZATION, "
                       "ALLOWCOMPANY, ALLOWPERSON, ALLOWDATE, ALLOWFILENO, REASON) values "
                       "(91, 501, '02', '3', '10101', '102', 502, ?, '职〔2019〕3号', '评审通过')"),
        {day(2019, 12, 20)});
    // Row 92 has only a title code with no name and no grade, so every line of its block prints
    // (空).
    conn().exec(
        QStringLiteral("insert into JC_TITILE (ID, EMPID, TITLE, TITLELEVEL) values "
                       "(92, 501, '99', NULL)"));
    career::TTitleManage& title = openOn<career::TTitleManage>(501);
    // A header with the row count, unit, person and position, then one block per row in ID order,
    // each closed by the dashed line.
    EXPECT_EQ(title.HistoryText(), QStringLiteral("人员职称变动履历共（有2条）\n"
                                                  "机构:研发科 \n"
                                                  "职员:张三\n"
                                                  "职务:部门经理 \n\n"
                                                  "职称信息改变历史记录：\n"
                                                  "职称名称：工程师；\n"
                                                  "职称等级：中级；\n"
                                                  "职称变动时所属机构：研发科；\n"
                                                  "批准机构：财务部；\n"
                                                  "批 准 人：李四；\n"
                                                  "批准日期：2019-12-20；\n"
                                                  "批准文件：职〔2019〕3号\n"
                                                  "变动原因：评审通过；\n"
                                                  "  ----------------  \n"
                                                  "职称名称：(空)；\n"
                                                  "职称等级：(空)；\n"
                                                  "职称变动时所属机构：(空)；\n"
                                                  "批准机构：(空)；\n"
                                                  "批 准 人：(空)；\n"
                                                  "批准日期：(空)；\n"
                                                  "批准文件：(空)\n"
                                                  "变动原因：(空)；\n"
                                                  "  ----------------  "));

    // A position row with old and new values; the holding and promotion types are left out so they
    // print (空).
    conn().exec(
        QStringLiteral(
            "insert into JC_POSITION (ID, EMPID, OLDPOSITION, OLDPOSITIONLEVEL, "
            "OLDLEVEALSYMBOL, OLDGROUPMEMBER, ORGANIZATION, NEWPOSITION, NEWPOSITIONLEVLE, "
            "NEWLEVEALSYMBOL, NEWGROUPMEMBER, ALLOWORGANIZATION, ALLOWDATE, ALLOWPERSON, "
            "ALLOWFILENO, MEMO) values (93, 501, '07', '06', ?, ?, '10101', '06', '05', ?, "
            "?, '1', ?, 502, '干〔2021〕1号', '竞聘')"),
        {item("XT", "2"), item("XQ", "2"), item("XT", "1"), item("XQ", "3"), day(2021, 7, 1)});
    career::TPositionManage& position = openOn<career::TPositionManage>(501);
    // The position history uses its own labels, punctuation and closing line, and lists old
    // values, the unit, new values and the approval.
    EXPECT_EQ(position.HistoryText(), QStringLiteral("人员职务变动履历共（有1条）\n"
                                                     "机构:研发科 \n"
                                                     "职员:张三\n"
                                                     "职务:部门经理 \n\n"
                                                     "职务信息改变历史记录：\n"
                                                     "原职务名称:部门副经理;\n"
                                                     "原职务等级:副科级;\n"
                                                     "原职级标志:副职;\n"
                                                     "原任职方式:(空);\n"
                                                     "原提拔类型:(空);\n"
                                                     "职务变动时所在机构研发科\n"
                                                     "新职务名称:部门经理;\n"
                                                     "新职务等级:正科级;\n"
                                                     "新职级标志:正职;\n"
                                                     "新任职方式:(空);\n"
                                                     "新班子成员标志:非班子成员;\n"
                                                     "新提拔类型:(空);\n"
                                                     "批准机构:公司;\n"
                                                     "批准日期:2021-07-01;\n"
                                                     "批 准 人:李四;\n"
                                                     "批准文件干〔2021〕1号\n"
                                                     "备注:竞聘;\n"
                                                     "-----------------------------------------"));
}

// Without a chosen person both picker buttons only show the same message; once a row exists the
// approver list is limited to the approving unit while one is set.
TEST_P(TitlePositionTest, ApprovalPickersNeedAPersonAndLookWithinTheApprovingUnit) {
    career::TTitleManage& w = open<career::TTitleManage>();
    host().dialogs().expectMessage(QStringLiteral("请先选择人员以后，在选择批准机构"));
    w.edAllowCompanyButtonClick(0);
    host().dialogs().expectMessage(QStringLiteral("请先选择人员以后，在选择批准机构"));
    w.edAllowPersonButtonClick(1);
    // Nothing is left pending, so each button showed exactly one message and opened no picker.
    EXPECT_EQ(host().dialogs().pending(), 0);

    choose(w, 501);
    w.sbAddClick();
    // The scripted picker answers with unit "102".
    host().dialogs().expectPick(QStringLiteral("102"), QStringLiteral("选择机构"));
    w.edAllowCompanyButtonClick(1);
    // The field stores the unit code while the editor shows its name.
    EXPECT_EQ(w.rows().field(QStringLiteral("ALLOWCOMPANY")).asString(), QStringLiteral("102"));
    EXPECT_EQ(w.edAllowCompany->text(), QStringLiteral("财务部"));
    // Nobody works in 财务部: the approver picker offers none of the persons elsewhere.
    host().dialogs().expectPick(std::nullopt, QStringLiteral("选择人员"));
    w.edAllowPersonButtonClick(1);
    // Person 501 belongs to unit 10101, not 102, so they are not among the candidates.
    for (const host::PickItem& c : host().dialogs().last().candidates)
        EXPECT_NE(c.key, QStringLiteral("501"));
    // A cancelled pick leaves ALLOWPERSON null.
    EXPECT_TRUE(w.rows().field(QStringLiteral("ALLOWPERSON")).isNull());
    // With no approving unit set, the picker is not limited by unit, so 501 is offered and picked.
    w.rows().field(QStringLiteral("ALLOWCOMPANY")).clear();
    host().dialogs().expectPick(QStringLiteral("501"), QStringLiteral("选择人员"));
    w.edAllowPersonButtonClick(1);
    EXPECT_EQ(w.rows().field(QStringLiteral("ALLOWPERSON")).asInt(), 501);
    EXPECT_EQ(w.edAllowPerson->text(), QStringLiteral("张三"));
}

// The editors work on the stored rows directly: they run no save checks, do not touch the person's
// record, and only the title editor announces its changes.
TEST_P(TitlePositionTest, TheEditorsStoreRowsAsTheyAreAndTellTheHostOfTitles) {
    career::TTitleManage& w = openOn<career::TTitleManage>(501);
    ASSERT_TRUE(addTitle(w, QStringLiteral("01"), QStringLiteral("2")));
    const int id = w.rows().field(QStringLiteral("ID")).asInt();
    host().app().clearConvertCalls();

    // Made with the title window as parent and opened on 501, so it lists that person's title
    // rows.
    career::TTitlePriorForm titles(hub(), &w);
    titles.OpenFor(501);
    EXPECT_EQ(titles.windowTitle(), QStringLiteral("职位变动编辑"));
    EXPECT_EQ(titles.grid().VisibleFields().first(), QStringLiteral("EMPID"));
    EXPECT_EQ(titles.grid().ColumnCaption(QStringLiteral("OLDTITLE")),
              QStringLiteral("原职位名称"));
    // The EMPID column shows the person's name rather than the number.
    EXPECT_EQ(titles.grid().CellText(0, QStringLiteral("EMPID")), QStringLiteral("张三"));
    EXPECT_FALSE(titles.grid().IsColumnVisible(QStringLiteral("CREATEUSER")));
    // No checks and no record update: the title is cleared in the row only.
    EXPECT_TRUE(titles.sbEdit->isVisibleTo(&titles));
    EXPECT_FALSE(titles.sbRefresh->isVisibleTo(&titles));
    Dataset& rows = titles.query();
    // Unlike the position editor below, the title editor offers an edit command.
    titles.sbEditClick();
    ASSERT_TRUE(rows.isEditing());
    rows.field(QStringLiteral("TITLE")).clear();
    // Saved with TITLE cleared, which the title window would refuse; the stored row now has a null
    // TITLE.
    titles.sbSaveClick();
    EXPECT_TRUE(value(QStringLiteral("JC_TITILE"), QStringLiteral("TITLE"), id).isNull());
    // The record keeps "01" from the window's save.
    EXPECT_EQ(employee(QStringLiteral("TITLE"), 501).toString(), QStringLiteral("01"));
    titles.sbDeleteClick();
    // The edit is announced as a stored title row and the delete as a removed one, both for the
    // same ID, with no person notice in between.
    EXPECT_EQ(notices(), (QList<ConvertCall>{{true, 7, 501, id}, {false, 7, 501, id}}));

    // Inserted directly, so the position editor has a row to show without going through the
    // window.
    conn().exec(
        QStringLiteral("insert into JC_POSITION (ID, EMPID, NEWPOSITION) values "
                       "(95, 501, '02')"));
    host().app().clearConvertCalls();
    career::TPositionPriorFrm positions(hub(), &w);
    positions.OpenFor(501);
    EXPECT_EQ(positions.windowTitle(), QStringLiteral("职务变动编辑"));
    EXPECT_FALSE(positions.sbEdit->isVisibleTo(&positions));
    EXPECT_FALSE(positions.sbPrint->isVisibleTo(&positions));
    EXPECT_EQ(positions.grid().ColumnCaption(QStringLiteral("ORGANIZATION")),
              QStringLiteral("职务变动时员工所在机构"));
    // There is no edit command, so the query is put into edit directly.
    positions.query().edit();
    positions.query().field(QStringLiteral("MEMO")).setValue(QStringLiteral("更正"));
    positions.sbSaveClick();
    EXPECT_EQ(value(QStringLiteral("JC_POSITION"), QStringLiteral("MEMO"), 95).toString(),
              QStringLiteral("更正"));
    positions.sbDeleteClick();
    EXPECT_EQ(rowCount(QStringLiteral("JC_POSITION"), 501), 0);
    // Neither the position edit nor the delete is announced.
    EXPECT_TRUE(notices().isEmpty());
}

// Instantiates every TEST_P above with the parameter values the macro supplies.
VV_INSTANTIATE_BACKENDS(TitlePositionTest);

}  // namespace
}  // namespace vv::test
