// Rewards and disciplinary cases: the checks before a save, the rows a new record starts with,
// what the host hears after every save and delete (windows and editors), the history texts,
// the two arrangements of the disciplinary sections and the window's own employee module.

#include "test_career_fixture.h"

#include "career/Encouragemanage.h"
#include "career/InterfaceAdjust.h"
#include "career/Punishmanage.h"
#include "host/FormatGridEdit.h"
#include "hub/Employeedatamodule.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>

namespace vv::test {
namespace {

using hostapp::ConvertCall;

// Adds nothing to CareerTest. Both the reward window and the disciplinary window are opened
// through the fixture's helpers.
class RewardPunishTest : public CareerTest {};

TEST_P(RewardPunishTest, CommandsOpenTheWindows) {
    struct Case {
        QAction* command;
        const char* cls;
        QString caption;
    } cases[] = {
        {hub().actEncourage, "TEncourageManage", QStringLiteral("奖励管理")},
        {hub().actPublishmanage, "TPunishManage", QStringLiteral("纪律处分管理")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const std::unique_ptr<career::TCareerManage> w = openByCommand(c.command, c.cls);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), c.caption);
        // No unit rights are set for the operator in this test, and each window reports its
        // operator units as the single entry "0".
        EXPECT_EQ(w->OperatorUnits(), QStringList{QStringLiteral("0")});
    }
}

TEST_P(RewardPunishTest, OnlyARewardNeedsItsItemBeforeASave) {
    // Reward cases fill ENCITEM and the disciplinary case fills PUNISHRECORD. An empty refused
    // text means the save must succeed.
    struct Case {
        bool reward;  // else a disciplinary case
        QVariant text;
        QString refused;
    } cases[] = {
        {true, QVariant(), QStringLiteral("请先填写奖励项目名称,然后再保存!")},
        {true, QStringLiteral("  "), QStringLiteral("请先填写奖励项目名称,然后再保存!")},
        {true, QStringLiteral("年度先进"), {}},
        {false, QVariant(), {}},
    };
    // Both windows stay open across the cases. Each case counts the rows first, so rows saved by
    // earlier cases do not affect its check.
    career::TCareerManage& reward = openOn<career::TEncourageManage>(501);
    career::TCareerManage& punish = openOn<career::TPunishManage>(501);
    // A null item and an item of two spaces are both refused with the same message, so the check
    // ignores surrounding blanks. A disciplinary case with no text at all is saved.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.reward ? "reward " : "punish ") + c.text.toString().toStdString());
        career::TCareerManage& w = c.reward ? reward : punish;
        const QString table =
            c.reward ? QStringLiteral("JC_ENCRECORD") : QStringLiteral("JC_PUNISHRECORD");
        const int before = rowCount(table, 501);
        w.sbAddClick();
        w.rows()
            .field(c.reward ? QStringLiteral("ENCITEM") : QStringLiteral("PUNISHRECORD"))
            .setValue(c.text);
        if (!c.refused.isEmpty())
            host().dialogs().expectMessage(c.refused);
        // A refused save returns false, leaves the row in edit and adds no row; an accepted save
        // returns true and adds exactly one.
        EXPECT_EQ(w.sbSaveClick(), c.refused.isEmpty());
        EXPECT_EQ(w.rows().isEditing(), !c.refused.isEmpty());
        EXPECT_EQ(rowCount(table, 501), before + (c.refused.isEmpty() ? 1 : 0));
        // Cancelling the refused row lets the next case's sbAddClick start from a dataset that is
        // not in edit.
        if (w.rows().isEditing())
            w.rows().cancel();
    }
}

