#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QSpinBox;

namespace vv {
class Dataset;
class DateEdit;
}  // namespace vv

namespace vv::employee {

// The probation length and the date the current state began, for one person row. Both can
// be changed only while the person is on probation (state 1); otherwise they are read-only
// on the read-only colour.
class ProbationDaysPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kProbationState = 1;

    ProbationDaysPanel(Dataset& person, QWidget* parent = nullptr);

    // Follows the person's state: editable on probation, read-only otherwise.
    void updateEditable();
    bool isEditable() const { return editable_; }

    QSpinBox* tryDaysEditor() const { return tryDays_; }
    DateEdit* stateDateEditor() const { return stateDate_; }
    QPushButton* confirmButton() const { return confirm_; }

signals:
    void confirmed();

private:
    Dataset& person_;
    QSpinBox* tryDays_;
    DateEdit* stateDate_;
    QPushButton* confirm_;
    bool editable_ = false;
};

}  // namespace vv::employee
