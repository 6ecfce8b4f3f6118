#pragma once

#include "hostapp/FormatGridEdit.h"
#include "hostapp/GridLayoutStore.h"
#include "hostapp/GridMenu.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTableView>
#include <memory>

class QLabel;
class QHBoxLayout;
class QTimer;

namespace vv {
class DatasetModel;
}

namespace vv::hostapp {

class GridDisplayProxy;
class GridGroupProxy;
class GridSortProxy;
class FormatGridEditImpl;

// The table of a formatted grid: group headings drawn across the row, the grid menu on a
// right-click, group headings opened and closed by a click or the keyboard.
class FormatGridView : public QTableView {
    Q_OBJECT
public:
    explicit FormatGridView(FormatGridEditImpl& owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    FormatGridEditImpl& owner_;
};

// Everything behind TFormatGridEdit: the dataset and the models stacked on it
// (DatasetModel -> display -> sort/filter -> [group]), the view, the group-by panel and the
// footer, the remembered layout.
class FormatGridEditImpl : public QObject, public GridMenuTarget {
    Q_OBJECT
public:
    explicit FormatGridEditImpl(host::TFormatGridEdit& q);
    ~FormatGridEditImpl() override;

    host::TFormatGridEdit& q;

    // --- GridMenuTarget --------------------------------------------------------------------
    QTableView* view() const override;
    void sortBy(int column, Qt::SortOrder order) override;
    void clearSort() override;
    int sortColumn() const override;
    QList<int> groupColumns() const override;
    void setGroupColumns(const QList<int>& columns) override;
    void expandAll() override;
    void collapseAll() override;
    void setColumnHidden(int column, bool hidden) override;
    void fitWidths() override;
    host::GridExportSource exportSource() const override;

    // --- Used by TFormatGridEdit -------------------------------------------------------------
    void setConnection(Connection& conn);
    void open();
    void close();
    void buildColumns();
    void applyReadOnly();
    void setReadOnly(bool readOnly);
    void beginAdjust();
    void endAdjust();
    void showMenu(const QPoint& globalPos, int column);
    int columnOf(const QString& field) const;  // model column, -1 when none
    QString fieldOf(int column) const;
    // Reads the layout off the header; byUser marks it as the user's own, which is kept
    // (saved under the registry key) from then on.
    void captureLayout(bool byUser = true);
    void saveLayout();
    void loadLayout();
    void updateFooter();
    void updateGroupPanel();
    void setGroupPanelShown(bool shown);
    QModelIndex viewIndexOf(int datasetRow, int column) const;
    bool viewShowsGroups() const;
    GridGroupProxy* groups() const { return group_; }
    GridDisplayProxy* display() const { return display_; }
    GridSortProxy* sorter() const { return sort_; }
    Dataset* dataset() const { return ds_.get(); }

    // Set-up, as TFormatGridEdit hands it over.
    Connection* conn = nullptr;
    QStringList queryList;
    QStringList invisible;
    QStringList readOnlyFields;
    QStringList codeFields;
    QStringList keyFields;
    const vv::TCaptionCatalog* catalog = nullptr;
    QString registryKey;
    host::IDialogService* dialogs = nullptr;
    QString title;
    std::function<void(Dataset&)> onBeforeOpen;
    std::function<void(host::TFormatGridEdit&)> onCreateColumns;
    QHash<QString, QString> captionOverrides;  // upper-case field -> caption
    bool readOnly = false;
    bool adjusting = false;
    bool panelWanted = false;
    host::TFormatGridEdit::RowFetch rowFetch = host::TFormatGridEdit::RowFetch::Whole;
    // Reads the rows still to come in the background (RowFetch::Background).
    void startBackgroundFetch();
    void fetchAll() const;

private:
    void onViewRowChanged(const QModelIndex& current);
    void syncViewToDataset();
    void connectSelection();
    void showModel(QAbstractItemModel* model);
    void applyLayout();
    int defaultWidth(int column) const;
    QString captionOf(const QString& field) const;
    // The statement's table and column a field shows; no table when none of them has it.
    std::pair<QString, QString> sourceOf(const QString& field) const;
    const vv::TCaptionCatalog* captions();

    std::unique_ptr<Dataset> ds_;
    DatasetModel* model_ = nullptr;
    GridDisplayProxy* display_ = nullptr;
    GridSortProxy* sort_ = nullptr;
    GridGroupProxy* group_ = nullptr;
    FormatGridView* view_ = nullptr;
    QWidget* panel_ = nullptr;
    QHBoxLayout* chips_ = nullptr;
    QLabel* footer_ = nullptr;
    QTimer* saveTimer_ = nullptr;
    QTimer* fetchTimer_ = nullptr;
    QList<QMetaObject::Connection> selectionConnections_;
    std::unique_ptr<vv::TCaptionCatalog> ownCatalog_;
    QStringList tables_;  // tables of the open statement
    // Until the user arranges the columns (or a stored arrangement is read), the columns
    // fit their contents each time rows arrive and nothing is stored.
    GridLayoutStore layout_;
    bool applying_ = false;
    bool syncing_ = false;
    bool defaultKey_ = false;
};

// The menu target of a formatted grid.
GridMenuTarget& formatGridMenuTarget(FormatGridEdit& grid);

}  // namespace vv::hostapp
