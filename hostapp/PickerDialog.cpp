/*
 * Shows a list or tree of candidates with a search box and returns the key of the one chosen.
 * PickItemModel holds the candidates in index-addressed nodes and builds the parent links once.
 * PickFilter is a proxy over the model that hides rows whose folded search text lacks the folded
 * needle, while Qt keeps the ancestors and descendants of matches. The dialog passes the search
 * text to the filter through a single-shot timer, then moves the current row to a choosable match
 * and enables OK only while a choosable row is current. Accepting stores the current key in
 * chosen_ just before the dialog closes.
 */
#include "hostapp/PickerDialog.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <vector>

namespace vv::hostapp {

// The candidates in flat vectors: parents found once through a key index, and one folded
// search text per candidate, so that filtering 100,000 rows stays a plain scan.
class PickItemModel : public QAbstractItemModel {
public:
    // Builds the model in two passes. The first folds each candidate's caption, key (branch mark
    // dropped) and columns into one search text, and records the node index of each key. The
    // second links each node to its parent and appends it to the parent's child list or to the
    // root list, which fixes its row. The column count is the largest of one, the caption plus the
    // most extra columns, and the title count; two extra columns and three titles give three.
    PickItemModel(const QList<host::PickItem>& items, bool asTree, const QStringList& titles,
                  QObject* parent)
        : QAbstractItemModel(parent), titles_(titles) {
        nodes_.reserve(std::size_t(items.size()));
        QHash<QString, int> byKey;
        byKey.reserve(items.size());
        int widest = 0;
        for (const host::PickItem& item : items) {
            Node n;
            n.item = item;
            QString key = item.key;
            if (isPickBranch(key))
                key.remove(0, 1);
            // Joined into one case-folded text, so a single contains() test covers every field.
            n.haystack = (QStringList{item.caption, key} + item.columns)
                             .join(QLatin1Char('\n'))
                             .toCaseFolded();
            widest = std::max(widest, int(item.columns.size()));
            // Only the first node with a key is indexed, so children of a duplicated key hang
            // under its first occurrence.
            if (!byKey.contains(item.key))
                byKey.insert(item.key, int(nodes_.size()));
            nodes_.push_back(std::move(n));
        }
        for (int i = 0; i < int(nodes_.size()); ++i) {
            Node& n = nodes_[std::size_t(i)];
            int parent = -1;
            // A list, an empty parent key or an unknown parent key all make the node a root.
            if (asTree && !n.item.parentKey.isEmpty())
                parent = byKey.value(n.item.parentKey, -1);
            // A parent that would make a ring (or the item itself) is ignored.
            for (int p = parent; p >= 0; p = nodes_[std::size_t(p)].parent)
                if (p == i) {
                    // Nodes after i still have parent -1, so the walk follows only links already
                    // set and always ends. A ring is cut at the node that would close it: with A
                    // (node 0) under B and B (node 1) under A, A gets parent B, then B's walk
                    // reaches itself and B becomes a root.
                    parent = -1;
                    break;
                }
            n.parent = parent;
            // children(-1) is the root list.
            std::vector<int>& siblings = children(parent);
            n.row = int(siblings.size());
            siblings.push_back(i);
        }
        columns_ = std::max({1, widest + 1, int(titles.size())});
    }

