/*
 * Three item models and a helper that sit between the dataset model and the grid view.
 * GridDisplayProxy passes cells through unchanged, except that it swaps coded values for their
 * names, supplies the value each cell sorts by, and colours or styles rows and read-only columns.
 * GridSortProxy sorts on that sort value and can drop rows with a caller-supplied test.
 * GridGroupProxy flattens its source into a list of group headings with their rows, rebuilding
 * everything on any structural change and remembering which headings are closed by a path string.
 * datasetRowOf walks an index back down through every proxy to the row that is not a proxy's.
 */
#include "hostapp/FormatGridEditModels.h"

#include "dataset/DatasetModel.h"
#include "host/GridExport.h"
#include "hostapp/GridExport.h"

#include <QFont>
#include <algorithm>

namespace vv::hostapp {

// --- GridDisplayProxy -----------------------------------------------------------------------

void GridDisplayProxy::setCodes(QHash<int, std::shared_ptr<const CodeMap>> codes) {
    // Codes are keyed by column of this model; swapping them can change every shown and sorted
    // value, so the whole range is signalled.
    codes_ = std::move(codes);
    // With no rows or columns, index(rowCount() - 1, ...) would be invalid, so nothing is emitted.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::DisplayRole, kGridSortRole});
}

// Only the background and font roles are signalled; values themselves are untouched.
void GridDisplayProxy::setReadOnlyColumns(const QSet<int>& columns, const QColor& colour) {
    readOnly_ = columns;
    readOnlyColour_ = colour;
    refreshLooks();
}

void GridDisplayProxy::setRowStyle(RowStyle style) {
    rowStyle_ = std::move(style);
    refreshLooks();
}

// Signals the full rectangle for BackgroundRole and FontRole, so every visible cell repaints after
// a style or read-only change.
void GridDisplayProxy::refreshLooks() {
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::FontRole});
}

QVariant GridDisplayProxy::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case kCellValueRole: {
            // Columns without a CodeMap pass every role through unchanged.
            const auto codes = codes_.constFind(index.column());
            if (codes == codes_.constEnd())
                return QIdentityProxyModel::data(index, role);
            // The code is looked up by the raw stored value (EditRole), not the formatted display
            // text.
            const QVariant stored = QIdentityProxyModel::data(index, Qt::EditRole);
            // An empty cell gives kCellValueRole a variant holding nullptr and DisplayRole an
            // invalid variant.
            if (stored.isNull() || !stored.isValid())
                return role == kCellValueRole ? QVariant::fromValue(nullptr) : QVariant();
            // A value that is none of the codes is shown as it is stored.
            if (std::optional<QString> name = (*codes)->display(stored))
                return *name;
            // Fallback for an unknown code: the source's own display text, forced to a string.
            return QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
        }
        // Coded columns sort by the name shown, so a column of codes sorts alphabetically by name
        // rather than by code.
        case kGridSortRole: {
            if (codes_.contains(index.column()))
                return data(index, Qt::DisplayRole);
            const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
            // Pictures do not sort; everything else sorts by its value.
            return v.metaType().id() == QMetaType::QByteArray ? QVariant() : v;
        }
        case Qt::BackgroundRole: {
            // The row style is asked first, so its background beats the read-only colour; it is
            // given the row in the source model.
            if (rowStyle_) {
                const host::TFormatGridEdit::RowLook look = rowStyle_(mapToSource(index).row());
                if (look.background)
                    return *look.background;
            }
            // Read-only colour applies only when the row style gives no background.
            if (readOnly_.contains(index.column()))
                return readOnlyColour_;
            return QIdentityProxyModel::data(index, role);
        }
        case Qt::FontRole: {
            // A font is built only when the style asks for italic or bold; otherwise the source's
            // font is used.
            if (rowStyle_) {
                const host::TFormatGridEdit::RowLook look = rowStyle_(mapToSource(index).row());
                if (look.italic || look.bold) {
                    QFont f;
                    f.setItalic(look.italic);
                    f.setBold(look.bold);
                    return f;
                }
            }
            return QIdentityProxyModel::data(index, role);
        }
        default:
            return QIdentityProxyModel::data(index, role);
    }
}

