#include "events/EventManage.h"

#include "common/ErrorDisplay.h"
#include "common/PendingNotifications.h"
#include "common/PersonHeader.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "host/ZomarMessage.h"
#include "hub/Persondatamodule.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::events {

namespace {

hub::TVavavaRoriDM& theHub(const QString& caption) {
    if (!hub::VavavaRoriDM)
        throw DatasetError(QStringLiteral("模块尚未连接，无法打开%1窗口").arg(caption));
    return *hub::VavavaRoriDM;
}

}  // namespace

TEventManage::TEventManage(const Setup& setup, QWidget* parent)
    : TPersonMDIChildTemplate(parent), hub_(theHub(setup.caption)), setup_(setup) {
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    tools_ = new QHBoxLayout;
    tools_->setSpacing(2);
    sbAdd = AddTool(QStringLiteral("sbAdd"), QStringLiteral("增加(&A)"), QStringLiteral("ADDBMP"));
    sbDelete =
        AddTool(QStringLiteral("sbDelete"), QStringLiteral("删除(&D)"), QStringLiteral("DELBMP"));
    sbSave =
        AddTool(QStringLiteral("sbSave"), QStringLiteral("保存(&S)"), QStringLiteral("SAVEBMP"));
    sbRefresh = AddTool(QStringLiteral("sbRefresh"), QStringLiteral("刷新(&R)"),
                        QStringLiteral("REFRESHBMP"));
    sbPrint =
        AddTool(QStringLiteral("sbPrint"), QStringLiteral("打印(&P)"), QStringLiteral("PRINTBMP"));
    sbClose =
        AddTool(QStringLiteral("sbClose"), QStringLiteral("关闭(&C)"), QStringLiteral("CLOSEBMP"));
    tools_->addStretch(1);
    connect(sbClose, &QToolButton::clicked, this, &TEventManage::sbCloseClick);

    header_ = new common::TPersonHeader(hub_, this);
    header_->SetSQL(setup.headerSql);
    pending_ = new common::TPendingPanel(setup.pendingCapacity, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(tools_);
    layout->addWidget(header_);
    layout->addWidget(pending_, 2);
    layout_ = layout;
}

TEventManage::~TEventManage() = default;

QToolButton* TEventManage::makeTool(const QString& name, const QString& text) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

QToolButton* TEventManage::AddTool(const QString& name, const QString& text, const QString& bitmap,
                                   QToolButton* before) {
    QToolButton* b = makeTool(name, text);
    const int at = before ? tools_->indexOf(before) : -1;
    if (at >= 0)
        tools_->insertWidget(at, b);
    else if (sbClose)
        tools_->insertWidget(tools_->indexOf(sbClose) + 1, b);
    else
        tools_->addWidget(b);
    if (!bitmap.isEmpty())
        bitmaps_.insert(b, bitmap);
    return b;
}

void TEventManage::OnClick(QToolButton* button, const std::function<void()>& handler) {
    connect(button, &QToolButton::clicked, this, [this, handler] { Guarded(handler); });
}

void TEventManage::AddBody(QWidget* body, int stretch) {
    layout_->insertWidget(layout_->indexOf(pending_), body, stretch);
}

void TEventManage::AddBody(QBoxLayout* body, int stretch) {
    layout_->insertLayout(layout_->indexOf(pending_), body, stretch);
}

void TEventManage::SetOwnBody(QWidget* body) {
    layout_->removeWidget(header_);
    layout_->removeWidget(pending_);
    layout_->addWidget(body, 1);
}

void TEventManage::FormCreate() {
    TPersonMDIChildTemplate::FormCreate();
    sbRefresh->setEnabled(false);
    for (auto it = bitmaps_.cbegin(); it != bitmaps_.cend(); ++it)
        AssignToSpdBtn(it.key(), it.value());

    // The hub's reference queries the header and the history texts look names up in.
    for (Dataset* lookup : {hub_.aqUnit, hub_.aqPersonState, hub_.aqJobParameter,
                            hub_.aq_DA_POSITION, hub_.aq_DA_POSITIONLEVEL}) {
        if (lookup && !lookup->isOpen())
            lookup->open();
    }

    operatorId_ = hub_.MainApp().currentOperator().id;
    units_ = hub_.OperatorUnitList(setup_.rightsKey);
    messages_ = host::ZomarMessage(hub_.ADOConn(), operatorId_);
    pending_->SetMessageService(messages_.get());
    header_->SetPickerOptions({units_, true, false, setup_.pickerGetsOperator ? operatorId_ : -1,
                               setup_.pickerWithUnitless});
}

void TEventManage::Guarded(const std::function<void()>& f) {
    common::RunShowingErrors(hub_.Dialogs(), f);
}

void TEventManage::edNameButtonClick(int button) {
    header_->ChoosePerson(button);
}

void TEventManage::LoadPerson(int empId) {
    header_->LoadPerson(empId);
}

void TEventManage::AddPersonItems() {
    common::TPersonHeader& h = *header_;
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
    h.AddItem(QStringLiteral("CURRENTSTATE"), QStringLiteral("当前状态："), nullptr, true);
}

void TEventManage::ShowCurrentState() {
    currentState_.clear();
    const int empId = header_->empId();
    if (empId != -1) {
        const QVariant name = hub_.ADOConn().scalar(
            QStringLiteral("Select PERSONSTATE from jc_personState,jc_employee where "
                           "jc_employee.state=jc_personstate.STATEVALUE and jc_employee.empid = ?"),
            {empId});
        if (name.isValid() && !name.isNull())
            currentState_ = name.toString();
    }
    header_->SetItemText(QStringLiteral("CURRENTSTATE"), currentState_);
}

bool TEventManage::HeaderReady(const QString& message) const {
    if (header_->isOpen())
        return true;
    hub_.Dialogs().message(message);
    return false;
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
