// The job change: the rules without a window (save checks, coefficient bounds), the job
// window's save with the person's record, the history and message texts, the save being one
// transaction, the editor of the rows; and the direct state correction.

#include "test_hub_fixture.h"
#include "test_tcp_receiver.h"

#include "common/NoticePrint.h"
#include "common/PendingNotifications.h"
#include "common/PersonHeader.h"
#include "common/ReferenceNames.h"
#include "dataset/Dataset.h"
#include "events/JobChangeRules.h"
#include "events/Jobmanage.h"
#include "events/JobmanagePrior.h"
#include "events/RevertPersonState.h"
#include "host/FormatGridEdit.h"
#include "hostapp/HostApp.h"
#include "hub/Personmdichildtempl.h"
#include "util/DateSerial.h"
#include "util/Settings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace vv::test {
namespace {

using hostapp::ConvertCall;

// Persons on the hub's test organisation:
//   501 张三  研发科 / 软件工程师, position 06 (部门经理)
//   502 李四  研发科, no post
// The post 会计 (10201) of 财务部 (102) belongs to category 3 (管理岗3级, 1.90 to 2.20).
// The operator is 7, "王制表".
class JobChangeTest : public HubTest {
protected:
    // This ID is inserted as 王制表 and made the host's operator, so saved rows carry CREATEUSER 7.
    static constexpr int kOperator = 7;

    void SetUp() override {
        HubTest::SetUp();
        // Person 501 has a unit, a post and a position; 502 has a unit only. The message texts are
        // therefore checked both with and without a former post.
        conn().exec(
            QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, JOBID, "
                           "CADRETITLE, STATE, CREATEUSER) values "
                           "(501, '张三', '10101', '1010101', '06', 2, 0), "
                           "(502, '李四', '10101', NULL, NULL, 2, 0)"));
        // Maps post 10201 to category 3. This is why picking 10201 sets JOBCORRESPONDID to 3. Post
        // 1010101 has no such row and leaves the category empty.
        conn().exec(QStringLiteral(
            "insert into jc_UnitAddress (UnitCode, RelationID) values ('10201', 3)"));
        // The operator row gives the windows the display name they show, e.g. in the state
        // window's operator field.
        conn().exec(QStringLiteral("insert into HOST_OPERATOR (ID, LOGINNAME, DISPLAYNAME) values "
                                   "(?, ?, ?)"),
                    {kOperator, QStringLiteral("zhibiao"), QStringLiteral("王制表")});
        host().setOperator({QStringLiteral("王制表"), kOperator, false});
        makeHub();
    }

    // Creates the window on first use. The QPointer turns null once the window is destroyed, so a
    // later call creates a new one.
    events::TJobManage& window() {
        if (!window_)
            window_ = hub::TPersonMDIChildTemplate::Create<events::TJobManage>(&hub());
        return *window_;
    }
    // Queues the person picker's answer, titled 选择人员, before the name button opens it.
    events::TJobManage& windowOn(int empId) {
        host().dialogs().expectPick(QString::number(empId), QStringLiteral("选择人员"));
        window().edNameButtonClick(1);
        return window();
    }
    // "增加", then the new unit and the post through their pickers.
    void addJob(const QString& unit, const QString& post) {
        // A new row is started first, so the unit and post pickers write into it.
        events::TJobManage& w = window();
        w.sbAddClick();
        host().dialogs().expectPick(unit, QStringLiteral("选择机构"));
        w.edNewOrgButtonClick(0);
        // With an empty post the post picker is skipped, leaving JOBID empty for the save checks.
        if (!post.isEmpty()) {
            host().dialogs().expectPick(post, QStringLiteral("选择岗位"));
            w.edJobButtonClick();
        }
    }

