#pragma once

#include <QDialog>
#include <QVariant>
#include <functional>

class QToolButton;

namespace vv {
class Dataset;
class Veto;
}  // namespace vv

namespace vv::host {
class TFormatGridEdit;
}

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::events {

// 岗位变动编辑窗口: the modal editor of one person's JC_JOB rows, opened from the job
// window's history text. Rows are corrected as they are: no checks, and the person's record
// is not updated. The host hears of every stored and deleted row.
class TJobManagePrior : public QDialog {
    Q_OBJECT
public:
    explicit TJobManagePrior(hub::TVavavaRoriDM& hub, QWidget* parent = nullptr);
    ~TJobManagePrior() override;

    // Opens the person's rows.
    void OpenFor(int empId);

    void sbRefreshClick();
    void sbDeleteClick();
    void sbSaveClick();
    void sbAdjustClick();
    void sbPrintClick();

    host::TFormatGridEdit& grid() const { return *grid_; }
    Dataset& aqJob() const;

    QToolButton* sbRefresh = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbSave = nullptr;
    QToolButton* sbAdjust = nullptr;
    QToolButton* sbPrint = nullptr;
    QToolButton* sbClose = nullptr;

protected:
    void done(int result) override;

private:
    void setUpColumns();
    void guarded(const std::function<void()>& f);

    hub::TVavavaRoriDM& hub_;
    host::TFormatGridEdit* grid_;
    QVariant empId_;
    int deletingId_ = -1;
    int deletingEmpId_ = -1;
};

}  // namespace vv::events
