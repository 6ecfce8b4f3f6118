#pragma once

#include "common/EmployeeRules.h"
#include "hub/Personmdichildtempl.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeView;

namespace vv {
class Dataset;
class DateEdit;
class FieldBinding;
class PictureBinding;
class Veto;
}  // namespace vv

namespace vv::host {
class TFormatGridEdit;
}

namespace vv::hub {
class TVavavaRoriDM;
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
class ProbationDaysPanel;

// The person window: persons are entered and edited one at a time. On the left the
// organisation tree with the persons the operator may see, filtered by state; on the right
// the person's header and nine sections. It keeps its own queries on jc_employee and the
// satellite tables; the person-row rules (EmployeeRowRules) run on the person query.
class TVavavaRorirInput : public hub::TPersonMDIChildTemplate {
    Q_OBJECT
public:
    static constexpr int kPersonKind = 11;
    static const QString kRightsKey;  // MMVAVAVARORIRACTPERSONBASEINFO
    // The coefficient editor's range while the person's category gives none.
    static constexpr double kJobParaMinimum = 0;
    static constexpr double kJobParaMaximum = 9999;

    explicit TVavavaRorirInput(QWidget* parent = nullptr);
    ~TVavavaRorirInput() override;

    void FormCreate() override;

    // --- Queries -------------------------------------------------------------------------
    Dataset* aqPerson = nullptr;
    Dataset* aqEducate = nullptr;
    Dataset* aqLinkMan = nullptr;
    Dataset* aqProperty = nullptr;
    Dataset* aqPhoto = nullptr;
    Dataset* aqTableName = nullptr;

    // --- Commands ------------------------------------------------------------------------
    QAction* actAdd = nullptr;
    QAction* actDelete = nullptr;
    QAction* actSave = nullptr;
    QAction* actCancel = nullptr;
    QAction* actClose = nullptr;
    QAction* actTryDays = nullptr;
    QAction* actToProbation = nullptr;
    QAction* actToRegular = nullptr;
    QAction* actChangeLog = nullptr;
    QAction* actDeleteLog = nullptr;
    QAction* actRefreshTree = nullptr;
    QAction* actAddEducate = nullptr;
    QAction* actDelEducate = nullptr;
    QAction* actUpdateEducate = nullptr;
    QAction* actAddLinkMan = nullptr;
    QAction* actDelLinkMan = nullptr;
    QAction* actAddUserRow = nullptr;
    QAction* actDelUserRow = nullptr;

    // --- Person --------------------------------------------------------------------------
    // Shows another person (-1: none). False when the shown person has unsaved work
    // ("请首先保存数据。") or is already shown.
    bool PersonChanged(int empId);
    int currentEmpId() const { return currentEmpId_; }
    // The state name of a state code; "" when there is none.
    QString GetStateDes(const QVariant& state) const;
    // The identity number's check: "" when all is well.
    static QString VarifyIdentify(const QString& typeName, const QString& number,
                                  const QDate& birthday);
    // Whole years between the server's date and the birthday; 0 without a birthday.
    int ageOf(const QDate& birthday) const;

    // --- Tree ----------------------------------------------------------------------------
    // Rebuilds the tree for a comma-separated list of state codes ("" = every state).
    void CreatePersonTree(const QString& states);
    // The statement CreatePersonTree ran last.
    QString lastTreeSql() const { return lastTreeSql_; }
    // Recomputes the state filter; rebuilds the tree when its text changed or force is set.
    void RefreshPersonTree(bool force);
    QString filterText() const { return filterText_; }
    QList<QCheckBox*> stateBoxes() const { return stateBoxes_; }
    QCheckBox* allPersonsBox() const { return allPersons_; }
    QTreeView* tree() const { return tree_; }
    // Moves to the next tree node containing the text; false when none does.
    bool FindInTree(const QString& text);

    // Tree changes not shown yet (EmpIDs, parent codes, EmpIDs).
    QStringList deletedList() const { return deletedList_; }
    QStringList addedList() const { return addedList_; }
    QStringList changedList() const { return changedList_; }
    void NewEmployeeAdded();
    void CurrentEmployeeChanged();
    void CurrentEmployeeDeleted(int empId);

    // --- Coefficient ---------------------------------------------------------------------
    bool isJobParaLocked() const { return jobParaLocked_; }
    void ToggleJobParaLock();
    // Limits the coefficient editor to the range of the category (unchanged without one).
    void SetJobParaSpinEditRange(int categoryId, QDoubleSpinBox* editor);
    QDoubleSpinBox* jobParaEditor() const { return jobPara_; }