    int jobRows(int empId) {
        return conn()
            .scalar(QStringLiteral("select count(*) from JC_JOB where EMPID = ?"), {empId})
            .toInt();
    }
    struct Person {
        QString organization;
        QString jobId;
        int category;
        double coefficient;
    };
    // A NULL category or coefficient reads as -99. This tells NULL apart from the -1 a save can
    // store.
    Person person(int empId) {
        QSqlQuery q = conn().select(QStringLiteral("select ORGANIZATION, JOBID, JOBCORRESPONDID, "
                                                   "JOBPARAMETER from jc_employee where EMPID = ?"),
                                    {empId});
        EXPECT_TRUE(q.next());
        return {q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                q.value(2).isNull() ? -99 : q.value(2).toInt(),
                q.value(3).isNull() ? -99.0 : q.value(3).toDouble()};
    }

private:
    QPointer<events::TJobManage> window_;
};

// --- Rules without a window ---------------------------------------------------------------------

TEST_P(JobChangeTest, SaveChecksRefuseAMissingPostAndWarnAboutCategoryAndCoefficient) {
    const QString tail = QStringLiteral("\r以上信息没有提供，可能造成系统数据不完整，请检查。");
    // An error stops a save; a warning is shown and the save goes on. Each case expects exactly
    // one or neither.
    struct Case {
        QVariant job, category, coefficient;
        QString error, warning;
    } cases[] = {
        {QVariant(), 3, 2.0, QStringLiteral("请您先填写岗位名称，然后再保存！"), {}},
        {QStringLiteral("  "), 3, 2.0, QStringLiteral("请您先填写岗位名称，然后再保存！"), {}},
        {QStringLiteral("10201"),
         QVariant(),
         QVariant(),
         {},
         QStringLiteral("没有填写岗位类别；没有指定岗位系数；") + tail},
        {QStringLiteral("10201"), 3, QVariant(), {}, QStringLiteral("没有指定岗位系数；") + tail},
        {QStringLiteral("10201"), QVariant(), 2.0, {}, QStringLiteral("没有填写岗位类别；") + tail},
        {QStringLiteral("10201"), 3, 2.0, {}, {}},
    };
    // The condition 1=2 opens an empty dataset with JC_JOB's columns. Each case then appends its
    // own row to it.
    Dataset row(conn());
    row.setSql(QStringLiteral("select * from JC_JOB where 1=2"));
    row.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job.toString().toStdString() + "/" + c.category.toString().toStdString());
        row.append();
        row.field(QStringLiteral("JOBID")).setValue(c.job);
        row.field(QStringLiteral("JOBCORRESPONDID")).setValue(c.category);
        row.field(QStringLiteral("JOBPARAMETER")).setValue(c.coefficient);
        // The check needs only the row. A post of only spaces counts as missing, like a NULL one.
        const auto check = events::JobChangeRules::CheckSave(row);
        EXPECT_EQ(check.error, c.error);
        EXPECT_EQ(check.warning, c.warning);
        // Cancelling drops the appended row, so the next case starts from a fresh one.
        row.cancel();
    }
}

TEST_P(JobChangeTest, CoefficientBoundsFollowTheCategory) {
    common::ReferenceNames names(hub());
    events::JobChangeRules rules(conn(), names);
    // A category given as a number or a numeric string maps to its bounds. An unknown number, NULL
    // and a non-number give no range.
    struct Case {
        QVariant category;
        std::optional<std::pair<double, double>> range;
    } cases[] = {
        {1, {{2.60, 3.00}}},
        {6, {{1.10, 1.35}}},
        {QStringLiteral("7"), {{2.50, 3.00}}},
        {16, {{0.90, 1.10}}},
        {999, std::nullopt},
        {QVariant(), std::nullopt},
        {QStringLiteral("x"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.toString().toStdString());
        const auto range = rules.CoefficientRangeOf(c.category);
        ASSERT_EQ(range.has_value(), c.range.has_value());
        if (range) {
            EXPECT_DOUBLE_EQ(range->minimum, c.range->first);
            EXPECT_DOUBLE_EQ(range->maximum, c.range->second);
            EXPECT_DOUBLE_EQ(range->step, 0.01);
        }
    }
}

// --- The job window ------------------------------------------------------------------------------

TEST_P(JobChangeTest, CommandOpensTheWindowOnTheOperatorsUnits) {
    ASSERT_TRUE(hub().isCommandProvided(hub().actJobmanage));
    // The window is opened by its class name through the command that provides it.
    QWidget* w = hub().CreateOrDisplayChild(QStringLiteral("TJobManage"), hub().actJobmanage);
    auto* job = qobject_cast<events::TJobManage*>(w);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->windowTitle(), QStringLiteral("岗位变动管理"));
    EXPECT_EQ(job->OperatorUnits(), QStringList{QStringLiteral("0")});
    // The pending panel starts hidden and the refresh button disabled, before any person is
    // picked.
    EXPECT_TRUE(job->pendingPanel().isHidden());
    EXPECT_FALSE(job->sbRefresh->isEnabled());
    // The test owns the returned child and deletes it.
    delete w;
}

