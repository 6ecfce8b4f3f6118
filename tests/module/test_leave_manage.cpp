// Leaving: the leave record's save checks and what a save leaves alone, the approval as one
// unit of work with its message, the checklist made from the items in use and the item
// list's window, the contract view and the printed hand-over form.

#include "test_hub_fixture.h"

#include "common/NoticePrint.h"
#include "common/PendingNotifications.h"
#include "common/PersonHeader.h"
#include "dataset/Dataset.h"
#include "events/LeaveRules.h"
#include "events/Leaveoffice.h"
#include "events/Leaveofficeitem.h"
#include "events/SearchContractFrm.h"
#include "hostapp/HostApp.h"
#include "hub/Personmdichildtempl.h"
#include "util/DateSerial.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace vv::test {
namespace {

using common::PendingNotification;
using hostapp::ConvertCall;

// Persons on the hub's test organisation, all in state 2 (正式):
//   601 赵六  男, 研发科 / 软件工程师, telephone 13900000000, archive held ("是")
//   602 钱七  女, 财务部 / 会计, no telephone, no property row
// Leave items: 1 交还工作证 and 2 结清借款 in use, 3 旧项目 not. The operator is 7, "王制表".
class LeaveTest : public HubTest {
protected:
    static constexpr int kOperator = 7;

    // Points VAVAVARORI_DATA_DIR at a temporary folder owned by the fixture and keeps the previous
    // value, so TearDown can restore it or unset it. Then it seeds two persons, one property row,
    // the three leave items and the operator, and makes the hub last.
    void SetUp() override {
        HubTest::SetUp();
        // QTemporaryDir can fail to create its folder; going on would point the data directory at
        // a path that does not exist.
        ASSERT_TRUE(dataDir_.isValid());
        oldDataDir_ = qgetenv("VAVAVARORI_DATA_DIR");
        qputenv("VAVAVARORI_DATA_DIR", dataDir_.path().toLocal8Bit());
        conn().exec(
            QStringLiteral("insert into jc_employee (EMPID, NAME, GENDER, ORGANIZATION, JOBID, "
                           "TELEPHONE, STATE, CREATEUSER) values "
                           "(601, '赵六', '男', '10101', '1010101', '13900000000', 2, 0), "
                           "(602, '钱七', '女', '102', '10201', NULL, 2, 0)"));
        conn().exec(
            QStringLiteral("insert into JC_PROPERTY (EMPID, ISININSTITUTE) values (601, '是')"));
        // Removes any items already present, so the item list holds exactly the three below; item
        // 3, marked '否', is the one every checklist must leave out.
        conn().exec(QStringLiteral("delete from JC_APARTITEMS"));
        conn().exec(
            QStringLiteral("insert into JC_APARTITEMS (ITEMID, DES, ISUSED) values "
                           "(1, '交还工作证', '是'), (2, '结清借款', '是'), "
                           "(3, '旧项目', '否')"));
        conn().exec(QStringLiteral("insert into HOST_OPERATOR (ID, LOGINNAME, DISPLAYNAME) values "
                                   "(?, ?, ?)"),
                    {kOperator, QStringLiteral("zhibiao"), QStringLiteral("王制表")});
        // The operator set here is the one the save test expects in CREATEUSER.
        host().setOperator({QStringLiteral("王制表"), kOperator, false});
        makeHub();
    }
    void TearDown() override {
        // QPointer turns null once the window is gone, as in the print test, and deleting a null
        // pointer does nothing. The window goes before the base fixture tears the hub down.
        delete window_.data();
        HubTest::TearDown();
        // qgetenv gives a null QByteArray when the variable was not set, so in that case it is
        // removed again instead of being set to an empty value.
        if (oldDataDir_.isNull())
            qunsetenv("VAVAVARORI_DATA_DIR");
        else
            qputenv("VAVAVARORI_DATA_DIR", oldDataDir_);
    }

    // Created lazily on the hub; because window_ is a QPointer, a call after the window was
    // deleted builds a fresh one.
    events::TLeaveMana& window() {
        if (!window_)
            window_ = hub::TPersonMDIChildTemplate::Create<events::TLeaveMana>(&hub());
        return *window_;
    }
    // The answer to the "选择人员" pick must be queued before the name button is clicked, because the
    // click opens that dialog and loads the picked person into the window.
    events::TLeaveMana& windowOn(int empId) {
        host().dialogs().expectPick(QString::number(empId), QStringLiteral("选择人员"));
        window().edNameButtonClick(1);
        return window();
    }

