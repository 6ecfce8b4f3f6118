/*
 * Presents units, posts and the items under them as a Qt tree model built on a flat vector of
 * nodes, where each index carries its node's position in that vector as its internal id. build
 * replaces everything at once from unit records and items, while addItem, updateItem and
 * removeItem change one item at a time and emit the matching row and column signals. An item whose
 * unit is not shown goes under the nearest shown ancestor found through lookup_, or under a lazily
 * created unassigned group node. Check states spread down to children and are recomputed upward,
 * and text search walks the tree in pre-order, wrapping round.
 */
#include "hostapp/UnitTreeModel.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTreeView>
#include <algorithm>

namespace vv::hostapp {

namespace {

// Small drawn icons, so that the tree needs no image files: a building for units, a badge for
// posts, a head and shoulders for persons, a grey folder for the unassigned node.
QIcon drawIcon(UnitTreeModel::NodeType type) {
    // Each icon is drawn on a transparent 16×16 pixmap; data caches the results in icons_.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (type) {
        case UnitTreeModel::NodeType::Unit:
            p.setPen(QColor(0x28, 0x4e, 0x7a));
            p.setBrush(QColor(0x3a, 0x6e, 0xa5));
            p.drawRect(QRectF(2.5, 1.5, 11, 13));
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            for (int y : {3, 7})
                for (int x : {4, 9})
                    p.drawRect(x, y, 3, 2);
            p.drawRect(6, 11, 4, 4);
            break;
        case UnitTreeModel::NodeType::Post:
            p.setPen(QColor(0xa0, 0x5a, 0x00));
            p.setBrush(QColor(0xf0, 0x9a, 0x20));
            p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
            p.setPen(QPen(Qt::white, 1.5));
            p.drawLine(QPointF(4, 6.5), QPointF(12, 6.5));
            p.drawLine(QPointF(4, 9.5), QPointF(9, 9.5));
            break;
        case UnitTreeModel::NodeType::Item: {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x2e, 0x8b, 0x57));
            p.drawEllipse(QRectF(5, 1, 6, 6));
            QPainterPath body;
            body.moveTo(2, 15);
            body.cubicTo(2, 8, 14, 8, 14, 15);
            body.closeSubpath();
            p.drawPath(body);
            break;
        }
        case UnitTreeModel::NodeType::Group:
            p.setPen(QColor(0x70, 0x70, 0x70));
            p.setBrush(QColor(0xb8, 0xb8, 0xb8));
            p.drawRect(QRectF(1.5, 4.5, 13, 9));
            p.drawRect(QRectF(1.5, 2.5, 5, 2));
            break;
    }
    p.end();
    return QIcon(pm);
}