TEST_P(JobChangeTest, PickersNeedAPersonAndAUnitFirst) {
    events::TJobManage& w = window();
    // Before a person is picked, each picker shows a message instead of its dialog. Each message
    // is queued before the click that shows it.
    host().dialogs().expectMessage(QStringLiteral("请先选择人员以后，再选择新任机构！"));
    w.edNewOrgButtonClick(0);
    host().dialogs().expectMessage(QStringLiteral("请先选择人员以后，再选择批准机构"));
    w.edAllowOrgButtonClick(1);
    host().dialogs().expectMessage(QStringLiteral("请先选择人员所属机构，然后再选择岗位"));
    w.edJobButtonClick();

    // A new row starts in the person's own unit; changing the unit drops the post chosen.
    windowOn(501);
    // The new row takes the person's unit as both former and new unit, plus the person's ID and
    // the server's date.
    w.sbAddClick();
    Dataset& job = w.aqJob();
    EXPECT_EQ(job.field(QStringLiteral("ORGANIZATION")).asString(), QStringLiteral("10101"));
    EXPECT_EQ(job.field(QStringLiteral("NEWORGANIZATION")).asString(), QStringLiteral("10101"));
    EXPECT_EQ(job.field(QStringLiteral("EMPID")).asInt(), 501);
    EXPECT_EQ(job.field(QStringLiteral("NEWJOBTIME")).asDate(), conn().serverNow().date());
    // The post picker's title names the current new unit. Picking 1010101 puts 软件工程师 in the edit.
    host().dialogs().expectPick(QStringLiteral("1010101"), QStringLiteral("选择岗位（研发科）"));
    w.edJobButtonClick();
    EXPECT_EQ(w.edJob->text(), QStringLiteral("软件工程师"));
    EXPECT_TRUE(job.field(QStringLiteral("JOBCORRESPONDID")).isNull());  // no category mapped
    // Choosing another new unit clears the post picked for the previous one.
    host().dialogs().expectPick(QStringLiteral("102"), QStringLiteral("选择机构"));
    w.edNewOrgButtonClick(1);
    EXPECT_EQ(w.edNewOrg->text(), QStringLiteral("财务部"));
    EXPECT_TRUE(job.field(QStringLiteral("JOBID")).isNull());

    // The responsible person comes from the approving unit's tree.
    host().dialogs().expectPick(QStringLiteral("10101"), QStringLiteral("选择机构"));
    w.edAllowOrgButtonClick(0);
    host().dialogs().expectPick(QStringLiteral("502"), QStringLiteral("选择人员"));
    w.edAllowManButtonClick(1);
    QStringList offered;
    for (const host::PickItem& c : host().dialogs().last().candidates) {
        if (!c.key.startsWith(QLatin1Char('@')))  // the units the persons hang under
            offered << c.key;
    }
    // Sorting makes the comparison independent of the order in the tree.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("501"), QStringLiteral("502")}));
    EXPECT_EQ(w.edAllowMan->text(), QStringLiteral("李四"));
}

