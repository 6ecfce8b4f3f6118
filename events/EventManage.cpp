/*
 * Builds the shared frame of the person-event windows on top of the person-manage base: a fixed
 * tool bar and lookup set, a pending-message panel kept last in the column, and helpers for the
 * header items, the current state and notice printing. FormCreate hands the panel the message
 * service it creates, so messages can only go out after it has run. Closing the window sends
 * whatever is still pending.
 */
#include "events/EventManage.h"

#include "common/NoticePrint.h"
#include "common/PendingNotifications.h"
#include "common/PersonHeader.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/HostServices.h"
#include "host/MainApp.h"
#include "host/ZomarMessage.h"
#include "hub/Persondatamodule.h"

#include <QBoxLayout>
#include <QCloseEvent>

namespace vv::events {

namespace {

// Copies the event Setup into the base window's Setup and adds the tools and reference queries
// every event window shares; pendingCapacity stays behind for the panel.
hub::TPersonManage::Setup manageSetup(const TEventManage::Setup& setup) {
    using Tool = hub::TPersonManage::Tool;
    using Hub = hub::TVavavaRoriDM;
    hub::TPersonManage::Setup s;
    s.objectName = setup.objectName;
    s.caption = setup.caption;
    s.rightsKey = setup.rightsKey;
    s.headerSql = setup.headerSql;
    s.pickerGetsOperator = setup.pickerGetsOperator;
    s.pickerWithUnitless = setup.pickerWithUnitless;
    s.tools = {Tool::Add, Tool::Delete, Tool::Save, Tool::Refresh, Tool::Print, Tool::Close};
    s.lookups = {&Hub::aqUnit, &Hub::aqPersonState, &Hub::aqJobParameter, &Hub::aq_DA_POSITION,
                 &Hub::aq_DA_POSITIONLEVEL};
    return s;
}

}  // namespace

TEventManage::TEventManage(const Setup& setup, QWidget* parent)
    : TPersonManage(manageSetup(setup), parent),
      pending_(new common::TPendingPanel(setup.pendingCapacity, this)) {
    // The panel is added last with stretch 2, so AddBody can always insert in front of it by its
    // index.
    column()->addWidget(pending_, 2);
}

TEventManage::~TEventManage() = default;

void TEventManage::AddBody(QWidget* body, int stretch) {
    // Inserting at the panel's current index keeps the panel at the bottom whatever the order of
    // calls; e.g. with the panel at index 1, a body goes to 1 and the panel moves to 2.
    column()->insertWidget(column()->indexOf(pending_), body, stretch);
}

void TEventManage::AddBody(QBoxLayout* body, int stretch) {
    column()->insertLayout(column()->indexOf(pending_), body, stretch);
}

// Takes the header and the panel out of the column so they are not laid out there as well as in
// the caller's body, which then fills the column with stretch 1.
void TEventManage::SetOwnBody(QWidget* body) {
    column()->removeWidget(&header());
    column()->removeWidget(pending_);
    column()->addWidget(body, 1);
}

void TEventManage::FormCreate() {
    TPersonManage::FormCreate();
    // The service is made for this operator on the hub's connection; messages_ owns it for the
    // window's life and the panel only borrows the pointer.
    messages_ = hub_.MainApp().services().ZomarMessage(hub_.ADOConn(), OperatorID());
    pending_->SetMessageService(messages_.get());
}

void TEventManage::AddPersonItems() {
    common::TPersonHeader& h = header();
    h.AddItem(QStringLiteral("JOBID"), QStringLiteral("岗位："),
              h.UnitNameOf(QStringLiteral("JOBID")));
    h.AddItem(QStringLiteral("CADRETITLE"), QStringLiteral("职务："),
              h.PositionNameOf(QStringLiteral("CADRETITLE")));
    h.AddItem(QStringLiteral("TELEPHONE"), QStringLiteral("电话："),
              h.FieldText(QStringLiteral("TELEPHONE")));
    h.AddItem(QStringLiteral("EMAIL"), QStringLiteral("邮件："),
              h.FieldText(QStringLiteral("EMAIL")));
    h.AddItem(QStringLiteral("CADRELEVEAL"), QStringLiteral("等级："),
              h.PositionLevelNameOf(QStringLiteral("CADRELEVEAL")));
    h.AddItem(QStringLiteral("ORGANIZATION"), QStringLiteral("机构："),
              h.UnitNameOf(QStringLiteral("ORGANIZATION")));
    h.AddItem(QStringLiteral("JOBCORRESPONDID"), QStringLiteral("类别："),
              h.JobParameterNameOf(QStringLiteral("JOBCORRESPONDID")));
    // No text source is given for the state item: ShowCurrentState fills it through SetItemText.
    h.AddItem(QStringLiteral("CURRENTSTATE"), QStringLiteral("当前状态："), nullptr, true);
}

void TEventManage::ShowCurrentState() {
    currentState_.clear();
    const int empId = header().empId();
    // -1 means no person is loaded; the state then shows as empty.
    if (empId != -1) {
        const QVariant name = hub_.ADOConn().scalar(
            QStringLiteral("Select PERSONSTATE from jc_personState,jc_employee where "
                           "jc_employee.state=jc_personstate.STATEVALUE and jc_employee.empid = ?"),
            {empId});
        // A person whose state code has no entry in jc_personState gives no name, and the state
        // stays empty.
        if (name.isValid() && !name.isNull())
            currentState_ = name.toString();
    }
    header().SetItemText(QStringLiteral("CURRENTSTATE"), currentState_);
}

void TEventManage::PreviewNotice(const common::NoticeTemplate& notice, const QString& noPerson) {
    if (!HeaderReady(noPerson))
        return;
    common::TNoticeVariables variables(hub_, OperatorID());
    common::TNoticePrint(notice, variables).Preview(hub_.Dialogs(), this);
}

bool TEventManage::NoticeToPdf(const common::NoticeTemplate& notice, const QString& fileName) {
    // Unlike the preview, no message is shown: without an open header the call just reports false.
    if (!header().isOpen())
        return false;
    common::TNoticeVariables variables(hub_, OperatorID());
    return common::TNoticePrint(notice, variables).PrintToPdf(fileName);
}

void TEventManage::SendPendingMessages() {
    pending_->SendPending();
}

void TEventManage::closeEvent(QCloseEvent* event) {
    // Closing always proceeds; a failure to send is shown and the window still goes.
    Guarded([this] { SendPendingMessages(); });
    event->accept();
    TPersonMDIChildTemplate::closeEvent(event);
}

}  // namespace vv::events
