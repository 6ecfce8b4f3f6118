/*
 * Builds the right-click menu of a table view: sorting, grouping, showing and hiding columns,
 * fitting widths, export and print preview. makeGridMenu works only through a GridMenuTarget.
 * ShowGridPopupMenu uses a FormatGridEdit's target when the view belongs to one, and otherwise a
 * PlainGridTarget kept as a child of the view. A PlainGridTarget puts its own sorting proxy, and a
 * grouping proxy over it, between the view and the model. setViewModelKeepingHeader swaps the
 * view's model while keeping column order, widths and movability.
 */
#include "hostapp/GridMenu.h"

#include "host/Dialogs.h"
#include "hostapp/FormatGridEdit.h"
#include "hostapp/FormatGridEditImpl.h"
#include "hostapp/FormatGridEditModels.h"
#include "hostapp/GridExport.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <algorithm>

namespace vv::hostapp {

namespace {

// fitColumnWidths measures this many rows from the top, plus any rows on screen below them.
constexpr int kMeasuredRows = 300;
constexpr int kMaxFitWidth = 400;
constexpr int kMinFitWidth = 30;

// Only the text before the first line break is measured.
QString oneLine(QString text) {
    const int cut = static_cast<int>(text.indexOf(QLatin1Char('\n')));
    if (cut >= 0)
        text.truncate(cut);
    return text;
}

// Sorts what the view shows; the rows stay numbered from the top as they are shown.
class NumberedSortProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Rows are numbered by their place on screen, so after a sort the top row shows 1,
        // whatever its source row.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }
};

// The standard menu over a view that knows nothing of grids: the proxies are ours.
class PlainGridTarget : public QObject, public GridMenuTarget {
public:
    // Parented to the view, so it lives and dies with it; the object name lets plainGridTarget
    // find it again. A click on a group heading row opens or closes that group.
    explicit PlainGridTarget(QTableView* view) : QObject(view), view_(view) {
        setObjectName(QStringLiteral("vvPlainGridTarget"));
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            if (group_ && view_->model() == group_ && group_->isHeader(index.row()))
                group_->toggle(index.row());
        });
    }

    QTableView* view() const override { return view_; }

    void sortBy(int column, Qt::SortOrder order) override {
        // The sorter is created on first use; nothing happens when the view has no model.
        QSortFilterProxyModel* sorter = ensureSorter();
        if (!sorter)
            return;
        sorter->sort(column, order);
        view_->horizontalHeader()->setSortIndicatorShown(true);
        view_->horizontalHeader()->setSortIndicator(column, order);
    }
    void clearSort() override {
        if (QSortFilterProxyModel* sorter = existingSorter())
            sorter->sort(-1);
        view_->horizontalHeader()->setSortIndicatorShown(false);
    }
    int sortColumn() const override {
        const QSortFilterProxyModel* sorter = existingSorter();
        return sorter ? sorter->sortColumn() : -1;
    }

    QList<int> groupColumns() const override {
        return group_ && view_->model() == group_ ? group_->groupColumns() : QList<int>();
    }
    void setGroupColumns(const QList<int>& columns) override {
        // An empty list takes the grouping proxy out: its source, possibly the sorter, goes back
        // under the view and the heading spans are cleared.
        if (columns.isEmpty()) {
            if (group_ && view_->model() == group_) {
                view_->clearSpans();
                setViewModelKeepingHeader(view_, group_->sourceModel());
            }
            return;
        }
        if (!group_) {
            group_ = new GridGroupProxy(this);
            // Spans are rebuilt after every reset of the grouping, since regrouping, expanding and
            // collapsing change which rows are headings.
            connect(group_, &QAbstractItemModel::modelReset, this, &PlainGridTarget::applySpans);
        }
        // The grouping proxy is put over the current model only once; later calls just change its
        // columns.
        if (view_->model() != group_) {
            group_->setSourceModel(view_->model());
            setViewModelKeepingHeader(view_, group_);
        }
        group_->setGroupColumns(columns);
    }
    void expandAll() override {
        if (group_)
            group_->expandAll();
    }
    void collapseAll() override {
        if (group_)
            group_->collapseAll();
    }

    void setColumnHidden(int column, bool hidden) override {
        view_->setColumnHidden(column, hidden);
    }
    void fitWidths() override { fitColumnWidths(view_); }

    host::GridExportSource exportSource() const override {
        host::GridExportSource s = hostapp::GridSourceOf(*view_, view_->window()->windowTitle());
        // Exports read the model under the grouping proxy, so group headings and collapsed groups
        // do not affect the rows written.
        if (group_ && view_->model() == group_)
            s.model = group_->sourceModel();
        return s;
    }

