#pragma once

#include "host/HostTypes.h"
#include "import/FieldPairGrid.h"
#include "import/core/ZomarImport.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace vv {
class Connection;
}
namespace vv::host {
class IDialogService;
class TUnitInstitution;
}  // namespace vv::host

namespace vv::import {

class TFieldDataReflect;

// The data import window: ten sections on one scrolling page that set up an import from a
// table of another database into a system table, "开始导入" and "试导入" (the import rolled
// back, each row's action listed), the configuration files and taking an import back. The
// settings are a ZomarImport's configuration; the window shows and edits them and runs that
// import, as the headless command does.
class TexZomarDataImport : public QDialog {
    Q_OBJECT
public:
    // The window the hub's command opens: the hub's connection, dialogs, units and operator.
    explicit TexZomarDataImport(QWidget* parent = nullptr);
    TexZomarDataImport(Connection* system, host::IDialogService& dialogs,
                       host::TUnitInstitution* units, int operatorId, QWidget* parent = nullptr);
    ~TexZomarDataImport() override;

    // Opens the source a connection text names; false (and the message shown) on failure.
    bool connectTo(const QString& text, const QString& password = {});

    ZomarImport& importer() { return import_; }
    const ZdiConfig& config() const { return import_.config(); }

    // The sections' handlers.
    void chooseConnection();
    void findSourceTable();
    void previewSource();
    void addPairs(TFieldAppendTo to);
    void removePair(TFieldAppendTo to);
    void chooseDestField(TFieldAppendTo to);
    void autoMatch(TFieldAppendTo to);
    void AutoCalculateImportMethord();
    void extractManualColumns();
    void fuzzyCurrent();
    void fuzzyAll();
    // "开始导入" (dryRun false) and "试导入" (dryRun true).
    void ImportData(bool dryRun);
    // "撤销导入": takes a committed import back by its batch number.
    void undoImport();
    void saveConfiguration();
    void loadConfiguration();
    void SaveToFile(const QString& name);
    void LoadFromFile(const QString& name);

    // Shows every section as the configuration says (after loading a file).
    void showConfig();
    bool canImport() const;
    // The last import's batch number (what "撤销导入" offers); 0 when none.
    int lastBatch() const { return lastBatch_; }

    QTabWidget* panelTabs() const { return panelTabs_; }
    QTableWidget* reportGrid() const { return report_; }
    TFieldPairGrid* pairGrid(TFieldAppendTo to) const;

    static QString hintText();
    // The source column picker: "全选(&A)", "选择(&S)", "关闭(&C)".
    static std::optional<QStringList> chooseColumns(host::IDialogService& dialogs, QWidget* parent,
                                                    const QString& title, const QStringList& free);

private:
    void build();
    QWidget* buildSectionConnection();
    QWidget* buildSectionTables();
    QWidget* buildSectionKeys();
    QWidget* buildSectionRest();
    QWidget* buildSectionPanels();
    QWidget* buildSectionImport();
    void sourceTableChosen();
    void targetTableChosen();
    void clashChosen();
    void stateChosen();
    void jobChoiceChosen();
    void methodChosen(TFieldAppendTo to, int row, int method);
    void showPairs();
    void showPanels();
    void updateButtons();
    void showReport(const QList<ZdiRowReport>& rows);
    QList<ZdiFieldPair>& pairsOf(TFieldAppendTo to);
    QStringList sourceColumns() const;
    bool requireConnection();
    bool guarded(const std::function<void()>& f);

    ZomarImport import_;
    host::IDialogService& dialogs_;
    host::TUnitInstitution* units_;
    int operatorId_ = 0;
    bool showing_ = false;  // controls being filled from the configuration
    int lastBatch_ = 0;
    QList<TFieldDataReflect*> panels_;

    QLineEdit* connection_ = nullptr;
    QComboBox* sourceTable_ = nullptr;
    QLineEdit* findTable_ = nullptr;
    QComboBox* targetTable_ = nullptr;
    QLabel* previewCaption_ = nullptr;
    QTableWidget* preview_ = nullptr;
    TFieldPairGrid* keyGrid_ = nullptr;
    TFieldPairGrid* mainKeyGrid_ = nullptr;
    TFieldPairGrid* reflectGrid_ = nullptr;
    QList<QRadioButton*> clash_;
    QComboBox* state_ = nullptr;
    QLineEdit* dateFormat_ = nullptr;
    QComboBox* jobBuild_ = nullptr;
    QTabWidget* panelTabs_ = nullptr;
    QTableWidget* report_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* tryImport_ = nullptr;
};

}  // namespace vv::import
