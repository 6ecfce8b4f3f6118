/*
 * Builds and drives the grid widget. A Dataset feeds a DatasetModel, which passes through
 * GridDisplayProxy (codes, read-only colours, row looks) and GridSortProxy (filter and sort), with
 * GridGroupProxy added on top only while grouping. FormatGridView shows either the sort or the
 * group proxy. The view's current row and the dataset's current record follow each other both
 * ways, with syncing_ stopping the echo. Column order, widths and visibility are captured from the
 * header into layout_ and saved under registryKey after a short delay, while applying_ keeps the
 * code's own header changes from being captured.
 */
#include "hostapp/FormatGridEditImpl.h"

#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "dataset/SqlText.h"
#include "db/Connection.h"
#include "host/Dialogs.h"
#include "hostapp/CodedValues.h"
#include "hostapp/FormatGridEditModels.h"
#include "hostapp/GridCellDelegate.h"
#include "hostapp/GridExport.h"
#include "schema/CaptionCatalog.h"
#include "util/ErrorText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vv::hostapp {

namespace {

// Default widths: the heading and the first rows, never the whole grid.
constexpr int kMeasuredRows = 200;
// Every default width ends inside 50..300 pixels.
constexpr int kMinWidth = 50;
constexpr int kMaxWidth = 300;
// Rows read on opening when the rest may come later: several screens' worth.
constexpr int kFirstRows = 256;
// Rows read per turn of the event loop while the rest arrive in the background.
constexpr int kBackgroundBatch = 4000;
// Coalesces the stores of a dragged column border.
constexpr int kSaveDelayMs = 400;

// List entries are trimmed and compared without case, so " empid " matches "EMPID".
bool containsField(const QStringList& list, const QString& field) {
    for (const QString& f : list) {
        if (f.trimmed().compare(field, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Restores the cursor in its destructor, so a throwing open() or fetchAll() does not leave the
// wait cursor up.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// --- FormatGridView ---------------------------------------------------------------------------

FormatGridView::FormatGridView(FormatGridEditImpl& owner, QWidget* parent)
    : QTableView(parent), owner_(owner) {}

// The heading is painted over the cells of each group header row in view. When the viewport
// reaches past the last row, rowAt gives -1 and the model's last row is used instead.
void FormatGridView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!owner_.viewShowsGroups() || !model())
        return;
    // Group headings run across the whole row, whatever the order of the columns.
    QPainter p(viewport());
    const int first = std::max(rowAt(0), 0);
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = model()->rowCount() - 1;
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    // Right edge of the last column in viewport coordinates; the bar spans at least the viewport's
    // width.
    const int right = horizontalHeader()->length() - horizontalHeader()->offset();
    for (int r = first; r <= last; ++r) {
        const QModelIndex index = model()->index(r, 0);
        if (!model()->data(index, host::kGroupHeaderRole).toBool())
            continue;
        const QRect rect(0, rowViewportPosition(r), std::max(right, viewport()->width()),
                         rowHeight(r));
        const bool current = currentIndex().row() == r;
        p.fillRect(rect, current ? palette().highlight() : palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        p.setPen(current ? palette().highlightedText().color() : palette().buttonText().color());
        p.setFont(bold);
        const int level = model()->data(index, host::kGroupLevelRole).toInt();
        // 6 pixels plus 18 per level, minus the horizontal scroll: a level-2 heading scrolled by
        // 30 pixels starts at 12.
        const int indent = 6 + level * 18 - horizontalHeader()->offset();
        const bool open = owner_.groups()->isExpanded(r);
        const QString text =
            (open ? QStringLiteral("▼ ") : QStringLiteral("▶ ")) + model()->data(index).toString();
        p.drawText(rect.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

void FormatGridView::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().row();
    // Only a group heading takes these keys; on data rows the table keeps its normal navigation
    // and editing.
    if (owner_.viewShowsGroups() && owner_.groups()->isHeader(row)) {
        switch (event->key()) {
            case Qt::Key_Left:
            case Qt::Key_Minus:
                owner_.groups()->setExpanded(row, false);
                return;
            case Qt::Key_Right:
            case Qt::Key_Plus:
                owner_.groups()->setExpanded(row, true);
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                owner_.groups()->toggle(row);
                return;
            default:
                break;
        }
    }
    QTableView::keyPressEvent(event);
}

void FormatGridView::contextMenuEvent(QContextMenuEvent* event) {
    // The standard menu opens for a plain right-click; with a modifier the window may do
    // something of its own.
    if (event->modifiers() != Qt::NoModifier) {
        event->ignore();
        return;
    }
    owner_.showMenu(event->globalPos(), columnAt(event->pos().x()));
}

// --- FormatGridEditImpl: construction -----------------------------------------------------------

FormatGridEditImpl::FormatGridEditImpl(host::TFormatGridEdit& owner) : q(owner) {
    // The sort proxy reads the display proxy; the group proxy gets the sort proxy as its source
    // only when grouping starts.
    display_ = new GridDisplayProxy(this);
    sort_ = new GridSortProxy(this);
    sort_->setSourceModel(display_);
    group_ = new GridGroupProxy(this);

    auto* layout = new QVBoxLayout(&q);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panel_ = new QFrame(&q);
    panel_->setObjectName(QStringLiteral("groupPanel"));
    static_cast<QFrame*>(panel_)->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QHBoxLayout(panel_);
    panelLayout->setContentsMargins(6, 3, 6, 3);
    panelLayout->addWidget(new QLabel(QStringLiteral("分组："), panel_));
    chips_ = new QHBoxLayout();
    chips_->setSpacing(4);
    panelLayout->addLayout(chips_);
    auto* hint = new QLabel(
        QStringLiteral("在列标题上右击并选“按此列分组”，可按该列分组；点击分组项取消"), panel_);
    hint->setObjectName(QStringLiteral("groupHint"));
    hint->setEnabled(false);
    panelLayout->addWidget(hint, 1);
    panel_->hide();
    layout->addWidget(panel_);

    view_ = new FormatGridView(*this, &q);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setItemDelegate(new GridCellDelegate(*display_, view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->setAlternatingRowColors(true);
    view_->setWordWrap(false);
    // Fixed row heights: the view never asks every row how tall it is.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Font height plus 8 pixels, fixed for all rows.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    view_->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    // Columns can be dragged only in adjust mode, which turns this on.
    header->setSectionsMovable(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header gets the same menu as the cells, for the logical column under the pointer (-1
    // between columns).
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        QHeaderView* h = view_->horizontalHeader();
        showMenu(h->mapToGlobal(pos), h->logicalIndexAt(pos));
    });
    connect(header, &QHeaderView::sectionMoved, this, [this] { captureLayout(); });
    connect(header, &QHeaderView::sectionResized, this, [this] { captureLayout(); });
    // A click on a heading sorts by it; a second click turns the order round.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        // A new column sorts ascending, the same column flips: first click ascending, second
        // descending, third ascending again.
        const bool ascending =
            sort_->sortColumn() != column || sort_->sortOrder() == Qt::DescendingOrder;
        sortBy(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (viewShowsGroups() && group_->isHeader(index.row()))
            group_->toggle(index.row());
    });
    layout->addWidget(view_, 1);

    footer_ = new QLabel(&q);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setContentsMargins(6, 2, 6, 2);
    footer_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(footer_);

    // The footer follows the sort proxy, so it counts filtered rows whether or not groups are
    // shown.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(sort_, signal, this, [this] { updateFooter(); });
    connect(sort_, &QAbstractItemModel::modelReset, this, [this] { updateFooter(); });
    connect(sort_, &QAbstractItemModel::layoutChanged, this, [this] { updateFooter(); });
    // After grouping rebuilt itself the current row is shown again.
    connect(group_, &QAbstractItemModel::modelReset, this, [this] {
        if (viewShowsGroups())
            QTimer::singleShot(0, this, [this] { syncViewToDataset(); });
    });

    saveTimer_ = new QTimer(this);
    // Single-shot and restarted by every captured change, so dragging a border stores once, 400 ms
    // after it stops.
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(kSaveDelayMs);
    connect(saveTimer_, &QTimer::timeout, this, [this] { saveLayout(); });
    fetchTimer_ = new QTimer(this);
    // An interval of 0 fires once per pass of the event loop, so the grid stays usable between
    // batches.
    fetchTimer_->setInterval(0);
    connect(fetchTimer_, &QTimer::timeout, this, [this] {
        if (!ds_ || !ds_->canFetchMore()) {
            fetchTimer_->stop();
            return;
        }
        try {
            ds_->fetchMore(kBackgroundBatch);
        } catch (...) {
            fetchTimer_->stop();
            ds_->handleCurrentException();
        }
        if (!ds_->canFetchMore())
            fetchTimer_->stop();
    });

    showModel(sort_);
    updateFooter();
}

FormatGridEditImpl::~FormatGridEditImpl() {
    // A save still waiting on the timer is written now, so the last change is not lost.
    if (saveTimer_->isActive())
        saveLayout();
    // The view goes with the widget; it must not outlive the models it shows.
    view_->setModel(nullptr);
}

QTableView* FormatGridEditImpl::view() const {
    return view_;
}

void FormatGridEditImpl::setConnection(Connection& c) {
    // The same connection with a dataset already made is a no-op; otherwise the old dataset is
    // closed, which saves its layout first.
    if (conn == &c && ds_)
        return;
    close();
    conn = &c;
    ownCatalog_.reset();
    // The proxy is detached before the old model is deleted so it never points at a freed model;
    // the old model also goes before the old dataset it reads.
    display_->setSourceModel(nullptr);
    auto ds = std::make_unique<Dataset>(c);
    // Dataset errors go to the dialog service when one is set, otherwise only to the debug log.
    ds->setErrorHandler([this](const std::exception& e) {
        if (dialogs)
            dialogs->error(ErrorText(e));
        else
            qWarning("grid: %s", qPrintable(ErrorText(e)));
    });
    connect(ds.get(), &Dataset::afterScroll, this, [this] { syncViewToDataset(); });
    auto* model = new DatasetModel(*ds, this);
    model->setCaptionProvider([this](const QString& field) { return captionOf(field); });
    model->setReadOnly(readOnly);
    // Reopening and refreshing reset the model: the header may come back with default
    // sizes, which are not the user's; the layout is put back once the rows are there.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { applying_ = true; });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applying_ = false;
        applyLayout();
    });
    display_->setSourceModel(model);
    delete model_;
    model_ = model;
    ds_ = std::move(ds);
}

// --- Opening ------------------------------------------------------------------------------------

const vv::TCaptionCatalog* FormatGridEditImpl::captions() {
    if (catalog)
        return catalog;
    if (!ownCatalog_ && conn) {
        ownCatalog_ = std::make_unique<vv::TCaptionCatalog>();
        ownCatalog_->load(*conn);
    }
    return ownCatalog_.get();
}

// Returns the table and upper-cased column. With tables_ = [EMP, DEPT] both holding EMPID, "EMPID"
// gives EMP, while "EMPID_1" skips one match and gives DEPT. With no match the table is empty.
std::pair<QString, QString> FormatGridEditImpl::sourceOf(const QString& field) const {
    const vv::TCaptionCatalog* cat = catalog ? catalog : ownCatalog_.get();
    const QString upper = field.toUpper();
    if (!cat)
        return {QString(), upper};
    for (const QString& t : tables_) {
        if (cat->has(t, upper))
            return {t, upper};
    }
    // A column a join repeats is named "EMPID_1", "EMPID_2": it is the column of the second,
    // third ... of the statement's tables that have it.
    static const QRegularExpression repeated(QStringLiteral("^(.+)_([0-9]+)$"));
    const QRegularExpressionMatch m = repeated.match(upper);
    if (m.hasMatch()) {
        const QString column = m.captured(1);
        int skip = m.captured(2).toInt();
        for (const QString& t : tables_) {
            if (cat->has(t, column) && skip-- == 0)
                return {t, column};
        }
    }
    return {QString(), upper};
}

// Without a catalogue the field comes back as given, not upper-cased.
QString FormatGridEditImpl::captionOf(const QString& field) const {
    const QString upper = field.toUpper();
    const auto own = captionOverrides.constFind(upper);
    if (own != captionOverrides.constEnd())
        return *own;
    const vv::TCaptionCatalog* cat = catalog ? catalog : ownCatalog_.get();
    if (!cat)
        return field;
    // The caption of a column of the statement's tables, in the order they are named; any
    // table's caption for the column when none of them has one.
    const auto [table, column] = sourceOf(upper);
    return table.isEmpty() ? cat->caption(QString(), column) : cat->caption(table, column);
}

void FormatGridEditImpl::open() {
    if (!ds_)
        throw DatasetError(QStringLiteral("表格尚未指定数据库连接"));
    const QString sql = queryList.join(QLatin1Char('\n'));
    // Unchanged SQL on an open dataset is a no-op, so the same statement cannot be re-run without
    // a close first.
    if (ds_->isOpen() && ds_->sql() == sql)
        return;
    close();
    ds_->setSql(sql);
    tables_ = sqltext::referencedTables(sql);
    captions();  // read before the model asks for headings
    if (onBeforeOpen)
        onBeforeOpen(*ds_);
    // Whole passes 0; the other modes ask for the first 256 rows.
    ds_->setFirstRows(rowFetch == host::TFormatGridEdit::RowFetch::Whole ? 0 : kFirstRows);
    {
        WaitCursor wait;
        ds_->open();
    }
    // Explicit key fields win. Otherwise the first field becomes the key when the dataset has
    // none, or when the previous key was such a default, so a new statement does not keep a stale
    // default key.
    if (!keyFields.isEmpty()) {
        ds_->setKeyFields(keyFields);
    } else if ((ds_->keyFields().isEmpty() || defaultKey_) && ds_->fieldCount() > 0) {
        ds_->setKeyFields({ds_->fieldName(0)});
        defaultKey_ = true;
    }
    // Columns are built before the hook so it sees the final columns, and the view is synced
    // before background reading starts.
    buildColumns();
    if (onCreateColumns)
        onCreateColumns(q);
    syncViewToDataset();
    startBackgroundFetch();
}

void FormatGridEditImpl::startBackgroundFetch() {
    if (rowFetch == host::TFormatGridEdit::RowFetch::Background && ds_ && ds_->canFetchMore())
        fetchTimer_->start();
}

// Stops background reading and reads the rest at once; sorting, grouping, finding and export call
// it so they cover every row.
void FormatGridEditImpl::fetchAll() const {
    if (!ds_ || !ds_->canFetchMore())
        return;
    fetchTimer_->stop();
    WaitCursor wait;
    ds_->fetchAll();
}

void FormatGridEditImpl::close() {
    fetchTimer_->stop();
    if (!ds_ || !ds_->isOpen())
        return;
    // The pending timed save is replaced by an immediate one before the dataset closes.
    saveTimer_->stop();
    saveLayout();
    ds_->close();
}

// Codes come only from data fields not listed in codeFields, and only when the catalogue names an
// edit style for the table the caption comes from; a null map from CodedValues leaves the column
// plain.
void FormatGridEditImpl::buildColumns() {
    // Coded columns: the edit style the catalogue names for the column in the first of the
    // statement's tables that has one.
    QHash<int, std::shared_ptr<const CodeMap>> codes;
    const vv::TCaptionCatalog* cat = captions();
    if (cat && conn) {
        for (int c = 0; c < model_->columnCount(); ++c) {
            const int f = model_->fieldOfColumn(c);
            if (f < 0 || ds_->fieldKind(f) != FieldKind::Data)
                continue;
            const QString field = ds_->fieldName(f);
            if (containsField(codeFields, field))
                continue;
            // The style of the table the caption comes from, so that the caption and the
            // values shown belong together.
            const auto [table, column] = sourceOf(field);
            const QString style = table.isEmpty() ? QString() : cat->editStyle(table, column);
            if (style.isEmpty())
                continue;
            if (auto map = CodedValues::of(*conn).map(style))
                codes.insert(c, map);
        }
    }
    display_->setCodes(codes);
    model_->setReadOnly(readOnly);
    applyReadOnly();
    if (model_->columnCount() > 0)
        emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
    applyLayout();
    updateFooter();
}

// Read-only fields are both blocked in the model and tinted in the display proxy, matched with
// containsField.
void FormatGridEditImpl::applyReadOnly() {
    if (!model_)
        return;
    model_->setReadOnlyFields(readOnlyFields);
    QSet<int> columns;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (containsField(readOnlyFields, fieldOf(c)))
            columns.insert(c);
    }
    display_->setReadOnlyColumns(columns, host::ColorFromBGR(host::kReadOnlyColorBGR));
}

void FormatGridEditImpl::setReadOnly(bool on) {
    readOnly = on;
    if (model_)
        model_->setReadOnly(on);
}

int FormatGridEditImpl::columnOf(const QString& field) const {
    return model_ ? model_->columnOfField(field) : -1;
}

QString FormatGridEditImpl::fieldOf(int column) const {
    if (!model_ || !ds_)
        return {};
    const int f = model_->fieldOfColumn(column);
    return f < 0 ? QString() : ds_->fieldName(f);
}

// --- Layout -------------------------------------------------------------------------------------

int FormatGridEditImpl::defaultWidth(int column) const {
    const QFontMetrics fm(view_->font());
    const QFontMetrics hfm(view_->horizontalHeader()->font());
    int width = hfm.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) + 28;
    const int rows = std::min(display_->rowCount(), kMeasuredRows);
    for (int r = 0; r < rows; ++r) {
        const QString text = hostapp::GridCellText(*display_, display_->index(r, column));
        width = std::max(width, fm.horizontalAdvance(text.left(60)) + 14);
    }
    return std::clamp(width, kMinWidth, kMaxWidth);
}

void FormatGridEditImpl::loadLayout() {
    layout_.load(registryKey);
}

void FormatGridEditImpl::saveLayout() {
    layout_.save(registryKey);
}

void FormatGridEditImpl::applyLayout() {
    if (!layout_.isLoaded())
        loadLayout();
    const int count = model_->columnCount();
    if (count == 0)
        return;
    applying_ = true;
    QHeaderView* header = view_->horizontalHeader();
    const QList<GridColumnLayout> none;
    // Only a layout that came from the user moves, sizes or hides columns; any other is ignored.
    const QList<GridColumnLayout>& remembered = layout_.isFromUser() ? layout_.columns() : none;
    // Remembered columns first, in their remembered order; new ones after them as the
    // statement orders them.
    QList<int> order;
    QSet<int> placed;
    for (const GridColumnLayout& l : remembered) {
        const int c = columnOf(l.field);
        if (c >= 0 && !placed.contains(c)) {
            order << c;
            placed.insert(c);
        }
    }
    for (int c = 0; c < count; ++c) {
        if (!placed.contains(c))
            order << c;
    }
    // With columns A, B, C and a remembered [C, A], order is [2, 0, 1]: column C moves to visual
    // 0, then A to 1, and B ends last.
    for (int visual = 0; visual < order.size(); ++visual) {
        const int from = header->visualIndex(order.at(visual));
        if (from != visual)
            header->moveSection(from, visual);
    }
    for (int c = 0; c < count; ++c) {
        const QString field = fieldOf(c);
        const GridColumnLayout* known =
            layout_.isFromUser() ? layout_.find(field.toUpper()) : nullptr;
        // A remembered column keeps its visibility; a new one is hidden only when it is in the
        // default invisible list. A remembered width of 0 falls back to the measured default.
        const bool visible = known ? known->visible : !containsField(invisible, field);
        view_->setColumnWidth(c, known && known->width > 0 ? known->width : defaultWidth(c));
        view_->setColumnHidden(c, !visible);
    }
    applying_ = false;
    // Records the header as it now is without counting it as the user's change, so no save is
    // started.
    captureLayout(false);
}

void FormatGridEditImpl::captureLayout(bool byUser) {
    // Does nothing while the code itself is changing the header or when there are no columns.
    if (applying_ || !model_ || model_->columnCount() == 0)
        return;
    if (!layout_.isLoaded())
        loadLayout();
    const QHeaderView* header = view_->horizontalHeader();
    QList<GridColumnLayout> shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        const QString field = fieldOf(c).toUpper();
        if (!field.isEmpty())
            shown.append({field, header->sectionSize(c), !header->isSectionHidden(c)});
    }
    const bool changed = layout_.update(std::move(shown), byUser);
    // Stored only for a user change that altered something and when there is a key to store it
    // under.
    if (byUser && changed && !registryKey.isEmpty())
        saveTimer_->start();
}

// --- Adjust mode, groups, footer ---------------------------------------------------------------

void FormatGridEditImpl::beginAdjust() {
    // Column dragging and the group panel are available only between beginAdjust and endAdjust.
    adjusting = true;
    view_->horizontalHeader()->setSectionsMovable(true);
    setGroupPanelShown(true);
}

void FormatGridEditImpl::endAdjust() {
    adjusting = false;
    view_->horizontalHeader()->setSectionsMovable(false);
    setGroupPanelShown(panelWanted);
    // Leaving adjust mode captures the header and saves at once instead of waiting for the timer.
    captureLayout();
    saveTimer_->stop();
    saveLayout();
}

void FormatGridEditImpl::setGroupPanelShown(bool shown) {
    panel_->setVisible(shown);
    updateGroupPanel();
    // Activating the layout now gives the panel's space back to the grid, or takes it,
    // immediately.
    q.layout()->activate();
}

// The chips are rebuilt from scratch; each one removes its own column from the grouping, and
// removing the last ends grouping.
void FormatGridEditImpl::updateGroupPanel() {
    while (QLayoutItem* item = chips_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<int> cols = groupColumns();
    for (int i = 0; i < cols.size(); ++i) {
        auto* chip = new QToolButton(panel_);
        chip->setText(model_->headerData(cols.at(i), Qt::Horizontal).toString() +
                      QStringLiteral(" ×"));
        chip->setToolTip(QStringLiteral("取消按此列分组"));
        chip->setAutoRaise(false);
        const int column = cols.at(i);
        connect(chip, &QToolButton::clicked, this, [this, column] {
            QList<int> now = groupColumns();
            now.removeAll(column);
            setGroupColumns(now);
        });
        chips_->addWidget(chip);
        chip->show();
    }
}

void FormatGridEditImpl::updateFooter() {
    footer_->setText(QStringLiteral("共 %1 条记录").arg(sort_->rowCount()));
}

bool FormatGridEditImpl::viewShowsGroups() const {
    return view_->model() == group_;
}

void FormatGridEditImpl::showModel(QAbstractItemModel* model) {
    if (view_->model() == model)
        return;
    // applying_ hides the header changes made during the swap from captureLayout.
    applying_ = true;
    if (view_->model())
        setViewModelKeepingHeader(view_, model);
    else
        view_->setModel(model);
    applying_ = false;
    // The view gets a new selection model with each model, so the current-row connection is made
    // again.
    connectSelection();
}

void FormatGridEditImpl::connectSelection() {
    for (const auto& c : selectionConnections_)
        disconnect(c);
    selectionConnections_.clear();
    if (QItemSelectionModel* sel = view_->selectionModel())
        selectionConnections_ << connect(
            sel, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { onViewRowChanged(current); });
}

// Maps a dataset row through the display and sort proxies, and through the group proxy when
// grouped; a row outside the model gives an invalid index.
QModelIndex FormatGridEditImpl::viewIndexOf(int datasetRow, int column) const {
    if (!model_ || datasetRow < 0 || datasetRow >= model_->rowCount())
        return {};
    QModelIndex i =
        sort_->mapFromSource(display_->mapFromSource(model_->index(datasetRow, column)));
    if (viewShowsGroups())
        i = group_->mapFromSource(i);
    return i;
}

void FormatGridEditImpl::onViewRowChanged(const QModelIndex& current) {
    // syncing_ ignores the change this code itself caused in syncViewToDataset.
    if (syncing_ || !ds_ || !ds_->isOpen())
        return;
    const int row = datasetRowOf(current);
    // Rows that map to no dataset row (below 0) and the row already current are ignored.
    if (row < 0 || row == ds_->recNo())
        return;
    syncing_ = true;
    try {
        ds_->moveTo(row);
    } catch (...) {
        syncing_ = false;
        ds_->handleCurrentException();
    }
    syncing_ = false;
    if (ds_->recNo() != row) {
        // The move was refused (a vetoed post): show the dataset's row again once the
        // selection model has finished announcing the change.
        QTimer::singleShot(0, this, [this] { syncViewToDataset(); });
    }
}

void FormatGridEditImpl::syncViewToDataset() {
    if (syncing_ || !ds_ || !ds_->isOpen() || !view_->selectionModel())
        return;
    const int row = ds_->recNo();
    // The current column is kept; with no current cell the first column is used.
    const int column = std::max(view_->currentIndex().column(), 0);
    const QModelIndex target = viewIndexOf(row, column);
    if (!target.isValid() || view_->currentIndex().row() == target.row())
        return;
    syncing_ = true;
    view_->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(target);
    syncing_ = false;
}

// --- GridMenuTarget ---------------------------------------------------------------------------

void FormatGridEditImpl::sortBy(int column, Qt::SortOrder order) {
    // All rows are read first so the sort covers rows not yet fetched.
    fetchAll();
    sort_->sort(column, order);
    view_->horizontalHeader()->setSortIndicatorShown(true);
    view_->horizontalHeader()->setSortIndicator(column, order);
}

void FormatGridEditImpl::clearSort() {
    // -1 returns the proxy to the source's order.
    sort_->sort(-1);
    view_->horizontalHeader()->setSortIndicatorShown(false);
}

int FormatGridEditImpl::sortColumn() const {
    return sort_->sortColumn();
}

QList<int> FormatGridEditImpl::groupColumns() const {
    return viewShowsGroups() ? group_->groupColumns() : QList<int>();
}

void FormatGridEditImpl::setGroupColumns(const QList<int>& columns) {
    // With no columns the view goes back to the sort proxy before the group proxy loses its
    // source, so the view never shows a detached model.
    if (columns.isEmpty()) {
        showModel(sort_);
        group_->setSourceModel(nullptr);
    } else {
        fetchAll();
        if (group_->sourceModel() != sort_)
            group_->setSourceModel(sort_);
        group_->setGroupColumns(columns);
        showModel(group_);
    }
    updateGroupPanel();
    syncViewToDataset();
}

void FormatGridEditImpl::expandAll() {
    if (viewShowsGroups())
        group_->expandAll();
}

void FormatGridEditImpl::collapseAll() {
    if (viewShowsGroups())
        group_->collapseAll();
}

void FormatGridEditImpl::setColumnHidden(int column, bool hidden) {
    view_->setColumnHidden(column, hidden);
    captureLayout();
}

void FormatGridEditImpl::fitWidths() {
    fitColumnWidths(view_);
    captureLayout();
}

// Uses the sort proxy so every filtered row is exported in sorted order, including rows inside
// collapsed groups; column names become field names.
host::GridExportSource FormatGridEditImpl::exportSource() const {
    fetchAll();
    host::GridExportSource s = hostapp::GridSourceOf(*view_, title);
    // Every row that passes the filter, in the order shown, collapsed groups included.
    s.model = sort_;
    for (host::GridColumn& c : s.columns)
        c.name = fieldOf(c.column);
    return s;
}

// column may be -1 when the click is outside any column.
void FormatGridEditImpl::showMenu(const QPoint& globalPos, int column) {
    std::unique_ptr<QMenu> menu = makeGridMenu(*this, column, dialogs, view_);
    menu->exec(globalPos);
}

GridMenuTarget& formatGridMenuTarget(FormatGridEdit& grid) {
    return grid.impl();
}

}  // namespace vv::hostapp
