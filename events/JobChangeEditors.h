#pragma once

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace vv {
class DateEdit;
class Dataset;
}  // namespace vv

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::events {

struct CoefficientRange;

// The editors of a JC_JOB row that the job window and the batch job change share: the group
// "岗位信息" (new unit, post, category, coefficient, date, form of transfer) and the group
// "审批信息" (approving unit, responsible person, document number, approval date), bound to
// the row, with the window's handlers behind the pickers and the entered fields. Entering is
// taking the focus from the keyboard or mouse; coming back from a dialog is no entering.
class JobChangeEditors {
public:
    virtual ~JobChangeEditors();

    // The new unit, post, approving unit and responsible person pickers (button 0 tree, 1
    // list).
    virtual void edNewOrgButtonClick(int button) = 0;
    virtual void edJobButtonClick() = 0;
    virtual void edAllowOrgButtonClick(int button) = 0;
    virtual void edAllowManButtonClick(int button) = 0;
    // Entering the category list and the coefficient.
    virtual void cbCategoryEnter() = 0;
    virtual void seCoefficientEnter() = 0;

    QLineEdit* edNewOrg = nullptr;
    QLineEdit* edJob = nullptr;
    QComboBox* cbCategory = nullptr;
    QDoubleSpinBox* seCoefficient = nullptr;
    DateEdit* deNewJobTime = nullptr;
    QComboBox* cbChangeType = nullptr;
    QLineEdit* edAllowOrg = nullptr;
    QLineEdit* edAllowMan = nullptr;
    QLineEdit* edFileNo = nullptr;
    DateEdit* deAllowDate = nullptr;

protected:
    // Builds both groups in parent over row; every handler runs through guarded.
    void BuildJobChangeEditors(QWidget* parent, hub::TVavavaRoriDM& hub, Dataset& row,
                               const std::function<void(const std::function<void()>&)>& guarded);

    QGroupBox* gbPost = nullptr;
    QGroupBox* gbApproval = nullptr;
    QGridLayout* approvalGrid = nullptr;  // two rows of fields; a window may add below
};

// Narrows the coefficient editor to a category's bounds without writing a clamped value into
// the row it is bound to.
void ApplyCoefficientRange(QDoubleSpinBox* editor, const CoefficientRange& range);

}  // namespace vv::events