    // "增加", the form of leaving and its dates, "保存"; true when stored.
    bool addLeave(const QVariant& type, const QDate& date, const QDate& endSalary = {}) {
        // A null type or an invalid date leaves that field unset, which is how the save-check
        // cases provoke their messages. Dates are stored as midnight QDateTimes.
        events::TLeaveMana& w = window();
        w.sbAddClick();
        Dataset& ds = w.aqLeave();
        if (!type.isNull())
            ds.field(QStringLiteral("LEAVETYPE")).setValue(type);
        if (date.isValid())
            ds.field(QStringLiteral("LEAVEDATE")).setValue(QDateTime(date, QTime(0, 0)));
        if (endSalary.isValid())
            ds.field(QStringLiteral("ENDSALARY")).setValue(QDateTime(endSalary, QTime(0, 0)));
        ds.field(QStringLiteral("LEAVEREASON")).setValue(QStringLiteral("个人发展"));
        w.sbSaveClick();
        // A refused save keeps the dataset in insert state, so leaving edit mode is the sign that
        // the record was stored.
        return !ds.isEditing();
    }

    struct Person {
        // -1 and a null date mean no employee row was found.
        int state = -1;
        QDate stateDate;
    };
    Person person(int empId) {
        QSqlQuery q = conn().select(
            QStringLiteral("select STATE, STATEDATE from jc_employee where EMPID = ?"), {empId});
        Person p;
        if (q.next()) {
            p.state = q.value(0).toInt();
            p.stateDate = DateSerial::parseDbValue(q.value(1)).date();
        }
        return p;
    }
    // Only items not yet received ('否') are returned, in ITEMID order, so ticking an item off
    // drops it from the result.
    QList<int> checklistItems(int empId) {
        QList<int> out;
        QSqlQuery q =
            conn().select(QStringLiteral("select ITEMID from JC_APARTPROCEDURE where EMPID = ? and "
                                         "ISRECEIVED = '否' order by ITEMID"),
                          {empId});
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
    // Counts what the host holds, to tell a message that was sent from one that is only queued.
    int hostMessages() {
        return conn().scalar(QStringLiteral("select count(*) from HOST_MESSAGE")).toInt();
    }

    QTemporaryDir dataDir_;
    QByteArray oldDataDir_;
    QPointer<events::TLeaveMana> window_;
};

// Item texts in combo order, so a test can check which entries are offered.
QStringList comboTexts(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Both commands must be provided. The leave window opens with approve and save off and no pending
// panel, and its form-of-leaving box offers 辞职 and 退休 but not the in-service states 正式 and 试用.
TEST_P(LeaveTest, CommandsOpenTheWindowsWhichOfferTheOutOfServiceStates) {
    ASSERT_TRUE(hub().isCommandProvided(hub().actLeaveOffice));
    ASSERT_TRUE(hub().isCommandProvided(hub().actLeaveOffItem));
    QPointer<QWidget> items =
        hub().CreateOrDisplayChild(QStringLiteral("TApartItem"), hub().actLeaveOffItem);
    ASSERT_NE(qobject_cast<events::TApartItem*>(items.data()), nullptr);
    EXPECT_EQ(items->windowTitle(), QStringLiteral("离职手续清单"));
    // The item window is closed before the leave window opens, so the two tests on windows do not
    // share state.
    delete items.data();

    QWidget* w = hub().CreateOrDisplayChild(QStringLiteral("TLeaveMana"), hub().actLeaveOffice);
    auto* leave = qobject_cast<events::TLeaveMana*>(w);
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->windowTitle(), QStringLiteral("离职管理"));
    EXPECT_FALSE(leave->sbApprove->isEnabled());
    EXPECT_FALSE(leave->sbSave->isEnabled());
    EXPECT_TRUE(leave->pendingPanel().isHidden());
    const QStringList forms = comboTexts(leave->cbLeaveType);
    EXPECT_TRUE(forms.contains(QStringLiteral("辞职")));
    EXPECT_TRUE(forms.contains(QStringLiteral("退休")));
    EXPECT_FALSE(forms.contains(QStringLiteral("正式")));
    EXPECT_FALSE(forms.contains(QStringLiteral("试用")));
    delete w;
}

TEST_P(LeaveTest, SaveChecksRefuseAndAStoredRecordLeavesThePersonAlone) {
    struct Case {
        QVariant type;
        QDate date;
        QString message;
    } cases[] = {
        {QVariant(), QDate(2024, 6, 30), QStringLiteral("请您先填写离职形式，然后再保存！")},
        {4, QDate(), QStringLiteral("请您先填写离职日期，然后再保存！")},
    };
    // One case has no form of leaving and the other has no date; each must be refused with its own
    // message.
    events::TLeaveMana& w = windowOn(601);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The message is queued before the save that shows it.
        host().dialogs().expectMessage(c.message);
        EXPECT_FALSE(addLeave(c.type, c.date));
        // After a refusal the new record is still being inserted and save stays on; cancel
        // discards it, so the next case starts from a fresh "增加".
        EXPECT_EQ(w.aqLeave().state(), DatasetState::Insert);
        EXPECT_TRUE(w.sbSave->isEnabled());
        w.aqLeave().cancel();
    }

