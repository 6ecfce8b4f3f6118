#pragma once

#include "hub/Personmdichildtempl.h"
#include "reports/grid/EmployeeGridRules.h"

#include <QList>
#include <QStringList>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;

namespace vv {
class Dataset;
class DateEdit;
class Veto;
}  // namespace vv

namespace vv::host {
class TFormatGridEdit;
}

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::employee {
class EmployeeRowRules;
}

namespace vv::reports {

// The employee grid: every person the operator may see in one editable grid, the person's
// photos, education, contacts, flags, certificates and user-table rows in grids below it.
// The person rows go through the shared person-row rules (defaults, checks, change log,
// the deletion cascade). The "current person" whose details show is chosen by a double click;
// moving in the grid does not change it.
class TEmployeeGirdFrm : public hub::TPersonMDIChildTemplate {
    Q_OBJECT
public:
    static const QString kRightsKey;  // the edit right: MMVAVAVARORIRACTPERSONBASEINFO
    // Background of the current person's row (stored the Windows way).
    static constexpr int kCurrentRowColor = 15780518;
    static const QString kNoPersonText;

    explicit TEmployeeGirdFrm(QWidget* parent = nullptr);
    ~TEmployeeGirdFrm() override;

    void FormCreate() override;

    // --- Grids and their datasets -----------------------------------------------------------
    host::TFormatGridEdit* fgePersonBase = nullptr;
    host::TFormatGridEdit* fgeEducate = nullptr;
    host::TFormatGridEdit* fgeFamily = nullptr;
    host::TFormatGridEdit* fgeSymbol = nullptr;
    host::TFormatGridEdit* fgeCompetence = nullptr;
    host::TFormatGridEdit* fgePersonTable = nullptr;
    Dataset* aqPersonBase() const;
    Dataset* aqEducate() const;
    Dataset* aqFamily() const;
    Dataset* aqSymbol() const;
    Dataset* aqCompetence() const;
    Dataset* aqUserTable() const;
    Dataset* aqPhoto = nullptr;
    Dataset* aqTableName = nullptr;

    // --- Commands ----------------------------------------------------------------------------
    QAction* actVavavaRoriInsert = nullptr;
    QAction* sbDelete = nullptr;
    QAction* actPost = nullptr;
    QAction* sbProperty = nullptr;
    QAction* actExpand = nullptr;
    QAction* actCollanpse = nullptr;
    QAction* sbUpdateHistory = nullptr;
    QAction* sbDeleteHistory = nullptr;
    QAction* WindowClose1 = nullptr;
    QAction* actSetDept = nullptr;
    QAction* actSetJob = nullptr;
    QAction* btnFindEvalEmp = nullptr;
    QAction* actShowFilterInfor = nullptr;
    QAction* actGotoCurrentEmpRecord = nullptr;
    QAction* actEducateInsert = nullptr;
    QAction* actEducateDelete = nullptr;
    QAction* actFamilyInsert = nullptr;
    QAction* actFamilyDelete = nullptr;
    QAction* actCompetenceAdd = nullptr;
    QAction* actCompetenceDel = nullptr;
    QAction* actSelfAdd = nullptr;
    QAction* actSelfDel = nullptr;
    QAction* actUpdateInoforMain = nullptr;
    QAction* actUpdateInforCompetence = nullptr;

    // --- Options ------------------------------------------------------------------------------
    QCheckBox* ceModifyJobPara = nullptr;
    QCheckBox* ceSubInforActive = nullptr;
    QCheckBox* ceSearchInFocusField = nullptr;
    QCheckBox* ceBufferLoadAll = nullptr;
    QCheckBox* ceDisplayActive = nullptr;

    QLineEdit* edtEmpMan = nullptr;
    QPlainTextEdit* filterResult = nullptr;
    QLabel* nameLabel = nullptr;
    QListView* UserTable = nullptr;
    QTabWidget* details = nullptr;

    // --- Behaviour -------------------------------------------------------------------------
    // Makes a person current (details loaded, row marked); nothing when already current.
    void SetCurrentEmpID(int empId);
    int currentEmpId() const { return currentEmpId_; }
    // The rights-restricted statement (without the active-state clause).
    const QString& baseStatement() const { return baseStatement_; }
    const QStringList& activeStates() const { return activeStates_; }
    bool canWrite() const { return canWrite_; }
    // Reloads the details of the current person.
    void GetEmployeeOtherInfor();
    // Shows the user table of a row of the table list.
    void PersonTableChanged(int row);
    // Posts every dataset being edited, in the order of the window.
    void SaveAll();
    // Runs the quick find with the text in edtEmpMan.
    void FilterEmp();
    // The EmpIDs the last quick find accepted (sorted), empty when no filter is on.
    const QStringList& foundIds() const { return foundIds_; }
    // The grid clipboard keys on the grid that has the focus: 'C', 'X', 'B', 'D'.
    bool ClipboardKey(host::TFormatGridEdit* grid, int key);
    const GridClipboard& clipboard() const { return clipboard_; }
    // The datasets in the order the save posts them.
    QList<Dataset*> saveOrder() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createGrids();
    void createActions();
    void buildWindow();
    QWidget* buildPhotoPage();
    QWidget* gridPage(host::TFormatGridEdit* grid, const QList<QAction*>& commands);
    void loadOptions();
    void saveOptions();
    void wireDataset(Dataset* ds);
    void updateCommands();
    void guarded(const std::function<void()>& f);
    void openPersonBase();
    void applyActiveOnly(bool first);
    void applyJobParaOption();
    void toggleAdjust();
    void insertSatellite(host::TFormatGridEdit* grid, const QString& noPersonText);
    void deleteSatellite(host::TFormatGridEdit* grid);
    void onPersonInserted();
    void onPersonFieldChanged(const QString& name);
    void deletePerson();
    void showChangeLog(int action);
    void gotoCurrentPerson();
    void copyToPerson(Dataset* source, const QList<QPair<QString, QString>>& columns);
    void setDept();
    void setJob();
    void storeUserRow();
    void showName();
    QVariant personValue(const QString& field) const;
    bool personHasRow() const;

    hub::TVavavaRoriDM& hub_;
    employee::EmployeeRowRules* rules_ = nullptr;
    int operatorId_ = 0;
    QStringList units_;
    QString baseStatement_;
    QStringList activeStates_;
    QStringList foundIds_;
    GridClipboard clipboard_;
    int currentEmpId_ = -1;
    bool canWrite_ = true;
    bool loading_ = false;
    bool searching_ = false;
    bool closing_ = false;
    // The field lists the layout-adjust mode changes, as they were before it.
    QList<QStringList> readOnlyBeforeAdjust_;
    QLabel* pictures_[4] = {};
    DateEdit* pictureDate_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QToolButton* adjustButton_ = nullptr;
};

}  // namespace vv::reports
