/*
 * Drives a career-record window: a header showing the chosen person, a Dataset of that person's
 * rows, an optional approval group, and a history text built by the window's CareerRecordRules.
 * Loading a person in the header closes the rows, sets their parameter, reopens them and rebuilds
 * the history text. Dataset signals send new rows, pre-save checks, and stored or deleted rows
 * through the rules and on to the host. Saving posts the row inside a transaction on the hub
 * connection, with saving_ set so the after-post handler leaves the follow-up to sbSaveClick.
 * Subclasses must hand in rules with SetRules and place a body before rows are used, since the
 * handlers call through rules_.
 */
#include "career/CareerManage.h"

#include "career/CareerRecordRules.h"
#include "common/ErrorDisplay.h"
#include "common/HistoryEditor.h"
#include "common/HistoryMemoBox.h"
#include "common/PersonHeader.h"
#include "common/PickerEdit.h"
#include "common/RecordNotices.h"
#include "common/UnitPickers.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/AppManager.h"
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

TCareerManage::Setup::Setup() {
    using Tool = hub::TPersonManage::Tool;
    using Hub = hub::TVavavaRoriDM;
    // The header statement reads the one JC_EMPLOYEE row of :EmpID. It supplies the columns that
    // buildCommon's header items show and that the rules' history start and new-row fill read.
    headerSql = QStringLiteral(
        "select  EMPID,NAME,ORGANIZATION,JOBID,JOBCORRESPONDID,\n"
        "TITLE,TITLELEVEAL,CADRELEVEAL,CADRETITLE,TELEPHONE,EMAIL\n"
        "from JC_EMPLOYEE\n"
        "WHERE EmpID = :EmpID");
    // There are five tool buttons; buildCommon wires Add, Delete, Refresh and Save, and Close is
    // not wired in this file.
    tools = {Tool::Add, Tool::Delete, Tool::Refresh, Tool::Save, Tool::Close};
    // The reference queries are given as pointers to members of the hub type rather than to
    // objects.
    lookups = {&Hub::aqUnit,
               &Hub::aqJobParameter,
               &Hub::aq_DA_POSITION,
               &Hub::aq_DA_POSITIONLEVEL,
               &Hub::aq_DA_TITLE,
               &Hub::aq_DA_TITLELEVEL,
               &Hub::aq_DA_DATADICTIONARY};
    // Persons without a unit are offered to the operator who created them (the defaults).
}

TCareerManage::TCareerManage(const Setup& setup, QWidget* parent) : TPersonManage(setup, parent) {
    // The rows use the hub's connection, which is the one sbSaveClick opens its transaction on, so
    // the row's write and whatever BeforeStore writes share it.
    rows_ = new Dataset(hub_.ADOConn(), this);
    rows_->setObjectName(QStringLiteral("aqHistory"));
    rows_->setSql(setup.rowsSql);
    // ID is the key the dataset identifies a row by; FillNewRow gives each new row one.
    rows_->setKeyFields({QStringLiteral("ID")});
    // buildCommon must run after rows_ exists, because the header's personLoaded handler and the
    // approval box work on it.
    buildCommon(setup);

    common::ShowDatasetErrors(*rows_, hub_.Dialogs());
    // rowsAfterPost is connected before the loop below, so on afterPost it runs before
    // showCodedValues.
    connect(rows_, &Dataset::afterInsert, this, &TCareerManage::rowsAfterInsert);
    connect(rows_, &Dataset::beforePost, this, &TCareerManage::rowsBeforePost);
    connect(rows_, &Dataset::afterPost, this, &TCareerManage::rowsAfterPost);
    // The person's record keeps what a deleted row gave it.
    connect(rows_, &Dataset::afterDelete, this, &TCareerManage::RebuildMemo);
    // A deleted row is announced with its person and key only when the rules name a kind;
    // ExamRules names none, so exam rows are deleted without a message.
    common::OnRowDeleted(*rows_, this, [this](int empId, int id) {
        if (const auto kind = rules_->notice().kind)
            hub_.AppManager().SendZomarConvertMsg(false, *kind, empId, id);
    });
    // A refresh may change the rows, so the history text is rebuilt from them.
    connect(rows_, &Dataset::afterRefresh, this, &TCareerManage::RebuildMemo);
    // The pickers' texts follow the current row on every open, close, move, edit, store and
    // cancel, and on each field change below.
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterClose, &Dataset::afterScroll,
                        &Dataset::afterCancel, &Dataset::afterPost, &Dataset::afterEdit})
        connect(rows_, signal, this, &TCareerManage::showCodedValues);
    connect(rows_, &Dataset::fieldChanged, this, &TCareerManage::showCodedValues);
}

