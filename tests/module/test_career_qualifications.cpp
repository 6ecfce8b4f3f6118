// Qualification certificates and probation examinations: rows stored with their key, person
// and creator, the grid's names, the person's main technical post, the engaging unit picker,
// the examination's required result, the quick search over probation persons and the
// examination the state change reads.

#include "test_career_fixture.h"

#include "career/Competencemana.h"
#include "career/InterfaceAdjust.h"
#include "career/Tryoutexam.h"
#include "events/Personstate.h"
#include "hostapp/Popedom.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace vv::test {
namespace {

using hostapp::ConvertCall;

// Adds only a grid lookup by caption to the career fixture, so the checks below do not depend on
// the order of the grid's columns.
class Qualifications : public CareerTest {
protected:
    // The grid's text in a column (by caption) of a row.
    static QString gridText(const career::TCompetenceMana& w, int row, const QString& caption) {
        // Columns are matched by their header caption, so a reordered column still passes while a
        // renamed caption fails.
        QAbstractItemModel* m = w.grid->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                return m->index(row, c).data().toString();
        }
        // An unknown caption records a non-fatal failure and returns an empty string, so the
        // caller's EXPECT fails too but the test goes on.
        ADD_FAILURE() << "no column " << caption.toStdString();
        return {};
    }
};

// For each hub command: it must be provided, open a window of the named class, carry the given
// caption and show a person header titled 员工信息.
TEST_P(Qualifications, CommandsOpenBothWindows) {
    struct Case {
        QAction* command;
        const char* cls;
        QString caption;
    } cases[] = {
        {hub().actCompetenc, "TCompetenceMana", QStringLiteral("资格证书管理")},
        {hub().actTryOut, "TTryOutExamFrm", QStringLiteral("试用考核管理")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // openByCommand has already recorded a failure when it yields nullptr; the ASSERT ends the
        // test before the pointer is used.
        const std::unique_ptr<career::TCareerManage> w = openByCommand(c.command, c.cls);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->header().title(), QStringLiteral("员工信息"));
    }
}

