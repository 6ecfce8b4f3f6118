#pragma once

#include "employee/PersonSections.h"
#include "employee/PersonTreePane.h"
#include "employee/PersonTreeQuery.h"
#include "hub/Personmdichildtempl.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAction;
class QDoubleSpinBox;
class QSplitter;
class QToolBar;

namespace vv {
class Dataset;
}

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::employee {

class PersonRecord;
class ProbationDaysPanel;

// What the two person windows share: one person's record edited in the sections on the
// right, the person tree on the left, and the commands around them (save, the education,
// contact and user-table rows, the direct state changes, probation days, the coefficient
// and its lock, closing). A window builds its record, hands it to setUpParts and decides the
// rest: how it moves to another person, how it starts a new one, which states it may change
// directly, when closing asks, and how the tree learns of stored persons.
class PersonWindowBase : public hub::TPersonMDIChildTemplate {
    Q_OBJECT
public:
    static constexpr int kPersonKind = PersonTreePane::kPersonKind;

    struct Setup {
        QString rightsKey;  // whose units the window shows and whose write right it needs
        PersonTreePane::Updates treeUpdates = PersonTreePane::Updates::OnRefresh;
        PersonTreePane::Look treeLook = PersonTreePane::Look::Input;
        bool treeWithState = false;
        PersonSections::Setup sections;  // the commands are filled in by setUpParts
    };

    ~PersonWindowBase() override;

    void FormCreate() override;

    // --- Record (the rows of the shown person) ----------------------------------------------
    Dataset* aqPerson = nullptr;
    Dataset* aqEducate = nullptr;
    Dataset* aqLinkMan = nullptr;
    Dataset* aqProperty = nullptr;
    Dataset* aqPhoto = nullptr;
    Dataset* aqTableName = nullptr;

    // --- Commands ----------------------------------------------------------------------------
    QAction* actAdd = nullptr;
    QAction* actDelete = nullptr;
    QAction* actSave = nullptr;
    QAction* actCancel = nullptr;
    QAction* actClose = nullptr;
    QAction* actTryDays = nullptr;
    QAction* actToProbation = nullptr;
    QAction* actToRegular = nullptr;
    QAction* actAddEducate = nullptr;
    QAction* actDelEducate = nullptr;
    QAction* actUpdateEducate = nullptr;
    QAction* actAddLinkMan = nullptr;
    QAction* actDelLinkMan = nullptr;
    QAction* actAddUserRow = nullptr;
    QAction* actDelUserRow = nullptr;

    // --- Person ------------------------------------------------------------------------------
    // Shows another person; false when it did not switch.
    virtual bool PersonChanged(int empId) = 0;
    int currentEmpId() const { return currentEmpId_; }
    // The state name of a state code; "" when there is none.
    QString GetStateDes(const QVariant& state) const;
    // Whole years between the server's date and the birthday; 0 without a birthday.
    int ageOf(const QDate& birthday) const;
    bool isReadOnlyForOperator() const { return readOnly_; }
    bool canChangeState() const { return canChangeState_; }

    // --- Tree --------------------------------------------------------------------------------
    PersonTreePane* treePane() const { return treePane_; }
    QTreeView* tree() const { return treePane_->tree(); }
    bool FindInTree(const QString& text) { return treePane_->FindInTree(text); }
    // The statement the tree was built from last.
    QString lastTreeSql() const { return lastTreeSql_; }
    // A stored or deleted person for the tree (see PersonTreePane).
    void NewEmployeeAdded();
    void CurrentEmployeeChanged();
    void CurrentEmployeeDeleted(int empId);

    // --- Coefficient -------------------------------------------------------------------------
    bool isJobParaLocked() const { return jobParaLocked_; }
    void ToggleJobParaLock();
    // Limits a coefficient editor to the range of the category (unchanged without one) with
    // the step given; false when the category has no range.
    bool SetJobParaSpinEditRange(int categoryId, QDoubleSpinBox* editor, double step = 0.01);
    QDoubleSpinBox* jobParaEditor() const { return sections_->jobParaEditor(); }

    // --- Parts the tests and the render look at ----------------------------------------------
    QTabWidget* sections() const { return sections_->tabs(); }
    QWidget* editorOf(const QString& field) const { return sections_->editorOf(field); }
    QLabel* labelOf(const QString& caption) const { return sections_->labelOf(caption); }
    QLineEdit* ageEditor() const { return sections_->ageEditor(); }
    QLineEdit* stateNameEditor() const { return sections_->stateNameEditor(); }
    ProbationDaysPanel* probationPanel() const { return tryDaysPanel_; }
    QWidget* probationWindow() const { return tryDaysWindow_; }

protected:
    PersonWindowBase(const Setup& setup, QWidget* parent);

    // Builds the window over the record: commands, sections, tree, probation panel.
    void setUpParts(PersonRecord& record);

    // The differences between the windows.
    virtual void actAddExecute() = 0;
    virtual void actDeleteExecute();
    virtual void actCancelExecute();
    // Whether the shown person may be sent directly to a state (1 probation, 2 regular) from
    // its state code (-1: none).
    virtual bool directStateAllowed(int target, int code) const;
    // Whether moving on or closing would lose work.
    virtual bool hasUnsavedWork() const;
    // Builds the tree for the operator's units (called at creation).
    virtual void CreatePersonTree();
    // Creation steps of the window after the common ones, before the template's.
    virtual void formCreated() {}
    virtual void onPersonFieldChanged(const QString& name);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs f; database and conversion errors go to the host's error display.
    void guarded(const std::function<void()>& f);
    // Stores every row being edited (person, photo, education, contact, attribute, user
    // table); false when a store failed (the rows stay being edited).
    bool saveAll();
    void cancelAll();
    void updateCommands();
    void showAge();
    void showStateName();
    // The coefficient editor's range for the shown person: the range of the person's
    // category, widened to the stored value so that the editor never shows another.
    void showJobParaRange();
    bool personHasRow() const;
    QVariant personEmpId() const;
    // Builds the tree from a statement of treeQuery().
    void buildTree(const QString& sql);
    const PersonTreeQuery& treeQuery() const { return treeQuery_; }

    hub::TVavavaRoriDM& hub_;
    const Setup setup_;
    PersonRecord* record_ = nullptr;
    PersonSections* sections_ = nullptr;
    PersonTreePane* treePane_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QToolBar* bar_ = nullptr;
    int operatorId_ = 0;
    QStringList units_;
    bool canChangeState_ = false;
    bool readOnly_ = false;
    int currentEmpId_ = -1;
    bool closing_ = false;

private:
    void createActions();
    void PrepareData();
    void ApplyRights();
    void actSaveExecute();
    void actTryDaysExecute();
    void changeState(int state);
    void addSatellite(Dataset* ds);
    void deleteSatellite(Dataset* ds);
    void actUpdateEducateExecute();

    PersonTreeQuery treeQuery_;
    QString lastTreeSql_;
    bool jobParaLocked_ = true;
    ProbationDaysPanel* tryDaysPanel_ = nullptr;
    QPointer<QWidget> tryDaysWindow_;
};

}  // namespace vv::employee