// --- GridSortProxy --------------------------------------------------------------------------

GridSortProxy::GridSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    // Sorting reads kGridSortRole, which the display proxy fills with names for coded columns and
    // invalid values for byte arrays.
    setSortRole(kGridSortRole);
    setSortLocaleAware(true);
}

// The filter receives source row numbers; invalidateFilter re-runs filterAcceptsRow on every row.
void GridSortProxy::setRowFilter(std::function<bool(int)> filter) {
    filter_ = std::move(filter);
    invalidateFilter();
}

// The section here is the sorted, filtered position, so the top row is always 1 whatever dataset
// row it holds.
QVariant GridSortProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows are numbered as they are shown, not as the dataset holds them.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool GridSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // Without a filter every row passes; rows with a valid parent are never tested.
    return !filter_ || sourceParent.isValid() || filter_(sourceRow);
}

// --- GridGroupProxy -------------------------------------------------------------------------

namespace {

// Orders group values: empty last, numbers and dates by value, texts by the user's locale.
bool groupLess(const QVariant& a, const QVariant& b) {
    // Nulls go last: (null, 5) gives false, (5, null) gives true, (null, null) false so two
    // empties rank equal.
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return !aNull && bNull;
    if (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString)
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    // Mixed or non-text types use QVariant::compare; when it cannot order them the two string
    // forms decide.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Unordered)
        return a.toString() < b.toString();
    return order == QPartialOrdering::Less;
}

}  // namespace

GridGroupProxy::GridGroupProxy(QObject* parent) : QAbstractProxyModel(parent) {}

// Connections to the previous source are dropped first so an old model can no longer trigger
// rebuilds. The whole switch sits inside one reset.
void GridGroupProxy::setSourceModel(QAbstractItemModel* source) {
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    beginResetModel();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Every structural change rebuilds groups and rows from scratch; value changes go to
        // onDataChanged, header changes are forwarded unchanged.
        const auto reset = [this] { rebuild(); };
        connections_ << connect(source, &QAbstractItemModel::modelReset, this, reset)
                     << connect(source, &QAbstractItemModel::layoutChanged, this, reset)
                     << connect(source, &QAbstractItemModel::rowsInserted, this, reset)
                     << connect(source, &QAbstractItemModel::rowsRemoved, this, reset)
                     << connect(source, &QAbstractItemModel::rowsMoved, this, reset)
                     << connect(source, &QAbstractItemModel::columnsInserted, this, reset)
                     << connect(source, &QAbstractItemModel::columnsRemoved, this, reset)
                     << connect(source, &QAbstractItemModel::dataChanged, this,
                                &GridGroupProxy::onDataChanged)
                     << connect(source, &QAbstractItemModel::headerDataChanged, this,
                                &QAbstractItemModel::headerDataChanged);
    }
    buildGroups();
    layoutRows();
    endResetModel();
}

void GridGroupProxy::setGroupColumns(const QList<int>& columns) {
    // Columns are source columns listed outermost level first; an empty list turns grouping off.
    columns_ = columns;
    rebuild();
}

// Groups and visible rows are recomputed inside one model reset; collapsed paths are kept.
void GridGroupProxy::rebuild() {
    beginResetModel();
    buildGroups();
    layoutRows();
    endResetModel();
}

