#pragma once

#include <QGroupBox>

class QGridLayout;
class QLineEdit;

namespace vv {
class Dataset;
class DateEdit;
}  // namespace vv

namespace vv::common {

class ReferenceNames;
class TPickerEdit;

// The approval group of a record: the approving unit and the approving person, each shown by
// name with its tree and list pickers, the approval date and the document number, two to a
// row and bound to the row's fields. The window answers the pickers' buttons (it knows
// whether a person is chosen and how to put its row in edit) and calls ShowNames when the
// row or its fields change.
class TApprovalBox : public QGroupBox {
    Q_OBJECT
public:
    // The row's fields, and how the unit is captioned and its edit named.
    struct Setup {
        QString unitField;    // the approving unit's code
        QString personField;  // the approving person's EMPID
        QString dateField;
        QString fileNoField;
        QString unitCaption;   // "批准单位：", "批准机构："
        QString unitEditName;  // the unit edit's object name
        QString personEditName = QStringLiteral("edAllowPerson");
    };

    TApprovalBox(const QString& title, const Setup& setup, Dataset& row, QWidget* parent = nullptr);

    const Setup& setup() const { return setup_; }
    TPickerEdit* unitPicker() const { return unit_; }
    TPickerEdit* personPicker() const { return person_; }
    DateEdit* date() const { return date_; }
    QLineEdit* fileNo() const { return fileNo_; }
    QGridLayout* grid() const { return grid_; }

    // The names of the current row's unit and person ("" without a row).
    void ShowNames(const ReferenceNames& names);

signals:
    void unitButtonClicked(int button);
    void personButtonClicked(int button);

private:
    Setup setup_;
    Dataset& row_;
    TPickerEdit* unit_;
    TPickerEdit* person_;
    DateEdit* date_;
    QLineEdit* fileNo_;
    QGridLayout* grid_;
};

}  // namespace vv::common
