#include "career/CareerManage.h"

#include "career/CareerRecordRules.h"
#include "common/ErrorDisplay.h"
#include "common/HistoryEditor.h"
#include "common/HistoryMemoBox.h"
#include "common/PersonHeader.h"
#include "common/PickerEdit.h"
#include "common/RecordNotices.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/AppManager.h"
#include "host/Common.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "host/UnitInstitution.h"
#include "hub/Persondatamodule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::career {

namespace {

hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw DatasetError(QStringLiteral("模块尚未连接，无法打开管理窗口"));
    return *hub::VavavaRoriDM;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

TCareerManage::TCareerManage(const Setup& setup, QWidget* parent)
    : TPersonMDIChildTemplate(parent), hub_(theHub()), rightsKey_(setup.rightsKey) {
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    rows_ = new Dataset(hub_.ADOConn(), this);
    rows_->setObjectName(QStringLiteral("aqHistory"));
    rows_->setSql(setup.rowsSql);
    rows_->setKeyFields({QStringLiteral("ID")});
    buildCommon(setup);

    common::ShowDatasetErrors(*rows_, hub_.Dialogs());
    connect(rows_, &Dataset::afterInsert, this, &TCareerManage::rowsAfterInsert);
    connect(rows_, &Dataset::beforePost, this, &TCareerManage::rowsBeforePost);
    connect(rows_, &Dataset::afterPost, this, &TCareerManage::rowsAfterPost);
    // The person's record keeps what a deleted row gave it.
    connect(rows_, &Dataset::afterDelete, this, &TCareerManage::RebuildMemo);
    common::OnRowDeleted(*rows_, this, [this](int empId, int id) {
        if (const auto kind = rules_->notice().kind)
            hub_.AppManager().SendZomarConvertMsg(false, *kind, empId, id);
    });
    connect(rows_, &Dataset::afterRefresh, this, &TCareerManage::RebuildMemo);
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterClose, &Dataset::afterScroll,
                        &Dataset::afterCancel, &Dataset::afterPost, &Dataset::afterEdit})
        connect(rows_, signal, this, [this] { ShowCodedValues(); });
    connect(rows_, &Dataset::fieldChanged, this, [this] { ShowCodedValues(); });
}

TCareerManage::~TCareerManage() = default;