// Fills order_ (source rows in group order), rowGroup_ (innermost group per source row, -1 without
// levels) and groups_ (headings with level, parent, text, path, count).
void GridGroupProxy::buildGroups() {
    groups_.clear();
    order_.clear();
    rowGroup_.clear();
    QAbstractItemModel* src = sourceModel();
    if (!src)
        return;
    const int n = src->rowCount();
    const int levels = static_cast<int>(columns_.size());
    order_.resize(static_cast<std::size_t>(n));
    rowGroup_.assign(static_cast<std::size_t>(n), -1);
    for (int r = 0; r < n; ++r)
        order_[static_cast<std::size_t>(r)] = r;
    // With no levels order_ stays the identity, so rows keep the source's order.
    if (levels == 0)
        return;

    // Each value is read once and ranked among the distinct values of its level; sorting
    // then compares ranks (a grouped column has few distinct values, a grid many rows).
    std::vector<int> ranks(static_cast<std::size_t>(n) * levels);
    // Shown text per row and level, row-major like ranks; headings are split and labelled by this
    // text.
    std::vector<QString> texts(static_cast<std::size_t>(n) * levels);
    for (int l = 0; l < levels; ++l) {
        QHash<QString, int> distinctIndex;
        std::vector<QVariant> distinct;
        std::vector<int> valueOfRow(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            const QModelIndex i = src->index(r, columns_.at(l));
            // Values without a sort value (invalid) fall back to their display value.
            QVariant v = src->data(i, kGridSortRole);
            if (!v.isValid())
                v = src->data(i, Qt::DisplayRole);
            // The type id is part of the key so the integer 1 and the text "1" stay distinct
            // values; all null or invalid values share one key.
            const QString key = v.isNull() || !v.isValid() ? QString()
                                                           : QString::number(v.metaType().id()) +
                                                                 QLatin1Char(':') + v.toString();
            auto it = distinctIndex.constFind(key);
            if (it == distinctIndex.constEnd()) {
                it = distinctIndex.insert(key, static_cast<int>(distinct.size()));
                distinct.push_back(v);
            }
            valueOfRow[static_cast<std::size_t>(r)] = *it;
            texts[static_cast<std::size_t>(r) * levels + l] = hostapp::GridCellText(*src, i);
        }
        std::vector<int> byValue(distinct.size());
        for (std::size_t k = 0; k < byValue.size(); ++k)
            byValue[k] = static_cast<int>(k);
        // Distinct values are sorted once; ranks are positions in that order. For distinct [B,
        // null, A], byValue becomes [2, 0, 1] and rankOf [1, 2, 0].
        std::stable_sort(byValue.begin(), byValue.end(), [&](int a, int b) {
            return groupLess(distinct[static_cast<std::size_t>(a)],
                             distinct[static_cast<std::size_t>(b)]);
        });
        std::vector<int> rankOf(distinct.size());
        for (std::size_t k = 0; k < byValue.size(); ++k)
            rankOf[static_cast<std::size_t>(byValue[k])] = static_cast<int>(k);
        for (int r = 0; r < n; ++r)
            ranks[static_cast<std::size_t>(r) * levels + l] =
                rankOf[static_cast<std::size_t>(valueOfRow[static_cast<std::size_t>(r)])];
    }
    // Stable, so rows whose ranks tie at every level keep the source's order, meaning rows inside
    // a group stay as the sort proxy arranged them.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        for (int l = 0; l < levels; ++l) {
            const int ra = ranks[static_cast<std::size_t>(a) * levels + l];
            const int rb = ranks[static_cast<std::size_t>(b) * levels + l];
            if (ra != rb)
                return ra < rb;
        }
        return false;
    });

    QStringList captions;
    for (int c : columns_)
        captions << src->headerData(c, Qt::Horizontal).toString();
    // open[l] is the index in groups_ of the group currently being filled at level l.
    std::vector<int> open(static_cast<std::size_t>(levels), -1);  // current group per level
    const QString blank = QStringLiteral("（空）");
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const int r = order_[i];
        // changedFrom is the first level whose text differs from the previous row; that level and
        // every deeper one start new groups. With levels City, Year, going from (Paris, 2020) to
        // (Paris, 2021) gives 1: only a new Year group under the open Paris group.
        int changedFrom = levels;
        const int prevRow = i == 0 ? -1 : order_[i - 1];
        for (int l = 0; l < levels; ++l) {
            const bool same =
                prevRow >= 0 && texts[static_cast<std::size_t>(prevRow) * levels + l] ==
                                    texts[static_cast<std::size_t>(r) * levels + l];
            if (!same) {
                changedFrom = l;
                break;
            }
        }
        for (int l = changedFrom; l < levels; ++l) {
            Group g;
            g.level = l;
            g.parent = l == 0 ? -1 : open[static_cast<std::size_t>(l - 1)];
            const QString value = texts[static_cast<std::size_t>(r) * levels + l];
            // Heading label is the column caption, the separator and the value, or the blank
            // marker when the text is empty.
            g.text = captions.at(l) + QStringLiteral("：") + (value.isEmpty() ? blank : value);
            // The path joins every ancestor's text with 0x1F, so Paris then 2021 becomes 0x1F
            // Paris 0x1F 2021; it names the group across rebuilds and keys the collapsed set.
            g.path = (g.parent < 0 ? QString() : groups_[static_cast<std::size_t>(g.parent)].path) +
                     QChar(0x1F) + value;
            groups_.push_back(g);
            open[static_cast<std::size_t>(l)] = static_cast<int>(groups_.size()) - 1;
        }
        // Each row counts once in its innermost group and in every ancestor, so a heading's count
        // covers all rows beneath it.
        const int inner = open[static_cast<std::size_t>(levels - 1)];
        rowGroup_[static_cast<std::size_t>(r)] = inner;
        for (int g = inner; g >= 0; g = groups_[static_cast<std::size_t>(g)].parent)
            ++groups_[static_cast<std::size_t>(g)].count;
    }
}