    // Only the convert calls of the successful save are checked.
    host().app().clearConvertCalls();
    ASSERT_TRUE(addLeave(4, QDate(2024, 6, 30)));
    const int id = w.aqLeave().field(QStringLiteral("ID")).asInt();
    // The form number is the server's date as yyyyMMdd followed by the record id; for example, id
    // 5 saved on 2024-06-30 gives "202406305". The server clock is used, not the local one.
    const QString today = conn().serverNow().date().toString(QStringLiteral("yyyyMMdd"));
    QSqlQuery row =
        conn().select(QStringLiteral("select ARCHIVENO, CREATEUSER, CREATEDATE, CONTRACTDATE from "
                                     "JC_APARTPERSON where ID = ?"),
                      {id});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), today + QString::number(id));
    EXPECT_EQ(row.value(1).toInt(), kOperator);
    EXPECT_FALSE(row.value(2).isNull());
    // CONTRACTDATE stays empty until approval; the approval test shows it set.
    EXPECT_TRUE(row.value(3).isNull());
    EXPECT_EQ(person(601).state, 2);  // saving is no approval
    // Two calls are reported, the second carrying the new record's id.
    EXPECT_EQ(host().app().convertCalls(),
              (QList<ConvertCall>{{true, 0, 601, -1}, {true, 2, 601, id}}));
    // A stored record can be approved, has nothing left to save and queues no message.
    EXPECT_TRUE(w.sbApprove->isEnabled());
    EXPECT_FALSE(w.sbSave->isEnabled());
    EXPECT_EQ(w.pendingPanel().list().count(), 0);

    // A form number typed in stays; deleting the record tells the host and keeps the person.
    w.aqLeave().edit();
    w.aqLeave().field(QStringLiteral("ARCHIVENO")).setValue(QStringLiteral("D-9"));
    w.sbSaveClick();
    // No where clause is needed: the fixture starts with no leave records, and only this one has
    // been stored.
    EXPECT_EQ(conn().scalar(QStringLiteral("select ARCHIVENO from JC_APARTPERSON")).toString(),
              QStringLiteral("D-9"));
    host().app().clearConvertCalls();
    w.sbDeleteClick();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from JC_APARTPERSON")).toInt(), 0);
    // Deleting reports a single call, with false first and the record's id.
    EXPECT_EQ(host().app().convertCalls(), (QList<ConvertCall>{{false, 2, 601, id}}));
    EXPECT_EQ(person(601).state, 2);
}

