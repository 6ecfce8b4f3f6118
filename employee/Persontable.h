#pragma once

#include "hub/Personmdichildtempl.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QToolButton;

namespace vv {
class Dataset;
class DatasetModel;
}  // namespace vv

namespace vv::hub {
class TGuideNextBtnActn;
class TGuidePriorBtnActn;
class TVavavaRoriDM;
}  // namespace vv::hub

namespace vv::employee {

class PersonTableRules;

// 用户创建同人员相关的表: a four-step guide that defines tables of information about persons
// and columns added to jc_employee, and builds them (PersonTableRules): 1. a new table or one
// of the defined ones (or the person's record itself), 2. its columns, 3. their edit styles,
// 4. building. Opened by the hub's actPersonTable.
class TCreatePersonTable : public hub::TPersonMDIChildTemplate {
    Q_OBJECT
public:
    explicit TCreatePersonTable(QWidget* parent = nullptr);
    ~TCreatePersonTable() override;

    void FormCreate() override;

    // --- Step 1 ----------------------------------------------------------------------------
    // Defines a table of the name typed.
    void dxButtonEdit1ButtonClick();
    // Deletes the chosen table's definition (and the table), after the question.
    void RzBmpButton4Click();
    // The person's record itself: its user columns are defined.
    void SpeedButton1Click();

    // --- Moving ----------------------------------------------------------------------------
    // The checks of the step before moving on (true: move) and back.
    bool NextClicked();
    bool PreClicked();
    void sbNextClick();
    void sbPriorClick();
    // Builds the definition and returns to the first step.
    void doFinish();

    // --- Step 2 ----------------------------------------------------------------------------
    void sbAddColumnClick();
    void sbDeleteColumnClick();

    // --- Step 3 ----------------------------------------------------------------------------
    // The edit style kind: 0 yes/no, 1 list, 2 dictionary, 3 mask, 4 other.
    void ShowStyleKind(int kind);
    // The entry of the style page (as a double click does) becomes the column's edit style.
    void ChooseStyle(int row);
    // A new drop-down list from the name and the rows typed; deleting one.
    void SpeedButton3Click();
    void RzBmpButton2Click();
    // A mask from the name and the mask typed; deleting the chosen one.
    void AddMaskClick();
    void DeleteMaskClick();

    int Step() const;
    QString StepTitle() const;
    QString CurrentTable() const { return table_; }
    bool MainTableMode() const { return mainTable_; }
    bool StructureChanged() const { return structureChanged_; }
    Dataset& tables() const { return *tables_; }
    Dataset& columns() const { return *columns_; }

    QLabel* lbTitle = nullptr;
    QStackedWidget* pages = nullptr;
    QLineEdit* edTableName = nullptr;
    QTableView* gridTables = nullptr;
    QTableView* gridColumns = nullptr;
    QLineEdit* edColumnDes = nullptr;
    QComboBox* cbColumnType = nullptr;
    QSpinBox* seColumnLength = nullptr;
    QSpinBox* sePrecision = nullptr;
    QCheckBox* cbNotAllowNull = nullptr;
    QComboBox* cbStyleKind = nullptr;
    QListWidget* lbStyles = nullptr;
    QLineEdit* edListName = nullptr;
    QTableWidget* gridListValues = nullptr;
    QLabel* lbSummary = nullptr;
    QGroupBox* gbNewList = nullptr;
    QGroupBox* gbMasks = nullptr;
    QLineEdit* edMaskName = nullptr;
    QLineEdit* edMask = nullptr;
    QToolButton* sbPrior = nullptr;
    QToolButton* sbNext = nullptr;
    QToolButton* sbClose = nullptr;
    QPushButton* btnAddTable = nullptr;
    QPushButton* btnDeleteTable = nullptr;
    QPushButton* btnMainTable = nullptr;
    QPushButton* btnAddColumn = nullptr;
    QPushButton* btnDeleteColumn = nullptr;

private:
    QWidget* tablePage();
    QWidget* columnPage();
    QWidget* stylePage();
    QWidget* finishPage();
    void openColumns(const QString& table);
    void fillStyles();
    void showTitle();
    void guarded(const std::function<void()>& f);
    // What the host keeps of the column catalogue is read again after a change.
    void catalogueChanged();

    hub::TVavavaRoriDM& hub_;
    std::unique_ptr<PersonTableRules> rules_;
    Dataset* tables_ = nullptr;
    Dataset* columns_ = nullptr;
    hub::TGuideNextBtnActn* actNext_ = nullptr;
    hub::TGuidePriorBtnActn* actPrior_ = nullptr;
    QString table_;  // the table whose columns are defined
    bool mainTable_ = false;
    bool structureChanged_ = false;
    int styleKind_ = 0;
    bool filling_ = false;
};

}  // namespace vv::employee