    // internalId is the node's position in nodes_, and index() and parent() set it for every
    // column, so any column of a row reads the same candidate.
    const host::PickItem& item(const QModelIndex& index) const {
        return nodes_[index.internalId()].item;
    }
    const QString& haystack(const QModelIndex& index) const {
        return nodes_[index.internalId()].haystack;
    }
    // A linear scan that returns the first node with this key in column 0, or an invalid index
    // when no node has it.
    QModelIndex indexOfKey(const QString& key) const {
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i].item.key == key)
                return createIndex(nodes_[i].row, 0, quintptr(i));
        return {};
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        // An invalid parent stands for the roots, and a row is a position in that parent's child
        // list.
        const std::vector<int>& kids = children(parent.isValid() ? int(parent.internalId()) : -1);
        if (row < 0 || row >= int(kids.size()) || column < 0 || column >= columns_)
            return {};
        return createIndex(row, column, quintptr(kids[std::size_t(row)]));
    }
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid())
            return {};
        const int p = nodes_[child.internalId()].parent;
        // The parent index carries the parent node's own row among its siblings, in column 0.
        return p < 0 ? QModelIndex() : createIndex(nodes_[std::size_t(p)].row, 0, quintptr(p));
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // Only column 0 has children.
        if (parent.column() > 0)
            return 0;
        return int(children(parent.isValid() ? int(parent.internalId()) : -1).size());
    }
    int columnCount(const QModelIndex& = {}) const override { return columns_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const host::PickItem& it = item(index);
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return index.column() == 0 ? it.caption : it.columns.value(index.column() - 1);
        // Branches are bold in column 0 and drawn in a fixed colour in every column.
        if (role == Qt::FontRole && index.column() == 0 && isPickBranch(it.key)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        if (role == Qt::ForegroundRole && isPickBranch(it.key))
            return QColor(0x80, 0x80, 0x00);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles_.value(section);
        return {};
    }

private:
    // parent is -1 for a root; row is the node's index in its parent's or the root list.
    struct Node {
        host::PickItem item;
        QString haystack;
        int parent = -1;
        int row = 0;
        std::vector<int> children;
    };
    std::vector<int>& children(int node) {
        return node < 0 ? roots_ : nodes_[std::size_t(node)].children;
    }
    const std::vector<int>& children(int node) const {
        return node < 0 ? roots_ : nodes_[std::size_t(node)].children;
    }

    std::vector<Node> nodes_;
    std::vector<int> roots_;
    QStringList titles_;
    int columns_ = 1;
};

namespace {

// Accepts a row when its own search text holds the needle; the two settings below make Qt also
// keep the ancestors and all descendants of an accepted row.
class PickFilter : public QSortFilterProxyModel {
public:
    explicit PickFilter(QObject* parent) : QSortFilterProxyModel(parent) {
        setRecursiveFilteringEnabled(true);  // ancestors of a match stay
        setAutoAcceptChildRows(true);        // a matching unit keeps its people
    }
    // False when the filter stays as it was.
    bool setNeedle(const QString& text) {
        // The needle is trimmed and case-folded like the search texts, so "  Ab " after "ab"
        // counts as unchanged and triggers no refiltering.
        const QString folded = text.trimmed().toCaseFolded();
        if (folded == needle_)
            return false;
        needle_ = folded;
        invalidateFilter();
        return true;
    }
    bool filtering() const { return !needle_.isEmpty(); }
    const QString& needle() const { return needle_; }

protected:
    // row and parent are source-model coordinates, so the source index is read directly.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (needle_.isEmpty())
            return true;
        const auto* model = static_cast<const PickItemModel*>(sourceModel());
        return model->haystack(model->index(row, 0, parent)).contains(needle_);
    }

private:
    QString needle_;
};

}  // namespace

