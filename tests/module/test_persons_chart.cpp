// The histogram window: persons counted per value of a column, restricted to the operator's
// units, null values under "未指定", the fixed-chart commands, the picture saved.

#include "test_hub_fixture.h"

#include "reports/charts/PersonsChartRules.h"
#include "reports/charts/TPersonsChar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>

namespace vv::test {
namespace {

using reports::ChartBar;
using reports::ChartSort;
using reports::CountChartGroups;

// Null and blank texts both fall under 未指定, so the six texts give four bars: 男 2, 未指定 2, 女 1 and
// the unit 1. A text that already ends in a bracketed part is used as the whole label, with no
// count appended. Unsorted bars keep the order in which each text first appears. Both sorts keep
// that order among equal counts, so ascending gives 女, the unit, 男, 未指定.
TEST(PersonsChartRules, CountsPerTextWithUnspecifiedAndOneCountPerLabel) {
    const QStringList texts = {QStringLiteral("男"),           QString(),
                               QStringLiteral("女"),           QStringLiteral("男"),
                               QStringLiteral("研发科(北京)"), QStringLiteral("  ")};
    struct Case {
        ChartSort sort;
        QList<ChartBar> expected;
    };
    const ChartBar man{QStringLiteral("男(2人)"), 2}, none{QStringLiteral("未指定(2人)"), 2},
        woman{QStringLiteral("女(1人)"), 1}, unit{QStringLiteral("研发科(北京)"), 1};
    const Case cases[] = {
        {ChartSort::None, {man, none, woman, unit}},
        {ChartSort::Ascending, {woman, unit, man, none}},
        {ChartSort::Descending, {man, none, woman, unit}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountChartGroups(texts, c.sort), c.expected) << int(c.sort);
    // A table-qualified gender column is accepted as a group field; the name and birthday columns
    // are refused.
    EXPECT_TRUE(reports::IsChartGroupField(QStringLiteral("JC_EMPLOYEE.GENDER")));
    EXPECT_FALSE(reports::IsChartGroupField(QStringLiteral("name")));
    EXPECT_FALSE(reports::IsChartGroupField(QStringLiteral("BIRTHDAY")));
}

class PersonsChartTest : public HubTest {
protected:
    // The six persons cover each case the unit filter must decide: units 101 and 10101 in the
    // operator's reach, 102 outside it, and two persons without a unit, one of them created by
    // operator 5. Operator 5 then gets unit 101 for the chart's right. The hub is built only after
    // the rows and the right exist.
    void SetUp() override {
        HubTest::SetUp();
        const struct {
            int id;
            const char* unit;
            const char* gender;
            int creator;
        } persons[] = {
            {1, "101", "男", 0},      {2, "10101", "女", 0},
            {3, "101", "男", 0},      {4, "102", "男", 0},  // a unit the operator may not see
            {5, nullptr, nullptr, 5},                       // no unit, created by the operator
            {6, nullptr, "女", 0},                          // no unit, created by someone else
        };
        for (const auto& p : persons) {
            // Gender is set by a separate update, so person 5 keeps a null gender and lands in
            // 未指定.
            addPerson(p.id, p.unit ? QVariant(QString::fromLatin1(p.unit)) : noText(), p.creator);
            if (p.gender)
                conn().exec(QStringLiteral("update jc_employee set GENDER = ? where EMPID = ?"),
                            {QString::fromUtf8(p.gender), p.id});
        }
        host().setOperator({QStringLiteral("张科长"), 5, false});
        conn().exec(
            QStringLiteral("insert into HOST_OPERATORUNIT (OPERATORID, RIGHTKEY, "
                           "UNITCODE) values (5, 'MMVAVAVARORIRACTSTAT', '101')"));
        makeHub();
    }
    // Returns the labels in the window's own bar order, so callers can check the first or last
    // label before sorting.
    static QStringList labels(const reports::TPersonsChar& w) {
        QStringList out;
        for (const ChartBar& b : w.bars())
            out << b.label;
        return out;
    }
};

TEST_P(PersonsChartTest, CountsOnlyTheOperatorsPersonsWithNullsUnspecified) {
    auto* w = hub::TPersonMDIChildTemplate::Create<reports::TPersonsChar>(&hub());
    w->OKExecute();
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    w->SetGroupField(QStringLiteral("GENDER"));
    // Persons 1, 2, 3 (units 101 and below) and 5 (no unit, his own); not 4 nor 6. Ascending
    // by the count (ties in the order the rows came).
    QStringList shown = labels(*w);
    // This is checked before sorting: in ascending order the largest group, 男 with persons 1 and
    // 3, must come last.
    EXPECT_EQ(shown.last(), QStringLiteral("男(2人)"));
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("女(1人)"), QStringLiteral("未指定(1人)"),
                                  QStringLiteral("男(2人)")}));
    EXPECT_EQ(w->chartTitle(), QStringLiteral("性别信息分布图"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("性别信息分布图"));

    // Units by name; descending puts the largest first.
    w->RadioGroup1->button(2)->click();
    // Persons 1 and 3 share unit 101 and make the bar of two. Person 2 in 10101 gets a bar of its
    // own rather than being folded into 101, and person 5 goes to 未指定.
    w->SetGroupField(QStringLiteral("ORGANIZATION"));
    shown = labels(*w);
    EXPECT_EQ(shown.first(), QStringLiteral("技术部(2人)"));
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("技术部(2人)"), QStringLiteral("未指定(1人)"),
                                  QStringLiteral("研发科(1人)")}));
    // Each chart type draws the same counts.
    for (int type = 0; type < 5; ++type) {
        // Switching the chart type redraws from the same bars, so each of the five types still has
        // three groups and one series.
        w->RzRadioGroup1->button(type)->click();
        EXPECT_EQ(w->bars().size(), 3) << type;
        EXPECT_EQ(w->chartView()->chart()->series().size(), 1) << type;
    }
    // Excluded columns are never offered.
    EXPECT_EQ(
        w->groupSelector()->findData(QStringLiteral("NAME"), Qt::UserRole, Qt::MatchFixedString),
        -1);
    // Asking for such a column directly throws std::invalid_argument instead of drawing it.
    EXPECT_THROW(w->SetGroupField(QStringLiteral("NAME")), std::invalid_argument);

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    // The save dialog must appear with this title and answers with the temporary path. The check
    // below only needs the written file to load as an image.
    host().dialogs().expectSaveFile(png, QStringLiteral("保存图片"));
    w->SaveChartPicture();
    EXPECT_FALSE(QImage(png).isNull());
    delete w;
}

TEST_P(PersonsChartTest, FixedChartCommandsOpenAWindowEachWithTheirColumn) {
    ASSERT_TRUE(hub().isCommandProvided(hub().actStat));
    ASSERT_TRUE(hub().isCommandProvided(hub().actGender));
    // Finds chart windows by scanning the top-level widgets, since triggering an action gives
    // nothing back.
    const auto charts = [] {
        QList<reports::TPersonsChar*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<reports::TPersonsChar*>(w))
                out << c;
        return out;
    };
    hub().actGender->trigger();
    hub().actGender->trigger();
    const QList<reports::TPersonsChar*> opened = charts();
    ASSERT_EQ(opened.size(), 2) << "each command makes a new window";
    for (reports::TPersonsChar* w : opened) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("人员性别分布统计图"));
        // A fixed-column chart hides its column selector. The operator's persons 1, 2, 3 and 5
        // still give three gender groups.
        EXPECT_TRUE(w->groupSelector()->isHidden());
        EXPECT_EQ(labels(*w).size(), 3);
        delete w;
    }
}

// Instantiates the parameterised tests of the fixture; without it the TEST_P cases above would not
// run.
VV_INSTANTIATE_BACKENDS(PersonsChartTest);

}  // namespace
}  // namespace vv::test