// Case-insensitive substring match on the caption or on any extra column.
bool nodeMatches(const QString& caption, const QStringList& columns, const QString& text) {
    if (caption.contains(text, Qt::CaseInsensitive))
        return true;
    for (const QString& c : columns)
        if (c.contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

UnitTreeModel::UnitTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void UnitTreeModel::build(const std::vector<UnitRecord>& units, const QList<host::TreeItem>& items,
                          const QString& kind) {
    // A full reset: every node index held outside the model loses its meaning after this.
    beginResetModel();
    nodes_.clear();
    roots_.clear();
    units_.clear();
    items_.clear();
    itemsIndexed_ = false;
    // There is no group node yet; one is made only when an item needs it.
    group_ = -1;
    itemCount_ = 0;
    kind_ = kind;
    // Room for every unit, every item and the group node.
    nodes_.reserve(units.size() + std::size_t(items.size()) + 1);
    units_.reserve(int(units.size()));

    std::vector<int> accepted;  // node of each unit record, -1 for a repeated code
    accepted.reserve(units.size());
    for (const UnitRecord& u : units) {
        // A repeated code keeps its first record, and later records with that code get no node.
        if (units_.contains(u.code)) {
            accepted.push_back(-1);
            continue;
        }
        Node n;
        // A record whose level equals kPostKind becomes a post; any other level is kept as the
        // unit's kind.
        const bool post = u.level == kPostKind;
        n.type = post ? NodeType::Post : NodeType::Unit;
        n.kind = post ? kPostKind : u.level;
        n.key = u.code;
        n.caption = u.name;
        accepted.push_back(int(nodes_.size()));
        units_.insert(u.code, int(nodes_.size()));
        nodes_.push_back(std::move(n));
    }
    // Link in a second pass: a unit may come before its parent.
    for (std::size_t i = 0; i < units.size(); ++i) {
        const int self = accepted[i];
        if (self < 0)
            continue;
        const QString& parentCode = units[i].parent;
        // A unit that names itself or an unknown code as its parent becomes a top node.
        const int parent = parentCode == units[i].code ? -1 : units_.value(parentCode, -1);
        // childrenOf(-1) is the top-level list, so top nodes get their row there.
        std::vector<int>& siblings = childrenOf(parent);
        nodes_[self].parent = parent;
        nodes_[self].row = int(siblings.size());
        siblings.push_back(self);
    }
    // Units caught in a parent cycle (bad data) are reachable from no top node: cut each
    // such ring at its first unit, which becomes a top node.
    std::vector<char> reached(nodes_.size(), 0);
    // Marks a node and its whole subtree, using an explicit stack.
    const auto mark = [&](int from) {
        std::vector<int> stack{from};
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            reached[n] = 1;
            for (int c : nodes_[n].children)
                if (!reached[c])
                    stack.push_back(c);
        }
    };
    for (int r : roots_)
        mark(r);
    // Example: A's parent is B and B's parent is A, so neither is reached. A, the lower index, is
    // taken out of B's children and made a top node, and marking from it reaches B.
    for (int n = 0; n < int(nodes_.size()); ++n) {
        if (reached[n])
            continue;
        std::vector<int>& siblings = childrenOf(nodes_[n].parent);
        // Removing the node shifts the later siblings up, so their rows are renumbered.
        siblings.erase(siblings.begin() + nodes_[n].row);
        for (int r = nodes_[n].row; r < int(siblings.size()); ++r)
            nodes_[siblings[r]].row = r;
        nodes_[n].parent = -1;
        nodes_[n].row = int(roots_.size());
        roots_.push_back(n);
        mark(n);
    }

    int widest = 0;
    for (const host::TreeItem& item : items) {
        // No place means the climb found no shown unit, and such an item is left out.
        const std::optional<int> place = placeFor(item.parentCode);
        if (!place)
            continue;
        Node n;
        n.type = NodeType::Item;
        n.kind = kItemKind;
        n.key = item.key;
        n.caption = item.caption;
        n.columns = item.columns;
        widest = std::max(widest, int(item.columns.size()));
        // A place of -1 sends the item to the unassigned group, which is created on first use.
        const int parent = *place >= 0 ? *place : groupNode();
        appendNode(parent, std::move(n));
        ++itemCount_;
    }
    // One column for the caption plus the widest item's extra columns, and never fewer than the
    // titles already set; for example, a widest item of 3 with 2 titles gives 4.
    columns_ = std::max({1, widest + 1, int(titles_.size())});
    endResetModel();
}

const QHash<QString, int>& UnitTreeModel::itemIndex() const {
    // Built on first use and then kept current by addItem and removeItem. Detached nodes (parent
    // -2) are skipped, and for a repeated key the lowest node index wins.
    if (!itemsIndexed_) {
        items_.reserve(itemCount_);
        for (int n = 0; n < int(nodes_.size()); ++n)
            if (nodes_[n].type == NodeType::Item && nodes_[n].parent != -2 &&
                !items_.contains(nodes_[n].key))
                items_.insert(nodes_[n].key, n);
        itemsIndexed_ = true;
    }
    return items_;
}

int UnitTreeModel::appendNode(int parent, Node node) {
    const int self = int(nodes_.size());
    std::vector<int>& siblings = childrenOf(parent);
    node.parent = parent;
    node.row = int(siblings.size());
    // A new child of a checked node starts checked.
    if (parent >= 0 && nodes_[parent].check == Qt::Checked)
        node.check = Qt::Checked;
    nodes_.push_back(std::move(node));
    // childrenOf is called again because push_back may have moved nodes_, which holds the parent's
    // child list, and that move leaves the siblings reference dangling.
    childrenOf(parent).push_back(self);
    return self;
}

int UnitTreeModel::groupNode() {
    if (group_ >= 0)
        return group_;
    Node n;
    n.type = NodeType::Group;
    n.kind = kGroupKind;
    // The caption appends the kind passed to build to 未分配.
    n.caption = QStringLiteral("未分配") + kind_;
    group_ = appendNode(-1, std::move(n));
    return group_;
}

std::optional<int> UnitTreeModel::placeFor(const QString& parentCode) const {
    // An empty parent code means unassigned.
    if (parentCode.isEmpty())
        return -1;
    if (auto it = units_.constFind(parentCode); it != units_.constEnd())
        return it.value();
    // Without a lookup, unknown parents are treated as unassigned.
    if (!lookup_)
        return -1;
    std::optional<QString> code = lookup_(parentCode);
    if (!code)
        return -1;  // not a unit at all: unassigned
    // A unit or post that is not shown: climb to the nearest ancestor that is. A bounded
    // climb also stops a cycle in bad data.
    for (int depth = 0; depth < 64 && code && !code->isEmpty(); ++depth) {
        if (auto it = units_.constFind(*code); it != units_.constEnd())
            return it.value();
        // Each step asks lookup_ about the code just tried. The climb ends on no answer, on an
        // empty code or after 64 steps, and the item then has no place.
        code = lookup_(*code);
    }
    return std::nullopt;
}

void UnitTreeModel::setCheckable(bool on) {
    // The model resets only when the mode changes, so views re-read flags and check states.
    if (on == checkable_)
        return;
    beginResetModel();
    checkable_ = on;
    endResetModel();
}

int UnitTreeModel::nodeOf(const QModelIndex& index) const {
    // An invalid index stands for the hidden root, node -1.
    return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex UnitTreeModel::indexOfNode(int node, int column) const {
    // Node -1 and out-of-range nodes give an invalid index, which is also how top nodes report
    // their parent.
    if (node < 0 || node >= int(nodes_.size()))
        return {};
    return createIndex(nodes_[node].row, column, quintptr(node));
}

QModelIndex UnitTreeModel::findUnit(const QString& code) const {
    return indexOfNode(units_.value(code, -1));
}

QModelIndex UnitTreeModel::findItem(const QString& key) const {
    return indexOfNode(itemIndex().value(key, -1));
}

QModelIndex UnitTreeModel::findKey(const QString& key) const {
    const QModelIndex item = findItem(key);
    // Items are tried before units when a key could name either.
    return item.isValid() ? item : findUnit(key);
}

// Pre-order successor: the first child, else the next sibling of the node or of its nearest
// ancestor that has one, else -1. Example: a root R with children A (which has child A1) and B
// gives the order R, A, A1, B.
int UnitTreeModel::nextInOrder(int node) const {
    if (!nodes_[node].children.empty())
        return nodes_[node].children.front();
    for (int n = node; n >= 0; n = nodes_[n].parent) {
        const std::vector<int>& siblings = childrenOf(nodes_[n].parent);
        const int next = nodes_[n].row + 1;
        if (next < int(siblings.size()))
            return siblings[next];
    }
    return -1;
}

QModelIndex UnitTreeModel::findText(const QString& text, const QModelIndex& from) const {
    if (text.isEmpty() || roots_.empty())
        return {};
    // The search starts after from, so repeated calls step through the matches, and from itself is
    // tested last.
    int n = from.isValid() ? nextInOrder(nodeOf(from)) : roots_.front();
    if (n < 0)
        n = roots_.front();
    const int first = n;
    do {
        const Node& node = nodes_[n];
        if (nodeMatches(node.caption, node.columns, text))
            return indexOfNode(n);
        n = nextInOrder(n);
        // Wraps from the last node back to the first top node; the loop stops on returning to
        // where it began.
        if (n < 0)
            n = roots_.front();
    } while (n != first);
    return {};
}

QString UnitTreeModel::keyOf(const QModelIndex& index) const {
    const int n = nodeOf(index);
    return n < 0 ? QString() : nodes_[n].key;
}

int UnitTreeModel::kindOf(const QModelIndex& index) const {
    const int n = nodeOf(index);
    return n < 0 ? -1 : nodes_[n].kind;
}

UnitTreeModel::NodeType UnitTreeModel::typeOf(const QModelIndex& index) const {
    const int n = nodeOf(index);
    return n < 0 ? NodeType::Group : nodes_[n].type;
}

QStringList UnitTreeModel::checkedKeys(NodeType type) const {
    QStringList keys;
    if (roots_.empty())
        return keys;
    // Walks every attached node in pre-order, so keys come out in tree order.
    for (int n = roots_.front(); n >= 0; n = nextInOrder(n))
        if (nodes_[n].type == type && nodes_[n].check == Qt::Checked)
            keys << nodes_[n].key;
    return keys;
}

QModelIndex UnitTreeModel::addItem(const host::TreeItem& item) {
    const std::optional<int> place = placeFor(item.parentCode);
    if (!place)
        return {};
    // An item wider than the model first gets new columns, announced before any row is inserted.
    if (int(item.columns.size()) + 1 > columns_) {
        beginInsertColumns({}, columns_, int(item.columns.size()));
        columns_ = int(item.columns.size()) + 1;
        endInsertColumns();
    }
    int parent = *place;
    if (parent < 0) {
        // The group node is a new top row, announced separately before the item under it.
        if (group_ < 0) {
            beginInsertRows({}, int(roots_.size()), int(roots_.size()));
            groupNode();
            endInsertRows();
        }
        parent = group_;
    }
    const int row = int(childrenOf(parent).size());
    beginInsertRows(indexOfNode(parent), row, row);
    Node n;
    n.type = NodeType::Item;
    n.kind = kItemKind;
    n.key = item.key;
    n.caption = item.caption;
    n.columns = item.columns;
    const int self = appendNode(parent, std::move(n));
    // The lazy key index is updated only if it has already been built.
    if (itemsIndexed_)
        items_.insert(item.key, self);
    ++itemCount_;
    endInsertRows();
    // Updates the partial or full check of every ancestor.
    refreshAncestors(self);
    return indexOfNode(self);
}

void UnitTreeModel::detach(int node) {
    const int parent = nodes_[node].parent;
    const int row = nodes_[node].row;
    beginRemoveRows(indexOfNode(parent), row, row);
    std::vector<int>& siblings = childrenOf(parent);
    siblings.erase(siblings.begin() + row);
    for (int r = row; r < int(siblings.size()); ++r)
        nodes_[siblings[r]].row = r;
    // The node stays in nodes_ so that other indices stay valid; the value -2 keeps it out of
    // itemIndex.
    nodes_[node].parent = -2;  // unlinked
    endRemoveRows();
    // Ancestors are refreshed through a remaining sibling, since the removed node no longer counts
    // among the children.
    if (parent >= 0 && !siblings.empty())
        refreshAncestors(siblings.front());
}

QModelIndex UnitTreeModel::updateItem(const host::TreeItem& item) {
    // A key not yet in the tree is added.
    const int self = itemIndex().value(item.key, -1);
    if (self < 0)
        return addItem(item);
    const std::optional<int> place = placeFor(item.parentCode);
    // With no place, the item leaves the tree.
    if (!place) {
        removeItem(item.key);
        return {};
    }
    // An unassigned item belongs in the group node, which may not exist yet (-1).
    const int target = *place >= 0 ? *place : group_;
    // With the same parent, the item is updated in place and keeps its row and node.
    if (target >= 0 && target == nodes_[self].parent) {
        if (int(item.columns.size()) + 1 > columns_) {
            beginInsertColumns({}, columns_, int(item.columns.size()));
            columns_ = int(item.columns.size()) + 1;
            endInsertColumns();
        }
        nodes_[self].caption = item.caption;
        nodes_[self].columns = item.columns;
        // The whole row, the caption and all columns, is reported as changed.
        emit dataChanged(indexOfNode(self, 0), indexOfNode(self, columns_ - 1));
        return indexOfNode(self);
    }
    // Moving an item re-adds it, so it gets a new node and becomes its new parent's last child.
    removeItem(item.key);
    return addItem(item);
}

bool UnitTreeModel::removeItem(const QString& key) {
    // Unknown keys return false.
    const int self = itemIndex().value(key, -1);
    if (self < 0)
        return false;
    detach(self);
    items_.remove(key);
    --itemCount_;
    return true;
}

void UnitTreeModel::setCheckRecursive(int node, Qt::CheckState state) {
    nodes_[node].check = state;
    const std::vector<int>& children = nodes_[node].children;
    if (children.empty())
        return;
    for (int c : children)
        setCheckRecursive(c, state);
    // One signal per child list covers the rows at that level.
    emit dataChanged(indexOfNode(children.front()), indexOfNode(children.back()),
                     {Qt::CheckStateRole});
}

void UnitTreeModel::refreshAncestors(int node) {
    // Without check boxes, ancestor states are not tracked.
    if (!checkable_)
        return;
    for (int p = nodes_[node].parent; p >= 0; p = nodes_[p].parent) {
        bool any = false;
        bool all = true;
        for (int c : nodes_[p].children) {
            any = any || nodes_[c].check != Qt::Unchecked;
            all = all && nodes_[c].check == Qt::Checked;
        }
        // All children checked gives Checked, any checked or partly checked child gives
        // PartiallyChecked, and none gives Unchecked; for example, children that are Checked and
        // Unchecked make the parent partly checked.
        const Qt::CheckState state = all ? Qt::Checked : any ? Qt::PartiallyChecked : Qt::Unchecked;
        // Higher ancestors depend only on this node's state, so the climb stops once that state is
        // unchanged.
        if (state == nodes_[p].check)
            break;
        nodes_[p].check = state;
        const QModelIndex idx = indexOfNode(p);
        emit dataChanged(idx, idx, {Qt::CheckStateRole});
    }
}

QModelIndex UnitTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const std::vector<int>& children = childrenOf(nodeOf(parent));
    // Rows index the parent's child list, and the internal id is the child's node index.
    if (row < 0 || row >= int(children.size()) || column < 0 || column >= columns_)
        return {};
    return createIndex(row, column, quintptr(children[row]));
}

QModelIndex UnitTreeModel::parent(const QModelIndex& child) const {
    const int n = nodeOf(child);
    return n < 0 ? QModelIndex() : indexOfNode(nodes_[n].parent);
}

int UnitTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return int(childrenOf(nodeOf(parent)).size());
}

