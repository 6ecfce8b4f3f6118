#pragma once

#include "common/EmployeeRules.h"
#include "employee/PersonWindowBase.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QFrame;
class QListView;

namespace vv {
class Veto;
}

namespace vv::host {
class TFormatGridEdit;
}

namespace vv::employee {

// The person-row rules live below the hub (common/); the employee windows use them by name.
using common::EmployeeRules;
using common::FillOptions;
using common::IdentityFill;
using common::kBadIdentityText;
using common::kDeletePersonText;
using common::kDeletePersonTitle;
using common::kNoBirthdayText;
using common::kNoNameText;

class EmployeeRowRules;

// The person window: persons are entered and edited one at a time. On the left the
// organisation tree with the persons the operator may see, filtered by state; on the right
// the person's header and nine sections. It keeps its own record (PersonRecord) on
// jc_employee and the satellite tables; the person-row rules (EmployeeRowRules) run on the
// person row with this window's store checks around them. Stored and deleted persons wait
// for "刷新树(&R)" before the tree shows them.
class TVavavaRorirInput : public PersonWindowBase {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTPERSONBASEINFO

    explicit TVavavaRorirInput(QWidget* parent = nullptr);
    ~TVavavaRorirInput() override;

    QAction* actChangeLog = nullptr;
    QAction* actDeleteLog = nullptr;
    QAction* actRefreshTree = nullptr;

    // Shows another person (-1: none). False when the shown person has unsaved work
    // ("请首先保存数据。") or is already shown.
    bool PersonChanged(int empId) override;
    // The identity number's check: "" when all is well.
    static QString VarifyIdentify(const QString& typeName, const QString& number,
                                  const QDate& birthday);

    // --- Tree and its state filter ---------------------------------------------------------
    // Rebuilds the tree for a comma-separated list of state codes ("" = every state).
    void CreatePersonTree(const QString& states);
    // Recomputes the state filter; rebuilds the tree when its text changed or force is set.
    void RefreshPersonTree(bool force);
    QString filterText() const { return filterText_; }
    QList<QCheckBox*> stateBoxes() const { return stateBoxes_; }
    QCheckBox* allPersonsBox() const { return allPersons_; }
    // Tree changes not shown yet (EmpIDs, parent codes, EmpIDs).
    QStringList deletedList() const { return treePane_->deletedPersons(); }
    QStringList addedList() const { return treePane_->addedParents(); }
    QStringList changedList() const { return treePane_->changedPersons(); }

    // --- Sections --------------------------------------------------------------------------
    host::TFormatGridEdit* userTableGrid() const;
    host::TFormatGridEdit* infoGrid() const;
    QListView* userTableList() const;
    // Shows the user table of a row of the list.
    void ShowUserTable(int row);

protected:
    void actAddExecute() override;
    void actDeleteExecute() override;
    void actCancelExecute() override;
    bool directStateAllowed(int target, int code) const override;
    bool hasUnsavedWork() const override;
    void CreatePersonTree() override { CreatePersonTree(QString()); }
    void formCreated() override;
    void onPersonFieldChanged(const QString& name) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createOwnActions();
    void buildStateFilter();
    void showChangeLog(int action);
    void onPersonBeforePost(Veto& veto);
    void onPersonChecks(Veto& veto);
    void onPersonStored(bool inserted, int empId);

    PersonRecord* ownRecord_ = nullptr;
    EmployeeRowRules* rules_ = nullptr;
    bool nameWasBlank_ = false;
    IdentityFill identityFill_;
    QString storeMessage_;
    QString filterText_;
    QString shownFilterText_;
    QToolButton* stateFilter_ = nullptr;
    QFrame* statePopup_ = nullptr;
    QCheckBox* allPersons_ = nullptr;
    QList<QCheckBox*> stateBoxes_;
};

}  // namespace vv::employee