// Row 900 belongs to person 502, yet its REGISTUNIT appears among the recent values of a window on
// 501, so the recent values are read from the whole table rather than from the chosen person's
// rows.
TEST_P(Qualifications, ACertificateIsStoredWithoutChecksAndListedByName) {
    conn().exec(
        QStringLiteral("insert into JC_PROFESSIONCOMPETENCE (ID, EMPID, REGISTUNIT) "
                       "values (900, 502, '省建设厅')"));
    auto& w = openOn<career::TCompetenceMana>(501);
    EXPECT_EQ(w.CurrentPage(), 0);
    EXPECT_EQ(w.RecentValues(QStringLiteral("REGISTUNIT")),
              QStringList{QStringLiteral("省建设厅")});

    // The row is saved with only these fields set by the test; the person, creator and creation
    // date are left for the window to fill, as the checks after the save show.
    w.sbAddClick();
    Dataset& row = w.rows();
    row.field(QStringLiteral("AACOMPETENCENAME")).setValue(QStringLiteral("一级建造师"));
    // AJ 062 is the dictionary item the grid names 工程师 and CL 1 the one it names 已聘任, as the grid
    // checks below show.
    row.field(QStringLiteral("TECHNICNAME")).setValue(item("AJ", "062"));
    row.field(QStringLiteral("ENGAGEINFO")).setValue(item("CL", "1"));
    // 10101 is person 501's own unit, which the grid shows by its name 研发科.
    row.field(QStringLiteral("ENGAGEORG")).setValue(QStringLiteral("10101"));
    row.field(QStringLiteral("BEGINDATE")).setValue(day(2023, 5, 1));
    ASSERT_TRUE(w.sbSaveClick());

    // The ID is assigned during the save, so it is read back from the row only after sbSaveClick
    // succeeds.
    const int id = row.field(QStringLiteral("ID")).asInt();
    EXPECT_GT(id, 0);
    const QString table = QStringLiteral("JC_PROFESSIONCOMPETENCE");
    // EMPID comes from the chosen person, and CREATEUSER from the operator the fixture set on the
    // host.
    EXPECT_EQ(value(table, QStringLiteral("EMPID"), id).toInt(), 501);
    EXPECT_EQ(value(table, QStringLiteral("CREATEUSER"), id).toInt(), kOperator);
    EXPECT_FALSE(value(table, QStringLiteral("CREATEDATE"), id).isNull());
    EXPECT_EQ(value(table, QStringLiteral("AACOMPETENCENAME"), id).toString(),
              QStringLiteral("一级建造师"));
    // Qualification rows are information the host keeps per person.
    EXPECT_EQ(notices(), (QList<ConvertCall>{{true, 10, 501, id}}));

    // Only one row: the grid lists the chosen person's rows, so row 900 of person 502 is not among
    // them.
    ASSERT_EQ(w.grid->model()->rowCount(), 1);
    EXPECT_EQ(gridText(w, 0, QStringLiteral("人员姓名")), QStringLiteral("张三"));
    EXPECT_EQ(gridText(w, 0, QStringLiteral("专业技术名称")), QStringLiteral("工程师"));
    EXPECT_EQ(gridText(w, 0, QStringLiteral("专业技术职务聘任单位")), QStringLiteral("研发科"));
    EXPECT_EQ(gridText(w, 0, QStringLiteral("专业技术职务聘任情况")), QStringLiteral("已聘任"));
    // Dates are shown as year-month-day with no time part.
    EXPECT_EQ(gridText(w, 0, QStringLiteral("聘任开始时间")), QStringLiteral("2023-05-01"));
    EXPECT_EQ(gridText(w, 0, QStringLiteral("执业资格名称")), QStringLiteral("一级建造师"));

    // The delete removes the current row and sends a notice with false, the same kind 10, the
    // person and the row's ID.
    w.sbDeleteClick();
    EXPECT_EQ(rowCount(table, 501), 0);
    EXPECT_EQ(notices().last(), (ConvertCall{false, 10, 501, id}));
}

// Tests sbUpdateEmployeeClick, which copies the current certificate's values onto person 501 in
// jc_employee.
TEST_P(Qualifications, TheTechnicalQualificationBecomesThePersonsMainPost) {
    const QVariant engineer = item("AJ", "062");
    const QVariant senior = item("AJ", "061");
    const QVariant exam = item("BY", "2");
    const QVariant review = item("BY", "1");
    // In each case person 501 is reset, a certificate is added and saved, the question is answered
    // if one is expected, and then the three person columns are compared with the case's last
    // three values.
    struct Case {
        const char* name;
        QVariant technic, approach;
        QDateTime begin;
        std::optional<bool> answer;  // nothing: not asked
        QVariant title, auditType;   // the person's values afterwards
        QDateTime retain;
    } cases[] = {
        {"no technical qualification",
         {},
         exam,
         day(2024, 1, 1),
         std::nullopt,
         {},
         review,
         day(2010, 1, 1)},
        {"answered no", engineer, exam, day(2024, 1, 1), false, {}, review, day(2010, 1, 1)},
        {"no way obtained, no start", engineer, {}, {}, true, engineer, review, day(2010, 1, 1)},
        {"everything", senior, exam, day(2024, 1, 1), true, senior, exam, day(2024, 1, 1)},
    };
    // One window serves every case. Each sbAddClick starts a new row, so the certificate just
    // saved is current when the update runs.
    auto& w = openOn<career::TCompetenceMana>(501);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset is needed because an earlier case may have changed all three columns. For
        // example, after "everything" the person holds senior, exam and 2024-01-01.
        conn().exec(QStringLiteral("update jc_employee set TECHNICTITLE = null, AUDITTYPE = ?, "
                                   "RETAINTIME = ? where EMPID = 501"),
                    {review, day(2010, 1, 1)});
        w.sbAddClick();
        Dataset& row = w.rows();
        row.field(QStringLiteral("TECHNICNAME")).setValue(c.technic);
        row.field(QStringLiteral("FETCHAPPROACH")).setValue(c.approach);
        if (c.begin.isValid())
            row.field(QStringLiteral("BEGINDATE")).setValue(c.begin);
        ASSERT_TRUE(w.sbSaveClick());
        // The question is expected only in the cases that give an answer. With no technical name,
        // none is registered, and the person's values stay as they were reset.
        if (c.answer)
            host().dialogs().expectYesNo(*c.answer, QStringLiteral("作为主技术职务信息吗"));
        // Traced through the cases: answering no changes nothing. With no way obtained and no
        // start date, only TECHNICTITLE becomes engineer, while AUDITTYPE and RETAINTIME keep
        // review and 2010-01-01. With everything set, all three are taken from the row.
        w.sbUpdateEmployeeClick();
        // toInt turns a null column and an empty QVariant both into 0, so "no title" compares
        // equal either way.
        EXPECT_EQ(employee(QStringLiteral("TECHNICTITLE"), 501).toInt(), c.title.toInt());
        EXPECT_EQ(employee(QStringLiteral("AUDITTYPE"), 501).toInt(), c.auditType.toInt());
        EXPECT_EQ(employee(QStringLiteral("RETAINTIME"), 501).toDateTime(), c.retain);
    }
}

