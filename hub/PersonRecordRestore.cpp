/*
 * Shows JC_EMPLOYEECHANGES rows in a read-only grid and lets the operator restore the current one
 * or remove it for good. SetAction picks the mode and the title, and PrepareData builds the grid's
 * SQL. The grid's before-open callback then fills :action, :op and :empid from the dialog's state,
 * so both calls must come before the list is shown. Restoring hands the current change row and the
 * target query to ChangeLog::VavavaRorirRestore. The button handlers and the enabled state all
 * read the grid's dataset through changes().
 */
#include "hub/PersonRecordRestore.h"

#include "dataset/Dataset.h"
#include "host/FormatGridEdit.h"
#include "host/MainApp.h"
#include "hub/ChangeLog.h"
#include "schema/CaptionCatalog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vv::hub {

namespace {

const QString kChangeTable = QStringLiteral("JC_EMPLOYEECHANGES");
const QString kPromptTitle = QStringLiteral("恢复提示");

// Falls back to the main window when no parent is given.
QWidget* mainWindowOr(QWidget* parent, host::IMainApp& app) {
    return parent ? parent : app.shell().mainWindow();
}

}  // namespace

const QString TPersonRecordRestore::kLayoutKey =
    QStringLiteral("\\Software\\ZOMAR\\Pavona\\CurrentVersion\\Runtime\\VavavaRorirRestore");