private:
    // The sorting proxy under the view (and under our grouping proxy), if there is one.
    QSortFilterProxyModel* existingSorter() const {
        // The chain is view, then the grouping proxy if present, then the sorter if present, then
        // the base model.
        QAbstractItemModel* m = view_->model();
        if (group_ && m == group_)
            m = group_->sourceModel();
        return qobject_cast<QSortFilterProxyModel*>(m);
    }
    QSortFilterProxyModel* ensureSorter() {
        if (QSortFilterProxyModel* sorter = existingSorter())
            return sorter;
        const bool grouped = group_ && view_->model() == group_;
        QAbstractItemModel* base = grouped ? group_->sourceModel() : view_->model();
        if (!base)
            return nullptr;
        auto* sorter = new NumberedSortProxy(this);
        // Text is ordered with locale-aware comparison rather than by code point.
        sorter->setSortLocaleAware(true);
        sorter->setSourceModel(base);
        // When grouped, the sorter goes under the grouping proxy, so groups are built from sorted
        // rows.
        if (grouped)
            group_->setSourceModel(sorter);
        else
            setViewModelKeepingHeader(view_, sorter);
        return sorter;
    }
    // A plain view has no painter of its own for group headings: they span the row.
    void applySpans() {
        view_->clearSpans();
        if (view_->model() != group_)
            return;
        const int columns = group_->columnCount();
        for (int r = 0; r < group_->rowCount(); ++r) {
            // A heading spans every column only when there are at least two.
            if (group_->isHeader(r) && columns > 1)
                view_->setSpan(r, 0, 1, columns);
        }
    }

    QTableView* view_;
    QPointer<GridGroupProxy> group_;
};

}  // namespace

GridMenuTarget& plainGridTarget(QTableView* view) {
    // Reusing the child keeps one sorter and one grouping proxy per view across repeated menus.
    auto* target = view->findChild<PlainGridTarget*>(QStringLiteral("vvPlainGridTarget"),
                                                     Qt::FindDirectChildrenOnly);
    if (!target)
        target = new PlainGridTarget(view);
    return *target;
}

void setViewModelKeepingHeader(QTableView* view, QAbstractItemModel* model) {
    QHeaderView* header = view->horizontalHeader();
    // setModel resets the header's sections, so the header state is saved before the swap and
    // restored after it; movability is put back as well.
    const QByteArray state = header->saveState();
    const bool movable = header->sectionsMovable();
    view->setModel(model);
    header->restoreState(state);
    header->setSectionsMovable(movable);
}

void fitColumnWidths(QTableView* view) {
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const QFontMetrics fm(view->font());
    const QFontMetrics headerFm(view->horizontalHeader()->font());
    const int rows = model->rowCount();
    std::vector<int> sample;
    for (int r = 0; r < std::min(rows, kMeasuredRows); ++r)
        sample.push_back(r);
    const int top = view->rowAt(0);
    // rowAt returns -1 when the rows end above the viewport's bottom; then the last row counts as
    // the bottom.
    int bottom = view->rowAt(view->viewport()->height() - 1);
    if (top >= 0) {
        if (bottom < 0)
            bottom = rows - 1;
        // Starting at 300 or more avoids measuring the first rows twice.
        for (int r = std::max(top, kMeasuredRows); r <= bottom; ++r)
            sample.push_back(r);
    }
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        // Heading, sort indicator and margins.
        int width =
            headerFm.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + 28;
        for (int r : sample) {
            const QModelIndex index = model->index(r, c);
            // Group heading rows span the row, so they are left out of the column's width.
            if (model->data(index, host::kGroupHeaderRole).toBool())
                continue;
            width = std::max(
                width, fm.horizontalAdvance(oneLine(hostapp::GridCellText(*model, index))) + 14);
        }
        view->setColumnWidth(c, std::clamp(width, kMinFitWidth, kMaxFitWidth));
    }
}