TEST_P(Qualifications, TheEngagingUnitNeedsAPerson) {
    auto& none = open<career::TCompetenceMana>();
    // Before any person is chosen, the unit picker only shows this message and opens no row.
    host().dialogs().expectMessage(QStringLiteral("请先选择人员以后，在选择批准机构"));
    none.edEngageOrgButtonClick(0);
    EXPECT_FALSE(none.rows().isOpen());

    auto& w = openOn<career::TCompetenceMana>(501);
    // With a person chosen, the picked unit's key is stored in ENGAGEORG, and the editor shows the
    // unit's name instead.
    host().dialogs().expectPick(QStringLiteral("10101"), QStringLiteral("选择机构"));
    w.edEngageOrgButtonClick(0);
    EXPECT_EQ(w.rows().field(QStringLiteral("ENGAGEORG")).asString(), QStringLiteral("10101"));
    EXPECT_EQ(w.edEngageOrg->text(), QStringLiteral("研发科"));
}

TEST_P(Qualifications, TheExaminationNeedsItsResultAndIsWhatTheStateChangeReads) {
    // State 1 is the state the examination window's search accepts, as the search test below
    // shows; it also puts 501 in a state the later change to 2 can leave.
    conn().exec(QStringLiteral("update jc_employee set STATE = 1 where EMPID = 501"));
    auto& w = open<career::TTryOutExamFrm>();
    // No add button is shown: a new examination row is started by typing in a section, as the
    // lines below show.
    EXPECT_FALSE(w.sbAdd->isVisible());
    // The seven section captions must appear in this exact order.
    EXPECT_EQ(w.sections().Captions(),
              (QStringList{QStringLiteral("个人能力"), QStringLiteral("总体印象"),
                           QStringLiteral("个人品德"), QStringLiteral("团队精神"),
                           QStringLiteral("使用意见"), QStringLiteral("个人学识"),
                           QStringLiteral("工作态度")}));
    host().dialogs().expectPick(QStringLiteral("501"));
    w.edNameButtonClick(0);
    ASSERT_EQ(w.header().empId(), 501);

    // Typing starts the person's examination; without a result it is not stored.
    w.meWordManner->setPlainText(QStringLiteral("认真负责"));
    // Setting a memo's text alone puts the dataset into insert, with no add click.
    ASSERT_EQ(w.rows().state(), DatasetState::Insert);
    host().dialogs().expectMessage(QStringLiteral("请先填写考核是否通过,然后再保存!"));
    // The save is refused with the message, the row stays in insert, and nothing reaches
    // JC_EXAMMANAGE.
    EXPECT_FALSE(w.sbSaveClick());
    EXPECT_EQ(w.rows().state(), DatasetState::Insert);
    EXPECT_EQ(rowCount(QStringLiteral("JC_EXAMMANAGE"), 501), 0);

    const int no = w.cbIsPassed->findText(QStringLiteral("否"));
    ASSERT_GE(no, 0);
    w.cbIsPassed->setCurrentIndex(no);
    // QComboBox::setCurrentIndex does not emit activated, which Qt sends only for a user's choice,
    // so the test emits it by hand.
    emit w.cbIsPassed->activated(no);  // as the user chooses it
    w.meUseIdeas->setPlainText(QStringLiteral("延期转正"));
    ASSERT_TRUE(w.sbSaveClick());
    const int id = w.rows().field(QStringLiteral("ID")).asInt();
    EXPECT_EQ(value(QStringLiteral("JC_EXAMMANAGE"), QStringLiteral("EMPID"), id).toInt(), 501);
    // ISPASSED holds the chosen text 否 itself, not the index in the combo box.
    EXPECT_EQ(value(QStringLiteral("JC_EXAMMANAGE"), QStringLiteral("ISPASSED"), id).toString(),
              QStringLiteral("否"));
    EXPECT_EQ(value(QStringLiteral("JC_EXAMMANAGE"), QStringLiteral("CREATEUSER"), id).toInt(),
              kOperator);
    // Unlike certificate rows, a saved examination sends no notice to the host.
    EXPECT_TRUE(notices().isEmpty());

    // The state change asks about the failed examination before it saves.
    auto& state = open<events::TStateManage>();
    host().dialogs().expectPick(QStringLiteral("501"), QStringLiteral("选择人员"));
    state.edNameButtonClick(1);
    state.sbAddClick();
    // Moves person 501 from state 1 to state 2 while his only examination is recorded as not
    // passed.
    state.aqState().field(QStringLiteral("STATE")).setValue(2);
    state.aqState().field(QStringLiteral("STATEDATE")).setValue(day(2024, 3, 1));
    // Answering no to the question about the failed examination stops the save: the state row
    // stays in insert and JC_ENACTMENTSTATE gets no row.
    host().dialogs().expectYesNo(false, QStringLiteral("试用考核没有通过"));
    state.sbSaveClick();
    EXPECT_EQ(state.aqState().state(), DatasetState::Insert);
    EXPECT_EQ(rowCount(QStringLiteral("JC_ENACTMENTSTATE"), 501), 0);
}