int UnitTreeModel::columnCount(const QModelIndex&) const {
    return columns_;
}

bool UnitTreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QString UnitTreeModel::columnText(const Node& n, int column) const {
    // Column c shows extra column c-1, and a missing column reads as empty.
    return column == 0 ? n.caption : n.columns.value(column - 1);
}

QVariant UnitTreeModel::data(const QModelIndex& index, int role) const {
    const int n = nodeOf(index);
    if (n < 0)
        return {};
    const Node& node = nodes_[n];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return columnText(node, index.column());
        case Qt::ToolTipRole:
            // Units and posts show their code beside the name.
            if (index.column() == 0 && (node.type == NodeType::Unit || node.type == NodeType::Post))
                return QStringLiteral("%1（%2）").arg(node.caption, node.key);
            return columnText(node, index.column());
        case Qt::DecorationRole:
            if (index.column() != 0)
                return {};
            // Icons are drawn on first use in the order Unit, Post, Item, Group and picked by
            // int(node.type), so that order must match the enum's values.
            if (icons_.isEmpty())
                for (NodeType t : {NodeType::Unit, NodeType::Post, NodeType::Item, NodeType::Group})
                    icons_ << drawIcon(t);
            return icons_.value(int(node.type));
        case Qt::FontRole:
            if (node.type == NodeType::Unit) {
                QFont f;
                f.setBold(true);
                return f;
            }
            if (node.type == NodeType::Group) {
                QFont f;
                f.setItalic(true);
                return f;
            }
            return {};
        case Qt::CheckStateRole:
            if (checkable_ && index.column() == 0)
                return int(node.check);
            return {};
        case KeyRole:
            return node.key;
        case KindRole:
            return node.kind;
        case NodeTypeRole:
            return int(node.type);
        case ParentKeyRole:
            return node.parent >= 0 ? nodes_[node.parent].key : QString();
        default:
            return {};
    }
}