PickerDialog::PickerDialog(QWidget* parent, const QString& title,
                           const QList<host::PickItem>& items, bool asTree,
                           const QStringList& columnTitles)
    : QDialog(parent), asTree_(asTree) {
    setWindowTitle(title);
    // The model and proxy are children of the dialog and are freed with it.
    model_ = new PickItemModel(items, asTree, columnTitles, this);
    proxy_ = new PickFilter(this);
    proxy_->setSourceModel(model_);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("输入名称或编码查找"));
    search_->setClearButtonEnabled(true);
    // The search box and the view both route their key presses through eventFilter.
    search_->installEventFilter(this);

    view_ = new QTreeView(this);
    view_->setModel(proxy_);
    view_->setUniformRowHeights(true);
    view_->setRootIsDecorated(asTree);
    view_->setAlternatingRowColors(true);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setHeaderHidden(columnTitles.isEmpty());
    view_->header()->setStretchLastSection(true);
    view_->header()->resizeSection(0, asTree ? 260 : 140);
    view_->installEventFilter(this);
    if (!asTree) {
        // Sortable by any column; no indicator at first keeps the caller's order.
        view_->header()->setSortIndicator(-1, Qt::AscendingOrder);
        view_->setSortingEnabled(true);
    }

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // OK as the default button answers Enter elsewhere in the dialog; Enter in the search box or
    // the view is handled in eventFilter first.
    buttons_->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("查找(&F)："), this);
    label->setBuddy(search_);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(label);
    searchRow->addWidget(search_, 1);
    layout->addLayout(searchRow);
    layout->addWidget(view_, 1);
    layout->addWidget(buttons_);
    resize(asTree ? 420 : 560, 480);

    // Large lists filter after a short pause in typing, so that keys are never held up.
    typingPause_ = new QTimer(this);
    typingPause_->setSingleShot(true);
    // Each text change restarts the single-shot timer, so a burst of keys gives one filter pass.
    // With interval 0 (5000 items or fewer) the pass still runs from the event loop, not inside
    // the key press.
    typingPause_->setInterval(items.size() > 5000 ? 250 : 0);
    connect(typingPause_, &QTimer::timeout, this, &PickerDialog::applyFilter);
    connect(search_, &QLineEdit::textChanged, typingPause_, qOverload<>(&QTimer::start));
    connect(buttons_, &QDialogButtonBox::accepted, this, &PickerDialog::chooseCurrent);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Double-clicking a branch chooses nothing; expanding it is left to the view.
    connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (choosable(index))
            chooseCurrent();
    });
    // selectionModel() exists only after setModel, so this connection has to follow it.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &PickerDialog::updateButtons);

    // Only the top level starts expanded.
    if (asTree)
        view_->expandToDepth(0);
    if (proxy_->rowCount() > 0)
        view_->setCurrentIndex(proxy_->index(0, 0));
    updateButtons();
    search_->setFocus();
}

PickerDialog::~PickerDialog() = default;

void PickerDialog::setFilterText(const QString& text) {
    // The blocker keeps setText from starting the timer; the filter is applied at once instead.
    const QSignalBlocker block(search_);
    search_->setText(text);
    applyFilter();
}

void PickerDialog::applyFilter() {
    // Stopping the timer drops a pass still pending for the same text.
    typingPause_->stop();
    auto* filter = static_cast<PickFilter*>(proxy_);
    if (!filter->setNeedle(search_->text()))
        return;  // the current row the user moved to stays
    if (asTree_) {
        // While filtering, everything kept is expanded so that deep matches are visible; clearing
        // the filter goes back to the top level only.
        if (filter->filtering())
            view_->expandAll();
        else
            view_->expandToDepth(0);
    }
    // Typing moves to the first candidate that matches itself (not one kept for a match
    // below it), so that Enter takes what was typed.
    if (filter->filtering())
        selectFirstChoosable(filter->needle());
    else if (!choosable(view_->currentIndex()))
        selectFirstChoosable({});
    // After a clear, the current row is kept when it can be chosen, else the first choosable row
    // is taken; OK is then enabled or disabled to match.
    updateButtons();
}

void PickerDialog::selectFirstChoosable(const QString& needle) {
    // Depth first through what the filter left, expanded or not.
    QModelIndex fallback;
    // Rows are pushed in reverse so that popping visits them in pre-order. Proxy rowCount ignores
    // expansion, so rows under collapsed nodes are searched too.
    std::vector<QModelIndex> stack;
    for (int r = proxy_->rowCount() - 1; r >= 0; --r)
        stack.push_back(proxy_->index(r, 0));
    QModelIndex found;
    while (!stack.empty() && !found.isValid()) {
        const QModelIndex idx = stack.back();
        stack.pop_back();
        // A choosable row whose own text lacks the needle is present only for a relative's match;
        // the first such row is kept as the fallback.
        if (choosable(idx)) {
            if (needle.isEmpty() || model_->haystack(proxy_->mapToSource(idx)).contains(needle))
                found = idx;
            else if (!fallback.isValid())
                fallback = idx;
        }
        for (int r = proxy_->rowCount(idx) - 1; r >= 0; --r)
            stack.push_back(proxy_->index(r, 0, idx));
    }
    if (!found.isValid())
        found = fallback;
    // With no choosable row at all, the current row stays as it was.
    if (!found.isValid())
        return;
    // The ancestors are expanded so that the row can be shown and scrolled to.
    for (QModelIndex p = found.parent(); p.isValid(); p = p.parent())
        view_->expand(p);
    view_->setCurrentIndex(found);
    view_->scrollTo(found);
}

