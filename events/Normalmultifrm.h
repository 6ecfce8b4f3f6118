#pragma once

#include "events/BatchSelection.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeView;

namespace vv::host {
class TZomarMessage;
}

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::common {
class TPendingNotifications;
}

namespace vv::events {

// The batch wizard: the persons are chosen from the organisation tree of the operator's units
// into a selection list (by hand, from a selection file or by a bulk filter), the operation's
// settings are filled in, a summary is checked, and the operation runs person by person. Each
// person's change is one unit of work: it lands whole or not at all. A failure stops the run
// at that person with a message naming him; the persons done before keep their changes and
// their messages are sent, as the result shows. A batch operation supplies its persons, its
// settings page, its summary lines and the change of one person.
class TNormalMulti : public QDialog {
    Q_OBJECT
public:
    ~TNormalMulti() override;

    static const QString kInvalidStep;
    static const QString kSelectionFilter;  // 人员选择列表文件(*.PSF)|*.PSF

    // --- Steps ------------------------------------------------------------------------------
    // Activates page `index` (0 based); an index outside the pages raises kInvalidStep.
    virtual bool PageChanging(int index);
    int Step() const;  // the active page + 1
    void btnNextClick();
    void btnPriorClick();
    void btnCancelClick() { reject(); }

    // --- Choosing persons ---------------------------------------------------------------------
    BatchSelection& selection() { return selection_; }
    // ">>": the persons marked in the tree; AddPersons adds given persons the same way.
    void btnAddClick();
    void AddPersons(const QList<int>& empIds);
    // "<<": the marked rows of the list; RemoveRows removes given rows the same way.
    void btnRemoveClick();
    void RemoveRows(const QList<int>& rows);
    // "存" and "载" through the host's file dialogs, and their work without a dialog.
    void btnSaveListClick();
    void btnLoadListClick();
    bool SaveSelection(const QString& fileName);
    int LoadSelection(const QString& fileName);
    // "批量筛选人员" through the host's search form; ApplyFilter adds what a condition finds.
    void btnFilterClick();
    int ApplyFilter(const QString& searchSql, const QVariantMap& params);
    // "查找" in the tree and in the list.
    void btnFindInTreeClick();
    void btnFindInListClick();

    // --- What the wizard shows ----------------------------------------------------------------
    QString Title() const { return title_; }
    QString CaptionText() const;
    QString HintText() const;
    QString SummaryText() const;
    QString ResultText() const;
    QString OperatorName() const { return operatorName_; }
    const QStringList& OperatorUnits() const { return units_; }
    int OperatorID() const { return operatorId_; }
    common::TPendingNotifications& pending() const { return *pending_; }
    // After the run: the persons changed, in order, and the one the run stopped at (-1).
    const QList<int>& DonePersons() const { return done_; }
    int FailedPerson() const { return failed_; }

    QTreeView* tvPersons = nullptr;
    QTableWidget* grdSelected = nullptr;
    QLineEdit* edFindTree = nullptr;
    QLineEdit* edFindList = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
    QPlainTextEdit* meSummary = nullptr;
    QPlainTextEdit* meResult = nullptr;
    QProgressBar* pbProgress = nullptr;

protected:
    TNormalMulti(const QString& caption, const QString& title, const QString& rightsKey,
                 QWidget* parent);

    // Builds the pages and the person tree; the constructor of the operation calls it once
    // its own members are there.
    void CreateWizard();

    // --- What an operation supplies -----------------------------------------------------------
    // The persons it may change, of the operator's units.
    virtual QList<BatchPerson> ReadCandidates() = 0;
    // The settings page (step 2).
    virtual QWidget* CreateSettingsPage() = 0;
    // Whether the settings are complete enough for step 3.
    virtual bool SettingsComplete() const = 0;
    // The settings lines of the summary, and the line of one person.
    virtual QStringList SummarySettings() const = 0;
    virtual QString SummaryPersonLine(const BatchPerson& person) const;
    virtual QString SummaryPersonsCaption() const = 0;
    // Changes one person as one unit of work (throws on failure: nothing of him is kept);
    // false when he was left out (the operator declined).
    virtual bool ExecutePerson(const BatchPerson& person) = 0;

    virtual void CreatePersonTree();
    virtual void UpdateButtonState();
    virtual void UpdateDisplayCaption();
    virtual void CurrentEmpChanged(int index, int count);

    // Queues a message unless the host holds it already (asked inside the person's unit of
    // work: heldAlready) ; the list is sent at the end of the run.
    void QueueMessage(bool heldAlready, int type, int otherId, const QString& text, int empId);
    host::TZomarMessage& MessageService() const { return *messages_; }
    void Guarded(const std::function<void()>& f);
    QString UnitName(const QString& code) const;
    // The persons a statement selects as EmpID, Name, ORGANIZATION, JobID, EMPLOYEECARD.
    QList<BatchPerson> ReadPersons(const QString& sql) const;
    // The operator's units as a condition on jc_employee.ORGANIZATION.
    QString UnitCondition() const;
    // Whether the operator may work on every unit.
    bool AllUnits() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    hub::TVavavaRoriDM& hub_;

private:
    QWidget* buildSelectPage();
    QWidget* buildSummaryPage();
    QWidget* buildFinishPage();
    void buildSummary();
    void execute();
    void showSelection();
    void markInTree(int empId, bool chosen);

    QString title_;
    QString rightsKey_;
    int operatorId_ = 0;
    QStringList units_;
    QString operatorName_;
    QDateTime operationTime_;
    BatchSelection selection_;
    std::unique_ptr<host::TZomarMessage> messages_;
    common::TPendingNotifications* pending_ = nullptr;
    QList<int> done_;
    int failed_ = -1;
    bool executed_ = false;

    QLabel* lbCaption_ = nullptr;
    QLabel* lbHint_ = nullptr;
    QLineEdit* edOperator_ = nullptr;
    QLineEdit* edTime_ = nullptr;
    QStackedWidget* pages_ = nullptr;
};

}  // namespace vv::events
