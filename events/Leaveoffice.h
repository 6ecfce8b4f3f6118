#pragma once

#include "events/EventManage.h"
#include "events/LeaveRules.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTableView;

namespace vv {
class DateEdit;
class Dataset;
class DatasetModel;
class Veto;
}  // namespace vv

namespace vv::common {
struct NoticeTemplate;
}

namespace vv::events {

// 离职管理: a person's leave record (form of leaving, dates, contract, hand-over, approval,
// archive transfer, settlement) and his checklist of leave procedures. Saving the record does
// not change the person; "审核通过" gives him the form of leaving as state, stamps the
// approval date and queues the leave message (retirement, resignation or leaving) for other
// modules, as one unit of work. Prints the hand-over form with the notes kept in LeaveMemo.Txt.
// Opened by the hub's actLeaveOffice.
class TLeaveMana : public TEventManage {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTLEAVEOFFICE

    explicit TLeaveMana(QWidget* parent = nullptr);
    ~TLeaveMana() override;

    void FormCreate() override;

    // --- Commands ---------------------------------------------------------------------------
    void sbAddClick();
    void sbDeleteClick();
    // Posts the leave record, then the checklist, each when it is being edited.
    void sbSaveClick();
    void sbRefreshClick();
    void sbApproveClick();
    void sbContractClick();
    void sbPrintClick();
    // "报表说明": the note editor over the window; leaving it stores the note.
    void sbNoteClick();
    void NoteEditorExit();
    // The person pickers of the record (button 0 tree, 1 list).
    void edConfirmOrgButtonClick(int button);
    void edConfirmPersonButtonClick(int button);
    void PickPersonInto(const QString& field, int button);

    // --- What the window shows -----------------------------------------------------------------
    Dataset& aqLeave() const { return *aqLeave_; }
    Dataset& aqItems() const { return *aqItems_; }
    const LeaveRules& rules() const { return *rules_; }
    // Whether the record is shown with the archive section "档案情况".
    bool ArchiveLayout() const { return archiveLayout_; }
    QString NoteText() const { return note_; }
    QString NoteFileName() const { return noteFile_; }
    common::NoticeTemplate HandOverForm() const;
    bool PrintHandOverToPdf(const QString& fileName);

    QToolButton* sbApprove = nullptr;
    QToolButton* sbContract = nullptr;
    QToolButton* sbNote = nullptr;
    QRadioButton* rbLeaveInfo = nullptr;
    QRadioButton* rbChecklist = nullptr;
    QComboBox* cbLeaveType = nullptr;
    QComboBox* cbExpectation = nullptr;
    DateEdit* deEndSalary = nullptr;
    DateEdit* deLeaveDate = nullptr;
    QLineEdit* edLeaveReason = nullptr;
    QComboBox* cbContractExec = nullptr;
    QLineEdit* edContractMan = nullptr;
    DateEdit* deContractDate = nullptr;
    QComboBox* cbConnected = nullptr;
    QLineEdit* edReceiver = nullptr;
    DateEdit* deReceiveDate = nullptr;
    QLineEdit* edConfirmOrg = nullptr;
    QLineEdit* edConfirmPerson = nullptr;
    QLineEdit* edFileNo = nullptr;
    QLineEdit* edApproveArchiveNo = nullptr;  // the form number without the archive section
    QGroupBox* gbArchive = nullptr;
    DateEdit* deSendDate = nullptr;
    QLineEdit* edArchiveNo = nullptr;
    QLineEdit* edSender = nullptr;
    QLineEdit* edArchiveReceiver = nullptr;
    QComboBox* cbPayWyj = nullptr;
    QComboBox* cbProcedureDone = nullptr;
    QTableView* grdProcedure = nullptr;
    QPlainTextEdit* meNote = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    QWidget* buildRecordPage();
    QWidget* buildChecklistPage();
    void personLoaded(int empId);
    void aqLeaveAfterInsert();
    void aqLeaveBeforePost(Veto& veto);
    void aqLeaveAfterPost();
    void aqLeaveFieldChanged(const QString& field);
    void showCodedValues();
    void updateSaveEnabled();
    void setArchiveLayout(bool withArchive);
    void fitRecordPage();
    void editLeave();
    LeavePerson HeaderPerson() const;
    void loadNote();

    std::unique_ptr<LeaveRules> rules_;
    bool archiveLayout_ = false;
    QString note_;
    QString noteFile_;

    Dataset* aqLeave_ = nullptr;
    Dataset* aqProcedure_ = nullptr;
    Dataset* aqItems_ = nullptr;
    Dataset* aqLeaveStates_ = nullptr;
    DatasetModel* procedureModel_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QScrollArea* recordScroll_ = nullptr;
};

}  // namespace vv::events
