#pragma once

#include "events/EventManage.h"
#include "events/JobChangeEditors.h"
#include "events/JobChangeRules.h"

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;

namespace vv {
class DateEdit;
class Dataset;
class Veto;
}  // namespace vv

namespace vv::common {
class TPendingPanel;
class TPersonHeader;
struct NoticeTemplate;
}  // namespace vv::common

namespace vv::events {

using common::NoticeTemplate;
using common::TPendingPanel;
using common::TPersonHeader;

// 岗位变动管理: records a person's job changes as rows of JC_JOB, writes the new unit, post,
// post category and coefficient into the person's record in the same transaction, reports a
// category change to the host's server, notifies the host and queues the transfer message
// for other modules, sent when the window closes or on "立即发送". A click on the
// history text opens the editor of the person's rows. Opened by the hub's actJobmanage.
class TJobManage : public TEventManage, public JobChangeEditors {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTJOBMANAGE

    explicit TJobManage(QWidget* parent = nullptr);
    ~TJobManage() override;

    // --- Commands ---------------------------------------------------------------------------
    void sbAddClick();
    void sbDeleteClick();
    // Stores the current row; false when a check refused it or the store failed.
    bool sbSaveClick();
    void sbRefreshClick();
    void sbPrintClick();
    // Loading a person directly.
    void LoadPerson(int empId);
    void edNewOrgButtonClick(int button) override;
    void edJobButtonClick() override;
    void edAllowOrgButtonClick(int button) override;
    void edAllowManButtonClick(int button) override;
    void cbCategoryEnter() override;
    void seCoefficientEnter() override;
    // A click on the history text: the editor of the person's rows, modal.
    void meHistoryClick();
    NoticeTemplate TransferNotice() const;
    bool PrintNoticeToPdf(const QString& fileName);

    // --- What the window shows ---------------------------------------------------------------
    Dataset& aqJob() const { return *aqJob_; }
    const JobChangeRules& rules() const { return *rules_; }
    QString HistoryText() const;
    // The category change waiting to be reported at the next save (person 0 when none).
    int PendingReportEmpID() const { return reportEmpId_; }
    int PendingReportCategory() const { return reportCategory_; }

    QLineEdit* edDirectManager = nullptr;
    QPlainTextEdit* meReason = nullptr;
    QPlainTextEdit* meHistory = nullptr;

private:
    void buildUi();
    void aqJobAfterInsert();
    void aqJobBeforePost(Veto& veto);
    void aqJobAfterPost();
    void aqJobFieldChanged(const QString& field);
    void afterJobStored();
    void showCodedValues();
    void RebuildMemo();
    JobChangePerson HeaderPerson() const;
    void editJob();
    void openJobIfNeeded();

    std::unique_ptr<JobChangeRules> rules_;
    int reportEmpId_ = 0;
    int reportCategory_ = 0;
    bool saving_ = false;        // sbSaveClick does the work after the store itself
    bool headerPosted_ = false;  // the store posted the direct manager

    Dataset* aqJob_ = nullptr;
};

}  // namespace vv::events