bool GridGroupProxy::collapsedWithin(int group) const {
    // True when the group or any ancestor is closed.
    for (int g = group; g >= 0; g = groups_[static_cast<std::size_t>(g)].parent) {
        if (collapsed_.contains(groups_[static_cast<std::size_t>(g)].path))
            return true;
    }
    return false;
}

void GridGroupProxy::layoutRows() {
    // Builds the visible rows: each entry holds a source row, or -1 with a group for a heading.
    // sourceToProxy_ keeps -1 for rows hidden by a closed heading.
    rows_.clear();
    sourceToProxy_.assign(order_.size(), -1);
    if (columns_.isEmpty()) {
        for (int r : order_) {
            sourceToProxy_[static_cast<std::size_t>(r)] = static_cast<int>(rows_.size());
            rows_.push_back({r, -1});
        }
        return;
    }
    // Groups were made in row order: walking the rows in group order meets each heading
    // just before its first row.
    std::vector<bool> headed(groups_.size(), false);
    for (int r : order_) {
        const int inner = rowGroup_[static_cast<std::size_t>(r)];
        std::vector<int> chain;
        for (int g = inner; g >= 0; g = groups_[static_cast<std::size_t>(g)].parent)
            chain.push_back(g);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int g = *it;
            if (headed[static_cast<std::size_t>(g)])
                continue;
            // Marked before the visibility check so a hidden heading is not considered again for
            // later rows.
            headed[static_cast<std::size_t>(g)] = true;
            const int parent = groups_[static_cast<std::size_t>(g)].parent;
            // A closed heading itself stays visible; only headings under a closed ancestor are
            // dropped.
            if (parent >= 0 && collapsedWithin(parent))
                continue;
            rows_.push_back({-1, g});
        }
        if (collapsedWithin(inner))
            continue;
        sourceToProxy_[static_cast<std::size_t>(r)] = static_cast<int>(rows_.size());
        rows_.push_back({r, inner});
    }
}

void GridGroupProxy::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
    // An empty role list means any role may have changed.
    const bool valuesChanged = roles.isEmpty() || roles.contains(Qt::DisplayRole) ||
                               roles.contains(Qt::EditRole) || roles.contains(kGridSortRole);
    for (int c : columns_) {
        if (!valuesChanged)
            break;
        // A changed value in a grouped column may move rows between groups, so the whole model is
        // rebuilt.
        if (c >= topLeft.column() && c <= bottomRight.column()) {
            rebuild();
            return;
        }
    }
    int first = -1;
    int last = -1;
    // Otherwise changed source rows are mapped to their visible rows and one range from the lowest
    // to the highest is signalled, which may also span headings or unchanged rows between them.
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        if (r < 0 || r >= static_cast<int>(sourceToProxy_.size()))
            continue;
        const int p = sourceToProxy_[static_cast<std::size_t>(r)];
        if (p < 0)
            continue;
        first = first < 0 ? p : std::min(first, p);
        last = std::max(last, p);
    }
    if (first >= 0)
        emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
}

