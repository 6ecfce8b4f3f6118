// The batch wizard: choosing persons within the operator's units (tree, file, filter), the
// steps, batch probation to regular, the batch job change against the job window's own
// path, and a run that stops at a failing person.

#include "test_hub_fixture.h"

#include "common/PendingNotifications.h"
#include "dataset/Dataset.h"
#include "events/Batchprocessjobandorg.h"
#include "events/Jobmanage.h"
#include "events/Statetrytonormalfrm.h"
#include "host/UnitInstitution.h"
#include "hostapp/HostApp.h"
#include "hostapp/Popedom.h"
#include "util/DateSerial.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <memory>

namespace vv::test {
namespace {

using hostapp::ConvertCall;

// Returns midnight of the given day, the form used for every date setting in these tests.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// The hub's test organisation; the operator 7 ("王制表") works on 公司 (1) and what is below.
//   On probation: 701 甲 研发科/软件工程师 E701 (examination "否"), 702 乙 财务部/会计 E702,
//                 703 丙 研发科 without post E703 (examination "是"), 704 丁 分公司 (not his).
//   Regular with unit and post: 705 戊 研发科/软件工程师.
//   For the job change: 711 子 new (state 0) 研发科/软件工程师 category 2, 712 丑 regular in
//   财务部 without post, 713 寅 without unit created by him, 714 卯 without unit created by
//   another operator, 715 辰 new in 分公司.
class BatchTest : public HubTest {
protected:
    // Used as the HOST_OPERATOR id, as the CREATEUSER of person 713, and as the CREATEUSER
    // expected in written rows.
    static constexpr int kOperator = 7;

