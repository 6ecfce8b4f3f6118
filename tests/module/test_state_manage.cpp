// The state-change window: choosing persons and approvers, the save checks, the employee
// update and host notifications, the queued messages, refresh, delete and the printed notice.

#include "test_state_fixture.h"

#include "common/NoticePrint.h"
#include "common/PendingNotifications.h"
#include "common/PersonHeader.h"
#include "common/PickerEdit.h"
#include "hostapp/HostApp.h"

#include <gtest/gtest.h>
#include "util/DateSerial.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace vv::test {
namespace {

using common::PendingNotification;
using hostapp::ConvertCall;

// Tests the state-change window TStateManage end to end on each backend. Choosing a person fills
// the header and opens the state and examination rows, and the approver pickers depend on that
// person and the chosen unit. Saving runs its checks, then writes JC_ENACTMENTSTATE, updates
// jc_employee and calls the host's convert hook. Probation and regular states also queue a message
// in the pending panel, which is sent on request or when the window closes. Later tests cover
// refresh and delete, the new-entrant notice with its report variables, and printing the notice to
// PDF, with every dialog scripted in advance through host().dialogs().
class StateManage : public StateWindowTest {};

QStringList comboTexts(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The state combo offers only the in-service states, in this order. Refresh stays disabled until a
// row exists, the pending panel starts hidden, and the operator's units are just "0".
TEST_P(StateManage, CommandOpensTheWindowWhichOffersOnlyInServiceStates) {
    ASSERT_TRUE(hub().isCommandProvided(hub().actPersonState));
    QWidget* w = hub().CreateOrDisplayChild(QStringLiteral("TStateManage"), hub().actPersonState);
    auto* state = qobject_cast<events::TStateManage*>(w);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->windowTitle(), QStringLiteral("试用转正管理"));
    EXPECT_FALSE(state->sbRefresh->isEnabled());
    EXPECT_TRUE(state->pendingPanel().isHidden());
    EXPECT_EQ(state->OperatorUnits(), QStringList{QStringLiteral("0")});
    EXPECT_EQ(comboTexts(state->cbState),
              (QStringList{QStringLiteral("新建人员"), QStringLiteral("试用"),
                           QStringLiteral("正式"), QStringLiteral("待岗")}));
    delete w;
}

// The header shows names instead of codes, for example unit 10101 as its unit name and cadre title
// 06 as its title text. The exam dataset holds 501's single examination.
TEST_P(StateManage, ChoosingAPersonFillsTheHeaderAndOpensTheRows) {
    events::TStateManage& w = windowOn(501);
    common::TPersonHeader& h = w.header();
    EXPECT_EQ(h.nameEdit()->text(), QStringLiteral("张三"));
    EXPECT_EQ(h.ItemText(QStringLiteral("ORGANIZATION")), QStringLiteral("研发科"));
    EXPECT_EQ(h.ItemText(QStringLiteral("JOBID")), QStringLiteral("软件工程师"));
    EXPECT_EQ(h.ItemText(QStringLiteral("CADRETITLE")), QStringLiteral("部门经理"));
    EXPECT_EQ(h.ItemText(QStringLiteral("TELEPHONE")), QStringLiteral("13800000000"));
    EXPECT_EQ(h.ItemText(QStringLiteral("CURRENTSTATE")), QStringLiteral("新建人员"));
    EXPECT_TRUE(w.aqState().isOpen());
    EXPECT_EQ(w.aqExam().recordCount(), 1);

    // A cancelled picker keeps the person.
    host().dialogs().expectPick(std::nullopt);
    w.edNameButtonClick(0);
    EXPECT_EQ(h.empId(), 501);

    // The name's own list button asks the same picker.
    host().dialogs().expectPick(QStringLiteral("503"), QStringLiteral("选择人员"));
    h.namePicker()->button(1)->click();
    EXPECT_EQ(h.nameEdit()->text(), QStringLiteral("王五"));
    EXPECT_EQ(w.aqState().param(QStringLiteral("empid")).toInt(), 503);
}

// A value longer than its box keeps its whole text and shows it as the tooltip; one that fits
// has none.
TEST_P(StateManage, AHeaderValueThatDoesNotFitShowsItsWholeTextAsTooltip) {
    // The column holds 60 characters.
    const QString address =
        QStringLiteral("zhang.san.software-engineering@research-institute.example");
    // The window is shown and events processed so the edit has its real width before the text is
    // asserted to be wider.
    conn().exec(QStringLiteral("update jc_employee set EMAIL = ? where EMPID = 501"), {address});
    events::TStateManage& w = windowOn(501);
    w.resize(640, 480);
    w.show();
    QCoreApplication::processEvents();
    common::TPersonHeader& h = w.header();
    const QLineEdit* email = h.ItemEdit(QStringLiteral("EMAIL"));
    ASSERT_NE(email, nullptr);
    ASSERT_LT(email->width(), email->fontMetrics().horizontalAdvance(address));
    EXPECT_EQ(email->text(), address);
    EXPECT_EQ(email->toolTip(), address);

    conn().exec(QStringLiteral("update jc_employee set EMAIL = 'a@b.cn' where EMPID = 501"));
    // Reloading the person shows the short value and clears the tooltip.
    h.LoadPerson(501);
    EXPECT_EQ(email->text(), QStringLiteral("a@b.cn"));
    EXPECT_EQ(email->toolTip(), QString());
}

// Both approver pickers need a person first. Each shows the same message and picks nothing.
TEST_P(StateManage, ApproverPickersNeedAPersonAndTheResponsiblePersonComesFromTheUnit) {
    events::TStateManage& w = window();
    host().dialogs().expectMessage(QStringLiteral("请先选择人员以后，在选择批准机构"));
    w.edAuditOrgButtonClick(0);
    host().dialogs().expectMessage(QStringLiteral("请先选择人员以后，在选择批准机构"));
    w.edAuditPersonButtonClick(1);

    windowOn(501);
    // Without a row, choosing the unit starts one for the person.
    host().dialogs().expectPick(QStringLiteral("102"), QStringLiteral("选择机构"));
    w.edAuditOrgButtonClick(0);
    EXPECT_EQ(w.aqState().state(), DatasetState::Insert);
    EXPECT_EQ(w.aqState().field(QStringLiteral("EMPID")).asInt(), 501);
    EXPECT_EQ(w.aqState().field(QStringLiteral("AUDITORGANIZATION")).asString(),
              QStringLiteral("102"));
    EXPECT_EQ(w.edAuditOrg->text(), QStringLiteral("财务部"));

    host().dialogs().expectPick(QStringLiteral("503"), QStringLiteral("选择人员"));
    w.edAuditPersonButtonClick(1);
    // The candidates handed to the picker are the approving unit 102's staff, which is person 503
    // alone.
    QStringList offered;
    for (const host::PickItem& c : host().dialogs().last().candidates)
        offered << c.key;
    EXPECT_EQ(offered, QStringList{QStringLiteral("503")});  // only the approving unit's staff
    EXPECT_EQ(w.aqState().field(QStringLiteral("AUDITPERSON")).asInt(), 503);
    EXPECT_EQ(w.edAuditPerson->text(), QStringLiteral("王五"));
}

// Each case leaves out the state, the date or both. The state is checked first, so the third case
// gets the state message. The row stays in insert until cancelled, and nothing reaches the
// history, the employee or the host.
TEST_P(StateManage, SaveChecksAbortAndKeepTheRowInInsert) {
    struct Case {
        QVariant state;
        QDate date;
        QString message;
    } cases[] = {
        {QVariant(), QDate(2024, 3, 1), QStringLiteral("请您先输入人员的状态，然后再保存！")},
        {1, QDate(), QStringLiteral("请您输入人员的状态日期，然后再保存！")},
        {QVariant(), QDate(), QStringLiteral("请您先输入人员的状态，然后再保存！")},
    };
    events::TStateManage& w = windowOn(502);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        host().dialogs().expectMessage(c.message);
        EXPECT_FALSE(addState(c.state, c.date));
        EXPECT_EQ(w.aqState().state(), DatasetState::Insert);
        EXPECT_EQ(host().dialogs().last().text, c.message);
        w.aqState().cancel();
    }
    EXPECT_EQ(historyRows(502), 0);
    EXPECT_EQ(employeeState(502).toInt(), 0);
    EXPECT_TRUE(host().app().convertCalls().isEmpty());
}

