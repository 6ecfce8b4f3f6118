#pragma once

#include "host/FormatGridEdit.h"
#include "hostapp/CodedValues.h"

#include <QAbstractProxyModel>
#include <QColor>
#include <QHash>
#include <QIdentityProxyModel>
#include <QSet>
#include <QSortFilterProxyModel>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vv::hostapp {

// The value a column sorts and groups by: a coded column's name, otherwise the value itself
// (numbers as numbers, dates as dates).
inline constexpr int kGridSortRole = Qt::UserRole + 0x4710;

// What a grid shows of its dataset's values: coded columns by name, read-only columns on
// their own colour, rows styled by the owner.
class GridDisplayProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    using RowStyle = std::function<host::TFormatGridEdit::RowLook(int row)>;

    explicit GridDisplayProxy(QObject* parent = nullptr) : QIdentityProxyModel(parent) {}

    // Column -> codes; columns not listed show their values.
    void setCodes(QHash<int, std::shared_ptr<const CodeMap>> codes);
    std::shared_ptr<const CodeMap> codesOf(int column) const { return codes_.value(column); }
    void setReadOnlyColumns(const QSet<int>& columns, const QColor& colour);
    void setRowStyle(RowStyle style);
    // Repaints every cell (after the owner's row style changed its mind).
    void refreshLooks();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QHash<int, std::shared_ptr<const CodeMap>> codes_;
    QSet<int> readOnly_;
    QColor readOnlyColour_;
    RowStyle rowStyle_;
};

// Sorting by a column and the owner's row filter (rows of the dataset by number).
class GridSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridSortProxy(QObject* parent = nullptr);
    void setRowFilter(std::function<bool(int sourceRow)> filter);
    void refilter() { invalidateFilter(); }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::function<bool(int)> filter_;
};

// Rows ordered by one or more group columns with a heading row above each group ("性别：男
// (12)"), nested for several columns. A collapsed group shows its heading only. Headings
// answer host::kGroupHeaderRole and kGroupLevelRole; they cannot be edited. The order within
// a group is the source's. Any change to the source's rows, or to a grouped value, rebuilds
// the groups (collapsed groups stay collapsed).
class GridGroupProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit GridGroupProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    void setGroupColumns(const QList<int>& columns);
    const QList<int>& groupColumns() const { return columns_; }

    bool isHeader(int row) const;
    bool isExpanded(int row) const;
    void setExpanded(int row, bool expanded);
    void toggle(int row) { setExpanded(row, !isExpanded(row)); }
    void expandAll();
    void collapseAll();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    struct Group {
        QString path;  // headings of the group and its parents; survives rebuilding
        QString text;  // "caption：value (count)"
        int level = 0;
        int parent = -1;
        int count = 0;
    };
    struct Row {
        int source = -1;  // -1: the heading of group
        int group = -1;
    };

    void rebuild();
    void buildGroups();
    void layoutRows();
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);
    bool collapsedWithin(int group) const;

    QList<int> columns_;
    std::vector<Group> groups_;
    std::vector<int> order_;     // source rows in group order
    std::vector<int> rowGroup_;  // source row -> innermost group
    std::vector<Row> rows_;      // proxy rows
    std::vector<int> sourceToProxy_;
    QSet<QString> collapsed_;
    QList<QMetaObject::Connection> connections_;
};

// The dataset row behind an index of any model stacked on a dataset's grid model, or -1 (a
// group heading).
int datasetRowOf(const QModelIndex& index);

}  // namespace vv::hostapp
