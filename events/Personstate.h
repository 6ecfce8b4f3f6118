#pragma once

#include "events/EventManage.h"

class QComboBox;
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
class TPickerEdit;
struct NoticeTemplate;
}  // namespace vv::common

namespace vv::events {

using common::NoticeTemplate;
using common::TPendingPanel;
using common::TPersonHeader;
using common::TPickerEdit;

// 试用转正管理: records a person's state changes as rows of JC_ENACTMENTSTATE, writes the new
// state into the person's record and queues the probation and regular messages
// for other modules, sent when the window closes or on "立即发送". Prints the new-entrant
// notice. Opened by the hub's actPersonState.
class TStateManage : public TEventManage {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTPERSONSTATE

    explicit TStateManage(QWidget* parent = nullptr);
    ~TStateManage() override;

    void FormCreate() override;

    // --- Commands ---------------------------------------------------------------------------
    void sbAddClick();
    void sbDeleteClick();
    void sbSaveClick();
    void sbRefreshClick();
    void sbPrintClick();
    // The approving unit and responsible person pickers (button 0 tree, 1 list).
    void edAuditOrgButtonClick(int button);
    void edAuditPersonButtonClick(int button);
    // The new-entrant notice of the current person as a PDF file.
    bool PrintNoticeToPdf(const QString& fileName);
    NoticeTemplate NewEntrantNotice() const;

    // --- What the window shows -----------------------------------------------------------------
    Dataset& aqState() const { return *aqState_; }
    Dataset& aqExam() const { return *aqExam_; }
    QString HistoryText() const;

    QComboBox* cbState = nullptr;
    DateEdit* deStateDate = nullptr;
    QLineEdit* edAuditOrg = nullptr;
    QLineEdit* edAuditPerson = nullptr;
    DateEdit* deAuditDate = nullptr;
    QLineEdit* edAuditFileNo = nullptr;
    QPlainTextEdit* meHistory = nullptr;

private:
    void buildUi();
    void aqStateAfterInsert();
    void aqStateBeforePost(Veto& veto);
    void aqStateAfterPost();
    void showAuditValues();
    void RebuildMemo();
    QString NotificationText(int state) const;
    // Puts the history row into edit mode unless it is being edited already.
    void editHistory();

    Dataset* aqState_ = nullptr;
    Dataset* aqExam_ = nullptr;
    Dataset* aqActiveStates_ = nullptr;
};

}  // namespace vv::events