// Person 501's failed examination makes saving ask. Answering No keeps the row in insert and
// writes nothing.
TEST_P(StateManage, AFailedExaminationAsksBeforeSaving) {
    const QString question = QStringLiteral("该人员的试用考核没有通过，是否要继续执行【保存】操作");
    events::TStateManage& w = windowOn(501);

    host().dialogs().expectYesNo(false, question);
    EXPECT_FALSE(addState(2));
    EXPECT_EQ(w.aqState().state(), DatasetState::Insert);
    EXPECT_EQ(historyRows(501), 0);
    EXPECT_EQ(employeeState(501).toInt(), 0);

    // Asked whatever the new state is; Yes saves.
    host().dialogs().expectYesNo(true, question);
    // Saving again with Yes writes the history row and sets the employee's state to 2.
    w.sbSaveClick();
    EXPECT_EQ(w.aqState().state(), DatasetState::Browse);
    EXPECT_EQ(historyRows(501), 1);
    EXPECT_EQ(employeeState(501).toInt(), 2);
}

// Neither a passed examination (503) nor a missing one (502) asks anything, so the first save
// succeeds.
TEST_P(StateManage, APassedOrMissingExaminationIsNotAsked) {
    for (int empId : {502, 503}) {
        SCOPED_TRACE(empId);
        windowOn(empId);
        EXPECT_TRUE(addState(2));  // an unexpected question fails the test
        EXPECT_EQ(historyRows(empId), 1);
    }
}