bool UnitTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int n = nodeOf(index);
    if (n < 0)
        return false;
    if (role == Qt::CheckStateRole) {
        if (!checkable_ || index.column() != 0)
            return false;
        // Any value other than Unchecked, including PartiallyChecked, checks the node and its
        // subtree, and the ancestors are then recomputed.
        const auto state =
            Qt::CheckState(value.toInt()) == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        setCheckRecursive(n, state);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        refreshAncestors(n);
        return true;
    }
    // Windows write marks into an item's columns ("√" for a chosen person); the user cannot.
    if (role != Qt::EditRole || nodes_[n].type != NodeType::Item)
        return false;
    Node& node = nodes_[n];
    if (index.column() == 0) {
        node.caption = value.toString();
    } else {
        // Writing column c pads the list so that columns[c-1] exists; for example, with one extra
        // column, writing column 3 first adds two empty entries.
        while (node.columns.size() < index.column())
            node.columns << QString();
        node.columns[index.column() - 1] = value.toString();
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags UnitTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkable_ && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    if (nodes_[nodeOf(index)].type == NodeType::Item)
        f |= Qt::ItemNeverHasChildren;  // units and posts may get persons later
    return f;
}

QVariant UnitTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return titles_.value(section);
}

bool UnitTreeModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                  int role) {
    // Titles are accepted only for existing columns, and the list is padded with empty titles up
    // to the given section.
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) ||
        section < 0 || section >= columns_)
        return false;
    while (titles_.size() <= section)
        titles_ << QString();
    titles_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