TEST_P(JobChangeTest, APostSetsItsCategoryWhoseBoundsLimitTheCoefficient) {
    events::TJobManage& w = windowOn(501);
    addJob(QStringLiteral("102"), QStringLiteral("10201"));
    Dataset& job = w.aqJob();
    // Category 3 comes from the jc_UnitAddress mapping. The window also records person and
    // category as a pending server report.
    EXPECT_EQ(job.field(QStringLiteral("JOBCORRESPONDID")).asInt(), 3);
    EXPECT_EQ(w.PendingReportEmpID(), 501);
    EXPECT_EQ(w.PendingReportCategory(), 3);
    EXPECT_EQ(w.cbCategory->currentText(), QStringLiteral("管理岗3 级"));

    // Entering the category box leaves the coefficient read-only. Entering the coefficient makes
    // it editable within category 3's bounds and fills an empty value with the minimum, 1.90.
    w.cbCategoryEnter();
    EXPECT_TRUE(w.seCoefficient->isReadOnly());
    w.seCoefficientEnter();
    EXPECT_FALSE(w.seCoefficient->isReadOnly());
    EXPECT_DOUBLE_EQ(w.seCoefficient->minimum(), 1.90);
    EXPECT_DOUBLE_EQ(w.seCoefficient->maximum(), 2.20);
    EXPECT_DOUBLE_EQ(w.seCoefficient->singleStep(), 0.01);
    EXPECT_DOUBLE_EQ(job.field(QStringLiteral("JOBPARAMETER")).asDouble(), 1.90);

    // Another category: a coefficient already given stays; the bounds follow.
    job.field(QStringLiteral("JOBPARAMETER")).setValue(2.05);
    job.field(QStringLiteral("JOBCORRESPONDID")).setValue(14);
    w.seCoefficientEnter();
    EXPECT_DOUBLE_EQ(w.seCoefficient->minimum(), 1.30);
    EXPECT_DOUBLE_EQ(w.seCoefficient->maximum(), 1.50);
    EXPECT_DOUBLE_EQ(job.field(QStringLiteral("JOBPARAMETER")).asDouble(), 2.05);
    EXPECT_EQ(w.PendingReportCategory(), 14);
}

