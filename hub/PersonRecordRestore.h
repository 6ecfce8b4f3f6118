#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariant>

class QPushButton;

namespace vv {
class Dataset;
}

namespace vv::host {
class TFormatGridEdit;
}

namespace vv::hub {

class ChangeLog;

// The list of logged employee rows (modifications of the target's person, or deletions of
// any person) from which the operator puts one back or discards it for good. Modal, above
// the other windows, centred on the main window; closing hides it and the caller frees it.
//
//   TPersonRecordRestore w(changeLog);
//   w.SetToDataSet(employeeQuery);
//   w.SetAction(kChangeDeleted);
//   if (w.PrepareData() > 0) dialogs.runModal(w); else ...
class TPersonRecordRestore : public QDialog {
    Q_OBJECT
public:
    // The registry key of the grid's column layout.
    static const QString kLayoutKey;

    explicit TPersonRecordRestore(ChangeLog& log, QWidget* parent = nullptr);
    ~TPersonRecordRestore() override;

    // The employee query a restored row is written to.
    void SetToDataSet(Dataset* target);
    // The target; DatasetError "指定更新到那个数据集后才可调用本功能！" before one was set.
    Dataset* GetToDataSet() const;
    // 0 lists the modifications of the target's person, 1 every deletion.
    void SetAction(int action);
    int action() const { return action_; }
    // Loads the list (newest first) and returns its number of rows. An operator other than
    // 0 sees only the changes he made.
    int PrepareData();
    // Records restored since the window was created.
    int GetChangeCount() const { return changeCount_; }

    // The change rows the grid shows (open after PrepareData).
    Dataset& changes() const;
    host::TFormatGridEdit* grid() const { return grid_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* deleteButton() const { return delete_; }

private:
    void restoreClicked();
    void deleteClicked();
    void updateButtons();

    ChangeLog& log_;
    QPointer<Dataset> target_;
    int action_ = 0;
    int changeCount_ = 0;
    QVariant empId_;  // the person whose modifications are listed
    host::TFormatGridEdit* grid_;
    QPushButton* restore_;
    QPushButton* delete_;
    QPushButton* close_;
};

}  // namespace vv::hub