    // Inserts the persons, the examination results and the operator, then grants both windows'
    // rights keys limited to unit "1", sets the host operator, and only then makes the hub.
    void SetUp() override {
        HubTest::SetUp();
        // A null unit, job or card pointer is stored through noText() instead of a string, so
        // those persons lack that value.
        struct P {
            int id;
            const char* name;
            int state;
            const char* unit;
            const char* job;
            const char* card;
            int createUser;
        } persons[] = {
            {701, "甲", 1, "10101", "1010101", "E701", 0},
            {702, "乙", 1, "102", "10201", "E702", 0},
            {703, "丙", 1, "10101", nullptr, "E703", 0},
            {704, "丁", 1, "2", nullptr, "E704", 0},
            {705, "戊", 2, "10101", "1010101", "E705", 0},
            {711, "子", 0, "10101", "1010101", "E711", 0},
            {712, "丑", 2, "102", nullptr, nullptr, 0},
            {713, "寅", 2, nullptr, nullptr, nullptr, kOperator},
            {714, "卯", 2, nullptr, nullptr, nullptr, 0},
            {715, "辰", 0, "2", nullptr, nullptr, 0},
        };
        auto text = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : noText(); };
        for (const P& p : persons)
            conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, STATE, ORGANIZATION, "
                                       "JOBID, EMPLOYEECARD, CREATEUSER) values (?, ?, ?, ?, ?, "
                                       "?, ?)"),
                        {p.id, QString::fromUtf8(p.name), p.state, text(p.unit), text(p.job),
                         text(p.card), p.createUser});
        // Only 711 gets a job correspondence and parameter; the job change test checks these
        // columns before and after.
        conn().exec(QStringLiteral(
            "update jc_employee set JOBCORRESPONDID = 2, JOBPARAMETER = 1.5 where EMPID = 711"));
        // 701 has a failed examination and 703 a passed one; 702 has no examination row at all.
        conn().exec(
            QStringLiteral("insert into JC_EXAMMANAGE (ID, EMPID, ISPASSED) values "
                           "(1, 701, '否'), (2, 703, '是')"));
        conn().exec(QStringLiteral("insert into HOST_OPERATOR (ID, LOGINNAME, DISPLAYNAME) values "
                                   "(?, ?, ?)"),
                    {kOperator, QStringLiteral("zhibiao"), QStringLiteral("王制表")});
        // Both rights keys get the same grant and the same unit list, so both windows see the same
        // units.
        for (const QString& key :
             {events::TStateTryToNormal::kRightsKey, events::TBatchProcessJobFrm::kRightsKey}) {
            hostapp::grantRight(conn(), kOperator, key, QString());
            hostapp::setOperatorUnits(conn(), kOperator, key, {QStringLiteral("1")});
        }
        host().setOperator({QStringLiteral("王制表"), kOperator, false});
        makeHub();
    }

    // Sorts the ids so that comparisons do not depend on the order in which candidates are listed.
    static QList<int> ids(const QList<events::BatchPerson>& persons) {
        QList<int> out;
        for (const events::BatchPerson& p : persons)
            out << p.empId;
        std::sort(out.begin(), out.end());
        return out;
    }
    // Finds the person's node by the id text and reads column 2, which holds "√" when the person
    // is chosen and is empty otherwise.
    static QString treeMark(events::TNormalMulti& w, int empId) {
        const QModelIndex node = hubUnits(w).FindNodeInTree(w.tvPersons, QString::number(empId));
        return node.siblingAtColumn(2).data().toString();
    }
    // The window argument is ignored; the units always come from the hub's VavavaRoriDM.
    static host::TUnitInstitution& hubUnits(events::TNormalMulti&) {
        return hub::VavavaRoriDM->Units();
    }

    // Sets all five settings. Unit "101" shows as 技术部 and person 705 as 戊 in the summary.
    void fillStateSettings(events::TStateTryToNormal& w) {
        Dataset& s = w.aqSettings();
        s.field(QStringLiteral("AUDITORGANIZATION")).setValue(QStringLiteral("101"));
        s.field(QStringLiteral("STATEDATE")).setValue(day(2024, 9, 1));
        s.field(QStringLiteral("AUDITPERSON")).setValue(705);
        s.field(QStringLiteral("AUDITDATE")).setValue(day(2024, 8, 25));
        s.field(QStringLiteral("AUDITFILENO")).setValue(QStringLiteral("人〔2024〕9号"));
    }
    // Counts every row of JC_ENACTMENTSTATE, whoever it belongs to.
    int stateRows() {
        return conn().scalar(QStringLiteral("select count(*) from JC_ENACTMENTSTATE")).toInt();
    }
    int state(int empId) {
        return conn()
            .scalar(QStringLiteral("select STATE from jc_employee where EMPID = ?"), {empId})
            .toInt();
    }
    // Each line is "type empid content", ordered by EMPID so that expectations can list persons in
    // id order.
    QStringList hostMessages() {
        QStringList out;
        QSqlQuery q = conn().select(
            QStringLiteral("select MSGTYPE, EMPID, CONTENT from HOST_MESSAGE order by EMPID"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
};

// The hub must offer both batch commands.
TEST_P(BatchTest, TheCommandsAreProvided) {
    EXPECT_TRUE(hub().isCommandProvided(hub().actBatchTryToNormal));
    EXPECT_TRUE(hub().isCommandProvided(hub().actBatchJobChange));
}

// 704 is left out because unit "2" is not under unit 1. 705 is left out because he is already
// regular, though his unit is the operator's.
TEST_P(BatchTest, OnlyPersonsOfTheOperatorsUnitsCanBeChosenWhicheverWayAndEachOnce) {
    events::TStateTryToNormal w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("人员批量试用转正"));
    EXPECT_EQ(w.OperatorName(), QStringLiteral("王制表"));
    EXPECT_EQ(ids(w.selection().Candidates()), (QList<int>{701, 702, 703}));
    EXPECT_FALSE(hubUnits(w).FindNodeInTree(w.tvPersons, QStringLiteral("704")).isValid());

    // A selection file naming a person outside his units, one twice and one unknown.
    QTemporaryDir dir;
    // The file has CRLF lines naming 704 (outside his units), 701, the unknown 9999 and 701 again.
    // Only the first 701 is taken, so LoadSelection returns 1.
    const QString file = dir.filePath(QStringLiteral("list.PSF"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("704\r\n701\r\n9999\r\n701\r\n");
    }
    EXPECT_EQ(w.LoadSelection(file), 1);
    EXPECT_EQ(w.selection().Chosen(), QList<int>{701});
    EXPECT_EQ(treeMark(w, 701), QStringLiteral("√"));

    // The bulk filter finds 702 and 704; only 702 is his. 701 is not chosen twice.
    const QString searchSql = QStringLiteral(
        "Select jc_employee.EMPID From jc_employee, jc_personstate WHERE "
        "jc_personstate.statevalue=jc_employee.state and jc_employee.EMPLOYEECARD in "
        "(:c1, :c2, :c3) ORDER BY jc_employee.EMPID");
    // The filter's named binds match cards E702, E704 and E701. 701 is already chosen and 704 is
    // not his, so only 702 is added.
    EXPECT_EQ(w.ApplyFilter(searchSql, {{QStringLiteral("c1"), QStringLiteral("E702")},
                                        {QStringLiteral("c2"), QStringLiteral("E704")},
                                        {QStringLiteral("c3"), QStringLiteral("E701")}}),
              1);
    // 702 and 701 are already chosen and 705 is no candidate, so nothing changes.
    w.AddPersons({702, 701, 705});
    EXPECT_EQ(w.selection().Chosen(), (QList<int>{701, 702}));
    // The caption carries the number of chosen persons.
    EXPECT_EQ(w.CaptionText(), QStringLiteral("人员批量试用转正(2人)"));
    EXPECT_EQ(w.grdSelected->rowCount(), 2);

    const QString saved = dir.filePath(QStringLiteral("saved.PSF"));
    // The saved file lists the chosen ids in their order, each ending in CRLF, the same form
    // LoadSelection reads.
    ASSERT_TRUE(w.SaveSelection(saved));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("701\r\n702\r\n"));

    // Row 0 of the grid is 701; removing it also clears his tree mark.
    w.RemoveRows({0});
    EXPECT_EQ(w.selection().Chosen(), QList<int>{702});
    EXPECT_EQ(treeMark(w, 701), QString());
    // 701 is appended after 702, and 702 is not added again, so the count is 1.
    EXPECT_EQ(w.LoadSelection(saved), 1);  // back, after 702
    EXPECT_EQ(w.selection().Chosen(), (QList<int>{702, 701}));

    // The job change offers new persons and those lacking a unit or post (703 has no post)
    // that are his: not 704 and 715 of 分公司, nor 714 whom another operator created.
    events::TBatchProcessJobFrm job;
    // 711 is new and 712 lacks a post. 713 lacks a unit but the operator created him. 703 is on
    // probation without a post.
    EXPECT_EQ(ids(job.selection().Candidates()), (QList<int>{703, 711, 712, 713}));
}

// At step 1, Next stays disabled until someone is chosen, and Prior is disabled throughout.
TEST_P(BatchTest, StepsAndTheirButtons) {
    events::TStateTryToNormal w;
    EXPECT_EQ(w.Step(), 1);
    EXPECT_FALSE(w.btnNext->isEnabled());
    EXPECT_FALSE(w.btnPrior->isEnabled());
    w.AddPersons({702});
    EXPECT_TRUE(w.btnNext->isEnabled());
    w.btnNextClick();
    EXPECT_EQ(w.Step(), 2);
    EXPECT_EQ(w.HintText(), QStringLiteral("请设置转正相关信息"));
    Dataset& s = w.aqSettings();
    const char* required[] = {"AUDITORGANIZATION", "STATEDATE", "AUDITPERSON", "AUDITDATE"};
    fillStateSettings(w);
    // Each required field is cleared in turn and restored, and Next must follow its presence every
    // time.
    s.field(QStringLiteral("AUDITFILENO")).clear();  // the document number may stay empty
    EXPECT_TRUE(w.btnNext->isEnabled());
    for (const char* field : required) {
        SCOPED_TRACE(field);
        const QVariant kept = s.field(QString::fromLatin1(field)).value();
        s.field(QString::fromLatin1(field)).clear();
        EXPECT_FALSE(w.btnNext->isEnabled());
        s.field(QString::fromLatin1(field)).setValue(kept);
        EXPECT_TRUE(w.btnNext->isEnabled());
    }
    w.btnNextClick();
    // At step 3 Next becomes the execute button.
    EXPECT_EQ(w.btnNext->text(), QStringLiteral("执行(&E)"));
    EXPECT_TRUE(w.SummaryText().contains(QStringLiteral("        财务部：乙")));
    // Going back to step 2 and forward again must rebuild the summary so that it includes 703, who
    // was added in between.
    w.btnPriorClick();
    w.AddPersons({703});  // not on this page, but the list may change meanwhile
    w.btnNextClick();     // coming from step 2 again rebuilds the summary
    EXPECT_TRUE(w.SummaryText().contains(QStringLiteral("        研发科：丙")));
    // Asking for a page beyond 4 throws, and the message must equal kInvalidStep.
    try {
        w.PageChanging(4);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), events::TNormalMulti::kInvalidStep);
    }
}