TEST_P(JobChangeTest, ASaveWritesTheRowThePersonTheNotificationsAndTheMessage) {
    events::TJobManage& w = windowOn(501);
    addJob(QStringLiteral("102"), QStringLiteral("10201"));
    w.seCoefficientEnter();
    w.aqJob().field(QStringLiteral("FILENO")).setValue(QStringLiteral("人〔2024〕8号"));
    // Clearing first leaves only the conversions the save itself asks for.
    host().app().clearConvertCalls();
    ASSERT_TRUE(w.sbSaveClick());
    // The ID is assigned by the save and read back from the row.
    const int id = w.aqJob().field(QStringLiteral("ID")).asInt();

    QSqlQuery row = conn().select(QStringLiteral("select ORGANIZATION, NEWORGANIZATION, JOBID, "
                                                 "CREATEUSER, CREATEDATE from JC_JOB where ID = ?"),
                                  {id});
    ASSERT_TRUE(row.next());
    // ORGANIZATION keeps the former unit and NEWORGANIZATION the new one.
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("10101"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("102"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("10201"));
    EXPECT_EQ(row.value(3).toInt(), kOperator);
    EXPECT_FALSE(row.value(4).isNull());

    // The save also writes the new unit, post, category and coefficient into jc_employee.
    const Person p = person(501);
    EXPECT_EQ(p.organization, QStringLiteral("102"));
    EXPECT_EQ(p.jobId, QStringLiteral("10201"));
    EXPECT_EQ(p.category, 3);
    EXPECT_DOUBLE_EQ(p.coefficient, 1.90);
    EXPECT_EQ(w.PendingReportEmpID(), 0);  // reported (no server configured: nothing sent)

    // The save asks for two conversions: one for the person with -1, and one with 1 and the new
    // row's ID.
    EXPECT_EQ(host().app().convertCalls(),
              (QList<ConvertCall>{{true, 0, 501, -1}, {true, 1, 501, id}}));
    // Exactly one notification is queued. Its OtherID is the new row, and its text names the
    // person, the former unit and the former post, separated by \r.
    const QList<common::PendingNotification>& pending = w.pendingPanel().list().rows();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].SysMsgID, 7306);
    EXPECT_EQ(pending[0].OtherID, id);
    EXPECT_EQ(pending[0].EmpID, 501);
    // The unit and post the person leaves.
    EXPECT_EQ(pending[0].Content,
              QStringLiteral("张三\r岗位变动消息\r研发科\r原工作岗位：软件工程师"));
    EXPECT_FALSE(w.pendingPanel().isHidden());

    EXPECT_EQ(w.HistoryText(),
              QStringLiteral("岗位变动履历共（有1条）\n"
                             "机构:研发科 ,职员:张三 ,职务:部门经理 \n\n"
                             "自%1起在财务部从事会计,批准部门:无,责任人:无;\n"
                             "参照文件:人〔2024〕8号\n\n"
                             "岗位变动原因:无\n\n"
                             "  ----------------  ")
                  .arg(conn().serverNow().date().toString(QStringLiteral("yyyy-MM-dd"))));

    // Closing sends the message.
    EXPECT_TRUE(w.close());
    // Closing the window writes the queued message into HOST_MESSAGE with the same text.
    QSqlQuery sent =
        conn().select(QStringLiteral("select MSGTYPE, EMPID, CONTENT from HOST_MESSAGE"));
    ASSERT_TRUE(sent.next());
    EXPECT_EQ(sent.value(0).toInt(), 7306);
    EXPECT_EQ(sent.value(2).toString(),
              QStringLiteral("张三\r岗位变动消息\r研发科\r原工作岗位：软件工程师"));
}

TEST_P(JobChangeTest, OnlyAStoredCategoryChangeIsReportedToTheServer) {
    // A local server on a port the system picks stands in for the report server; the registry
    // points the hub at it.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    vv::Registry::setValue(QStringLiteral("Server"), QStringLiteral("Host"),
                           QStringLiteral("127.0.0.1"));
    vv::Registry::setValue(QStringLiteral("Server"), QStringLiteral("Port"), server.serverPort());

    events::TJobManage& w = windowOn(501);
    addJob(QStringLiteral("102"), QStringLiteral("10201"));
    // Cancelling the unsaved row drops its pending report.
    w.aqJob().cancel();
    EXPECT_EQ(w.PendingReportEmpID(), 0);
    // A later row without a category change reports nothing.
    addJob(QStringLiteral("102"), QString());
    // A post set straight on the field has no category, so the save warns and goes on. No
    // connection within zero milliseconds means nothing was reported.
    w.aqJob().field(QStringLiteral("JOBID")).setValue(QStringLiteral("X1"));
    host().dialogs().expectMessage(QStringLiteral("没有填写岗位类别；没有指定岗位系数；"));
    ASSERT_TRUE(w.sbSaveClick());
    EXPECT_FALSE(server.waitForNewConnection(0));

    // This row's save sends one report for person 501 with category 3, and afterwards the pending
    // report is cleared.
    w.sbAddClick();
    w.aqJob().field(QStringLiteral("JOBID")).setValue(QStringLiteral("10201"));
    w.seCoefficientEnter();
    ASSERT_TRUE(w.sbSaveClick());
    EXPECT_EQ(receiveOne(server), QByteArrayLiteral("LogJobCoHistory\rFALSE\r501\r3\r0"));
    EXPECT_EQ(w.PendingReportEmpID(), 0);
}

