#pragma once

#include "reports/roster/RosterDesign.h"
#include "reports/roster/RosterQuery.h"

#include <QDate>
#include <QDialog>
#include <QTreeWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vv {
class Connection;
class TCaptionCatalog;
}  // namespace vv
namespace vv::host {
class IDialogService;
using vv::TCaptionCatalog;
}  // namespace vv::host
namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::reports {

class TPersonRoatPreview;

// One of the designer's item lists: columns code, name, table, condition, source (only the
// name shows). Items dropped on it from another list of the same designer move here.
class RosterItemList : public QTreeWidget {
    Q_OBJECT
public:
    explicit RosterItemList(QWidget* parent = nullptr);
    void addItem(const RosterItem& item);
    RosterItem itemAt(int row) const;
    QList<RosterItem> items() const;
    int count() const { return topLevelItemCount(); }
    // Where a drop from another list goes: the designer moves the marked items.
    std::function<void(RosterItemList* from)> onDropFrom;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The roster designer "打印人员花名册": person range, data condition, items and title; load,
// save and preview. One per hub; closing hides it.
class TPersonRoat : public QDialog {
    Q_OBJECT
public:
    explicit TPersonRoat(QWidget* parent = nullptr);
    ~TPersonRoat() override;

    // The design as it stands (what a roster file would hold).
    RosterDesign Design() const;

    // --- Commands -------------------------------------------------------------------------
    void btnLoadClick();
    void btnSaveClick();
    void btnPreviewClick();
    void btnConditionClick();
    void btnAllClick();
    void btnNoneClick();
    void btnInvertClick();
    // Find in the selected list, or in the available list of the page shown.
    void FindInSelected();
    void FindInAvailable();
    // Moves the marked items of one list to another, the last marked first.
    void MoveMarked(RosterItemList* from, RosterItemList* to);

    // The preview of the design, made and filled but not shown; nullptr (the reason shown)
    // when the roster cannot run.
    std::unique_ptr<TPersonRoatPreview> BuildPreview();
    // The statement of the last preview followed by " where 1=2".
    QString LastStructureQuery() const { return structureQuery_; }

    // --- Parts, for the windows and tests that drive it -----------------------------------
    QComboBox* RangeBox() const { return range_; }
    QLineEdit* ConditionBox() const { return condition_; }
    QTabWidget* Pages() const { return pages_; }
    RosterItemList* MainList() const { return main_; }
    RosterItemList* OtherList() const { return other_; }
    RosterItemList* SelectedList() const { return selected_; }
    QLineEdit* AvailableFindBox() const { return findAvailable_; }
    QLineEdit* SelectedFindBox() const { return findSelected_; }
    QLineEdit* TitleBox() const { return title_; }
    QDate ServerDate() const { return serverDate_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void rebuildDefaultLists();
    RosterItemList* visibleAvailable() const;
    void guarded(const std::function<void()>& f);
    void applyDesign(const RosterDesign& design);
    QStringList subUnits(const QStringList& units);

    hub::TVavavaRoriDM& hub_;
    Connection& conn_;
    host::IDialogService& dialogs_;
    std::unique_ptr<vv::TCaptionCatalog> ownCatalog_;
    const vv::TCaptionCatalog* catalog_ = nullptr;
    QDate serverDate_;
    int operatorId_ = 0;
    QString detailCondition_;
    QString detailConditionStruct_;
    QString structureQuery_;

    QComboBox* range_ = nullptr;
    QLineEdit* condition_ = nullptr;
    QTabWidget* pages_ = nullptr;
    RosterItemList* main_ = nullptr;
    RosterItemList* other_ = nullptr;
    RosterItemList* selected_ = nullptr;
    RosterItemList* scratch_ = nullptr;
    QLineEdit* findAvailable_ = nullptr;
    QLineEdit* findSelected_ = nullptr;
    QLineEdit* title_ = nullptr;
};

}  // namespace vv::reports
