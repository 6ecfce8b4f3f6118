#pragma once

#include "employee/PersonWindowBase.h"
#include "hub/Employeedatamodule.h"

class QToolButton;

namespace vv::employee {

// The employee information window: the organisation tree with the persons the operator may
// see on the left, the shown person's record on the right. It owns its employee data module
// (TEmployeeDM), whose person-row rules fill, check and store the person and tell this window
// of stored and deleted persons; the tree takes such changes in when their nodes are next
// painted. Moving to another person stores the shown person's pending edits first.
// The host opens it from its tools menu.
class TEmpleerInfo : public PersonWindowBase, public IEmployeeWindow {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTPERSONBASEINFO

    explicit TEmpleerInfo(QWidget* parent = nullptr);
    ~TEmpleerInfo() override;

    TEmployeeDM& employeeDM() const { return *employeeDM_; }

    // The commands under the names this window gives them.
    QAction* actAddMainInfor = nullptr;
    QAction* actEducateInsert = nullptr;
    QAction* actRelationInsert = nullptr;
    QAction* actUpdateInoforMain = nullptr;
    QAction* actDirectToTry = nullptr;
    QAction* actDirectToNormal = nullptr;
    QAction* actSetTryDays = nullptr;
    QAction* actSelfAdd = nullptr;
    QAction* actSelfDel = nullptr;
    // Folds the header with the person's key data to a line, or opens it again.
    QAction* actFoldHeader = nullptr;

    void sbPostClick();
    void sbCloseClick();

    // Shows another person (not -1, not the one shown); the shown person's pending edits
    // are stored first. False when it did not switch.
    bool PersonChanged(int empId) override;

    // IEmployeeWindow: what the employee data module tells this window.
    void NewEmployeeAdded() override;
    void CurrentEmployeeChanged() override;
    void CurrentEmployeeDeleted() override;
    void setSaveEnabled(bool enabled) override;
    std::optional<QString> shownIdentityType() const override;

protected:
    void actAddExecute() override;
    void formCreated() override;
    void onPersonFieldChanged(const QString& name) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void partTimeCategoryChanged(int n);
    void enterCategory();
    void enterPartTimeCoefficient(int n);

    TEmployeeDM* employeeDM_ = nullptr;
    bool headerFolded_ = false;
};

}  // namespace vv::employee