TEST_P(JobChangeTest, TheTransferNoticeNamesTheFormerAndTheNewDepartment) {
    host().dialogs().expectMessage(
        QStringLiteral("请您先选择要岗位变动的人员，然后再打印内部调动通知单！"));
    // Printing before any person is picked shows a message instead of a notice.
    window().sbPrintClick();

    events::TJobManage& w = windowOn(501);
    addJob(QStringLiteral("102"), QStringLiteral("10201"));
    w.aqJob().field(QStringLiteral("FILENO")).setValue(QStringLiteral("调〔2024〕2号"));
    // The approval date appears in the notice formatted as yyyy-MM-dd.
    w.aqJob().field(QStringLiteral("ALLOWDATE")).setValue(QDateTime(QDate(2024, 6, 3), QTime()));
    w.seCoefficientEnter();
    ASSERT_TRUE(w.sbSaveClick());
    // The notice row holds file number, name, former unit, new unit and approval date, with an
    // empty last column.
    const events::NoticeTemplate n = w.TransferNotice();
    EXPECT_EQ(n.title, QStringLiteral("内部调动通知单"));
    ASSERT_EQ(n.rows.size(), 1);
    EXPECT_EQ(n.rows[0], (QStringList{QStringLiteral("调〔2024〕2号"), QStringLiteral("张三"),
                                      QStringLiteral("研发科"), QStringLiteral("财务部"),
                                      QStringLiteral("2024-06-03"), QString()}));
}

TEST_P(JobChangeTest, WithoutPostTheSaveStopsWithoutCategoryAndCoefficientItWarnsAndGoesOn) {
    events::TJobManage& w = windowOn(502);
    addJob(QStringLiteral("102"), QString());
    host().dialogs().expectMessage(QStringLiteral("请您先填写岗位名称，然后再保存！"));
    // The refused save keeps the row in Insert, writes no row and asks for no conversion.
    EXPECT_FALSE(w.sbSaveClick());
    EXPECT_EQ(w.aqJob().state(), DatasetState::Insert);
    EXPECT_EQ(jobRows(502), 0);
    EXPECT_TRUE(host().app().convertCalls().isEmpty());

    // A post without a mapped category: both are missing, the save goes on.
    host().dialogs().expectPick(QStringLiteral("1010101"));
    // The new unit is set on the field directly, so the post picker has a unit and does not
    // refuse.
    w.aqJob().field(QStringLiteral("NEWORGANIZATION")).setValue(QStringLiteral("10101"));
    w.edJobButtonClick();
    host().dialogs().expectMessage(
        QStringLiteral("没有填写岗位类别；没有指定岗位系数；\r以上信息"));
    EXPECT_TRUE(w.sbSaveClick());
    EXPECT_EQ(jobRows(502), 1);
    const Person p = person(502);
    EXPECT_EQ(p.jobId, QStringLiteral("1010101"));
    // A missing category and coefficient are stored in jc_employee as -1, not NULL.
    EXPECT_EQ(p.category, -1);
    EXPECT_DOUBLE_EQ(p.coefficient, -1.0);
    // A person without a post: the message says so.
    EXPECT_EQ(w.pendingPanel().list().rows().at(0).Content,
              QStringLiteral("李四\r岗位变动消息\r研发科\r原工作岗位：(空)"));
}

