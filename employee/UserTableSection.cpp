/*
 * Shows the user-table catalogue's DES column in a list on the left and a format grid on the
 * right. A click on the list runs ShowUserTable through the error display. ShowUserTable stores
 * any waiting row and then rebuilds the grid's SQL for the chosen table and the current person.
 * The first time it meets a preview dataset, it also connects that dataset's editing and insert
 * handlers. storeRow, cancelRow, addRow and deleteRow all work on the grid's preview dataset, and
 * readOnly_ blocks adding and deleting.
 */
#include "employee/UserTableSection.h"

#include "common/CommandButton.h"
#include "common/EmployeeRules.h"
#include "common/ErrorDisplay.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "db/Identifiers.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "host/MainApp.h"
#include "hub/Persondatamodule.h"
#include "schema/RowKey.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::employee {

UserTableSection::UserTableSection(hub::TVavavaRoriDM& hub, Dataset& tableNames,
                                   std::function<QVariant()> empId, QAction* add, QAction* del,
                                   const QString& registryPrefix, QWidget* parent)
    : QWidget(parent),
      hub_(hub),
      tableNames_(tableNames),
      empId_(std::move(empId)),
      registryPrefix_(registryPrefix) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal);
    outer->addWidget(splitter);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("   自建表名称")));
    list_ = new QListView;
    // The model exposes only DES and is read-only, so the list serves purely as a chooser.
    auto* listModel = new DatasetModel(tableNames_, this);
    listModel->setFields({QStringLiteral("DES")});
    listModel->setReadOnly(true);
    list_->setModel(listModel);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Anything ShowUserTable throws is reported through the hub's dialogs instead of leaving
        // the slot.
        common::RunShowingErrors(hub_.Dialogs(), [&] { ShowUserTable(index.row()); });
    });
    leftLayout->addWidget(list_);
    splitter->addWidget(left);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    // Either action may be null; a null action gets no button.
    for (QAction* a : {add, del})
        if (a)
            buttons->addWidget(common::commandButton(a));
    buttons->addStretch(1);
    rightLayout->addLayout(buttons);
    grid_ = hub_.MainApp().services().CreateFormatGrid(nullptr);
    grid_->SetADOConn(hub_.ADOConn());
    grid_->SetDialogService(&hub_.Dialogs());
    rightLayout->addWidget(grid_, 1);
    splitter->addWidget(right);
    splitter->setSizes({180, 700});
}

Dataset* UserTableSection::rows() const {
    // Until the first table has been shown the grid is inactive, so callers get nullptr rather
    // than an unopened dataset.
    return grid_->Active() ? grid_->GetaqPreview() : nullptr;
}

bool UserTableSection::isRowEditing() const {
    const Dataset* r = rows();
    return r && r->isEditing();
}

void UserTableSection::ShowUserTable(int row) {
    if (!tableNames_.isOpen() || tableNames_.isEmpty())
        return;
    const QVariant empId = empId_();
    if (empId.isNull())
        return;
    // With -1 the list's current selection is used; with no selection nothing is shown.
    if (row < 0)
        row = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
    if (row < 0)
        return;
    // The catalogue cursor moves first, and storeRow then posts the waiting row while the grid is
    // still bound to the previous table, before its SQL is replaced.
    tableNames_.moveTo(row);
    storeRow();
    // The table name comes from the user-table catalogue: only a plain name goes into SQL.
    const QString table =
        Identifiers::requirePlain(tableNames_.field(QStringLiteral("TABLENAME")).asString());
    // The rows of a user table have no key of their own; the hidden row key tells them apart.
    const QString rowKey = schema::ensureRowKey(hub_.ADOConn(), table).toUpper();
    // The grid is deactivated while its SQL, key and field settings change and reactivated only
    // once all of them are set.
    grid_->SetActive(false);
    grid_->SetSQL(
        QStringLiteral("Select %1.* from %1 where empid=%2").arg(table).arg(empId.toInt()));
    grid_->SetKeyFields({rowKey});
    // EMPID and the row key are hidden and read-only because the insert handler fills both.
    grid_->DefaultInvisibleFields() = {QStringLiteral("EMPID"), rowKey};
    grid_->ReadOnlyFields() = {QStringLiteral("EMPID"), rowKey};
    grid_->SetRegistryKey(registryPrefix_ + table);
    grid_->SetTitle(tableNames_.field(QStringLiteral("DES")).asString());
    grid_->SetActive(true);
    // Applied after activation; this call only ever switches read-only on.
    if (readOnly_)
        grid_->SetReadOnly(true);
    Dataset* shown = grid_->GetaqPreview();
    // The dynamic property marks a dataset that is already connected, so showing a table again
    // does not add duplicate connections that would fill a new row twice.
    if (shown && !shown->property("vvFollowsPerson").toBool()) {
        shown->setProperty("vvFollowsPerson", true);
        connect(shown, &Dataset::stateChanged, this, &UserTableSection::editingChanged);
        connect(shown, &Dataset::afterInsert, this, [this, shown] {
            // Each new row takes the person id at the moment of insert and a fresh key from
            // GetNextID for the dataset's update table.
            shown->field(QStringLiteral("EMPID")).setValue(empId_());
            shown->field(schema::rowKeyColumn())
                .setValue(hub_.AppManager().GetNextID(shown->updateTable()));
        });
    }
    // Keeps the list selection in line with the table shown, including when the row was resolved
    // from -1.
    list_->setCurrentIndex(list_->model()->index(row, 0));
}

bool UserTableSection::storeRow() {
    Dataset* r = rows();
    if (!r || !r->isEditing())
        return false;
    const Field empId = r->field(QStringLiteral("EMPID"));
    // A row without a person gets the current one just before it is posted; the result of post is
    // returned.
    if (empId.isNull())
        empId.setValue(empId_());
    return r->post();
}

void UserTableSection::cancelRow() {
    // Reads the preview dataset directly rather than through rows(), so an inactive grid is
    // handled too.
    if (Dataset* r = grid_->GetaqPreview(); r && r->isEditing())
        r->cancel();
}

void UserTableSection::addRow() {
    Dataset* r = rows();
    // No row is appended while no person is shown.
    if (readOnly_ || !r || empId_().isNull())
        return;
    r->append();
}

void UserTableSection::deleteRow() {
    Dataset* r = rows();
    if (readOnly_ || !r || r->isEmpty())
        return;
    // A row still in Insert state was never stored and is dropped without asking.
    if (r->state() != DatasetState::Insert &&
        !hub_.Dialogs().yesNo(QStringLiteral("确定要删除当前这条记录吗？"),
                              common::kDeletePersonTitle))
        return;
    r->remove();
}

void UserTableSection::setReadOnly(bool readOnly) {
    // false only clears the flag that blocks adding and deleting; the grid's own read-only setting
    // is left as it is.
    readOnly_ = readOnly;
    if (readOnly)
        grid_->SetReadOnly(true);
}

}  // namespace vv::employee