// The summary has a header, the operator and time, the five settings, then one line per person.
// 701 is marked with the failed-examination prefix.
TEST_P(BatchTest, ProbationToRegularWritesOneRowAndMessagePerPerson) {
    events::TStateTryToNormal w;
    w.AddPersons({701, 702, 703});
    w.btnNextClick();
    fillStateSettings(w);
    w.btnNextClick();
    const QStringList summary = w.SummaryText().split(QLatin1Char('\n'));
    EXPECT_EQ(summary.mid(0, 3), (QStringList{QStringLiteral("请确认以下信息："), QString(),
                                              QStringLiteral("    人员批量试用转正(3人)")}));
    EXPECT_TRUE(summary.at(3).startsWith(QStringLiteral("        操 作 员：王制表\t时    间：")));
    EXPECT_EQ(summary.mid(4), (QStringList{QStringLiteral("        审核机构：技术部"),
                                           QStringLiteral("        责 任 人：戊"),
                                           QStringLiteral("        转正日期：2024-09-01"),
                                           QStringLiteral("        批准日期：2024-08-25"),
                                           QStringLiteral("        文件编号：人〔2024〕9号"),
                                           QString(), QStringLiteral("    以下人员将转正："),
                                           QStringLiteral("        *（考核未通过）研发科：甲"),
                                           QStringLiteral("        财务部：乙"),
                                           QStringLiteral("        研发科：丙")}));

    // The failed examination is asked about, for that person only.
    host().dialogs().expectYesNo(true, QStringLiteral("该人员的试用考核没有通过"));
    // The call log is cleared so that only the calls made by the run are compared.
    host().app().clearConvertCalls();
    w.btnNextClick();
    // After the run the wizard is at step 4, Next finishes, and Cancel can no longer be used.
    EXPECT_EQ(w.Step(), 4);
    EXPECT_EQ(w.btnNext->text(), QStringLiteral("结束(&F)"));
    EXPECT_FALSE(w.btnCancel->isEnabled());
    EXPECT_EQ(w.DonePersons(), (QList<int>{701, 702, 703}));

    QSqlQuery q = conn().select(
        QStringLiteral("select EMPID, STATE, STATEDATE, AUDITORGANIZATION, AUDITPERSON, "
                       "AUDITDATE, AUDITFILENO, CREATEUSER from JC_ENACTMENTSTATE order by EMPID"));
    QList<int> rows;
    while (q.next()) {
        rows << q.value(0).toInt();
        EXPECT_EQ(q.value(1).toInt(), 2);
        EXPECT_EQ(DateSerial::parseDbValue(q.value(2)).date(), QDate(2024, 9, 1));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("101"));
        EXPECT_EQ(q.value(4).toInt(), 705);
        EXPECT_EQ(DateSerial::parseDbValue(q.value(5)).date(), QDate(2024, 8, 25));
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("人〔2024〕9号"));
        EXPECT_EQ(q.value(7).toInt(), kOperator);
    }
    EXPECT_EQ(rows, (QList<int>{701, 702, 703}));
    for (int id : {701, 702, 703})
        EXPECT_EQ(state(id), 2) << id;
    // One convert call per person, in the order processed.
    EXPECT_EQ(host().app().convertCalls(),
              (QList<ConvertCall>{{true, 0, 701, -1}, {true, 0, 702, -1}, {true, 0, 703, -1}}));
    // Message type 7302 holds the name, unit, post (dropped for 703, who has none), card, and ends
    // with "转正；".
    EXPECT_EQ(
        hostMessages(),
        (QStringList{QStringLiteral("7302 701 甲\r研发科\r软件工程师\r人员编号：E701\r\r转正；"),
                     QStringLiteral("7302 702 乙\r财务部\r会计\r人员编号：E702\r\r转正；"),
                     QStringLiteral("7302 703 丙\r研发科\r人员编号：E703\r\r转正；")}));
    EXPECT_EQ(w.pending().count(), 0);
    // Finish closes the dialog as accepted.
    w.btnNextClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Declining the question for 701 skips only him: he keeps state 1, 702 is still done, and one