TEST_P(JobChangeTest, AFailingPersonUpdateLeavesNoJobRow) {
    // Each backend gets a trigger that aborts any update of JOBID on jc_employee, making the
    // person update fail during the save.
    if (GetParam() == Backend::Sqlite) {
        conn().exec(
            QStringLiteral("create trigger no_job_change before update of JOBID on "
                           "jc_employee begin select raise(abort, 'refused'); end"));
    } else {
        conn().exec(
            QStringLiteral("create function no_job_change() returns trigger as $$ begin "
                           "raise exception 'refused'; end $$ language plpgsql"));
        conn().exec(
            QStringLiteral("create trigger no_job_change before update of JOBID on "
                           "jc_employee for each row execute function no_job_change()"));
    }
    events::TJobManage& w = windowOn(501);
    addJob(QStringLiteral("102"), QStringLiteral("10201"));
    w.seCoefficientEnter();
    host().app().clearConvertCalls();
    host().dialogs().expectError(QStringLiteral("refused"));
    // Saving through the button's click lets the failure's text reach the expected error dialog.
    w.sbSave->click();

    // No job row, an unchanged unit and no conversions show that the row insert was undone
    // together with the failed person update.
    EXPECT_EQ(jobRows(501), 0);
    EXPECT_EQ(person(501).organization, QStringLiteral("10101"));
    EXPECT_EQ(w.aqJob().state(), DatasetState::Insert);  // the operator can try again
    EXPECT_TRUE(host().app().convertCalls().isEmpty());
    EXPECT_EQ(w.pendingPanel().list().count(), 0);
}

TEST_P(JobChangeTest, TheEditorCorrectsAndDeletesRowsWithoutTouchingThePerson) {
    events::TJobManage& w = windowOn(501);
    addJob(QStringLiteral("102"), QStringLiteral("10201"));
    w.seCoefficientEnter();
    ASSERT_TRUE(w.sbSaveClick());
    const int id = w.aqJob().field(QStringLiteral("ID")).asInt();
    host().app().clearConvertCalls();

    // The editor is opened over the job window and loads person 501's rows.
    events::TJobManagePrior editor(hub(), &w);
    editor.OpenFor(501);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("岗位变动编辑窗口"));
    EXPECT_GE(editor.minimumWidth(), 750);
    // EMPID is the first visible column and shows the person's name rather than the ID; CREATEUSER
    // is hidden.
    EXPECT_EQ(editor.grid().VisibleFields().first(), QStringLiteral("EMPID"));
    EXPECT_EQ(editor.grid().ColumnCaption(QStringLiteral("NEWORGANIZATION")),
              QStringLiteral("新任机构"));
    EXPECT_EQ(editor.grid().CellText(0, QStringLiteral("EMPID")), QStringLiteral("张三"));
    EXPECT_FALSE(editor.grid().IsColumnVisible(QStringLiteral("CREATEUSER")));

    // A correction is stored as it is, even without a post; the person stays as he is.
    Dataset& rows = editor.aqJob();
    // In the editor, clearing JOBID does not stop the save. jc_employee keeps post 10201.
    rows.edit();
    rows.field(QStringLiteral("JOBID")).clear();
    rows.field(QStringLiteral("FILENO")).setValue(QStringLiteral("F-9"));
    editor.sbSaveClick();
    EXPECT_EQ(conn().scalar(QStringLiteral("select FILENO from JC_JOB where ID = ?"), {id}),
              QVariant(QStringLiteral("F-9")));
    EXPECT_EQ(person(501).jobId, QStringLiteral("10201"));
    // The editor's save asks for the same two conversions as the window's save.
    EXPECT_EQ(host().app().convertCalls(),
              (QList<ConvertCall>{{true, 0, 501, -1}, {true, 1, 501, id}}));

    host().app().clearConvertCalls();
    // Deleting in the editor removes the row but leaves the person in the new unit. Only one
    // conversion is asked for, with false.
    editor.sbDeleteClick();
    EXPECT_EQ(jobRows(501), 0);
    EXPECT_EQ(person(501).organization, QStringLiteral("102"));
    EXPECT_EQ(host().app().convertCalls(), (QList<ConvertCall>{{false, 1, 501, id}}));
}