TEST_P(LeaveTest, ApprovalSetsTheStateDateAndQueuesTheLeaveMessageOnce) {
    events::TLeaveMana& w = windowOn(601);
    // Form 6 with a salary stop date; the message below names it 退休 and ends with the 止薪日期 line.
    ASSERT_TRUE(addLeave(6, QDate(2024, 6, 30), QDate(2024, 7, 31)));
    const int id = w.aqLeave().field(QStringLiteral("ID")).asInt();

    // A record being edited is not approved.
    w.aqLeave().edit();
    // While the record is being edited, approval is refused with this message; the cancel that
    // follows returns it to browsing, and the person's state stays 2.
    host().dialogs().expectMessage(QStringLiteral("请您先保存记录，然后再审核！"));
    w.sbApproveClick();
    w.aqLeave().cancel();
    EXPECT_EQ(person(601).state, 2);

    host().app().clearConvertCalls();
    // click() on the button itself does nothing when the button is disabled, so this also checks
    // that approval is on.
    w.sbApprove->click();
    // Approval moves the person to the form's state and takes the leave date as the state date.
    // The record's CONTRACTDATE gets the server's date.
    EXPECT_EQ(person(601).state, 6);
    EXPECT_EQ(person(601).stateDate, QDate(2024, 6, 30));
    EXPECT_EQ(DateSerial::parseDbValue(conn().scalar(QStringLiteral("select CONTRACTDATE from "
                                                                    "JC_APARTPERSON where ID = ?"),
                                                     {id}))
                  .date(),
              conn().serverNow().date());
    EXPECT_FALSE(w.aqLeave().field(QStringLiteral("CONTRACTDATE")).isNull());  // shown
    // Approval asks the host for no conversion, unlike save and delete.
    EXPECT_TRUE(host().app().convertCalls().isEmpty());
    EXPECT_FALSE(w.sbApprove->isEnabled());
    EXPECT_EQ(w.CurrentStateText(), QStringLiteral("退休"));

    // One message is queued, tied to this record by OtherID and to the person by EmpID.
    const QList<PendingNotification>& pending = w.pendingPanel().list().rows();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].OtherID, id);
    EXPECT_EQ(pending[0].SysMsgID, 7303);
    EXPECT_EQ(pending[0].EmpID, 601);
    // The fields are joined by \r: name, 离职消息, unit, job, telephone, form, leave date and salary
    // stop date.
    EXPECT_EQ(pending[0].Content,
              QStringLiteral("赵六\r离职消息\r研发科\r软件工程师\r电话：13900000000\r"
                             "离职形式：退休\r离职时间：2024-06-30\r止薪日期：2024-07-31"));
    EXPECT_FALSE(w.pendingPanel().isHidden());

    // Approving again replaces the queued message; once the host holds it, nothing is queued.
    w.sbApproveClick();
    // Still one queued row: the second approval replaced the first message and did not add
    // another.
    EXPECT_EQ(w.pendingPanel().list().count(), 1);
    // Sending moves the queued message to the host, so HOST_MESSAGE gains one row.
    w.pendingPanel().sendButton()->click();
    EXPECT_EQ(hostMessages(), 1);
    // A message the host already holds is not queued again, and the host still has only the one
    // row.
    w.sbApproveClick();
    EXPECT_EQ(w.pendingPanel().list().count(), 0);
    EXPECT_EQ(hostMessages(), 1);
}

TEST_P(LeaveTest, TheFormOfLeavingChoosesTheMessageType) {
    // Each form of leaving is paired with the message type expected from MessageTypeOf; the
    // failing form number is printed with the failure.
    const std::pair<int, int> cases[] = {{5, 7303},  {6, 7303}, {10, 7303}, {4, 7304},
                                         {13, 7304}, {7, 7305}, {16, 7305}};
    for (const auto& [form, type] : cases)
        EXPECT_EQ(events::LeaveRules::MessageTypeOf(form), type) << form;

    // Without telephone and salary stop date.
    events::TLeaveMana& w = windowOn(602);
    ASSERT_TRUE(addLeave(13, QDate(2024, 2, 1)));
    w.sbApproveClick();
    ASSERT_EQ(w.pendingPanel().list().count(), 1);
    EXPECT_EQ(w.pendingPanel().list().rows()[0].SysMsgID, 7304);
    EXPECT_EQ(w.pendingPanel().list().rows()[0].Content,
              QStringLiteral("钱七\r离职消息\r财务部\r会计\r电话：(空)\r离职形式：退职\r"
                             "离职时间：2024-02-01"));
}