TPersonRecordRestore::TPersonRecordRestore(ChangeLog& log, QWidget* parent)
    : QDialog(mainWindowOr(parent, log.mainApp()), Qt::Dialog | Qt::WindowTitleHint |
                                                       Qt::WindowCloseButtonHint |
                                                       Qt::WindowStaysOnTopHint),
      log_(log),
      grid_(log.mainApp().services().CreateFormatGrid(this)),
      restore_(new QPushButton(QStringLiteral("恢 复(&R)"), this)),
      delete_(new QPushButton(QStringLiteral("永久删除"), this)),
      close_(new QPushButton(QStringLiteral("关  闭(&C)"), this)) {
    setObjectName(QStringLiteral("PersonRecordRestore"));
    setModal(true);
    resize(760, 420);

    host::IMainApp& app = log.mainApp();
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->SetADOConn(log.connection());
    grid_->SetDialogService(&app.dialogs());
    const QList<QObject*> catalogue = app.dataServices().GetObjList(QStringLiteral("PBCATCOL"));
    // The first object registered as PBCATCOL is passed to the grid; the cast yields null when
    // that object is not a TCaptionCatalog.
    if (!catalogue.isEmpty())
        grid_->SETPBCATCOL(qobject_cast<vv::TCaptionCatalog*>(catalogue.first()));
    grid_->DefaultInvisibleFields()
        << QStringLiteral("ID") << QStringLiteral("ACTION") << QStringLiteral("EMPCREATEUSER");
    grid_->SetKeyFields({QStringLiteral("ID")});
    grid_->SetReadOnly(true);
    grid_->SetRegistryKey(kLayoutKey);
    // Runs on every open, so the parameters take the values PrepareData has just set.
    // setUpdateTable names JC_EMPLOYEECHANGES as the table the dataset updates.
    grid_->SetOnBeforeOpen([this](Dataset& ds) {
        ds.setUpdateTable(kChangeTable);
        ds.setParam(QStringLiteral("action"), action_);
        ds.setParam(QStringLiteral("op"), log_.mainApp().currentOperator().id);
        ds.setParam(QStringLiteral("empid"), empId_);
    });

    restore_->setObjectName(QStringLiteral("btnRestore"));
    delete_->setObjectName(QStringLiteral("btnDelete"));
    close_->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(restore_);
    buttons->addWidget(delete_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(restore_, &QPushButton::clicked, this, &TPersonRecordRestore::restoreClicked);
    connect(delete_, &QPushButton::clicked, this, &TPersonRecordRestore::deleteClicked);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    Dataset* rows = grid_->GetaqPreview();
    // The buttons follow the list: a reload or a removed row re-runs updateButtons. Before the
    // first PrepareData the dataset is not open, so both buttons start disabled.
    connect(rows, &Dataset::rowsReset, this, &TPersonRecordRestore::updateButtons);
    connect(rows, &Dataset::rowRemoved, this, &TPersonRecordRestore::updateButtons);
    SetAction(0);
    updateButtons();
}

TPersonRecordRestore::~TPersonRecordRestore() = default;

Dataset& TPersonRecordRestore::changes() const {
    return *grid_->GetaqPreview();
}

void TPersonRecordRestore::SetToDataSet(Dataset* target) {
    target_ = target;
}

Dataset* TPersonRecordRestore::GetToDataSet() const {
    // target_ is a QPointer, so a target destroyed after SetToDataSet also throws here.
    if (!target_)
        throw DatasetError(QStringLiteral("指定更新到那个数据集后才可调用本功能！"));
    return target_;
}

void TPersonRecordRestore::SetAction(int action) {
    action_ = action;
    setWindowTitle(action == 0 ? QStringLiteral("修改日志") : QStringLiteral("删除日志"));
}

int TPersonRecordRestore::PrepareData() {
    // Operator 0 sees every operator's changes, any other only his own.
    const bool ownOnly = log_.mainApp().currentOperator().id != 0;
    const QString owner = ownOnly ? QStringLiteral(" and  CREATEUSER = :op ") : QString();
    QString sql;
    // empId_ is cleared first, so neither the deletion list nor an early return carries an earlier
    // person's id.
    empId_ = QVariant();
    if (action_ != 0) {
        sql = QStringLiteral(
                  "select jc_employeechanges.* from jc_employeechanges where "
                  "action=:action %1")
                  .arg(owner);
    } else {
        Dataset* target = GetToDataSet();
        if (target->isOpen() && target->recNo() >= 0)
            empId_ = target->field(QStringLiteral("EMPID")).value();
        // With no current target row, or a null EMPID, the grid is not reloaded and 0 is returned.
        if (empId_.isNull())
            return 0;
        // Example: operator 5, mode 0 and target EMPID 12 give "… where empid=:empid and
        // Action=:action and CREATEUSER = :op order by ID desc", with 12, 0 and 5 bound when the
        // grid reopens.
        sql = QStringLiteral(
                  "select jc_employeechanges.* from jc_employeechanges where "
                  "empid=:empid and Action=:action %1 ")
                  .arg(owner);
    }
    // Deactivating first lets the new SQL take effect on the next activation.
    grid_->SetActive(false);
    grid_->SetSQL(sql + QStringLiteral(" order by ID desc"));
    grid_->SetActive(true);
    return changes().recordCount();
}

void TPersonRecordRestore::restoreClicked() {
    Dataset& rows = changes();
    if (!rows.isOpen() || rows.isEmpty())
        return;
    // Only a modification restore asks first, because it overwrites the person's current data; a
    // deletion is restored without a prompt.
    if (action_ == 0 &&
        !log_.mainApp().dialogs().yesNo(
            QStringLiteral("恢复记录将覆盖此人当前的信息，是否确定要以此条记录覆盖？"),
            kPromptTitle))
        return;
    // A failed restore keeps the change row in the list and leaves the count unchanged.
    if (!log_.VavavaRorirRestore(rows, *GetToDataSet()))
        return;
    // Removing the row emits rowRemoved, which updates the buttons.
    rows.remove();
    ++changeCount_;
}

void TPersonRecordRestore::deleteClicked() {
    Dataset& rows = changes();
    if (!rows.isOpen() || rows.isEmpty())
        return;
    if (!log_.mainApp().dialogs().yesNo(
            QStringLiteral("永久删除后将不可再恢复，是否确定要永久删除此项记录？"), kPromptTitle))
        return;
    // Removes the change row without writing anything to the target.
    rows.remove();
}

void TPersonRecordRestore::updateButtons() {
    const Dataset& rows = changes();
    const bool any = rows.isOpen() && !rows.isEmpty();
    restore_->setEnabled(any);
    delete_->setEnabled(any);
}

}  // namespace vv::hub