TEST_P(JobChangeTest, DeletingInTheWindowKeepsThePersonAndTellsTheHost) {
    events::TJobManage& w = windowOn(501);
    addJob(QStringLiteral("102"), QStringLiteral("10201"));
    w.seCoefficientEnter();
    ASSERT_TRUE(w.sbSaveClick());
    const int id = w.aqJob().field(QStringLiteral("ID")).asInt();
    host().app().clearConvertCalls();
    // Deleting in the window likewise keeps the person's post and asks for one conversion. The
    // history count drops to 0.
    w.sbDeleteClick();
    EXPECT_EQ(jobRows(501), 0);
    EXPECT_EQ(person(501).jobId, QStringLiteral("10201"));
    EXPECT_EQ(host().app().convertCalls(), (QList<ConvertCall>{{false, 1, 501, id}}));
    EXPECT_TRUE(w.HistoryText().startsWith(QStringLiteral("岗位变动履历共（有0条）")));
}

// --- The state correction ------------------------------------------------------------------------

TEST_P(JobChangeTest, StateCorrectionWritesOnlyTheStateAfterConfirmation) {
    QWidget* opened =
        hub().CreateOrDisplayChild(QStringLiteral("TRevertPersonStateFrm"), hub().actRevertState);
    auto* w = qobject_cast<events::TRevertPersonStateFrm*>(opened);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("人员状态改变"));
    QStringList captions;
    // The header labels the name as 人员姓名, not 姓名.
    for (const QLabel* l : w->header().findChildren<QLabel*>())
        captions << l->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("人员姓名：")));
    EXPECT_FALSE(captions.contains(QStringLiteral("姓名：")));
    EXPECT_EQ(w->edOperator->text(), QStringLiteral("王制表"));
    EXPECT_FALSE(w->edOperateTime->text().isEmpty());
    // Every state, including the ones out of service.
    EXPECT_EQ(w->cbState->count(),
              conn().scalar(QStringLiteral("select count(*) from JC_PERSONSTATE")).toInt());

    host().dialogs().expectPick(QStringLiteral("501"), QStringLiteral("选择人员"));
    w->edNameButtonClick(0);
    EXPECT_EQ(w->header().ItemText(QStringLiteral("ORGANIZATION")), QStringLiteral("研发科"));
    // Changed elsewhere while the window shows the person: the correction must not undo it.
    conn().exec(QStringLiteral(
        "update jc_employee set NAME = '张三丰', TELEPHONE = '1' where EMPID = 501"));

    Dataset& p = w->aqPerson();
    p.edit();
    p.field(QStringLiteral("STATE")).setValue(6);
    p.field(QStringLiteral("STATEDATE")).setValue(QDateTime(QDate(2024, 9, 1), QTime(0, 0)));
    // Answering no keeps the dataset in Edit and leaves the stored state at 2.
    host().dialogs().expectYesNo(false, QStringLiteral("您确定是否把该人员置为退休"));
    EXPECT_FALSE(w->sbSaveClick());
    EXPECT_EQ(p.state(), DatasetState::Edit);
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select STATE from jc_employee where EMPID = 501")).toInt(),
        2);

    // Answering yes stores state 6, its date, the operator and a create date. NAME and TELEPHONE
    // keep the values written elsewhere, showing that only these columns were written.
    host().dialogs().expectYesNo(true, QStringLiteral("您确定是否把该人员置为退休"));
    EXPECT_TRUE(w->sbSaveClick());
    QSqlQuery q =
        conn().select(QStringLiteral("select STATE, STATEDATE, CREATEUSER, CREATEDATE, "
                                     "NAME, TELEPHONE from jc_employee where EMPID = 501"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 6);
    EXPECT_EQ(DateSerial::parseDbValue(q.value(1)).date(), QDate(2024, 9, 1));
    EXPECT_EQ(q.value(2).toInt(), kOperator);
    EXPECT_FALSE(q.value(3).isNull());
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("张三丰"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("1"));
    // No history, no notification, no message.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from JC_ENACTMENTSTATE")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from HOST_MESSAGE")).toInt(), 0);
    EXPECT_TRUE(host().app().convertCalls().isEmpty());
    delete opened;
}

VV_INSTANTIATE_BACKENDS(JobChangeTest);

}  // namespace
}  // namespace vv::test
