#include "events/JobmanagePrior.h"

#include "dataset/Dataset.h"
#include "db/DbError.h"
#include "events/common/ErrorDisplay.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "hub/Persondatamodule.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::events {

namespace {

// The columns of the editor in order, with their captions. The unit column shows the new
// unit, as its caption says.
const QList<QPair<QString, QString>>& columns() {
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("EMPID"), QStringLiteral("人员姓名")},
        {QStringLiteral("NEWORGANIZATION"), QStringLiteral("新任机构")},
        {QStringLiteral("JOBID"), QStringLiteral("岗位名称")},
        {QStringLiteral("JOBCORRESPONDID"), QStringLiteral("岗位类别")},
        {QStringLiteral("JOBPARAMETER"), QStringLiteral("岗位参数")},
        {QStringLiteral("NEWJOBTIME"), QStringLiteral("任岗时间")},
        {QStringLiteral("CHANGETYPE"), QStringLiteral("转岗类型")},
        {QStringLiteral("REASON"), QStringLiteral("岗位变动原因")},
        {QStringLiteral("ALLOWORGANIZATION"), QStringLiteral("批准机构")},
        {QStringLiteral("ALLOWMAN"), QStringLiteral("责任人")},
        {QStringLiteral("ALLOWDATE"), QStringLiteral("批准 时间")},
        {QStringLiteral("FILENO"), QStringLiteral("批准文件编号")},
    };
    return list;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

TJobManagePrior::TJobManagePrior(hub::TVavavaRoriDM& hub, QWidget* parent)
    : QDialog(parent), hub_(hub), grid_(new host::TFormatGridEdit(this)) {
    setObjectName(QStringLiteral("JobManagePrior"));
    setWindowTitle(QStringLiteral("岗位变动编辑窗口"));
    setModal(true);
    setMinimumSize(750, 500);
    resize(820, 520);

    grid_->setObjectName(QStringLiteral("grid"));
    grid_->SetADOConn(hub_.ADOConn());
    grid_->SetDialogService(&hub_.Dialogs());
    grid_->SetTitle(windowTitle());
    grid_->SetKeyFields({QStringLiteral("ID")});
    grid_->ReadOnlyFields() << QStringLiteral("EMPID");
    grid_->SetSQL(QStringLiteral("select  * from  JC_JOB\nwhere empid = :empid"));
    grid_->SetOnBeforeOpen([this](Dataset& ds) { ds.setParam(QStringLiteral("empid"), empId_); });
    grid_->SetOnCreateColumns([this](host::TFormatGridEdit&) { setUpColumns(); });

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    sbRefresh = toolButton(this, QStringLiteral("sbRefresh"), QStringLiteral("刷新(&R)"));
    sbDelete = toolButton(this, QStringLiteral("sbDelete"), QStringLiteral("删除(&D)"));
    sbSave = toolButton(this, QStringLiteral("sbSave"), QStringLiteral("保存(&S)"));
    sbAdjust = toolButton(this, QStringLiteral("sbAdjust"), QStringLiteral("调整"));
    sbPrint = toolButton(this, QStringLiteral("sbPrint"), QStringLiteral("打印(&P)"));
    sbClose = toolButton(this, QStringLiteral("sbClose"), QStringLiteral("关闭(&C)"));
    for (QToolButton* b : {sbRefresh, sbDelete, sbSave, sbAdjust, sbPrint, sbClose})
        tools->addWidget(b);
    tools->addStretch(1);
    connect(sbRefresh, &QToolButton::clicked, this,
            [this] { guarded([this] { sbRefreshClick(); }); });
    connect(sbDelete, &QToolButton::clicked, this,
            [this] { guarded([this] { sbDeleteClick(); }); });
    connect(sbSave, &QToolButton::clicked, this, [this] { guarded([this] { sbSaveClick(); }); });
    connect(sbAdjust, &QToolButton::clicked, this, &TJobManagePrior::sbAdjustClick);
    connect(sbPrint, &QToolButton::clicked, this, [this] { guarded([this] { sbPrintClick(); }); });
    connect(sbClose, &QToolButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(grid_, 1);

    Dataset& rows = aqJob();
    rows.setErrorHandler([this](const std::exception& e) {
        const auto* db = dynamic_cast<const DbError*>(&e);
        const auto* ds = dynamic_cast<const DatasetError*>(&e);
        hub_.Dialogs().error(db ? db->message() : ds ? ds->message() : QString::fromUtf8(e.what()));
    });
    connect(&rows, &Dataset::afterPost, this, [this] {
        Dataset& ds = aqJob();
        const int empId = ds.field(QStringLiteral("EMPID")).asInt();
        hub_.AppManager().SendZomarConvertMsg(true, 0, empId, -1);
        hub_.AppManager().SendZomarConvertMsg(true, 1, empId,
                                              ds.field(QStringLiteral("ID")).asInt());
    });
    connect(&rows, &Dataset::beforeDelete, this, [this](Veto&) {
        Dataset& ds = aqJob();
        const QVariant id = ds.field(QStringLiteral("ID")).value();
        const QVariant empId = ds.field(QStringLiteral("EMPID")).value();
        const bool both = !id.isNull() && !empId.isNull();
        deletingId_ = both ? id.toInt() : -1;
        deletingEmpId_ = both ? empId.toInt() : -1;
    });
    connect(&rows, &Dataset::afterDelete, this, [this] {
        if (deletingId_ != -1 && deletingEmpId_ != -1)
            hub_.AppManager().SendZomarConvertMsg(false, 1, deletingEmpId_, deletingId_);
        deletingId_ = deletingEmpId_ = -1;
    });
}

TJobManagePrior::~TJobManagePrior() = default;

Dataset& TJobManagePrior::aqJob() const {
    return *grid_->GetaqPreview();
}

void TJobManagePrior::OpenFor(int empId) {
    empId_ = empId;
    grid_->SetActive(false);
    grid_->SetActive(true);
}

void TJobManagePrior::setUpColumns() {
    QStringList shown;
    for (const auto& [field, caption] : columns()) {
        if (!grid_->Fields().contains(field, Qt::CaseInsensitive))
            continue;
        grid_->SetColumnCaption(field, caption);
        grid_->MoveColumn(field, static_cast<int>(shown.size()));
        grid_->SetColumnVisible(field, true);
        shown << field;
    }
    for (const QString& field : grid_->Fields()) {
        if (!shown.contains(field, Qt::CaseInsensitive))
            grid_->SetColumnVisible(field, false);
    }
}

void TJobManagePrior::guarded(const std::function<void()>& f) {
    RunShowingErrors(hub_.Dialogs(), f);
}

void TJobManagePrior::sbRefreshClick() {
    if (aqJob().isOpen())
        hub_.ReFreshDataSet(aqJob());
}

void TJobManagePrior::sbDeleteClick() {
    Dataset& ds = aqJob();
    if (ds.isOpen() && ds.recNo() >= 0)
        ds.remove();
}

void TJobManagePrior::sbSaveClick() {
    Dataset& ds = aqJob();
    if (ds.isOpen() && ds.isEditing())
        ds.post();
}

void TJobManagePrior::sbAdjustClick() {
    grid_->FitColumnWidths();
}

void TJobManagePrior::sbPrintClick() {
    grid_->PrintPreview();
}

void TJobManagePrior::done(int result) {
    // A correction typed into the grid is kept, as leaving its row would keep it.
    guarded([this] { sbSaveClick(); });
    QDialog::done(result);
}

}  // namespace vv::events