std::unique_ptr<QMenu> makeGridMenu(GridMenuTarget& target, int clickedColumn,
                                    host::IDialogService* dialogs, QWidget* parent) {
    // Every action captures a pointer to the target and uses the menu as context, so the target
    // must outlive the menu. The connections end when the menu is deleted.
    auto menu = std::make_unique<QMenu>(parent);
    QTableView* view = target.view();
    QAbstractItemModel* model = view->model();
    const int columns = model ? model->columnCount() : 0;
    // columnAt gives -1 outside the columns, which disables sorting and grouping by column.
    const bool onColumn = clickedColumn >= 0 && clickedColumn < columns;
    GridMenuTarget* t = &target;

    QAction* ascending = menu->addAction(QStringLiteral("升序排列"));
    QAction* descending = menu->addAction(QStringLiteral("降序排列"));
    QAction* unsorted = menu->addAction(QStringLiteral("取消排序"));
    ascending->setEnabled(onColumn);
    descending->setEnabled(onColumn);
    unsorted->setEnabled(target.sortColumn() >= 0);
    QObject::connect(ascending, &QAction::triggered, menu.get(),
                     [t, clickedColumn] { t->sortBy(clickedColumn, Qt::AscendingOrder); });
    QObject::connect(descending, &QAction::triggered, menu.get(),
                     [t, clickedColumn] { t->sortBy(clickedColumn, Qt::DescendingOrder); });
    QObject::connect(unsorted, &QAction::triggered, menu.get(), [t] { t->clearSort(); });
    menu->addSeparator();

    const QList<int> grouped = target.groupColumns();
    QAction* groupBy = menu->addAction(QStringLiteral("按此列分组"));
    groupBy->setEnabled(onColumn && !grouped.contains(clickedColumn));
    // Grouping by a column adds it after the columns already grouped.
    QObject::connect(groupBy, &QAction::triggered, menu.get(), [t, clickedColumn] {
        QList<int> cols = t->groupColumns();
        cols.append(clickedColumn);
        t->setGroupColumns(cols);
    });
    QAction* ungroup = menu->addAction(QStringLiteral("取消分组"));
    ungroup->setEnabled(!grouped.isEmpty());
    QObject::connect(ungroup, &QAction::triggered, menu.get(), [t] { t->setGroupColumns({}); });
    QAction* expand = menu->addAction(QStringLiteral("全部展开"));
    QAction* collapse = menu->addAction(QStringLiteral("全部收拢"));
    expand->setEnabled(!grouped.isEmpty());
    collapse->setEnabled(!grouped.isEmpty());
    QObject::connect(expand, &QAction::triggered, menu.get(), [t] { t->expandAll(); });
    QObject::connect(collapse, &QAction::triggered, menu.get(), [t] { t->collapseAll(); });
    menu->addSeparator();

    QMenu* shown = menu->addMenu(QStringLiteral("显示/隐藏列"));
    const QHeaderView* header = view->horizontalHeader();
    // Columns are listed in the order shown, and each entry toggles its logical column.
    for (int visual = 0; visual < columns; ++visual) {
        const int logical = header->logicalIndex(visual);
        QAction* a = shown->addAction(model->headerData(logical, Qt::Horizontal).toString());
        a->setCheckable(true);
        a->setChecked(!view->isColumnHidden(logical));
        QObject::connect(a, &QAction::toggled, menu.get(),
                         [t, logical](bool on) { t->setColumnHidden(logical, !on); });
    }
    QAction* fit = menu->addAction(QStringLiteral("最佳列宽"));
    QObject::connect(fit, &QAction::triggered, menu.get(), [t] { t->fitWidths(); });
    menu->addSeparator();

    // Export entries appear only when a dialog service is available to ask for the file.
    if (dialogs) {
        QMenu* exports = menu->addMenu(QStringLiteral("导出"));
        const QList<QPair<QString, host::GridExportFormat>> formats = {
            {QStringLiteral("文本文件（逗号分隔）..."), host::GridExportFormat::CommaText},
            {QStringLiteral("文本文件（分号分隔）..."), host::GridExportFormat::SemicolonText},
            {QStringLiteral("文本文件（Tab分隔）..."), host::GridExportFormat::TabText},
            {QStringLiteral("文本文件（空格分隔）..."), host::GridExportFormat::SpaceText},
            {QStringLiteral("HTML文件..."), host::GridExportFormat::Html},
            {QStringLiteral("XML文件..."), host::GridExportFormat::Xml},
            {QStringLiteral("Excel文件..."), host::GridExportFormat::Excel},
            {QStringLiteral("DBF文件..."), host::GridExportFormat::Dbf},
        };
        for (const auto& f : formats) {
            QAction* a = exports->addAction(f.first);
            const host::GridExportFormat format = f.second;
            QObject::connect(a, &QAction::triggered, menu.get(), [t, dialogs, format] {
                hostapp::ExportGrid(t->exportSource(), format, *dialogs);
            });
        }
    }
    QAction* preview = menu->addAction(QStringLiteral("打印预览..."));
    QObject::connect(preview, &QAction::triggered, menu.get(), [t, view] {
        host::GridExportSource s = t->exportSource();
        // The preview shows the grid as it is, group headings and all.
        s.model = view->model();
        hostapp::PrintPreviewGrid(s, view->window());
    });
    return menu;
}

void ShowGridPopupMenu(QTableView* grid, const QPoint& globalPos, host::IDialogService* dialogs) {
    if (!grid || !grid->model())
        return;
    const QPoint local = grid->viewport()->mapFromGlobal(globalPos);
    const int column = grid->columnAt(local.x());
    GridMenuTarget* target = nullptr;
    // The nearest FormatGridEdit ancestor whose Grid() is this view supplies the target, and its
    // dialog service when none is given.
    for (QWidget* w = grid->parentWidget(); w && !target; w = w->parentWidget()) {
        auto* formatted = dynamic_cast<FormatGridEdit*>(w);
        if (formatted && formatted->Grid() == grid) {
            target = &formatGridMenuTarget(*formatted);
            if (!dialogs)
                dialogs = formatted->impl().dialogs;
        }
    }
    if (!target)
        target = &plainGridTarget(grid);
    std::unique_ptr<QMenu> menu = makeGridMenu(*target, column, dialogs, grid);
    // exec blocks until the menu closes; the menu is then deleted with its actions and
    // connections.
    menu->exec(globalPos);
}

}  // namespace vv::hostapp
