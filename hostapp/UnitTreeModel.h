#pragma once

#include "host/HostTypes.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <functional>
#include <optional>
#include <vector>

class QTreeView;

namespace vv::hostapp {

// One row of jc_unit as the tree shows it.
struct UnitRecord {
    QString code;
    QString name;
    QString parent;  // "" for a top unit
    int level = 0;   // INSTLEVEL; posts are level 9
};

// The organisation tree with the caller's items (usually persons) hung under their unit or
// post. Everything is kept in flat vectors built once, so a tree of 100,000 persons is built
// in a blink and the view only asks for the rows it shows.
//
// Column 0 holds the caption; columns 1.. the items' own columns (card number and the like).
// Nodes answer KeyRole (unit code, post code or item key) and KindRole: the unit level for
// units, 9 for posts, 11 for items, 0 for the node of unassigned items.
class UnitTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        KindRole,
        NodeTypeRole,   // NodeType as int
        ParentKeyRole,  // key of the parent node ("" at the top)
    };
    enum class NodeType { Unit, Post, Item, Group };
    static constexpr int kPostKind = 9;
    static constexpr int kItemKind = 11;
    static constexpr int kGroupKind = 0;

    // Parent code of a unit or post code; nothing when the code is not in jc_unit.
    using UnitParentLookup = std::function<std::optional<QString>(const QString& code)>;

    explicit UnitTreeModel(QObject* parent = nullptr);

    // Rebuilds the whole tree. units come in display order; a unit whose parent is not among
    // them is a top node. Each item goes under the node whose code equals its parentCode;
    // when there is none, under the nearest ancestor unit that is in the tree (posts hidden,
    // say); an item whose unit lies wholly outside the tree is left out, and an item without
    // a known unit goes under "未分配<kind>" at the end.
    void build(const std::vector<UnitRecord>& units, const QList<host::TreeItem>& items,
               const QString& kind);
    // How to climb from a code that has no node; without it such items count as unassigned.
    void setUnitParentLookup(UnitParentLookup lookup) { lookup_ = std::move(lookup); }
    void setCheckable(bool on);

    QModelIndex findUnit(const QString& code) const;
    QModelIndex findItem(const QString& key) const;
    // An item with that key, else a unit or post with that code.
    QModelIndex findKey(const QString& key) const;
    // The next node after `from` in tree order (all nodes, expanded or not) whose caption or
    // columns contain text, ignoring case; wraps around to the top and may return `from`
    // itself. An invalid `from` starts at the first node.
    QModelIndex findText(const QString& text, const QModelIndex& from = {}) const;

    QString keyOf(const QModelIndex& index) const;
    int kindOf(const QModelIndex& index) const;
    NodeType typeOf(const QModelIndex& index) const;
    int itemCount() const { return itemCount_; }
    // Keys of the checked nodes of one type, in tree order.
    QStringList checkedKeys(NodeType type = NodeType::Item) const;

    // Changes after a person was stored or deleted, without rebuilding the tree.
    QModelIndex addItem(const host::TreeItem& item);
    // Replaces the item's texts and moves it when its parent changed; adds it when missing.
    QModelIndex updateItem(const host::TreeItem& item);
    bool removeItem(const QString& key);

    // The model of a view that BuildItemUnitTree filled, or nullptr.
    static UnitTreeModel* of(const QTreeView* view);
    // Expands the whole tree and makes the next node containing text the current one,
    // starting after the current node. False when nothing matches.
    static bool findNextInView(QTreeView* view, const QString& text);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    // KeyRole with an exact match is answered from the key index.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

private:
    struct Node {
        int parent = -1;  // -1: top level
        int row = 0;
        NodeType type = NodeType::Unit;
        int kind = 0;
        QString key;
        QString caption;
        QStringList columns;
        std::vector<int> children;
        Qt::CheckState check = Qt::Unchecked;
    };

    int nodeOf(const QModelIndex& index) const;
    QModelIndex indexOfNode(int node, int column = 0) const;
    std::vector<int>& childrenOf(int node) { return node < 0 ? roots_ : nodes_[node].children; }
    const std::vector<int>& childrenOf(int node) const {
        return node < 0 ? roots_ : nodes_[node].children;
    }
    // The node an item with this parent code goes under: a node, -1 for the unassigned node,
    // nothing when the item is left out.
    std::optional<int> placeFor(const QString& parentCode) const;
    int groupNode();  // creates the unassigned node at the end when needed
    int appendNode(int parent, Node node);
    void detach(int node);
    void setCheckRecursive(int node, Qt::CheckState state);
    void refreshAncestors(int node);
    int nextInOrder(int node) const;
    QString columnText(const Node& n, int column) const;

    std::vector<Node> nodes_;  // removed items stay as unlinked slots until the next build
    std::vector<int> roots_;
    QHash<QString, int> units_;  // code -> node
    // key -> item node, made on the first search: most trees are only looked at.
    const QHash<QString, int>& itemIndex() const;
    mutable QHash<QString, int> items_;
    mutable bool itemsIndexed_ = false;
    int group_ = -1;
    int itemCount_ = 0;
    int columns_ = 1;
    QString kind_;
    QStringList titles_;
    bool checkable_ = false;
    UnitParentLookup lookup_;
    mutable QList<QIcon> icons_;  // by NodeType, drawn on first use
};

}  // namespace vv::hostapp
