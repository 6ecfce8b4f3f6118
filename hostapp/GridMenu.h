#pragma once

#include "host/GridExport.h"

#include <QList>
#include <memory>

class QAbstractItemModel;
class QMenu;
class QTableView;
class QWidget;

namespace vv::host {
class IDialogService;
}

namespace vv::hostapp {

// What the standard grid menu works on. Columns are the logical columns of the view.
class GridMenuTarget {
public:
    virtual ~GridMenuTarget() = default;

    virtual QTableView* view() const = 0;
    virtual void sortBy(int column, Qt::SortOrder order) = 0;
    virtual void clearSort() = 0;
    // The sorted column, or -1.
    virtual int sortColumn() const = 0;
    virtual QList<int> groupColumns() const = 0;
    virtual void setGroupColumns(const QList<int>& columns) = 0;
    virtual void expandAll() = 0;
    virtual void collapseAll() = 0;
    virtual void setColumnHidden(int column, bool hidden) = 0;
    virtual void fitWidths() = 0;
    // Every row (collapsed groups too) with the visible columns in the order shown.
    virtual host::GridExportSource exportSource() const = 0;
};

// The standard grid menu: sort ascending / descending by the clicked column, group by it,
// show and hide columns, fit widths, export, print preview. clickedColumn is the logical
// column under the mouse, -1 when there is none (sorting and grouping by it are then off).
// Without a dialog service the exports are left out.
std::unique_ptr<QMenu> makeGridMenu(GridMenuTarget& target, int clickedColumn,
                                    host::IDialogService* dialogs, QWidget* parent = nullptr);

// The menu target of a plain view, made on first use and kept as a child of the view. The
// first sort puts a sorting proxy between the view and its model (unless the model is one),
// grouping a grouping proxy on top; the view's header keeps its widths, order and hidden
// columns through both.
GridMenuTarget& plainGridTarget(QTableView* view);

// Sets each visible column to the width its heading and its texts need, measured on the
// rows in sight and the first few hundred, so a large grid is not read whole.
void fitColumnWidths(QTableView* view);

// Replaces the model of a view, keeping the header's widths, order and hidden columns.
void setViewModelKeepingHeader(QTableView* view, QAbstractItemModel* model);

}  // namespace vv::hostapp