void TCareerManage::buildCommon(const Setup& setup) {
    tools_ = new QHBoxLayout;
    tools_->setSpacing(2);
    sbAdd = toolButton(this, QStringLiteral("sbAdd"), QStringLiteral("增加(&A)"));
    sbDelete = toolButton(this, QStringLiteral("sbDelete"), QStringLiteral("删除(&D)"));
    sbRefresh = toolButton(this, QStringLiteral("sbRefresh"), QStringLiteral("刷新(&R)"));
    sbSave = toolButton(this, QStringLiteral("sbSave"), QStringLiteral("保存(&S)"));
    sbClose = toolButton(this, QStringLiteral("sbClose"), QStringLiteral("关闭(&C)"));
    for (QToolButton* b : {sbAdd, sbDelete, sbRefresh, sbSave, sbClose})
        tools_->addWidget(b);
    tools_->addStretch(1);
    connect(sbAdd, &QToolButton::clicked, this, [this] { Guarded([this] { sbAddClick(); }); });
    connect(sbDelete, &QToolButton::clicked, this,
            [this] { Guarded([this] { sbDeleteClick(); }); });
    connect(sbRefresh, &QToolButton::clicked, this,
            [this] { Guarded([this] { sbRefreshClick(); }); });
    connect(sbSave, &QToolButton::clicked, this, [this] { Guarded([this] { sbSaveClick(); }); });
    connect(sbClose, &QToolButton::clicked, this, &TCareerManage::sbCloseClick);

    header_ = new common::TPersonHeader(hub_, this);
    header_->SetSQL(setup.headerSql);
    header_->AddItem(QStringLiteral("ORGANIZATION"), QStringLiteral("机构："),
                     header_->UnitNameOf(QStringLiteral("ORGANIZATION")));
    header_->AddItem(QStringLiteral("JOBID"), QStringLiteral("岗位："),
                     header_->UnitNameOf(QStringLiteral("JOBID")));
    header_->AddItem(QStringLiteral("JOBCORRESPONDID"), setup.gradeCaption,
                     header_->JobParameterNameOf(QStringLiteral("JOBCORRESPONDID")));
    header_->AddItem(QStringLiteral("CADRETITLE"), QStringLiteral("职务："),
                     header_->PositionNameOf(QStringLiteral("CADRETITLE")));
    header_->AddItem(QStringLiteral("CADRELEVEAL"), QStringLiteral("级别："),
                     header_->PositionLevelNameOf(QStringLiteral("CADRELEVEAL")));
    header_->AddItem(QStringLiteral("TELEPHONE"), QStringLiteral("电话："),
                     header_->FieldText(QStringLiteral("TELEPHONE")));
    header_->AddItem(QStringLiteral("EMAIL"), QStringLiteral("邮件："),
                     header_->FieldText(QStringLiteral("EMAIL")));
    header_->SetColumns(4);
    connect(header_, &common::TPersonHeader::personLoaded, this, [this](int empId) {
        rows_->close();
        rows_->setParam(QStringLiteral("EmpID"), empId);
        rows_->open();
    });
    connect(header_, &common::TPersonHeader::pickerClosed, this, [this] { RebuildMemo(); });

    historyBox_ =
        new common::THistoryMemoBox(setup.historyTitle, QStringLiteral("meHistory"), this);
    historyBox_->setObjectName(QStringLiteral("gbHistory"));
    meHistory = historyBox_->memo();
    meHistory->setToolTip(setup.historyTip);
    connect(historyBox_, &common::THistoryMemoBox::clicked, this,
            [this] { Guarded([this] { meHistoryClick(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(tools_);
    layout->addWidget(header_);
    layout_ = layout;
}

void TCareerManage::SetRules(std::unique_ptr<CareerRecordRules> rules) {
    rules_ = std::move(rules);
}

void TCareerManage::SetBody(QWidget* editArea) {
    layout_->addWidget(editArea);
    layout_->addWidget(historyBox_, 1);
}

void TCareerManage::SetOwnBody(QWidget* body) {
    layout_->addWidget(body, 1);
}

void TCareerManage::FormCreate() {
    TPersonMDIChildTemplate::FormCreate();
    sbRefresh->setEnabled(false);
    AssignToSpdBtn(sbAdd, QStringLiteral("ADDBMP"));
    AssignToSpdBtn(sbDelete, QStringLiteral("DELBMP"));
    AssignToSpdBtn(sbRefresh, QStringLiteral("REFRESHBMP"));
    AssignToSpdBtn(sbSave, QStringLiteral("SAVEBMP"));
    AssignToSpdBtn(sbClose, QStringLiteral("CLOSEBMP"));

    for (Dataset* lookup :
         {hub_.aqUnit, hub_.aqJobParameter, hub_.aq_DA_POSITION, hub_.aq_DA_POSITIONLEVEL,
          hub_.aq_DA_TITLE, hub_.aq_DA_TITLELEVEL, hub_.aq_DA_DATADICTIONARY}) {
        if (lookup && !lookup->isOpen())
            lookup->open();
    }

    operatorId_ = hub_.MainApp().currentOperator().id;
    units_ = hub_.OperatorUnitList(rightsKey_);
    // Persons without a unit are offered to the operator who created them.
    header_->SetPickerOptions({units_, true, false, operatorId_, true});
}

void TCareerManage::Guarded(const std::function<void()>& f) {
    common::RunShowingErrors(hub_.Dialogs(), f);
}

// --- Person -------------------------------------------------------------------------------------

void TCareerManage::edNameButtonClick(int button) {
    header_->ChoosePerson(button);
}

void TCareerManage::LoadPerson(int empId) {
    header_->LoadPerson(empId);
    RebuildMemo();
}

bool TCareerManage::PersonLoaded(const QString& noPerson) const {
    if (header_->isOpen())
        return true;
    if (!noPerson.isEmpty())
        hub_.Dialogs().message(noPerson);
    return false;
}

// --- Pickers ------------------------------------------------------------------------------------

common::TPickerEdit* TCareerManage::MakePicker(QWidget* parent, QLineEdit*& edit,
                                               const QString& name,
                                               const std::function<void(int)>& onButton) {
    auto* p = new common::TPickerEdit(name, parent, 2);
    edit = p->edit();
    edit->setMinimumWidth(80);
    connect(p, &common::TPickerEdit::buttonClicked, this,
            [this, onButton](int b) { Guarded([&] { onButton(b); }); });
    return p;
}

void TCareerManage::EditRow() {
    if (!rows_->isOpen() && header_->empId() != -1) {
        rows_->setParam(QStringLiteral("EmpID"), header_->empId());
        rows_->open();
    }
    if (!rows_->isEditing())
        rows_->edit();
}

QVariant TCareerManage::RowValue(const QString& field) const {
    if (!rows_->isOpen() || rows_->recNo() < 0)
        return {};
    return rows_->field(field).value();
}

void TCareerManage::PickUnitInto(int button, const QString& field, const QString& noPerson) {
    if (!PersonLoaded(noPerson))
        return;
    host::TUnitInstitution& units = hub_.Units();
    const QString code =
        button == 0 ? units.GetUnitCodeFromTree({}, false) : units.GetUnitCodeFromList({}, false);
    if (code.isEmpty())
        return;
    EditRow();
    rows_->field(field).setValue(code);
}

void TCareerManage::PickPersonInto(int button, const QString& field, const QString& withinField,
                                   const QString& noPerson) {
    if (!PersonLoaded(noPerson) || header_->empId() == -1)
        return;
    QStringList within;
    if (!withinField.isEmpty()) {
        const QString unit = RowValue(withinField).toString().trimmed();
        if (!unit.isEmpty())
            within << unit;
    }
    host::TUnitInstitution& units = hub_.Units();
    const int empId = button == 0 ? units.GetEmpIDFromTree(within, true, false, operatorId_, false)
                                  : units.GetEmpIDFromList(within, true, false, operatorId_, false);
    if (empId == -1)
        return;
    EditRow();
    rows_->field(field).setValue(empId);
}

// --- Rows ---------------------------------------------------------------------------------------

void TCareerManage::sbAddClick() {
    if (!rows_->isOpen())
        return;
    // A row being edited is stored the window's way first.
    if (rows_->isEditing() && !sbSaveClick())
        return;
    rows_->append();
}

void TCareerManage::sbDeleteClick() {
    if (!rows_->isOpen() || rows_->recNo() < 0)
        return;
    rows_->remove();
}

bool TCareerManage::sbSaveClick() {
    if (!rows_->isOpen() || !rows_->isEditing())
        return true;
    bool stored = false;
    {
        // The row and what it writes into the person's record land together or not at all.
        Transaction tx(hub_.ADOConn());
        const QScopedValueRollback<bool> saving(saving_, true);
        stored = rows_->post();
        if (stored)
            tx.commit();
    }
    if (stored)
        afterRowStored();
    return stored;
}

void TCareerManage::sbRefreshClick() {
    if (!header_->isOpen())
        return;
    if (header_->empId() != -1)
        sbRefresh->setEnabled(true);
    if (rows_->isEditing() && !sbSaveClick())
        return;
    if (rows_->isOpen())
        hub_.ReFreshDataSet(*rows_);
    RebuildMemo();
}

void TCareerManage::rowsAfterInsert() {
    rules_->FillNewRow(*rows_, header_->query(), hub_.AppManager());
    sbRefresh->setEnabled(true);
}

void TCareerManage::rowsBeforePost(Veto& veto) {
    const QString refused = rules_->CheckSave(*rows_);
    if (!refused.isEmpty()) {
        veto.abort(refused);
        return;
    }
    rows_->field(QStringLiteral("CREATEUSER")).setValue(operatorId_);
    rows_->field(QStringLiteral("CREATEDATE")).setValue(host::GetSysDatetime(hub_.ADOConn()));
    // Written before the row itself, inside the save's transaction: a failure here or in the
    // row's own write leaves both unchanged and the row still in edit.
    rules_->BeforeStore(*rows_);
}

void TCareerManage::rowsAfterPost() {
    if (!saving_)
        afterRowStored();
}

void TCareerManage::afterRowStored() {
    RebuildMemo();
    const RecordNotice notice = rules_->notice();
    if (notice.kind)
        common::AnnounceStored(hub_.AppManager(), *notice.kind,
                               rows_->field(QStringLiteral("EMPID")).asInt(),
                               rows_->field(QStringLiteral("ID")).asInt(), notice.employeeToo);
}

// --- History text and editor -------------------------------------------------------------------

void TCareerManage::RebuildMemo() {
    if (!header_->isOpen() || header_->empId() == -1) {
        historyBox_->clear();
        return;
    }
    historyBox_->showLines(rules_->History(header_->query(), *rows_));
}

QString TCareerManage::HistoryText() const {
    return historyBox_->text();
}

void TCareerManage::meHistoryClick() {
    if (header_->empId() == -1)
        return;
    std::unique_ptr<common::THistoryEditor> editor = CreateHistoryEditor();
    if (!editor)
        return;  // a window that lists its rows itself
    editor->OpenFor(header_->empId());
    editor->sbAdjustClick();  // the columns fit their contents from the start
    editor->exec();
}

}  // namespace vv::career