TCareerManage::~TCareerManage() = default;

void TCareerManage::buildCommon(const Setup& setup) {
    // The buttons call through lambdas, so sbSaveClick's bool result is simply dropped for a
    // click.
    OnClick(sbAdd, [this] { sbAddClick(); });
    OnClick(sbDelete, [this] { sbDeleteClick(); });
    OnClick(sbRefresh, [this] { sbRefreshClick(); });
    OnClick(sbSave, [this] { sbSaveClick(); });

    common::TPersonHeader* h = &header();
    // Each header item pairs a JC_EMPLOYEE column with a caption and a way of showing its value.
    // Coded columns go through unit, job-parameter, position or position-level names, and the
    // contact columns show as plain text; the seven items are laid out in four columns.
    h->AddItem(QStringLiteral("ORGANIZATION"), QStringLiteral("机构："),
               h->UnitNameOf(QStringLiteral("ORGANIZATION")));
    h->AddItem(QStringLiteral("JOBID"), QStringLiteral("岗位："),
               h->UnitNameOf(QStringLiteral("JOBID")));
    h->AddItem(QStringLiteral("JOBCORRESPONDID"), setup.gradeCaption,
               h->JobParameterNameOf(QStringLiteral("JOBCORRESPONDID")));
    h->AddItem(QStringLiteral("CADRETITLE"), QStringLiteral("职务："),
               h->PositionNameOf(QStringLiteral("CADRETITLE")));
    h->AddItem(QStringLiteral("CADRELEVEAL"), QStringLiteral("级别："),
               h->PositionLevelNameOf(QStringLiteral("CADRELEVEAL")));
    h->AddItem(QStringLiteral("TELEPHONE"), QStringLiteral("电话："),
               h->FieldText(QStringLiteral("TELEPHONE")));
    h->AddItem(QStringLiteral("EMAIL"), QStringLiteral("邮件："),
               h->FieldText(QStringLiteral("EMAIL")));
    h->SetColumns(4);
    // Closing first makes the new EmpID take effect when the rows reopen; the history text is then
    // rebuilt for the new person.
    connect(h, &common::TPersonHeader::personLoaded, this, [this](int empId) {
        rows_->close();
        rows_->setParam(QStringLiteral("EmpID"), empId);
        rows_->open();
        RebuildMemo();
    });
    // After the picker closes, the header may show another person or none, so the history text is
    // rebuilt.
    connect(h, &common::TPersonHeader::pickerClosed, this, [this] { RebuildMemo(); });

    historyBox_ =
        new common::THistoryMemoBox(setup.historyTitle, QStringLiteral("meHistory"), this);
    historyBox_->setObjectName(QStringLiteral("gbHistory"));
    // meHistory points at the box's own memo, so the tooltip set here shows on the box.
    meHistory = historyBox_->memo();
    meHistory->setToolTip(setup.historyTip);
    connect(historyBox_, &common::THistoryMemoBox::clicked, this,
            [this] { Guarded([this] { meHistoryClick(); }); });
}

void TCareerManage::SetRules(std::unique_ptr<CareerRecordRules> rules) {
    rules_ = std::move(rules);
}

void TCareerManage::SetBody(QWidget* editArea) {
    // The edit area keeps its natural height, while the history box gets stretch 1 and takes the
    // extra space.
    column()->addWidget(editArea);
    column()->addWidget(historyBox_, 1);
}

void TCareerManage::SetBody(QWidget* left, int leftStretch, QWidget* right, int rightStretch,
                            QWidget* below) {
    // Example: left 2 and right 1 give the left group two thirds of the width, and the third
    // widget spans both below them.
    auto* area = new QWidget(this);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    auto* groups = new QHBoxLayout;
    groups->addWidget(left, leftStretch);
    groups->addWidget(right, rightStretch);
    areaLayout->addLayout(groups);
    areaLayout->addWidget(below);
    SetBody(area);
}