// States 1 and 2 each write the history row with the operator and a creation date, copy the state
// and date to jc_employee and call the host's convert hook once for the person. Each also queues
// one message, type 7301 or 7302, whose content joins name, unit, job and phone with carriage
// returns; an empty phone reads "(空)".
TEST_P(StateManage, ProbationAndRegularQueueTheirMessagesAndUpdateThePerson) {
    struct Case {
        int empId;
        int state;
        int type;
        QString text;
    } cases[] = {
        {503, 1, 7301, QStringLiteral("王五\r财务部\r会计\r电话：66001234\r进行试用；")},
        {502, 2, 7302, QStringLiteral("李四\r研发科\r软件工程师\r电话：(空)\r转正；")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empId);
        events::TStateManage& w = windowOn(c.empId);
        host().app().clearConvertCalls();
        ASSERT_TRUE(addState(c.state, QDate(2024, 5, 6)));
        const int id = w.aqState().field(QStringLiteral("ID")).asInt();

        QSqlQuery row = conn().select(
            QStringLiteral(
                "select STATE, CREATEUSER, CREATEDATE from JC_ENACTMENTSTATE where ID = ?"),
            {id});
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.value(0).toInt(), c.state);
        EXPECT_EQ(row.value(1).toInt(), kOperator);
        EXPECT_FALSE(row.value(2).isNull());
        QSqlQuery person = conn().select(
            QStringLiteral("select STATE, STATEDATE from jc_employee where EMPID = ?"), {c.empId});
        ASSERT_TRUE(person.next());
        EXPECT_EQ(person.value(0).toInt(), c.state);
        EXPECT_EQ(DateSerial::parseDbValue(person.value(1)).date(), QDate(2024, 5, 6));
        EXPECT_EQ(host().app().convertCalls(), (QList<ConvertCall>{{true, 0, c.empId, -1}}));
        EXPECT_EQ(w.CurrentStateText(),
                  c.state == 1 ? QStringLiteral("试用") : QStringLiteral("正式"));

        const QList<PendingNotification>& pending = w.pendingPanel().list().rows();
        ASSERT_EQ(pending.size(), 1);
        EXPECT_EQ(pending[0].OtherID, id);
        EXPECT_EQ(pending[0].SysMsgID, c.type);
        EXPECT_EQ(pending[0].EmpID, c.empId);
        EXPECT_EQ(pending[0].SendIt, 1);
        EXPECT_EQ(pending[0].Content, c.text);
        EXPECT_FALSE(w.pendingPanel().isHidden());
        // Sending empties the queue and hides the panel.
        w.SendPendingMessages();
        EXPECT_TRUE(w.pendingPanel().isHidden());
    }
}

// State 3 still updates the person and calls the host, but queues no message, so the panel stays
// hidden.
TEST_P(StateManage, OtherStatesUpdateThePersonButQueueNothing) {
    events::TStateManage& w = windowOn(502);
    ASSERT_TRUE(addState(3));
    EXPECT_EQ(employeeState(502).toInt(), 3);
    EXPECT_EQ(host().app().convertCalls(), (QList<ConvertCall>{{true, 0, 502, -1}}));
    EXPECT_EQ(w.pendingPanel().list().count(), 0);
    EXPECT_TRUE(w.pendingPanel().isHidden());
    EXPECT_EQ(w.header().ItemText(QStringLiteral("CURRENTSTATE")), QStringLiteral("待岗"));
}

