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
// the row. The category list and the coefficient report being entered from the keyboard or
// mouse; coming back from a dialog is no entering.
struct JobChangeEditors {
    // What the pickers and the entered fields call (already guarded by the window).
    struct Handlers {
        std::function<void(int)> newOrg;
        std::function<void()> job;
        std::function<void(int)> allowOrg;
        std::function<void(int)> allowMan;
        std::function<void()> categoryEntered;
        std::function<void()> coefficientEntered;
    };

    JobChangeEditors(QWidget* parent, hub::TVavavaRoriDM& hub, Dataset& row,
                     const Handlers& handlers);

    QGroupBox* post = nullptr;
    QGroupBox* approval = nullptr;
    QGridLayout* approvalGrid = nullptr;  // two rows of fields; a window may add below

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
};

// Narrows the coefficient editor to a category's bounds without writing a clamped value into
// the row it is bound to.
void ApplyCoefficientRange(QDoubleSpinBox* editor, const CoefficientRange& range);

}  // namespace vv::events
