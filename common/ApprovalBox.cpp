/*
 * The approval group box. It creates two picker edits, a date edit and a file-number edit, and
 * lays them out through PlaceFields. Only the date and the file number are bound to the row. The
 * unit and approver edits get their text from ShowNames, and their button clicks are re-emitted as
 * the box's own signals for the window to handle.
 */
#include "common/ApprovalBox.h"

#include "common/FieldGrid.h"
#include "common/PickerEdit.h"
#include "common/ReferenceNames.h"
#include "dataset/Dataset.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QGridLayout>
#include <QLineEdit>

namespace vv::common {

namespace {

// Each picker is created with the given object name, and its edit is at least 80 pixels wide.
TPickerEdit* picker(const QString& name, QWidget* parent) {
    auto* p = new TPickerEdit(name, parent, 2);
    p->edit()->setMinimumWidth(80);
    return p;
}

}  // namespace

TApprovalBox::TApprovalBox(const QString& title, const Setup& setup, Dataset& row, QWidget* parent)
    : QGroupBox(title, parent),
      setup_(setup),
      row_(row),
      unit_(picker(setup.unitEditName, this)),
      person_(picker(setup.personEditName, this)),
      date_(new DateEdit(this)),
      fileNo_(new QLineEdit(this)),
      grid_(new QGridLayout(this)) {
    date_->setObjectName(QStringLiteral("deAllowDate"));
    fileNo_->setObjectName(QStringLiteral("edAllowFileNo"));
    PlaceFields(grid_, this,
                {{setup.unitCaption, unit_},
                 {QStringLiteral("批 准 人："), person_},
                 {QStringLiteral("批准时间："), date_},
                 {QStringLiteral("批准文件："), fileNo_}},
                2);
    // The unit and person pickers are left unbound. Their shown text is a name, not the stored
    // code, so ShowNames sets it.
    bindDate(date_, row, setup.dateField);
    bindLineEdit(fileNo_, row, setup.fileNoField);
    connect(unit_, &TPickerEdit::buttonClicked, this, &TApprovalBox::unitButtonClicked);
    connect(person_, &TPickerEdit::buttonClicked, this, &TApprovalBox::personButtonClicked);
}

// A closed dataset, or one with no current record (recNo below zero), passes empty values to the
// name lookups, so the edits show no stale names.
void TApprovalBox::ShowNames(const ReferenceNames& names) {
    const bool current = row_.isOpen() && row_.recNo() >= 0;
    auto value = [&](const QString& field) {
        return current ? row_.field(field).value() : QVariant();
    };
    unit_->setText(names.unitName(value(setup_.unitField)));
    person_->setText(names.personName(value(setup_.personField)));
}

}  // namespace vv::common