    // --- Widgets the tests and the render look at --------------------------------------------
    QTabWidget* sections() const { return tabs_; }
    // The editor bound to a field of the person query ("NAME", "lookup_unitname").
    QWidget* editorOf(const QString& field) const { return editors_.value(field.toUpper()); }
    QLabel* labelOf(const QString& caption) const { return labels_.value(caption); }
    QLineEdit* ageEditor() const { return age_; }
    QLineEdit* stateNameEditor() const { return stateName_; }
    host::TFormatGridEdit* userTableGrid() const { return userGrid_; }
    host::TFormatGridEdit* infoGrid() const { return infoGrid_; }
    QListView* userTableList() const { return userTables_; }
    // Shows the user table of a row of the list.
    void ShowUserTable(int row);
    ProbationDaysPanel* probationPanel() const { return tryDaysPanel_; }
    QWidget* probationWindow() const { return tryDaysWindow_; }
    bool picturesStretched() const { return stretched_; }
    void SetPicturesStretched(bool on);
    bool isReadOnlyForOperator() const { return readOnly_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Window and data (Vavavaroririnputfrm.cpp)
    void buildWindow();
    void buildHeader(QWidget* host);
    void createQueries();
    void PrepareData();
    void ApplyRights();
    void updateCommands();
    void showAge();
    void showStateName();
    // The coefficient editor's range for the shown person: the range of the person's
    // category, widened to the stored value so that the editor never shows another.
    void showJobParaRange();
    // Whether moving on or closing would lose work: anything being edited, except a new
    // person nobody has named yet (with the photo and property rows waiting for it).
    bool hasUnsavedWork() const;
    void reopen(Dataset* ds, const QVariant& empId);
    void appendPhotoRow();
    void appendPropertyRow(bool newPerson);
    QVariant personEmpId() const;
    bool personHasRow() const;
    // Runs f; database and conversion errors go to the host's error display.
    void guarded(const std::function<void()>& f);

    // Sections (VavavaroririnputfrmSections.cpp)
    void buildSections();
    QWidget* buildBasicSection();
    QWidget* buildEducationSection();
    QWidget* buildWorkSection();
    QWidget* buildCareerSection();
    QWidget* buildOtherSection();
    QWidget* buildLinkManSection();
    QWidget* buildUserTableSection();
    QWidget* buildPictureSection();
    QWidget* buildInfoListSection();
    QWidget* partTimeGroup(const QString& title, int n);
    QStringList InitMRUDropDown(const QString& table, const QString& column);
    void SetCityContent();

    // Editors (VavavaroririnputfrmEditors.cpp)
    struct Form;
    QLabel* label(const QString& caption);
    QLineEdit* lineEdit(Form& f, const QString& caption, const QString& field, int span = 1);
    DateEdit* dateEdit(Form& f, const QString& caption, const QString& field);
    QComboBox* dictCombo(Form& f, const QString& caption, const QString& field,
                         const QString& code);
    QComboBox* refCombo(Form& f, const QString& caption, const QString& field, Dataset& items,
                        const QString& key, const QString& name);
    QComboBox* choiceCombo(Form& f, const QString& caption, const QString& field,
                           const QStringList& choices, bool editable = false);
    QCheckBox* yesNoBox(Form& f, const QString& caption, const QString& field);
    QLineEdit* unitPicker(Form& f, const QString& caption, const QString& lookupField,
                          const QString& keyField, bool job, const QString& unitField = {});
    QDoubleSpinBox* paraSpin(Form& f, const QString& caption, const QString& field);
    void addRow(Form& f, const QString& caption, QWidget* editor, int span = 1);
    void showUnitName(const QString& code);
    void pickUnit(const QString& keyField, bool fromTree);
    void pickJob(const QString& keyField, const QString& unitField);
    void pickPerson(bool fromTree);

    // Tree (VavavaroririnputfrmTree.cpp)
    QWidget* buildTreePane();
    void buildStateFilter();
    void treeActivated(const QModelIndex& index);
    void selectCurrentInTree();
    void updateRefreshTree();

    // Commands (VavavaroririnputfrmCommands.cpp)
    void createActions();
    void actAddExecute();
    void actDeleteExecute();
    void actSaveExecute();
    void actCancelExecute();
    void actTryDaysExecute();
    void changeState(int state);
    void showChangeLog(int action);
    void addSatellite(Dataset* ds);
    void deleteSatellite(Dataset* ds);
    void actUpdateEducateExecute();
    void actAddUserRowExecute();
    void actDelUserRowExecute();
    bool storeUserRow();
    void onPersonBeforePost(Veto& veto);
    void onPersonChecks(Veto& veto);
    void onPersonStored(bool inserted, int empId);
    void onPersonFieldChanged(const QString& name);
    void onSatelliteInserted(Dataset* ds);
    void onSatellitePosted(Dataset* ds);

    hub::TVavavaRoriDM& hub_;
    EmployeeRowRules* rules_ = nullptr;
    int operatorId_ = 0;
    QStringList units_;
    bool canChangeState_ = false;
    bool readOnly_ = false;
    int currentEmpId_ = -1;
    bool closing_ = false;
    bool jobParaLocked_ = true;
    bool stretched_ = false;
    bool nameWasBlank_ = false;
    IdentityFill identityFill_;
    QString storeMessage_;
    QString lastTreeSql_;
    QString filterText_;
    QString shownFilterText_;
    QStringList deletedList_;
    QStringList addedList_;
    QStringList changedList_;

    // Widgets
    QTabWidget* tabs_ = nullptr;
    QTreeView* tree_ = nullptr;
    QToolButton* stateFilter_ = nullptr;
    QFrame* statePopup_ = nullptr;
    QCheckBox* allPersons_ = nullptr;
    QList<QCheckBox*> stateBoxes_;
    QLineEdit* search_ = nullptr;
    QLineEdit* age_ = nullptr;
    QLineEdit* stateName_ = nullptr;
    QDoubleSpinBox* jobPara_ = nullptr;
    QToolButton* lockButton_ = nullptr;
    QComboBox* identityType_ = nullptr;
    QComboBox* city_ = nullptr;
    Dataset* cityList_ = nullptr;
    QTableView* educateGrid_ = nullptr;
    QTableView* linkManGrid_ = nullptr;
    QListView* userTables_ = nullptr;
    host::TFormatGridEdit* userGrid_ = nullptr;
    host::TFormatGridEdit* infoGrid_ = nullptr;
    QPushButton* adjustButton_ = nullptr;
    QList<QLabel*> pictures_;
    QList<PictureBinding*> pictureBindings_;
    ProbationDaysPanel* tryDaysPanel_ = nullptr;
    QPointer<QWidget> tryDaysWindow_;
    QWidget* headerPane_ = nullptr;
    QList<QWidget*> sectionPages_;
    QHash<QString, QWidget*> editors_;
    QHash<QString, QLabel*> labels_;
};

}  // namespace vv::employee
