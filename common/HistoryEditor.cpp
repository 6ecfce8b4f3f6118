/*
 * Builds the modal history editor: a host-made formatted grid on the window's connection, a tool
 * bar whose handlers run through guarded, and dataset hooks that report saves and deletes to the
 * host. A subclass calls SetSQL, SetColumns and SetRecordKind in its constructor. OpenFor then
 * stores the person's ID, which the grid's before-open hook passes as :empid, and reopens the
 * grid. When the grid makes its columns, setUpColumns orders, captions and shows the listed fields
 * and hides the rest. Closing posts a pending edit before the dialog ends.
 */
#include "common/HistoryEditor.h"

#include "common/ErrorDisplay.h"
#include "common/RecordNotices.h"
#include "common/WindowContext.h"
#include "dataset/Dataset.h"
#include "host/AppManager.h"
#include "host/FormatGridEdit.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::common {

namespace {

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

THistoryEditor::THistoryEditor(IWindowContext& context, const QString& caption, QWidget* parent)
    : QDialog(parent),
      context_(context),
      grid_(context.AppManager().GetMainApp().services().CreateFormatGrid(this)) {
    setWindowTitle(caption);
    setModal(true);
    setMinimumSize(750, 500);
    resize(820, 520);

    grid_->setObjectName(QStringLiteral("grid"));
    grid_->SetADOConn(context_.ADOConn());
    grid_->SetDialogService(&context_.Dialogs());
    grid_->SetTitle(caption);
    // Runs before every open, so :empid takes whatever OpenFor last stored; before any OpenFor,
    // empId_ is a null QVariant.
    grid_->SetOnBeforeOpen([this](Dataset& ds) { ds.setParam(QStringLiteral("empid"), empId_); });
    // Columns are arranged only after the grid has built them from the opened query, since
    // setUpColumns skips any field the grid does not have.
    grid_->SetOnCreateColumns([this](host::TFormatGridEdit&) { setUpColumns(); });

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    sbRefresh = toolButton(this, QStringLiteral("sbRefresh"), QStringLiteral("刷新(&R)"));
    sbDelete = toolButton(this, QStringLiteral("sbDelete"), QStringLiteral("删除(&D)"));
    sbEdit = toolButton(this, QStringLiteral("sbEdit"), QStringLiteral("修改(&E)"));
    sbEdit->hide();  // an editor that offers it shows it
    sbSave = toolButton(this, QStringLiteral("sbSave"), QStringLiteral("保存(&S)"));
    sbAdjust = toolButton(this, QStringLiteral("sbAdjust"), QStringLiteral("调整"));
    sbPrint = toolButton(this, QStringLiteral("sbPrint"), QStringLiteral("打印(&P)"));
    sbClose = toolButton(this, QStringLiteral("sbClose"), QStringLiteral("关闭(&C)"));
    // Each button's member handler is wrapped in guarded, so an exception from refresh, delete or
    // post is shown and does not leave the click handler; sbClose goes straight to reject, which
    // still passes through done.
    const QList<QPair<QToolButton*, void (THistoryEditor::*)()>> commands = {
        {sbRefresh, &THistoryEditor::sbRefreshClick}, {sbDelete, &THistoryEditor::sbDeleteClick},
        {sbEdit, &THistoryEditor::sbEditClick},       {sbSave, &THistoryEditor::sbSaveClick},
        {sbAdjust, &THistoryEditor::sbAdjustClick},   {sbPrint, &THistoryEditor::sbPrintClick},
    };
    for (const auto& command : commands) {
        tools->addWidget(command.first);
        // The member pointer is copied into the lambda by value, so the connection does not refer
        // to the loop's temporary pair.
        const auto handler = command.second;
        connect(command.first, &QToolButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    }
    tools->addWidget(sbClose);
    tools->addStretch(1);
    connect(sbClose, &QToolButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(grid_, 1);

    // The grid's preview dataset is the one every tool button acts on; its errors and vetoes go to
    // the window's dialogs, its posts to afterPost and its deleted rows to the host notice below.
    Dataset& rows = query();
    ShowDatasetErrors(rows, context_.Dialogs());
    connect(&rows, &Dataset::afterPost, this, &THistoryEditor::afterPost);
    // A deleted row is reported with false together with the current record kind; when
    // SetRecordKind cleared the kind, nothing is sent.
    OnRowDeleted(rows, this, [this](int empId, int id) {
        if (recordKind_)
            context_.AppManager().SendZomarConvertMsg(false, *recordKind_, empId, id);
    });
}

THistoryEditor::~THistoryEditor() = default;

Dataset& THistoryEditor::query() const {
    return *grid_->GetaqPreview();
}

void THistoryEditor::SetSQL(const QString& sql, const QStringList& keyFields) {
    grid_->SetKeyFields(keyFields);
    grid_->SetSQL(sql);
}

void THistoryEditor::SetColumns(const QList<Column>& columns) {
    columns_ = columns;
    for (const Column& c : columns) {
        if (c.readOnly)
            grid_->ReadOnlyFields() << c.field;
    }
}

// Switching the grid off and on reopens it even when it is already active, so the new empId_
// reaches the before-open hook and the rows are fetched again.
void THistoryEditor::OpenFor(int empId) {
    empId_ = empId;
    grid_->SetActive(false);
    grid_->SetActive(true);
}

// Fields match without regard to case. Each listed field that the grid has moves to the next
// visible position, so listing EMPID then NEWORGANIZATION puts them at 0 and 1. A listed field the
// query lacks takes no position, and every unlisted field is hidden.
void THistoryEditor::setUpColumns() {
    QStringList shown;
    for (const Column& c : columns_) {
        if (!grid_->Fields().contains(c.field, Qt::CaseInsensitive))
            continue;
        grid_->SetColumnCaption(c.field, c.caption);
        grid_->MoveColumn(c.field, static_cast<int>(shown.size()));
        grid_->SetColumnVisible(c.field, true);
        shown << c.field;
    }
    for (const QString& field : grid_->Fields()) {
        if (!shown.contains(field, Qt::CaseInsensitive))
            grid_->SetColumnVisible(field, false);
    }
}

void THistoryEditor::guarded(const std::function<void()>& f) {
    RunShowingErrors(context_.Dialogs(), f);
}

void THistoryEditor::sbRefreshClick() {
    Dataset& ds = query();
    if (ds.isOpen())
        ds.refresh();
}

// Deletes only when there is a current row (recNo >= 0); the row-deleted hook set up in the
// constructor then tells the host.
void THistoryEditor::sbDeleteClick() {
    Dataset& ds = query();
    if (ds.isOpen() && ds.recNo() >= 0)
        ds.remove();
}

void THistoryEditor::sbEditClick() {
    Dataset& ds = query();
    if (ds.isOpen() && ds.recNo() >= 0 && !ds.isEditing())
        ds.edit();
}

// A post is tried only while a row is being edited, so a click with nothing changed does nothing;
// afterPost then reports the stored row.
void THistoryEditor::sbSaveClick() {
    Dataset& ds = query();
    if (ds.isOpen() && ds.isEditing())
        ds.post();
}

void THistoryEditor::sbAdjustClick() {
    grid_->FitColumnWidths();
}

void THistoryEditor::sbPrintClick() {
    grid_->PrintPreview();
}

void THistoryEditor::done(int result) {
    // A correction typed into the grid is kept, as leaving its row would keep it.
    guarded([this] { sbSaveClick(); });
    // The dialog closes even when the post above failed, because guarded has already shown that
    // error.
    QDialog::done(result);
}

// Reads EMPID and ID from the row just posted; with employeeToo_ set, AnnounceStored reports the
// person's record as well.
void THistoryEditor::afterPost() {
    Dataset& ds = query();
    const int empId = ds.field(QStringLiteral("EMPID")).asInt();
    if (recordKind_)
        AnnounceStored(context_.AppManager(), *recordKind_, empId,
                       ds.field(QStringLiteral("ID")).asInt(), employeeToo_);
}

}  // namespace vv::common