void TCareerManage::SetOwnBody(QWidget* body) {
    // The body takes all the stretch; historyBox_ is not added here, so the subclass decides
    // whether to place or hide it.
    column()->addWidget(body, 1);
}

// --- Pickers ------------------------------------------------------------------------------------

common::TPickerEdit* TCareerManage::MakePicker(QWidget* parent, QLineEdit*& edit,
                                               const QString& name,
                                               const std::function<void(int)>& onButton) {
    // edit is an out parameter: the caller's pointer is set to the picker's line edit, so the
    // subclass can fill its text in ShowCodedValues.
    auto* p = new common::TPickerEdit(name, parent, 2);
    edit = p->edit();
    edit->setMinimumWidth(80);
    // onButton is copied into the lambda, so the function object the caller passed stays usable
    // after this returns.
    connect(p, &common::TPickerEdit::buttonClicked, this,
            [this, onButton](int b) { Guarded([&] { onButton(b); }); });
    return p;
}

common::TApprovalBox* TCareerManage::AddApprovalBox(const QString& title,
                                                    const common::TApprovalBox::Setup& setup,
                                                    const QString& noPerson) {
    // The box works on rows_, so its fields are stored with the row. approval_ stays null in
    // windows that never call this, which showCodedValues checks.
    approval_ = new common::TApprovalBox(title, setup, *rows_, this);
    approval_->setObjectName(QStringLiteral("gbApproval"));
    noPersonForApproval_ = noPerson;
    connect(approval_, &common::TApprovalBox::unitButtonClicked, this,
            [this](int b) { Guarded([&] { PickApprovingUnit(b); }); });
    connect(approval_, &common::TApprovalBox::personButtonClicked, this,
            [this](int b) { Guarded([&] { PickApprover(b); }); });
    return approval_;
}

void TCareerManage::PickApprovingUnit(int button) {
    // The chosen unit goes into the field that the box's setup names.
    PickUnitInto(button, approval_->setup().unitField, noPersonForApproval_);
}

void TCareerManage::PickApprover(int button) {
    // The approving unit already in the row limits which persons are offered.
    PickPersonInto(button, approval_->setup().personField, approval_->setup().unitField,
                   noPersonForApproval_);
}

void TCareerManage::showCodedValues() {
    // Approval names are shown first, then the subclass's own coded values.
    if (approval_)
        approval_->ShowNames(header().names());
    ShowCodedValues();
}

void TCareerManage::EditRow() {
    // A closed dataset is opened for the header's person, but only when a person is loaded.
    if (!rows_->isOpen() && header().empId() != -1) {
        rows_->setParam(QStringLiteral("EmpID"), header().empId());
        rows_->open();
    }
    // A row already being edited is left as it is, so its unsaved changes stay.
    if (!rows_->isEditing())
        rows_->edit();
}

QVariant TCareerManage::RowValue(const QString& field) const {
    // Returns null when the rows are closed or have no current record, so name lookups can run
    // before any person is loaded.
    if (!rows_->isOpen() || rows_->recNo() < 0)
        return {};
    return rows_->field(field).value();
}

void TCareerManage::PickUnitInto(int button, const QString& field, const QString& noPerson) {
    // HeaderReady is given the noPerson message; when it refuses, nothing is chosen.
    if (!HeaderReady(noPerson))
        return;
    // An empty code means the choice was cancelled; the row is then never put into edit, so
    // cancelling leaves it unchanged.
    const QString code = common::ChooseUnit(hub_.Units(), button);
    if (code.isEmpty())
        return;
    EditRow();
    rows_->field(field).setValue(code);
}

void TCareerManage::PickPersonInto(int button, const QString& field, const QString& withinField,
                                   const QString& noPerson) {
    // Both a ready header and a loaded person are required before the chooser is offered.
    if (!HeaderReady(noPerson) || header().empId() == -1)
        return;
    // An empty withinField gives a null unit, which the chooser receives in place of a unit code.
    const QVariant unit = withinField.isEmpty() ? QVariant() : RowValue(withinField);
    const int empId = common::ChooseApprover(hub_.Units(), button, unit, OperatorID());
    // -1 is the chooser's no-choice answer; the row is then left unedited.
    if (empId == -1)
        return;
    EditRow();
    rows_->field(field).setValue(empId);
}

// --- Rows ---------------------------------------------------------------------------------------