TEST_P(RewardPunishTest, NewRowsTakeThePersonAndHisUnit) {
    struct Case {
        bool reward;
        int empId;
        QVariant unit;
    } cases[] = {
        {true, 501, QStringLiteral("10101")},
        {true, 502, QVariant()},
        {false, 501, QStringLiteral("10101")},
        {false, 502, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.reward ? "reward " : "punish ") + std::to_string(c.empId));
        // The two branches of ?: yield different window types, so one is cast to the base
        // reference to give the expression a common type.
        career::TCareerManage& w =
            c.reward
                ? static_cast<career::TCareerManage&>(openOn<career::TEncourageManage>(c.empId))
                : openOn<career::TPunishManage>(c.empId);
        // Only the reward needs its item filled before the save; the disciplinary row is saved
        // with nothing set by the test.
        w.sbAddClick();
        if (c.reward)
            w.rows().field(QStringLiteral("ENCITEM")).setValue(QStringLiteral("年度先进"));
        ASSERT_TRUE(w.sbSaveClick());
        const QString table =
            c.reward ? QStringLiteral("JC_ENCRECORD") : QStringLiteral("JC_PUNISHRECORD");
        const int id = w.rows().field(QStringLiteral("ID")).asInt();
        EXPECT_GT(id, 0);
        EXPECT_EQ(value(table, QStringLiteral("EMPID"), id).toInt(), c.empId);
        const QVariant unit = value(table, QStringLiteral("ORGANIZATION"), id);
        // Nullness is compared first because a null and an empty string both give "" through
        // toString. Person 502 has no unit, so his row's ORGANIZATION must stay null.
        EXPECT_EQ(unit.isNull(), c.unit.isNull());
        if (!c.unit.isNull()) {
            EXPECT_EQ(unit.toString(), c.unit.toString());
        }
        // As with certificates, the creator and the creation date are filled by the window during
        // the save.
        EXPECT_EQ(value(table, QStringLiteral("CREATEUSER"), id).toInt(), kOperator);
        EXPECT_FALSE(value(table, QStringLiteral("CREATEDATE"), id).isNull());
    }
}