TEST_P(Qualifications, TheExaminationSearchListsProbationPersonsOfTheOperatorsUnits) {
    conn().exec(
        QStringLiteral("update jc_employee set STATE = 1, EMPLOYEECARD = 'A01' "
                       "where EMPID = 501"));
    // 503 is in state 1 but in unit 10201, and 504 is in unit 10101 but in state 2; each is meant
    // to be left out for one reason.
    conn().exec(
        QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, STATE, "
                       "CREATEUSER) values (503, '王五', '10201', 1, 0), "
                       "(504, '赵六', '10101', 2, 0)"));
    // The operator's rights for the examination window cover unit 101 only. The single candidate
    // below shows that 10101 falls under it and 10201 does not.
    hostapp::setOperatorUnits(conn(), kOperator, career::TTryOutExamFrm::kRightsKey,
                              {QStringLiteral("101")});
    auto& w = open<career::TTryOutExamFrm>();
    // A pick of nothing cancels the choice; the test reads only the candidates that were offered.
    host().dialogs().expectPick(std::nullopt);
    w.edNameButtonClick(1);
    const QList<host::PickItem> listed = host().dialogs().last().candidates;
    // Only 501 is listed. 502 has no unit and is in state 2, 503 is outside the operator's units,
    // and 504 is not in state 1.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].key, QStringLiteral("501"));
    // A cancelled pick leaves the person header closed.
    EXPECT_FALSE(w.header().isOpen());
}

// Runs every Qualifications test through the backend instantiation macro that TEST_P requires.
VV_INSTANTIATE_BACKENDS(Qualifications);

}  // namespace
}  // namespace vv::test