void TCareerManage::sbAddClick() {
    // A row being edited is stored the window's way first.
    AddRow(*rows_, [this] { return sbSaveClick(); });
}

void TCareerManage::sbDeleteClick() {
    DeleteRow(*rows_);
}

bool TCareerManage::sbSaveClick() {
    // Having nothing to store counts as success, so callers such as sbRefreshClick and the add
    // button carry on.
    if (!rows_->isOpen() || !rows_->isEditing())
        return true;
    bool stored = false;
    {
        // The row and what it writes into the person's record land together or not at all.
        Transaction tx(hub_.ADOConn());
        // The rollback restores saving_ when the block ends, even if post throws, so rowsAfterPost
        // goes back to handling posts started elsewhere.
        const QScopedValueRollback<bool> saving(saving_, true);
        stored = rows_->post();
        // rowsBeforePost runs inside post, so its BeforeStore writes belong to this transaction
        // and are committed only together with the row.
        if (stored)
            tx.commit();
    }
    // The history text and the host notice come after the block, so the host hears of the row only
    // once the transaction is committed.
    if (stored)
        afterRowStored();
    return stored;
}

void TCareerManage::sbRefreshClick() {
    // Without an open header there is no person to refresh for.
    if (!header().isOpen())
        return;
    if (header().empId() != -1)
        sbRefresh->setEnabled(true);
    // Unsaved edits are stored first; a refused save keeps them and skips the refresh.
    if (rows_->isEditing() && !sbSaveClick())
        return;
    if (rows_->isOpen())
        hub_.ReFreshDataSet(*rows_);
    RebuildMemo();
}

void TCareerManage::rowsAfterInsert() {
    // The header query is the person's row, from which the rules copy EMPID and, in the base
    // rules, ORGANIZATION.
    rules_->FillNewRow(*rows_, header().query(), hub_.AppManager());
    sbRefresh->setEnabled(true);
}

void TCareerManage::rowsBeforePost(Veto& veto) {
    // The check runs first, so a refused row keeps its creator and date fields unstamped.
    const QString refused = rules_->CheckSave(*rows_);
    if (!refused.isEmpty()) {
        veto.abort(refused);
        return;
    }
    // Every post stamps the operator and the database time, including edits of existing rows, so
    // these fields record the last save.
    rows_->field(QStringLiteral("CREATEUSER")).setValue(OperatorID());
    rows_->field(QStringLiteral("CREATEDATE")).setValue(vv::GetSysDatetime(hub_.ADOConn()));
    // Written before the row itself, inside the save's transaction: a failure here or in the
    // row's own write leaves both unchanged and the row still in edit.
    rules_->BeforeStore(*rows_);
}

void TCareerManage::rowsAfterPost() {
    // Posts begun outside sbSaveClick get the same follow-up here; during sbSaveClick it is done
    // after the commit instead.
    if (!saving_)
        afterRowStored();
}

void TCareerManage::afterRowStored() {
    RebuildMemo();
    // notice.employeeToo is passed on so the host also hears that the person's record changed.
    const RecordNotice notice = rules_->notice();
    if (notice.kind)
        common::AnnounceStored(hub_.AppManager(), *notice.kind,
                               rows_->field(QStringLiteral("EMPID")).asInt(),
                               rows_->field(QStringLiteral("ID")).asInt(), notice.employeeToo);
}

// --- History text and editor -------------------------------------------------------------------

void TCareerManage::RebuildMemo() {
    // With no person loaded, the box is emptied rather than left showing the previous person's
    // text.
    if (!header().isOpen() || header().empId() == -1) {
        historyBox_->clear();
        return;
    }
    // The rules build the whole text from the header row and every row of rows_.
    historyBox_->showLines(rules_->History(header().query(), *rows_));
}

QString TCareerManage::HistoryText() const {
    return historyBox_->text();
}

void TCareerManage::meHistoryClick() {
    // -1 means no person is loaded.
    if (header().empId() == -1)
        return;
    std::unique_ptr<common::THistoryEditor> editor = CreateHistoryEditor();
    if (!editor)
        return;  // a window that lists its rows itself
    // The editor is owned by this method and destroyed when it returns.
    editor->OpenFor(header().empId());
    editor->sbAdjustClick();  // the columns fit their contents from the start
    hub_.Dialogs().runModal(*editor);
}

}  // namespace vv::career