QModelIndexList UnitTreeModel::match(const QModelIndex& start, int role, const QVariant& value,
                                     int hits, Qt::MatchFlags flags) const {
    // Exact, recursive key searches use the hash lookups instead of walking the tree; any other
    // search goes to the base class.
    const bool exact = (flags & Qt::MatchTypeMask) == Qt::MatchExactly;
    if (role != KeyRole || !exact || !(flags & Qt::MatchRecursive))
        return QAbstractItemModel::match(start, role, value, hits, flags);
    QModelIndexList found;
    const QString key = value.toString();
    // At most one item and one unit come back, in that order, limited by hits when hits is not
    // negative, and at the column of start.
    for (const QModelIndex& idx : {findItem(key), findUnit(key)})
        if (idx.isValid() && (hits < 0 || found.size() < hits))
            found << idx.siblingAtColumn(start.column() < 0 ? 0 : start.column());
    return found;
}

UnitTreeModel* UnitTreeModel::of(const QTreeView* view) {
    // Null when there is no view or when the view's model is not a UnitTreeModel.
    return view ? qobject_cast<UnitTreeModel*>(view->model()) : nullptr;
}

bool UnitTreeModel::findNextInView(QTreeView* view, const QString& text) {
    UnitTreeModel* model = of(view);
    if (!model)
        return false;
    // Searches from the current row at column 0, so each call moves on to the next match.
    const QModelIndex found = model->findText(text, view->currentIndex().siblingAtColumn(0));
    if (!found.isValid())
        return false;
    // Expands every ancestor so the match is visible before it is selected.
    for (QModelIndex p = found.parent(); p.isValid(); p = p.parent())
        view->expand(p);
    view->setCurrentIndex(found);
    view->scrollTo(found);
    return true;
}

}  // namespace vv::hostapp