// state row is written.
TEST_P(BatchTest, DecliningTheExaminationQuestionLeavesOnlyThatPersonOut) {
    events::TStateTryToNormal w;
    w.AddPersons({701, 702});
    w.btnNextClick();
    fillStateSettings(w);
    w.btnNextClick();
    host().dialogs().expectYesNo(false, QStringLiteral("该人员的试用考核没有通过"));
    w.btnNextClick();
    EXPECT_EQ(state(701), 1);
    EXPECT_EQ(state(702), 2);
    EXPECT_EQ(stateRows(), 1);
    EXPECT_EQ(w.DonePersons(), QList<int>{702});
    EXPECT_TRUE(w.ResultText().contains(QStringLiteral("研发科：甲  未处理（已取消）")));
}

// Each backend gets a trigger that aborts any update of 702. PostgreSQL needs a trigger function,
// while SQLite uses raise(abort) inline.
TEST_P(BatchTest, AFailingPersonStopsTheRunAndThoseDoneStayWhole) {
    if (GetParam() == Backend::Sqlite) {
        conn().exec(
            QStringLiteral("create trigger no_702 before update on jc_employee when "
                           "old.EMPID = 702 begin select raise(abort, 'refused'); end"));
    } else {
        conn().exec(QStringLiteral(
            "create function no_702() returns trigger as $$ begin if old.EMPID = 702 then "
            "raise exception 'refused'; end if; return new; end $$ language plpgsql"));
        conn().exec(
            QStringLiteral("create trigger no_702 before update on jc_employee for each "
                           "row execute function no_702()"));
    }
    events::TStateTryToNormal w;
    w.AddPersons({701, 702, 703});
    w.btnNextClick();
    fillStateSettings(w);
    w.btnNextClick();
    // Yes answers 701's examination question; the error that follows must name 乙 and his unit.
    host().dialogs().expectYesNo(true);
    host().dialogs().expectError(QStringLiteral("“乙”（财务部）的变动没有保存"));
    w.btnNextClick();
    EXPECT_TRUE(host().dialogs().last().text.contains(QStringLiteral("refused")));

    // Processing stops at 702. 701 stays done, 702 is reported as failed, and 703 is never
    // touched.
    EXPECT_EQ(w.DonePersons(), QList<int>{701});
    EXPECT_EQ(w.FailedPerson(), 702);
    EXPECT_EQ(state(701), 2);
    EXPECT_EQ(state(702), 1);
    EXPECT_EQ(state(703), 1);
    EXPECT_EQ(stateRows(), 1);            // 702's row went with his failed update
    EXPECT_EQ(hostMessages().size(), 1);  // the one done is announced
    // The result lists each person with done, failed, or not processed.
    EXPECT_EQ(
        w.ResultText().split(QLatin1Char('\n')),
        (QStringList{QStringLiteral("处理结果："), QStringLiteral("        研发科：甲  已完成"),
                     QStringLiteral("        财务部：乙  出错，未处理"),
                     QStringLiteral("        研发科：丙  未处理")}));
}