// Uses the same reverse-push walk as selectFirstChoosable, so keys come in pre-order, branches and
// rows under collapsed nodes included.
QStringList PickerDialog::visibleKeys() const {
    QStringList keys;
    std::vector<QModelIndex> stack;
    for (int r = proxy_->rowCount() - 1; r >= 0; --r)
        stack.push_back(proxy_->index(r, 0));
    while (!stack.empty()) {
        const QModelIndex idx = stack.back();
        stack.pop_back();
        keys << model_->item(proxy_->mapToSource(idx)).key;
        for (int r = proxy_->rowCount(idx) - 1; r >= 0; --r)
            stack.push_back(proxy_->index(r, 0, idx));
    }
    return keys;
}

bool PickerDialog::selectKey(const QString& key) {
    // A key missing from the model, or hidden by the filter, maps to an invalid index and gives
    // false.
    const QModelIndex idx = proxy_->mapFromSource(model_->indexOfKey(key));
    if (!idx.isValid())
        return false;
    for (QModelIndex p = idx.parent(); p.isValid(); p = p.parent())
        view_->expand(p);
    view_->setCurrentIndex(idx);
    view_->scrollTo(idx);
    return true;
}

QString PickerDialog::currentKey() const {
    const QModelIndex idx = view_->currentIndex();
    // The current index may be in any column, so column 0 is taken before mapping; with no current
    // row the key is empty.
    return idx.isValid() ? model_->item(proxy_->mapToSource(idx.siblingAtColumn(0))).key
                         : QString();
}

bool PickerDialog::choosable(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid())
        return false;
    // No current row, or a branch key, is never choosable.
    return !isPickBranch(model_->item(proxy_->mapToSource(proxyIndex.siblingAtColumn(0))).key);
}

void PickerDialog::updateButtons() {
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(choosable(view_->currentIndex()));
}

void PickerDialog::chooseCurrent() {
    // Guards OK, Enter and double-click alike: chosen_ is set only for a choosable row, right
    // before accept.
    if (!choosable(view_->currentIndex()))
        return;
    chosen_ = currentKey();
    accept();
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Both the main Return key and the keypad Enter count.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == search_) {
        if (enter) {
            applyFilter();  // do not wait for the typing pause
            // When no choosable row is current, Enter does nothing but is still consumed.
            chooseCurrent();
            return true;
        }
        // Arrows move through the candidates while the caret stays in the search box.
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                // A fresh event is sent because the original is on its way to the search box. The
                // view handles it synchronously, and returning true keeps it from the box, so the
                // caret stays.
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
                QCoreApplication::sendEvent(view_, &copy);
                return true;
            }
            default:
                break;
        }
    } else if (watched == view_ && enter) {
        // Enter on a branch toggles its expansion instead of choosing it. The key is consumed
        // either way, so it goes no further.
        const QModelIndex idx = view_->currentIndex();
        if (choosable(idx))
            chooseCurrent();
        else if (idx.isValid())
            view_->setExpanded(idx.siblingAtColumn(0), !view_->isExpanded(idx.siblingAtColumn(0)));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> runPickerDialog(QWidget* parent, const QString& title,
                                       const QList<host::PickItem>& items, bool asTree,
                                       const QStringList& columnTitles) {
    // The dialog lives on the stack for exec(); a key comes back only after OK, Enter or a
    // double-click accepted it.
    PickerDialog dialog(parent, title, items, asTree, columnTitles);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenKey();
}

}  // namespace vv::hostapp
