#pragma once

#include "hub/Personmdichildtempl.h"

#include <QStringList>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace vv {
class DateEdit;
class Dataset;
class Veto;
}  // namespace vv

namespace vv::host {
class TZomarMessage;
}

namespace vv::hub {
class TVavavaRoriDM;
}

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
// state into the person's record and queues the probation (7301) and regular (7302) messages
// for other modules, sent when the window closes or on "立即发送". Prints the new-entrant
// notice. Opened by the hub's actPersonState.
class TStateManage : public hub::TPersonMDIChildTemplate {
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
    void sbCloseClick() { close(); }
    // Choosing the person (button 0 tree, 1 list) and loading one directly.
    void edNameButtonClick(int button);
    void LoadPerson(int empId);
    // The approving unit and responsible person pickers (button 0 tree, 1 list).
    void edAuditOrgButtonClick(int button);
    void edAuditPersonButtonClick(int button);
    // "立即发送".
    void SendPendingMessages();
    // The new-entrant notice of the current person as a PDF file.
    bool PrintNoticeToPdf(const QString& fileName);
    NoticeTemplate NewEntrantNotice() const;

    // --- What the window shows -----------------------------------------------------------------
    TPersonHeader& header() const { return *header_; }
    Dataset& aqState() const { return *aqState_; }
    Dataset& aqExam() const { return *aqExam_; }
    Dataset& aqActiveStates() const { return *aqActiveStates_; }
    TPendingPanel& pendingPanel() const { return *pending_; }
    QString HistoryText() const;
    QString CurrentStateText() const;
    const QStringList& OperatorUnits() const { return units_; }
    int OperatorID() const { return operatorId_; }

    QToolButton* sbAdd = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbSave = nullptr;
    QToolButton* sbRefresh = nullptr;
    QToolButton* sbPrint = nullptr;
    QToolButton* sbClose = nullptr;
    QComboBox* cbState = nullptr;
    DateEdit* deStateDate = nullptr;
    QLineEdit* edAuditOrg = nullptr;
    QLineEdit* edAuditPerson = nullptr;
    DateEdit* deAuditDate = nullptr;
    QLineEdit* edAuditFileNo = nullptr;
    QPlainTextEdit* meHistory = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void aqStateAfterInsert();
    void aqStateBeforePost(Veto& veto);
    void aqStateAfterPost();
    void showAuditValues();
    void RebuildMemo();
    void ShowCurrentState();
    QString NotificationText(int state) const;
    // Puts the history row into edit mode unless it is being edited already.
    void editHistory();
    bool headerReady(const QString& message) const;
    void guarded(const std::function<void()>& f);

    hub::TVavavaRoriDM& hub_;
    int operatorId_ = 0;
    QStringList units_;
    QString currentState_;
    std::unique_ptr<host::TZomarMessage> messages_;

    TPersonHeader* header_ = nullptr;
    Dataset* aqState_ = nullptr;
    Dataset* aqExam_ = nullptr;
    Dataset* aqActiveStates_ = nullptr;
    TPendingPanel* pending_ = nullptr;
};

}  // namespace vv::events