bool GridGroupProxy::isHeader(int row) const {
    // Out-of-range rows are never headings.
    return row >= 0 && row < static_cast<int>(rows_.size()) &&
           rows_[static_cast<std::size_t>(row)].source < 0;
}

bool GridGroupProxy::isExpanded(int row) const {
    if (!isHeader(row))
        return false;
    const Group& g = groups_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)].group)];
    return !collapsed_.contains(g.path);
}

void GridGroupProxy::setExpanded(int row, bool expanded) {
    // Asking for the current state does nothing and causes no reset.
    if (!isHeader(row) || isExpanded(row) == expanded)
        return;
    const Group& g = groups_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)].group)];
    if (expanded)
        collapsed_.remove(g.path);
    else
        collapsed_.insert(g.path);
    // Only the visible rows change; groups are not rebuilt.
    beginResetModel();
    layoutRows();
    endResetModel();
}

void GridGroupProxy::expandAll() {
    collapsed_.clear();
    beginResetModel();
    layoutRows();
    endResetModel();
}

void GridGroupProxy::collapseAll() {
    // Every path is closed, nested ones too, so opening an outer heading later shows its inner
    // headings still closed.
    for (const Group& g : groups_)
        collapsed_.insert(g.path);
    beginResetModel();
    layoutRows();
    endResetModel();
}

QModelIndex GridGroupProxy::index(int row, int column, const QModelIndex& parent) const {
    // A flat list: indexes with a parent, or outside the rows and columns, are invalid.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridGroupProxy::parent(const QModelIndex&) const {
    return {};
}

int GridGroupProxy::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GridGroupProxy::columnCount(const QModelIndex& parent) const {
    // Columns mirror the source; with no source there are none.
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QVariant GridGroupProxy::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (row.source >= 0) {
        // Data rows pass every role to the source except the heading flag, which is false.
        if (role == host::kGroupHeaderRole)
            return false;
        return sourceModel()->data(mapToSource(index), role);
    }
    const Group& g = groups_[static_cast<std::size_t>(row.group)];
    switch (role) {
        case host::kGroupHeaderRole:
            return true;
        case host::kGroupLevelRole:
            return g.level;
        case Qt::DisplayRole:
            // Only column 0 of a heading shows text, with its row count, e.g. City：Paris (3).
            return index.column() == 0 ? QVariant(g.text + QStringLiteral(" (%1)").arg(g.count))
                                       : QVariant();
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        default:
            return {};
    }
}

Qt::ItemFlags GridGroupProxy::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isHeader(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return sourceModel()->flags(mapToSource(index));
}

QVariant GridGroupProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal)
        return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
    // Row numbers would count headings or jump between groups: the row header stays blank.
    Q_UNUSED(section);
    Q_UNUSED(role);
    return {};
}

QModelIndex GridGroupProxy::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= rowCount())
        return {};
    const int source = rows_[static_cast<std::size_t>(proxyIndex.row())].source;
    // Headings have no source cell and map to an invalid index.
    return source < 0 ? QModelIndex() : sourceModel()->index(source, proxyIndex.column());
}

QModelIndex GridGroupProxy::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || sourceIndex.row() >= static_cast<int>(sourceToProxy_.size()))
        return {};
    const int row = sourceToProxy_[static_cast<std::size_t>(sourceIndex.row())];
    // Rows hidden under a closed heading map to an invalid index.
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

// --- Helpers --------------------------------------------------------------------------------

int datasetRowOf(const QModelIndex& index) {
    // Each proxy maps the index down one model; the first model that is not a proxy gives the row.
    // A heading maps to an invalid index along the way, which yields -1.
    QModelIndex i = index;
    while (i.isValid()) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(i.model());
        if (!proxy)
            return i.row();
        i = proxy->mapToSource(i);
    }
    return -1;
}

}  // namespace vv::hostapp