TEST_P(LeaveTest, AFailedApprovalLeavesRecordPersonAndQueueAsTheyWere) {
    // Makes any STATE update on jc_employee fail with 'refused': SQLite aborts inside a trigger,
    // and PostgreSQL needs a plpgsql trigger function that raises.
    if (GetParam() == Backend::Sqlite) {
        conn().exec(
            QStringLiteral("create trigger no_leave before update of STATE on jc_employee "
                           "begin select raise(abort, 'refused'); end"));
    } else {
        conn().exec(
            QStringLiteral("create function no_leave() returns trigger as $$ begin "
                           "raise exception 'refused'; end $$ language plpgsql"));
        conn().exec(
            QStringLiteral("create trigger no_leave before update of STATE on jc_employee "
                           "for each row execute function no_leave()"));
    }
    events::TLeaveMana& w = windowOn(601);
    ASSERT_TRUE(addLeave(7, QDate(2024, 6, 30)));
    // The approval must surface the database's error text through the error dialog.
    host().dialogs().expectError(QStringLiteral("refused"));
    w.sbApprove->click();

    // Nothing of the approval remains: CONTRACTDATE is empty in the table and in the shown record,
    // the state is unchanged and no message is queued. The date write, the state change and the
    // queued message succeed or fail together.
    EXPECT_TRUE(conn().scalar(QStringLiteral("select CONTRACTDATE from JC_APARTPERSON")).isNull());
    EXPECT_TRUE(w.aqLeave().field(QStringLiteral("CONTRACTDATE")).isNull());
    EXPECT_EQ(person(601).state, 2);
    EXPECT_EQ(w.pendingPanel().list().count(), 0);
    EXPECT_TRUE(w.sbApprove->isEnabled());  // the operator can try again
}

TEST_P(LeaveTest, APersonWithTwoRecordsIsNotOfferedTheApproval) {
    // Two leave records of one person are inserted directly, bypassing the window's save.
    conn().exec(
        QStringLiteral("insert into JC_APARTPERSON (ID, EMPID, LEAVETYPE, LEAVEDATE) "
                       "values (1, 601, 4, ?), (2, 601, 7, ?)"),
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 2, 1), QTime(0, 0))});
    events::TLeaveMana& w = windowOn(601);
    // Both records are loaded, and in that case neither approval nor save is offered.
    EXPECT_EQ(w.aqLeave().recordCount(), 2);
    EXPECT_FALSE(w.sbApprove->isEnabled());
    EXPECT_FALSE(w.sbSave->isEnabled());
}

// The archive section makes the record taller than the window's first size; no field of it
// may be squeezed below the height it needs to be read.
TEST_P(LeaveTest, TheRecordWithItsArchiveSectionShowsEveryFieldWhole) {
    // The window is shown and events are processed before a person is loaded, so the archive
    // section is laid out inside a window that already has its first size.
    events::TLeaveMana& w = window();
    w.show();
    QCoreApplication::processEvents();
    windowOn(601);
    // 601 has a property row, so the archive section is shown.
    ASSERT_TRUE(w.ArchiveLayout());
    QCoreApplication::processEvents();
    QWidget* record = w.findChild<QWidget*>(QStringLiteral("tsLeaveInfo"));
    ASSERT_NE(record, nullptr);
    int fields = 0;
    // Only visible line edits and combo boxes inside tsLeaveInfo are measured.
    for (QWidget* field : record->findChildren<QWidget*>()) {
        // Qt's own parts (the text inside a date editor) sit within their editor's frame.
        if (!field->isVisible() || field->objectName().startsWith(QLatin1String("qt_")) ||
            !(qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field)))
            continue;
        ++fields;
        // A field shorter than its minimum size hint would be cut off; the object name tells which
        // one.
        EXPECT_GE(field->height(), field->minimumSizeHint().height())
            << field->objectName().toStdString();
    }
    // Makes sure the loop measured real fields and did not pass by finding none.
    EXPECT_GT(fields, 10);
}

