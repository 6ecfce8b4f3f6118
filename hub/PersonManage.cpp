/*
 * Builds the shared frame of the one-person management windows, plus the helpers their subclasses
 * use. The constructor lays out the tool bar from the Setup's tools, with the person header under
 * it. FormCreate runs later: it assigns the button images, opens the Setup's lookup queries on the
 * hub, and reads the operator and his units to configure the header's pickers. Subclasses add
 * buttons through AddTool and wire them through OnClick, so failures reach the common error
 * display.
 */
#include "hub/PersonManage.h"

#include "common/ErrorDisplay.h"
#include "common/PersonHeader.h"
#include "dataset/Dataset.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "hub/Persondatamodule.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::hub {

namespace {

// Throws a DatasetError naming the window when the module's hub is not connected, so no window is
// built without it.
TVavavaRoriDM& theHub(const QString& caption) {
    if (!VavavaRoriDM)
        throw DatasetError(QStringLiteral("模块尚未连接，无法打开%1窗口").arg(caption));
    return *VavavaRoriDM;
}

struct StandardTool {
    TPersonManage::Tool tool;
    QToolButton* TPersonManage::*member;
    const char* name;
    const char* text;
    const char* bitmap;
};

const StandardTool kStandardTools[] = {
    {TPersonManage::Tool::Add, &TPersonManage::sbAdd, "sbAdd", "增加(&A)", "ADDBMP"},
    {TPersonManage::Tool::Delete, &TPersonManage::sbDelete, "sbDelete", "删除(&D)", "DELBMP"},
    {TPersonManage::Tool::Save, &TPersonManage::sbSave, "sbSave", "保存(&S)", "SAVEBMP"},
    {TPersonManage::Tool::Refresh, &TPersonManage::sbRefresh, "sbRefresh", "刷新(&R)",
     "REFRESHBMP"},
    {TPersonManage::Tool::Print, &TPersonManage::sbPrint, "sbPrint", "打印(&P)", "PRINTBMP"},
    {TPersonManage::Tool::Close, &TPersonManage::sbClose, "sbClose", "关闭(&C)", "CLOSEBMP"},
};

}  // namespace

TPersonManage::TPersonManage(const Setup& setup, QWidget* parent)
    : TPersonMDIChildTemplate(parent), hub_(theHub(setup.caption)), setup_(setup) {
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    tools_ = new QHBoxLayout;
    tools_->setSpacing(2);
    // Each listed tool is looked up in kStandardTools and its button stored in the matching
    // member; tools not listed leave their member null.
    for (const Tool tool : setup.tools) {
        for (const StandardTool& s : kStandardTools) {
            if (s.tool == tool)
                this->*s.member = AddTool(QString::fromLatin1(s.name), QString::fromUtf8(s.text),
                                          QString::fromLatin1(s.bitmap));
        }
    }
    tools_->addStretch(1);
    // Only the close button is wired here; the other standard buttons get no handler in this file.
    if (sbClose)
        connect(sbClose, &QToolButton::clicked, this, &TPersonManage::sbCloseClick);

    header_ = new common::TPersonHeader(hub_, this);
    header_->SetSQL(setup.headerSql);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(tools_);
    layout->addWidget(header_);
    layout_ = layout;
}

TPersonManage::~TPersonManage() = default;

QToolButton* TPersonManage::AddTool(const QString& name, const QString& text, const QString& bitmap,
                                    QToolButton* before) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    // indexOf gives -1 when before is null or not in the bar. The button then goes right after
    // sbClose, or at the end when there is no close button.
    const int at = before ? tools_->indexOf(before) : -1;
    if (at >= 0)
        tools_->insertWidget(at, b);
    else if (sbClose)
        tools_->insertWidget(tools_->indexOf(sbClose) + 1, b);
    else
        tools_->addWidget(b);
    // Images are applied only in FormCreate, so they are recorded here against their button.
    if (!bitmap.isEmpty())
        bitmaps_.insert(b, bitmap);
    return b;
}

void TPersonManage::OnClick(QToolButton* button, const std::function<void()>& handler) {
    // The handler is copied into the connection, so the caller's function object need not outlive
    // it.
    connect(button, &QToolButton::clicked, this, [this, handler] { Guarded(handler); });
}

void TPersonManage::FormCreate() {
    TPersonMDIChildTemplate::FormCreate();
    if (sbRefresh)
        sbRefresh->setEnabled(false);
    for (auto it = bitmaps_.cbegin(); it != bitmaps_.cend(); ++it)
        AssignToSpdBtn(it.key(), it.value());

    // Null entries and queries that are already open are skipped.
    for (Dataset* TVavavaRoriDM::*query : setup_.lookups) {
        Dataset* lookup = hub_.*query;
        if (lookup && !lookup->isOpen())
            lookup->open();
    }

    // The operator and his units are read once per window, at creation.
    operatorId_ = hub_.MainApp().currentOperator().id;
    units_ = hub_.OperatorUnitList(setup_.rightsKey);
    header_->SetPickerOptions({units_, true, false, setup_.pickerGetsOperator ? operatorId_ : -1,
                               setup_.pickerWithUnitless});
}

void TPersonManage::Guarded(const std::function<void()>& f) {
    common::RunShowingErrors(hub_.Dialogs(), f);
}

void TPersonManage::edNameButtonClick(int button) {
    header_->ChoosePerson(button);
}

void TPersonManage::LoadPerson(int empId) {
    header_->LoadPerson(empId);
}

void TPersonManage::AddRow(Dataset& rows, const std::function<bool()>& storeFirst) {
    if (!rows.isOpen())
        return;
    // A row being edited is stored first; when storeFirst returns false, nothing is appended and
    // the edit stays. Without storeFirst, the append happens directly.
    if (storeFirst && rows.isEditing() && !storeFirst())
        return;
    rows.append();
}

bool TPersonManage::DeleteRow(Dataset& rows) {
    // A recNo below zero means there is no current row.
    if (!rows.isOpen() || rows.recNo() < 0)
        return false;
    rows.remove();
    return true;
}

bool TPersonManage::HeaderReady(const QString& message) const {
    if (header_->isOpen())
        return true;
    if (!message.isEmpty())
        hub_.Dialogs().message(message);
    return false;
}

}  // namespace vv::hub
