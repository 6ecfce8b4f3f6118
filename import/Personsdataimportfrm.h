#pragma once

#include "host/HostTypes.h"
#include "import/core/PersonsImport.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace vv {
class Connection;
}
namespace vv::host {
class IDialogService;
class IMainApp;
}  // namespace vv::host

namespace vv::import {

class TFieldDataReflect;

// The person data import wizard: six pages from the connection to the finished import. The
// rules live in PersonsImport; the pages collect the settings and show its results.
class TPersonsDataImport : public QDialog {
    Q_OBJECT
public:
    TPersonsDataImport(Connection& system, host::IDialogService& dialogs,
                       const host::OperatorInfo& op, QWidget* parent = nullptr);
    TPersonsDataImport(host::IMainApp& app, QWidget* parent = nullptr);
    ~TPersonsDataImport() override;

    // The connection text and the password typed for it; nothing when the operator cancels.
    // Opens the source a connection text names; false (and the message shown) on failure.
    bool connectTo(const QString& text, const QString& password = {});
    // Uses a source that is already open.
    void setSource(std::unique_ptr<ExternalSource> source, const QString& text);

    int step() const;
    void NextStepClicked();
    void PriorStepClicked();
    // "取消(&C)": asks, rolls back an import not yet finished, closes.
    void CancelClicked();
    void reject() override;

    PersonsImport* importer() { return import_.get(); }
    const ImportResult& result() const { return result_; }
    QString summaryText() const;

    static const QStringList& pageCaptions();
    static const QStringList& pageHints();

private:
    void buildPage0();
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    void buildPage5();
    void showStep(int step);
    void chooseConnection();
    void sourceTableChosen();
    void targetTableChosen();
    void keysChanged();
    void fillMappingGrid();
    void fillPage2();
    void buildPanels();
    void fillPage4();
    void openPreview();
    void runImport();
    void finish();
    void saveMapping();
    void loadMapping();
    void setAllSelected(int how);  // 1 all, 0 none, -1 invert
    bool anyImported(TImportMethord method) const;
    void applyOptions();
    void guarded(const std::function<void()>& f);

    Connection& system_;
    host::IDialogService& dialogs_;
    host::OperatorInfo operator_;
    QDate operationDate_;
    std::unique_ptr<ExternalSource> source_;
    std::unique_ptr<PersonsImport> import_;
    QString connectionText_;
    bool methodsDefaulted_ = false;
    bool previewOpen_ = false;
    bool finished_ = false;
    QList<int> page2Rows_;
    QList<TFieldDataReflect*> panels_;
    ImportResult result_;

    QLabel* caption_ = nullptr;
    QLabel* hint_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QPushButton* prior_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // page 0
    QRadioButton* append_ = nullptr;
    QRadioButton* update_ = nullptr;
    QRadioButton* supplement_ = nullptr;
    QRadioButton* fullUpdate_ = nullptr;
    QComboBox* defaultState_ = nullptr;
    QLineEdit* connection_ = nullptr;
    // page 1
    QComboBox* sourceTable_ = nullptr;
    QComboBox* targetTable_ = nullptr;
    QComboBox* systemKey_ = nullptr;
    QComboBox* sourceKey_ = nullptr;
    QComboBox* insuranceType_ = nullptr;
    QLabel* insuranceLabel_ = nullptr;
    QLineEdit* dateFormat_ = nullptr;
    QTabWidget* page1Tabs_ = nullptr;
    QTableWidget* mappingGrid_ = nullptr;
    QTableWidget* preview_ = nullptr;
    // pages 2 to 5
    QTableWidget* page2Grid_ = nullptr;
    QTabWidget* panelTabs_ = nullptr;
    QTableWidget* page4Grid_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QLabel* finishedLabel_ = nullptr;
};

}  // namespace vv::import