TEST_P(LeaveTest, ChecklistsAreMadeOnceFromTheItemsInUseAtTheTime) {
    events::TLeaveMana& w = windowOn(601);
    // Loading 601 made his checklist from the items in use: 1 and 2, without 3.
    EXPECT_EQ(checklistItems(601), (QList<int>{1, 2}));
    EXPECT_TRUE(w.ArchiveLayout());
    // The grid shows one row per checklist item, with the item text and its received flag.
    QAbstractItemModel* grid = w.grdProcedure->model();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("交接情况"));
    EXPECT_EQ(grid->index(0, 0).data().toString(), QStringLiteral("交还工作证"));
    EXPECT_EQ(grid->index(0, 1).data().toString(), QStringLiteral("否"));

    // Ticking an item off in the grid is stored by "保存".
    ASSERT_TRUE(grid->setData(grid->index(1, 1), QStringLiteral("是"), Qt::EditRole));
    EXPECT_TRUE(w.sbSave->isEnabled());
    w.sbSave->click();
    EXPECT_EQ(checklistItems(601), (QList<int>{1}));

    // The item list: a new item needs its text; a switched-off item is left out.
    QPointer<events::TApartItem> items =
        hub::TPersonMDIChildTemplate::Create<events::TApartItem>(&hub());
    // A new item with no text is refused with a message, and sbSaveClick returns false; once DES
    // is filled in, it is stored.
    items->sbAddClick();
    host().dialogs().expectMessage(QStringLiteral("请您先输入离职手续清单项目，然后再保存！"));
    EXPECT_FALSE(items->sbSaveClick());
    items->aqItems().field(QStringLiteral("DES")).setValue(QStringLiteral("归还钥匙"));
    EXPECT_TRUE(items->sbSaveClick());
    const int newItem = items->aqItems().field(QStringLiteral("ITEMID")).asInt();
    // The new item gets an id above the three seeded ones.
    EXPECT_GT(newItem, 3);
    // Item 2 is switched off for the checks that follow.
    ASSERT_TRUE(items->aqItems().locate(QStringLiteral("ITEMID"), 2));
    items->aqItems().edit();
    items->aqItems().field(QStringLiteral("ISUSED")).setValue(QStringLiteral("否"));
    EXPECT_TRUE(items->sbSaveClick());
    delete items.data();

    // The first person's checklist stays as made; the next one follows the list as it is now.
    windowOn(601);
    // Loading 601 again keeps his two checklist rows as they were made; the list is not rebuilt
    // from the changed items.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from JC_APARTPROCEDURE where "
                                         "EMPID = 601"))
                  .toInt(),
              2);
    windowOn(602);
    // A checklist made now takes item 1 and the new item, and leaves out item 2, which is switched
    // off.
    EXPECT_EQ(checklistItems(602), (QList<int>{1, newItem}));
    // 602 has no property row, so the window shows no archive section.
    EXPECT_FALSE(w.ArchiveLayout());  // no property row: no archive section
    EXPECT_EQ(w.grdProcedure->model()->rowCount(), 2);
}

TEST_P(LeaveTest, TheContractViewListsPerformingContractsAllClausesAndPerformingAttachments) {
    // CADRETITLE '06' is shown as 部门经理 in the head line.
    conn().exec(QStringLiteral("update jc_employee set CADRETITLE = '06' where EMPID = 601"));
    // Two contracts are stored. The head counts both, only HT-1 is written out in full, and its
    // unit 102 prints as 财务部.
    conn().exec(
        QStringLiteral("insert into HT_CONTRACT (CONTRACTID, EMPID, NOS, ORGANIZATION, PROPERTY, "
                       "BEGINDATE, ENDDATE, EXECFLAG) values "
                       "(11, 601, 'HT-1', '102', '固定期限', ?, ?, '执行良好'), "
                       "(12, 601, 'HT-2', '101', '无固定期限', NULL, NULL, '已终止')"),
        {QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QDateTime(QDate(2022, 12, 31), QTime(0, 0))});
    // The clauses of both contracts are listed, each followed by a dashed line.
    conn().exec(
        QStringLiteral("insert into HT_ITEMS (ID, CONTRACTID, CONTEXT) values "
                       "(1, 11, '试用期三个月'), (2, 12, '竞业限制')"));
    // FJ-2 is marked 已终止 and is not listed. FJ-1's empty dates and flags print as nothing before
    // the "；".
    conn().exec(
        QStringLiteral("insert into HT_AFFIX (ID, EMPID, NOS, CONTYPE, EXECFLAG, ISGRADUATE, "
                       "ISSECRET, MEMO) values "
                       "(1, 601, 'FJ-1', '保密', '执行良好', '否', '是', NULL), "
                       "(2, 601, 'FJ-2', '培训', '已终止', '否', '否', '不列出')"));
    events::TLeaveMana& w = windowOn(601);
    // The contract view is built on the hub, parented to the leave window, and filled by OpenFor.
    events::TSearchContractFrm frm(hub(), &w);
    frm.OpenFor(601);
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("查看合同及附件信息"));
    EXPECT_TRUE(frm.meContract->isReadOnly());
    // Splitting on newlines lets a failure point to the line that differs.
    EXPECT_EQ(frm.MemoText().split(QLatin1Char('\n')),
              (QStringList{
                  QStringLiteral("合同信息共（有2条）"),
                  QStringLiteral("机构:研发科 ,职员:赵六 ,职务:部门经理 "),
                  QString(),
                  QStringLiteral("合同编号：HT-1；"),
                  QStringLiteral("签订合同时所在单位：财务部；"),
                  QStringLiteral("合同性质：固定期限；"),
                  QStringLiteral("合同开始时间：2020-01-01；"),
                  QStringLiteral("合同终止时间：2022-12-31；"),
                  QStringLiteral("合同执行标志：执行良好；"),
                  QStringLiteral("合同条款：试用期三个月；"),
                  QStringLiteral("------------------------------------"),
                  QStringLiteral("合同条款：竞业限制；"),
                  QStringLiteral("------------------------------------"),
                  QStringLiteral("附件合同"),
                  QStringLiteral("附件编号：FJ-1；"),
                  QStringLiteral("附件类型：保密；"),
                  QStringLiteral("附件起始时间：；"),
                  QStringLiteral("附件结束时间：；"),
                  QStringLiteral("附件执行标志：执行良好；"),
                  QStringLiteral("是否是高校毕业生协议：否；"),
                  QStringLiteral("是否是反聘协议：；"),
                  QStringLiteral("是否是赔款协议：；"),
                  QStringLiteral("是否是保密协议：是；"),
                  QStringLiteral("附件信息：；"),
              }));
}