TEST_P(RewardPunishTest, TheHostHearsOfEverySaveAndDeleteWithTheRowsOwnIds) {
    struct Case {
        bool reward;
        int kind;
    } cases[] = {{true, 6}, {false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        career::TCareerManage& w =
            c.reward ? static_cast<career::TCareerManage&>(openOn<career::TEncourageManage>(501))
                     : openOn<career::TPunishManage>(501);
        // Drops notices from opening the window and from earlier cases, so the list checked below
        // holds only this case's four.
        host().app().clearConvertCalls();
        w.sbAddClick();
        w.rows()
            .field(c.reward ? QStringLiteral("ENCITEM") : QStringLiteral("PUNISHRECORD"))
            .setValue(QStringLiteral("一"));
        ASSERT_TRUE(w.sbSaveClick());
        const int first = w.rows().field(QStringLiteral("ID")).asInt();
        w.sbAddClick();
        w.rows()
            .field(c.reward ? QStringLiteral("ENCITEM") : QStringLiteral("PUNISHRECORD"))
            .setValue(QStringLiteral("二"));
        ASSERT_TRUE(w.sbSaveClick());
        const int second = w.rows().field(QStringLiteral("ID")).asInt();
        // Changing a stored row is a save too.
        w.rows().locate(QStringLiteral("ID"), first);
        w.rows().edit();
        w.rows()
            .field(c.reward ? QStringLiteral("FILENO") : QStringLiteral("RESULT"))
            .setValue(QStringLiteral("改"));
        ASSERT_TRUE(w.sbSaveClick());
        // The delete acts on the current row, which is still the first, so the false notice
        // carries the first ID.
        w.sbDeleteClick();
        EXPECT_EQ(notices(), (QList<ConvertCall>{{true, c.kind, 501, first},
                                                 {true, c.kind, 501, second},
                                                 {true, c.kind, 501, first},
                                                 {false, c.kind, 501, first}}));
        // Of the two rows added in this case, only the second remains in the window's dataset.
        EXPECT_EQ(w.rows().recordCount(), 1);
    }
}

TEST_P(RewardPunishTest, TheEditorsTellTheHostToo) {
    conn().exec(
        QStringLiteral("insert into JC_ENCRECORD (ID, EMPID, ENCITEM) values "
                       "(81, 501, '技术革新')"));
    conn().exec(
        QStringLiteral("insert into JC_PUNISHRECORD (ID, EMPID, PUNISHRECORD) values "
                       "(82, 501, '迟到')"));
    career::TCareerManage& w = openOn<career::TEncourageManage>(501);
    host().app().clearConvertCalls();

    // The editor is built on the hub with the reward window as its parent and is opened directly
    // on 501, without a picker.
    career::TEncouragePriorFrm rewards(hub(), &w);
    rewards.OpenFor(501);
    EXPECT_EQ(rewards.windowTitle(), QStringLiteral("奖励情况编辑"));
    // The editor's grid starts with ORGANIZATION and labels FILENO with the caption 颁奖时间.
    EXPECT_EQ(rewards.grid().VisibleFields().first(), QStringLiteral("ORGANIZATION"));
    EXPECT_EQ(rewards.grid().ColumnCaption(QStringLiteral("FILENO")), QStringLiteral("颁奖时间"));
    // Edits the stored row 81, then saves and deletes it. Each step must reach the host with row
    // 81's ID.
    rewards.query().edit();
    rewards.query().field(QStringLiteral("ENCWAY")).setValue(QStringLiteral("通报表扬"));
    rewards.sbSaveClick();
    rewards.sbDeleteClick();

    career::TPunishPriorForm cases(hub(), &w);
    cases.OpenFor(501);
    EXPECT_EQ(cases.windowTitle(), QStringLiteral("纪律处分编辑"));
    // The disciplinary editor's grid shows the person's name in the EMPID column, not the number
    // 501.
    EXPECT_EQ(cases.grid().CellText(0, QStringLiteral("EMPID")), QStringLiteral("张三"));
    cases.query().edit();
    cases.query().field(QStringLiteral("RESULT")).setValue(QStringLiteral("警告"));
    cases.sbSaveClick();
    // The save is written to the table before the delete that follows removes the row.
    EXPECT_EQ(value(QStringLiteral("JC_PUNISHRECORD"), QStringLiteral("RESULT"), 82).toString(),
              QStringLiteral("警告"));
    cases.sbDeleteClick();

    // The editors send the same kinds as their windows, 6 for rewards and 3 for disciplinary
    // cases, each save followed by its delete.
    EXPECT_EQ(
        notices(),
        (QList<ConvertCall>{
            {true, 6, 501, 81}, {false, 6, 501, 81}, {true, 3, 501, 82}, {false, 3, 501, 82}}));
}

TEST_P(RewardPunishTest, HistoryTextsListEveryRow) {
    // Row 71 fills every field the text prints. Row 72 sets only ENCITEM, so each of its other
    // fields is printed as (空).
    conn().exec(QStringLiteral("insert into JC_ENCRECORD (ID, EMPID, ENCITEM, ENCDETAIL, "
                               "ORGANIZATION, ENCOURAGEORAGNIZATION, FILENO, RECORDTIME, "
                               "RECORDMEN, ENCWAY) values (71, 501, '技术革新', '改进工艺', "
                               "'10101', '集团公司', '奖〔2023〕2号', ?, '王五', '奖金')"),
                {day(2023, 4, 1)});
    conn().exec(
        QStringLiteral("insert into JC_ENCRECORD (ID, EMPID, ENCITEM) values "
                       "(72, 501, '年度先进')"));
    career::TEncourageManage& reward = openOn<career::TEncourageManage>(501);
    // The header gives the row count and person 501's unit, name and position (06 shown as 部门经理).
    // Each row ends with the dashed separator. ORGANIZATION 10101 is shown by its unit name, while
    // RECORDMEN is printed as stored.
    EXPECT_EQ(reward.HistoryText(), QStringLiteral("人员奖励信息共（有2条）\n"
                                                   "机构:研发科 \n"
                                                   "职员:张三\n"
                                                   "职务:部门经理 \n\n"
                                                   "奖励项目名称:技术革新;\n"
                                                   "获奖事实:改进工艺;\n"
                                                   "获奖时所在机构:研发科;\n"
                                                   "颁奖机构:集团公司;\n"
                                                   "颁奖文件:奖〔2023〕2号;\n"
                                                   "记录日期:2023-04-01;\n"
                                                   "记录人:王五;\n"
                                                   "  ----------------  \n"
                                                   "奖励项目名称:年度先进;\n"
                                                   "获奖事实:(空);\n"
                                                   "获奖时所在机构:(空);\n"
                                                   "颁奖机构:(空);\n"
                                                   "颁奖文件:(空);\n"
                                                   "记录日期:(空);\n"
                                                   "记录人:(空);\n"
                                                   "  ----------------  "));

    // PARTY 501 and APPEALMAN 502 are person IDs printed as the names 张三 and 李四.
    // APPEALORGANIZATION 101 is printed as the unit name 技术部. PROCESSORGANIZATION and the other
    // text fields are printed as stored.
    conn().exec(QStringLiteral("insert into JC_PUNISHRECORD (ID, EMPID, PUNISHDATE, "
                               "PUNISHRECORD, PARTY, APPEALMAN, APPEALDATE, APPEALORGANIZATION, "
                               "APPEALPROCESSRESULT, RESULT, PROCESSORGANIZATION, "
                               "PROCESSORGANIZATIONPERSON, PROCESSWAY) values (73, 501, ?, "
                               "'旷工三天', 501, 502, ?, '101', '维持', '记过', '人事部', "
                               "'赵六', '扣发奖金')"),
                {day(2022, 3, 8), day(2022, 4, 1)});
    // Row 74 has only its key and person, so every field in its block is printed as 无.
    conn().exec(QStringLiteral("insert into JC_PUNISHRECORD (ID, EMPID) values (74, 501)"));
    career::TPunishManage& punish = openOn<career::TPunishManage>(501);
    EXPECT_EQ(punish.HistoryText(),
              QStringLiteral("机构:研发科 ；职员:张三 ；违纪履历(共2条):\n"
                             "发生时期:2022-03-08 , 当事人:张三\n"
                             "主要事实:旷工三天\n"
                             "\n"
                             "申述信息:\n"
                             "申述日期:2022-04-01,申述当事人:李四,处理机构:技术部\n"
                             "申述处理结果:\n"
                             "维持\n"
                             "最终结果\n"
                             "记过\n"
                             "处罚信息:\n"
                             "处罚机构:人事部, 负责人:赵六, 具体处罚措施:扣发奖金\n\n"
                             "  ----------------  \n"
                             "发生时期:无 , 当事人:无\n"
                             "主要事实:无\n"
                             "\n"
                             "申述信息:\n"
                             "申述日期:无,申述当事人:无,处理机构:无\n"
                             "申述处理结果:\n"
                             "无\n"
                             "最终结果\n"
                             "无\n"
                             "处罚信息:\n"
                             "处罚机构:无, 负责人:无, 具体处罚措施:无\n\n"
                             "  ----------------  "));
}

TEST_P(RewardPunishTest, TheDisciplinaryWindowsSectionsPickersAndOwnEmployeeModule) {
    career::TPunishManage& w = open<career::TPunishManage>();
    // The disciplinary window has these five sections, in this order.
    EXPECT_EQ(w.sections().Captions(),
              (QStringList{QStringLiteral("违纪事实"), QStringLiteral("申诉情况"),
                           QStringLiteral("最终结果"), QStringLiteral("惩罚情况"),
                           QStringLiteral("违纪记录")}));
    // The employee module the window uses has the window as its QObject parent, so it is destroyed
    // together with the window.
    EXPECT_EQ(w.employeeDM().parent(), &w);
    // Switching twice returns to the first arrangement.
    EXPECT_EQ(w.sections().DisplayType(), 0);
    w.sbSwitch->click();
    EXPECT_EQ(w.sections().DisplayType(), 1);
    w.sbSwitch->click();
    EXPECT_EQ(w.sections().DisplayType(), 0);

    // Without a person the pickers do nothing and say nothing.
    w.edPartyButtonClick(0);
    w.edAppealOrgButtonClick(1);
    w.edAppealManButtonClick(0);
    EXPECT_TRUE(host().dialogs().shown().isEmpty());

    // A person and a new row must be in place before the pickers have a row to fill.
    choose(w, 501);
    w.sbAddClick();
    host().dialogs().expectPick(QStringLiteral("501"), QStringLiteral("选择人员"));
    // The picked person's key is stored in PARTY, and the editor shows his name.
    w.edPartyButtonClick(1);
    EXPECT_EQ(w.rows().field(QStringLiteral("PARTY")).asInt(), 501);
    EXPECT_EQ(w.edParty->text(), QStringLiteral("张三"));
    host().dialogs().expectPick(QStringLiteral("10101"), QStringLiteral("选择机构"));
    // The appeal unit picker shows the unit's name, while the row keeps its key, as the check
    // after the save shows.
    w.edAppealOrgButtonClick(0);
    EXPECT_EQ(w.edAppealOrg->text(), QStringLiteral("研发科"));
    // The appellant is chosen among the persons of the appeal unit.
    host().dialogs().expectPick(QStringLiteral("501"), QStringLiteral("选择人员"));
    w.edAppealManButtonClick(1);
    // Exactly one candidate: among the fixture's persons only 501 is in unit 10101, and 502 has no
    // unit.
    EXPECT_EQ(host().dialogs().last().candidates.size(), 1);
    EXPECT_EQ(w.rows().field(QStringLiteral("APPEALMAN")).asInt(), 501);
    ASSERT_TRUE(w.sbSaveClick());
    const int id = w.rows().field(QStringLiteral("ID")).asInt();
    // The stored APPEALORGANIZATION is the picked key 10101, not the name the editor showed.
    EXPECT_EQ(value(QStringLiteral("JC_PUNISHRECORD"), QStringLiteral("APPEALORGANIZATION"), id)
                  .toString(),
              QStringLiteral("10101"));
}

// Runs every RewardPunishTest case through the backend instantiation macro that TEST_P requires.
VV_INSTANTIATE_BACKENDS(RewardPunishTest);

}  // namespace
}  // namespace vv::test