// Changing the saved row to state 2 leaves a single queued message for the row, now the regular
// one.
TEST_P(StateManage, SavingTheSameRowAgainReplacesItsMessage) {
    events::TStateManage& w = windowOn(502);
    ASSERT_TRUE(addState(1));
    w.aqState().edit();
    w.aqState().field(QStringLiteral("STATE")).setValue(2);
    w.sbSaveClick();
    const QList<PendingNotification>& pending = w.pendingPanel().list().rows();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].Content, QStringLiteral("李四\r研发科\r软件工程师\r电话：(空)\r转正；"));
    EXPECT_EQ(pending[0].SysMsgID, 7302);
}

// The sent message is now held in HOST_MESSAGE. Saving the row again with only its file number
// changed queues nothing new, though the host hook is called a second time.
TEST_P(StateManage, AMessageTheHostAlreadyHoldsIsNotQueuedAgain) {
    events::TStateManage& w = windowOn(502);
    ASSERT_TRUE(addState(1));
    w.pendingPanel().sendButton()->click();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from HOST_MESSAGE")).toInt(), 1);

    w.aqState().edit();
    w.aqState().field(QStringLiteral("AUDITFILENO")).setValue(QStringLiteral("人〔2024〕3号"));
    w.sbSaveClick();
    EXPECT_EQ(w.pendingPanel().list().count(), 0);
    EXPECT_TRUE(w.pendingPanel().isHidden());
    EXPECT_EQ(host().app().convertCalls().size(), 2);  // the person is still notified
}