// pdftotext writes the text to standard output when the output name is "-". It is given up to 30
// seconds, and the result is empty if it cannot run.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_P(LeaveTest, TheHandOverFormCarriesThePersonTheChecklistAndTheStoredNotes) {
    // The test stops here when pdftotext is not installed, since the printout cannot be read
    // without it.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils) is needed to read the printout";
    // Printing with no person loaded is refused with this message.
    host().dialogs().expectMessage(
        QStringLiteral("请您先选择要离职的人员，然后再打印离职手续移交单！"));
    window().sbPrintClick();
    // With no notes stored yet, the window shows LeaveRules::DefaultNote().
    EXPECT_EQ(window().NoteText(), events::LeaveRules::DefaultNote());

    // The notes edited over the window are stored when the editor is left and read by the
    // next window.
    window().sbNoteClick();
    ASSERT_FALSE(window().meNote->isHidden());
    window().meNote->setPlainText(QStringLiteral("请于三日内办结交接手续"));
    window().NoteEditorExit();
    EXPECT_TRUE(window().meNote->isHidden());
    // Deleting the window makes windowOn build a new one, which must read the stored notes.
    delete window_.data();

    events::TLeaveMana& w = windowOn(601);
    EXPECT_EQ(w.NoteText(), QStringLiteral("请于三日内办结交接手续"));
    ASSERT_TRUE(addLeave(4, QDate(2024, 6, 30)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("handover.pdf"));
    // Writes the hand-over form to a PDF file in a temporary folder, so pdftotext can read it.
    ASSERT_TRUE(w.PrintHandOverToPdf(pdf));
    const QString text = pdfText(pdf);
    // Each of these texts must appear somewhere in the extracted text.
    for (const char* expected :
         {"职工离职移交单", "人力资源部", "姓名：赵六", "性别：男", "机构：研发科",
          "离职原因：个人发展", "离职日期：2024-06-30", "交还工作证", "结清借款", "签名或盖章",
          "说明：请于三日内办结交接手续"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // Any whitespace may stand between the two characters of 备注 in the extracted text.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("备\\s*注"))));
    EXPECT_FALSE(text.contains(QStringLiteral("旧项目")));  // not on his checklist
}

TEST_P(LeaveTest, NotesThatCannotBeStoredSayWhyInChinese) {
    // Creating a folder at the notes file's own path makes storing the notes fail.
    const QString file = window().NoteFileName();
    ASSERT_TRUE(QDir().mkpath(file));  // a folder where the notes file belongs
    window().sbNoteClick();
    window().meNote->setPlainText(QStringLiteral("请于三日内办结交接手续"));
    // NoteEditorExit must throw DatasetError; returning normally means the notes were written into
    // the folder.
    try {
        window().NoteEditorExit();
        ADD_FAILURE() << "stored into a folder";
    } catch (const DatasetError& e) {
        // The message names the path with native separators and says, in Chinese, that it is a
        // folder and not a file.
        EXPECT_EQ(e.message(),
                  QStringLiteral("报表说明没有保存到文件“%1”：这是一个文件夹，不是文件")
                      .arg(QDir::toNativeSeparators(file)));
    }
}

// Runs every test once per backend; GetParam() yields the Backend that the failed-approval test
// checks.
VV_INSTANTIATE_BACKENDS(LeaveTest);

}  // namespace
}  // namespace vv::test