// The job window's own path and the batch on the same persons write the same.
TEST_P(BatchTest, TheBatchJobChangeWritesWhatTheJobWindowWrites) {
    // 711 is new, 712 lacks a post, 713 lacks a unit; all three are changed by both paths and the
    // outcomes compared.
    const QList<int> persons{711, 712, 713};
    const QString rowColumns = QStringLiteral(
        "EMPID, ORGANIZATION, NEWORGANIZATION, JOBID, JOBCORRESPONDID, JOBPARAMETER, "
        "OLDJOBCORRESPONDID, NEWJOBTIME, CHANGETYPE, ALLOWORGANIZATION, ALLOWMAN, ALLOWDATE, "
        "FILENO, REASON, CREATEUSER");
    // Reads the JC_JOB rows and the three persons' job columns, with nulls written as "<null>" and
    // cells joined by '|', so that both runs compare as text.
    auto snapshot = [&] {
        QStringList out;
        for (const QString& sql :
             {QStringLiteral("select %1 from JC_JOB order by EMPID").arg(rowColumns),
              QStringLiteral("select EMPID, ORGANIZATION, JOBID, JOBCORRESPONDID, JOBPARAMETER "
                             "from jc_employee where EMPID in (711, 712, 713) order by EMPID")}) {
            QSqlQuery q = conn().select(sql);
            while (q.next()) {
                QStringList cells;
                for (int c = 0; c < q.record().count(); ++c)
                    cells << (q.value(c).isNull() ? QStringLiteral("<null>")
                                                  : q.value(c).toString());
                out << cells.join(QLatin1Char('|'));
            }
        }
        return out;
    };
    // All persons' unit and job columns are kept so that the employee table can be restored before
    // the batch.
    QSqlQuery before = conn().select(QStringLiteral(
        "select EMPID, ORGANIZATION, JOBID, JOBCORRESPONDID, JOBPARAMETER from jc_employee"));
    QList<QVariantList> original;
    while (before.next())
        original << QVariantList{before.value(0), before.value(1), before.value(2), before.value(3),
                                 before.value(4)};
    // The unit first: choosing a unit clears the post.
    const QList<QPair<QString, QVariant>> settings{
        {QStringLiteral("NEWORGANIZATION"), QStringLiteral("102")},
        {QStringLiteral("JOBID"), QStringLiteral("10201")},
        {QStringLiteral("JOBCORRESPONDID"), 3},
        {QStringLiteral("JOBPARAMETER"), 2.0},
        {QStringLiteral("NEWJOBTIME"), day(2024, 10, 1)},
        {QStringLiteral("CHANGETYPE"), 1},
        {QStringLiteral("ALLOWORGANIZATION"), QStringLiteral("1")},
        {QStringLiteral("ALLOWMAN"), 705},
        {QStringLiteral("ALLOWDATE"), day(2024, 9, 20)},
        {QStringLiteral("FILENO"), QStringLiteral("人〔2024〕10号")},
    };

    // Three single job changes.
    {
        // The job window loads, adds, fills and saves each person in turn; every save must
        // succeed.
        QPointer<events::TJobManage> job =
            hub::TPersonMDIChildTemplate::Create<events::TJobManage>(&hub());
        for (int id : persons) {
            job->LoadPerson(id);
            job->sbAddClick();
            for (const auto& [field, value] : settings)
                job->aqJob().field(field).setValue(value);
            ASSERT_TRUE(job->sbSaveClick()) << id;
        }
        delete job.data();
    }
    const QStringList single = snapshot();
    // Three JC_JOB rows plus three employee rows.
    ASSERT_EQ(single.size(), 6);

    // Clears the single-path rows and restores the original columns, so the batch starts from the
    // same data.
    conn().exec(QStringLiteral("delete from JC_JOB"));
    for (const QVariantList& o : original)
        conn().exec(QStringLiteral("update jc_employee set ORGANIZATION = ?, JOBID = ?, "
                                   "JOBCORRESPONDID = ?, JOBPARAMETER = ? where EMPID = ?"),
                    {o[1], o[2], o[3], o[4], o[0]});

    // The batch.
    events::TBatchProcessJobFrm w;
    // The caption shows 0 persons before any are added.
    EXPECT_EQ(w.CaptionText(), QStringLiteral("岗位变动批量处理(0人)"));
    w.AddPersons(persons);
    w.btnNextClick();
    for (const auto& [field, value] : settings)
        w.aqSettings().field(field).setValue(value);
    ASSERT_TRUE(w.btnNext->isEnabled());
    w.btnNextClick();
    // 713 has no unit, so his line starts with an empty unit name before "：寅".
    EXPECT_TRUE(
        w.SummaryText().contains(QStringLiteral("    以下人员将转岗：\n"
                                                "        研发科：子\n"
                                                "        财务部：丑\n"
                                                "        ：寅")));
    host().app().clearConvertCalls();
    w.btnNextClick();
    // Done persons keep the order in which they were added.
    EXPECT_EQ(w.DonePersons(), persons);
    EXPECT_EQ(snapshot(), single);
    // The batch makes six convert calls for the three persons.
    EXPECT_EQ(host().app().convertCalls().size(), 6);
    // The batch's message names where the person goes.
    EXPECT_TRUE(hostMessages().contains(
        QStringLiteral("7306 711 子\r【岗位变动消息】\r工作机构:\r财务部\r工作岗位:\r会计")));
}

// Instantiates the batch tests for each backend; GetParam() gives the backend inside a test.
VV_INSTANTIATE_BACKENDS(BatchTest);

}  // namespace
}  // namespace vv::test