// Two saves queue two messages. Unmarking the first leaves only the regular message, which closing
// writes to HOST_MESSAGE with the operator as its creator.
TEST_P(StateManage, ClosingSendsTheMarkedMessagesAndDropsTheOthers) {
    QPointer<events::TStateManage> w = &windowOn(502);
    ASSERT_TRUE(addState(1, QDate(2024, 1, 2)));
    ASSERT_TRUE(addState(2, QDate(2024, 4, 2)));
    ASSERT_EQ(w->pendingPanel().list().count(), 2);
    w->pendingPanel().list().setSendIt(0, false);
    EXPECT_TRUE(w->close());

    QSqlQuery q = conn().select(
        QStringLiteral("select MSGTYPE, EMPID, CONTENT, CREATEUSER from HOST_MESSAGE"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 7302);
    EXPECT_EQ(q.value(1).toInt(), 502);
    EXPECT_EQ(q.value(2).toString(),
              QStringLiteral("李四\r研发科\r软件工程师\r电话：(空)\r转正；"));
    EXPECT_EQ(q.value(3).toInt(), kOperator);
    EXPECT_FALSE(q.next());
    // Deferred deletes run here, so the guarded pointer is null once the window has freed itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());  // closing frees the window
}

// Refresh turns enabled with the first saved row.
TEST_P(StateManage, DeleteRemovesOnlyTheRowAndRefreshKeepsTheCurrentRow) {
    events::TStateManage& w = windowOn(502);
    EXPECT_FALSE(w.sbRefresh->isEnabled());
    ASSERT_TRUE(addState(1, QDate(2024, 1, 2)));
    EXPECT_TRUE(w.sbRefresh->isEnabled());
    ASSERT_TRUE(addState(2, QDate(2024, 4, 2)));
    host().app().clearConvertCalls();

    // A row added behind the window's back shows after refresh; the cursor stays on its row.
    w.aqState().first();
    const int firstId = w.aqState().field(QStringLiteral("ID")).asInt();
    conn().exec(QStringLiteral("insert into JC_ENACTMENTSTATE (ID, EMPID, STATE, STATEDATE) "
                               "values (9000, 502, 3, ?)"),
                {QDateTime(QDate(2024, 6, 1), QTime(0, 0))});
    // Refresh picks up the row inserted outside the window and keeps the cursor on the row whose
    // id was current.
    w.sbRefreshClick();
    EXPECT_EQ(w.aqState().recordCount(), 3);
    EXPECT_EQ(w.aqState().field(QStringLiteral("ID")).asInt(), firstId);
    EXPECT_TRUE(w.HistoryText().startsWith(QStringLiteral("人员状态履历共（有3条）")));

    // Delete removes the current row only. The employee keeps state 2, and the host hook is not
    // called.
    w.sbDeleteClick();
    EXPECT_EQ(historyRows(502), 2);
    EXPECT_EQ(employeeState(502).toInt(), 2);
    EXPECT_TRUE(host().app().convertCalls().isEmpty());
    EXPECT_TRUE(w.HistoryText().startsWith(QStringLiteral("人员状态履历共（有2条）")));
}

// Printing with no person only shows this message. 501's failed examination then asks on each of
// the two saves, answered Yes both times.
TEST_P(StateManage, TheNoticeNeedsAPersonAndCarriesTheRowAndTheReportVariables) {
    host().dialogs().expectMessage(
        QStringLiteral("请您先选择要新入人员，然后在打印新入人员通知单"));
    window().sbPrintClick();

    events::TStateManage& w = windowOn(501);
    host().dialogs().expectYesNo(true);
    ASSERT_TRUE(addState(2, QDate(2024, 7, 8)));
    w.aqState().edit();
    w.aqState().field(QStringLiteral("AUDITFILENO")).setValue(QStringLiteral("F-17"));
    host().dialogs().expectYesNo(true);
    w.sbSaveClick();

    const common::NoticeTemplate n = w.NewEntrantNotice();
    EXPECT_EQ(n.title, QStringLiteral("新入人员通知单"));
    EXPECT_EQ(n.copies, 2);
    EXPECT_EQ(n.columns, (QStringList{QStringLiteral("序号"), QStringLiteral("职工代码"),
                                      QStringLiteral("姓名"), QStringLiteral("由何处来"),
                                      QStringLiteral("工作部门"), QStringLiteral("调入日期"),
                                      QStringLiteral("备注")}));
    ASSERT_EQ(n.rows.size(), 1);
    // The row holds the file number, the employee card, the name, an empty origin, the unit name,
    // the state date and an empty remark.
    EXPECT_EQ(n.rows[0], (QStringList{QStringLiteral("F-17"), QStringLiteral("E501"),
                                      QStringLiteral("张三"), QString(), QStringLiteral("研发科"),
                                      QStringLiteral("2024-07-08"), QString()}));

    // Two units at the top level: no company name; the operator's name prepares it.
    common::TNoticeVariables vars(hub(), kOperator);
    common::TNoticePrint notice(n, vars);
    const QStringList printed = notice.PrintedTexts();
    EXPECT_TRUE(printed.contains(QStringLiteral("制表：王制表")));
    EXPECT_EQ(vars.Value(QStringLiteral("companyname")), QString());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("notice.pdf"));
    // Printing to PDF writes a file that starts with the PDF header.
    ASSERT_TRUE(w.PrintNoticeToPdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
}

TEST_P(StateManage, ReportVariables) {
    // With unit 2 deleted, the company name comes back as "公司", unlike the previous test.
    conn().exec(QStringLiteral("delete from jc_unit where UNITCODE = '2'"));
    common::TNoticeVariables vars(hub(), kOperator);
    const QDate today = conn().serverNow().date();
    // The date is the server's, and %1 with an int gives month and day without leading zeros.
    EXPECT_EQ(vars.Value(QStringLiteral("GetCurrentDate")),
              QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()));
    EXPECT_EQ(vars.Value(QStringLiteral("COMPANYNAME")), QStringLiteral("公司"));
    EXPECT_EQ(vars.Value(QStringLiteral("makeperson")), QStringLiteral("王制表"));
    // An unknown variable gives empty text.
    EXPECT_EQ(vars.Value(QStringLiteral("NOSUCH")), QString());
    vars.Set(QStringLiteral("LeaveMemo"), QStringLiteral("说明"));
    // Expand replaces bracketed names whatever their case, including ones added with Set, and
    // leaves a bracket that names no variable, such as [x y], as written.
    EXPECT_EQ(vars.Expand(QStringLiteral("[LEAVEMEMO]/[CompanyName]/[x y]")),
              QStringLiteral("说明/公司/[x y]"));
}

// Runs every StateManage test once per backend.
VV_INSTANTIATE_BACKENDS(StateManage);

}  // namespace
}  // namespace vv::test
