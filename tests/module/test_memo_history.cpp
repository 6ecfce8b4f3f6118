// The history memo: the builder's placeholders and empty texts, and the state window's memo
// for a person with an examination and two state changes.

#include "test_state_fixture.h"

#include "common/HistoryMemo.h"

#include <gtest/gtest.h>

namespace vv::test {
namespace {

using common::HistoryMemo;

// %d, %s and %S take the values in order. A null value or a blank text takes nullText, which is
// empty unless given. A placeholder with no value left also takes nullText. %% gives one %, and a
// %s inside a value is not expanded again.
TEST(HistoryMemoFormat, PlaceholdersTakeValuesInOrderAndNullsTakeTheEmptyText) {
    struct Case {
        QString format;
        QVariantList values;
        QString nullText;
        QString expected;
    } cases[] = {
        {QStringLiteral("人员状态履历共（有%d条）"),
         {3},
         {},
         QStringLiteral("人员状态履历共（有3条）")},
        {QStringLiteral("考核是否通过：%S "),
         {QStringLiteral("否")},
         {},
         QStringLiteral("考核是否通过：否 ")},
        {QStringLiteral("机构:%s "), {QVariant()}, {}, QStringLiteral("机构: ")},
        {QStringLiteral("批准文件：%s；"),
         {QStringLiteral("  ")},
         HistoryMemo::kEmptyText,
         QStringLiteral("批准文件：(空)；")},
        {QStringLiteral("自%s起在%s从事%s"),
         {QStringLiteral("2024-01-02"), QVariant()},
         HistoryMemo::kNoneText,
         QStringLiteral("自2024-01-02起在无从事无")},
        {QStringLiteral("100%% %s"), {QStringLiteral("%s")}, {}, QStringLiteral("100% %s")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryMemo::format(c.format, c.values, c.nullText), c.expected)
            << c.format.toStdString();
}

// The \r\n at the end of the line becomes a line break, and the join before the separator adds
// another, so an empty line comes before the dashes.
TEST(HistoryMemoFormat, ALineEndingInCrLfLeavesAnEmptyLine) {
    HistoryMemo memo;
    memo.add(QStringLiteral("职务:%s \r\n"), QStringLiteral("主管"));
    memo.separator();
    EXPECT_EQ(memo.text(), QStringLiteral("职务:主管 \n\n  ----------------  "));
}

// Reuses the state window fixture, which provides persons 501 and 502 and windowOn.
class StateMemo : public StateWindowTest {};

TEST_P(StateMemo, ListsTheExaminationAndEveryStateChange) {
    // Row 801 has all its approval fields filled; row 802 has none, and its 10:30 time is dropped
    // in the memo.
    conn().exec(
        QStringLiteral(
            "insert into JC_ENACTMENTSTATE (ID, EMPID, STATE, STATEDATE, AUDITORGANIZATION, "
            "AUDITPERSON, AUDITDATE, AUDITFILENO) values (801, 501, 1, ?, '102', 503, ?, "
            "'F-1')"),
        {QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
    conn().exec(QStringLiteral("insert into JC_ENACTMENTSTATE (ID, EMPID, STATE, STATEDATE) values "
                               "(802, 501, 2, ?)"),
                {QDateTime(QDate(2024, 4, 2), QTime(10, 30))});
    events::TStateManage& w = windowOn(501);
    // Head lines, then 501's examination, then one block per state change. Unit 102 is shown as
    // 财务部 and person 503 as 王五, and row 802's empty fields are shown as (空).
    const QString expected = QStringLiteral(
        "人员状态履历共（有2条）\n"
        "机构:研发科 \n"
        "职员:张三\n"
        "职务:部门经理 \n"
        "\n"
        "人员试用考核信息\n"
        "考核是否通过：否 \n"
        "工作态度：认真 \n"
        "个人能力：较强 \n"
        "个人学识： \n"
        "个人品德： \n"
        "团队精神： \n"
        "总体印象： \n"
        "使用意见：延期转正 \n"
        "  ----------------  \n"
        "状态改变信息：\n"
        "人员状态：试用；\n"
        "状态日期：2024-01-02；\n"
        "批准机构：财务部；\n"
        "批准日期：2024-01-01；\n"
        "批准文件：F-1；\n"
        "责 任 人：王五；\n"
        "  ----------------  \n"
        "状态改变信息：\n"
        "人员状态：正式；\n"
        "状态日期：2024-04-02；\n"
        "批准机构：(空)；\n"
        "批准日期：(空)；\n"
        "批准文件：(空)；\n"
        "责 任 人：(空)；\n"
        "  ----------------  ");
    EXPECT_EQ(w.HistoryText(), expected);
}

TEST_P(StateMemo, APersonWithoutExaminationOrRowsGetsTheHeadLinesOnly) {
    // 502 has no examination and no state rows: only the head lines, a count of 0 and an empty 职务.
    events::TStateManage& w = windowOn(502);
    EXPECT_EQ(w.HistoryText(),
              QStringLiteral("人员状态履历共（有0条）\n机构:研发科 \n职员:李四\n职务: \n"));
}

VV_INSTANTIATE_BACKENDS(StateMemo);

}  // namespace
}  // namespace vv::test
