#include "common/HistoryEditor.h"

#include "common/ErrorDisplay.h"
#include "common/WindowContext.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "host/AppManager.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::common {

namespace {

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

THistoryEditor::THistoryEditor(IWindowContext& context, const QString& caption, QWidget* parent)
    : QDialog(parent),
      context_(context),
      query_(new Dataset(context.ADOConn(), this)),
      model_(new DatasetModel(*query_, this)),
      grid_(new QTableView(this)) {
    setWindowTitle(caption);
    setMinimumSize(750, 500);
    query_->setObjectName(QStringLiteral("aqHistory"));
    ShowDatasetErrors(*query_, context.Dialogs());
    grid_->setObjectName(QStringLiteral("dbgHistory"));
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    model_->setSelectionModel(grid_->selectionModel());

    sbRefresh = toolButton(this, QStringLiteral("sbRefresh"), QStringLiteral("刷新(&R)"));
    sbDelete = toolButton(this, QStringLiteral("sbDelete"), QStringLiteral("删除(&D)"));
    sbSave = toolButton(this, QStringLiteral("sbSave"), QStringLiteral("保存(&S)"));
    sbAdjust = toolButton(this, QStringLiteral("sbAdjust"), QStringLiteral("调整"));
    sbPrint = toolButton(this, QStringLiteral("sbPrint"), QStringLiteral("打印(&P)"));
    sbClose = toolButton(this, QStringLiteral("sbClose"), QStringLiteral("关闭(&C)"));
    sbPrint->hide();
    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    const QList<QPair<QToolButton*, void (THistoryEditor::*)()>> commands = {
        {sbRefresh, &THistoryEditor::sbRefreshClick}, {sbDelete, &THistoryEditor::sbDeleteClick},
        {sbSave, &THistoryEditor::sbSaveClick},       {sbAdjust, &THistoryEditor::sbAdjustClick},
        {sbPrint, &THistoryEditor::sbPrintClick},
    };
    for (const auto& [button, handler] : commands) {
        tools->addWidget(button);
        connect(button, &QToolButton::clicked, this,
                [this, handler = handler] { guarded([this, handler] { (this->*handler)(); }); });
    }
    tools->addWidget(sbClose);
    tools->addStretch(1);
    connect(sbClose, &QToolButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(grid_, 1);

    connect(query_, &Dataset::beforeDelete, this, &THistoryEditor::rememberDeleted);
    connect(query_, &Dataset::afterDelete, this, &THistoryEditor::afterDelete);
    connect(query_, &Dataset::afterPost, this, &THistoryEditor::afterPost);
}

THistoryEditor::~THistoryEditor() {
    // The grid goes before the query; nothing is posted on the way out.
    if (query_->isEditing())
        query_->cancel();
}

void THistoryEditor::guarded(const std::function<void()>& f) {
    RunShowingErrors(context_.Dialogs(), f);
}

void THistoryEditor::SetSQL(const QString& sql, const QStringList& keyFields) {
    query_->setSql(sql);
    query_->setKeyFields(keyFields);
}

void THistoryEditor::SetColumns(const QList<Column>& columns) {
    QStringList fields;
    QStringList readOnly;
    QHash<QString, QString> captions;
    for (const Column& c : columns) {
        fields << c.field;
        captions.insert(c.field.toUpper(), c.caption);
        if (c.readOnly)
            readOnly << c.field;
    }
    model_->setFields(fields);
    model_->setReadOnlyFields(readOnly);
    model_->setCaptionProvider(
        [captions](const QString& field) { return captions.value(field.toUpper()); });
}

void THistoryEditor::SetPrintHandler(std::function<void(QTableView&)> print) {
    print_ = std::move(print);
    sbPrint->setVisible(static_cast<bool>(print_));
}

void THistoryEditor::OpenFor(int empId) {
    query_->close();
    query_->setParam(QStringLiteral("empid"), empId);
    query_->open();
}

void THistoryEditor::sbRefreshClick() {
    if (query_->isOpen())
        query_->refresh();
}

void THistoryEditor::sbDeleteClick() {
    if (query_->isOpen() && query_->recNo() >= 0)
        query_->remove();
}

void THistoryEditor::sbSaveClick() {
    if (query_->isOpen() && query_->isEditing())
        query_->post();
}

void THistoryEditor::sbAdjustClick() {
    grid_->resizeColumnsToContents();
}

void THistoryEditor::sbPrintClick() {
    if (print_)
        print_(*grid_);
}

void THistoryEditor::rememberDeleted(Veto& veto) {
    if (veto.aborted())
        return;
    const Field empId = query_->field(QStringLiteral("EMPID"));
    const Field id = query_->field(QStringLiteral("ID"));
    const bool both = !empId.isNull() && !id.isNull();
    deletingEmpId_ = both ? empId.asInt() : -1;
    deletingId_ = both ? id.asInt() : -1;
}

void THistoryEditor::afterDelete() {
    const int empId = deletingEmpId_;
    const int id = deletingId_;
    deletingEmpId_ = deletingId_ = -1;
    if (recordKind_ >= 0 && empId != -1 && id != -1)
        context_.AppManager().SendZomarConvertMsg(false, recordKind_, empId, id);
}

void THistoryEditor::afterPost() {
    const int empId = query_->field(QStringLiteral("EMPID")).asInt();
    host::TAppManager& app = context_.AppManager();
    app.SendZomarConvertMsg(true, 0, empId, -1);
    if (recordKind_ >= 0)
        app.SendZomarConvertMsg(true, recordKind_, empId,
                                query_->field(QStringLiteral("ID")).asInt());
}

}  // namespace vv::common
