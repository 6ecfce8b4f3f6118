/*
 * Shows an organisation's tree of units, posts and persons, with a find row and expand and
 * collapse buttons, and holds back person additions, changes and deletions until they may be
 * shown. build fills the tree through the organisation object and drops any held work.
 * personAdded, personChanged and personDeleted record work in added_ (keyed by parent code),
 * changed_ and deleted_, then emit pendingChanged. In the OnPaint mode the delegate reports each
 * painted first-column node to nodePainted, which marks nodes with waiting work and queues one
 * applyPainted call to put that work into the model. In the OnRefresh mode deletions leave the
 * tree at once, and the rest is exposed through addedParents and changedPersons until clearPending
 * or build drops it.
 */
#include "employee/PersonTreePane.h"

#include "host/UnitInstitution.h"
#include "hub/Personmdichildtempl.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vv::employee {

namespace {

using Org = host::TUnitInstitution;

// Colour values below go through the template's conversion, so they read in the order colorFromBgr
// takes, not as plain RGB.
QColor bgr(int value) {
    return hub::TPersonMDIChildTemplate::colorFromBgr(value);
}

// Only nodes whose KindRole equals kPersonKind count as persons, so units and posts fail every
// person-only branch below.
bool isPerson(const QModelIndex& index) {
    return index.data(Org::KindRole).toInt() == PersonTreePane::kPersonKind;
}

// Persons apart from units and posts, the current person apart from the others; every node
// painted is reported to the pane.
class PersonTreeDelegate : public QStyledItemDelegate {
public:
    PersonTreeDelegate(PersonTreePane& pane, PersonTreePane::Look look, QTreeView* view)
        : QStyledItemDelegate(view), pane_(pane), look_(look), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // Only the first column reports, so each row reaches nodePainted once however many columns
        // are visible.
        if (index.column() == 0)
            pane_.nodePainted(index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool person = isPerson(index);
        // In MultiSelection the current person is not marked, so only the selected rows show a
        // choice; the key is compared as text against currentPerson().
        const bool current =
            person && view_->selectionMode() != QAbstractItemView::MultiSelection &&
            index.data(Org::KeyRole).toString() == QString::number(pane_.currentPerson());
        // The Input look only recolours the text of units and posts and the background of the
        // current person; everything else keeps the default style.
        if (look_ == PersonTreePane::Look::Input) {
            if (!person)
                option->palette.setColor(QPalette::Text, bgr(0x808000));
            else if (current)
                option->backgroundBrush = bgr(0xC0DCC0);
            return;
        }
        // Even rows blue on the tooltip colour, odd rows black on the window colour.
        const bool odd = option->features & QStyleOptionViewItem::Alternate;
        option->backgroundBrush =
            view_->palette().brush(odd ? QPalette::Base : QPalette::ToolTipBase);
        option->palette.setColor(QPalette::Text, odd ? QColor(Qt::black) : QColor(Qt::blue));
        option->font.setBold(false);
        // The current person overrides the alternating background and turns bold; hovering below
        // may override the background again.
        if (current) {
            option->backgroundBrush = bgr(0xC0DCC0);
            option->font.setBold(true);
        }
        // State_MouseOver only arrives because the constructor turns on mouse tracking.
        if (person && (option->state & QStyle::State_MouseOver)) {
            option->backgroundBrush = QColor(100, 200, 255);
            option->font.setUnderline(true);
            if (!(option->state & QStyle::State_Selected))
                option->palette.setColor(QPalette::Text, bgr(0x800000));
        }
    }

private:
    PersonTreePane& pane_;
    PersonTreePane::Look look_;
    QTreeView* view_;
};

// Enter finds the next match, Ctrl+Enter opens the person under the cursor.
class TreeKeys : public QObject {
public:
    TreeKeys(QTreeView* tree, std::function<void()> find, std::function<void()> open)
        : QObject(tree), find_(std::move(find)), open_(std::move(open)) {
        // The tree is the parent, so the filter lives and dies with it.
        tree->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (key->modifiers() & Qt::ControlModifier)
                    open_();
                else
                    find_();
                // The key is consumed so the view does not also handle Enter itself.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> find_;
    std::function<void()> open_;
};

// The node after `index` in tree order, collapsed branches included; wraps to the top.
QModelIndex nextInOrder(const QAbstractItemModel& model, const QModelIndex& index) {
    // An invalid start makes the walk begin at the first top-level row.
    if (!index.isValid())
        return model.index(0, 0);
    // Children come first (pre-order) whether expanded or not, because the model is asked, not the
    // view.
    if (model.rowCount(index) > 0)
        return model.index(0, 0, index);
    QModelIndex at = index;
    // Climbs until an ancestor has a next sibling. Example: the last child of the last unit climbs
    // past the root, finds none and wraps to row 0.
    while (at.isValid()) {
        const QModelIndex sibling = at.sibling(at.row() + 1, 0);
        if (sibling.isValid())
            return sibling;
        at = at.parent();
    }
    return model.index(0, 0);
}

void expandTo(QTreeView* tree, const QModelIndex& index) {
    // Only ancestors are expanded; the node's own children stay as they were.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        tree->expand(p);
}

}  // namespace

PersonTreePane::PersonTreePane(host::TUnitInstitution& org, Updates updates, Look look,
                               QWidget* parent)
    : QWidget(parent), org_(org), updates_(updates) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    top_ = new QVBoxLayout;
    top_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top_);

    tree_ = new QTreeView;
    tree_->setObjectName(QStringLiteral("PersonTree"));
    // Uniform heights let the view lay out a large tree without measuring every row.
    tree_->setUniformRowHeights(true);
    tree_->setAlternatingRowColors(true);
    // With no editing, a double click reaches activate instead of opening an editor.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setMouseTracking(true);
    QPalette pal = tree_->palette();
    // Alternate rows use the tooltip base colour. The Input look keeps this background, while the
    // other look sets its own brush on every row.
    pal.setColor(QPalette::AlternateBase, pal.color(QPalette::ToolTipBase));
    tree_->setPalette(pal);
    tree_->setItemDelegate(new PersonTreeDelegate(*this, look, tree_));
    connect(tree_, &QTreeView::doubleClicked, this, &PersonTreePane::activate);
    connect(tree_, &QTreeView::entered, this, [this](const QModelIndex& index) {
        // Only person nodes show a hand, which hints that they can be opened.
        tree_->viewport()->setCursor(isPerson(index) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    // Enter searches with the find box's text; Ctrl+Enter opens the current node.
    new TreeKeys(
        tree_, [this] { FindInTree(search_->text()); },
        [this] { activate(tree_->currentIndex()); });
    layout->addWidget(tree_, 1);

    auto* findRow = new QHBoxLayout;
    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("姓名或工作证号码"));
    auto* find = new QPushButton(QStringLiteral(" 查找(&F)"));
    // Auto-default is off so that, inside a dialog, Enter in the search box does not press this
    // button too and search twice.
    find->setAutoDefault(false);
    connect(search_, &QLineEdit::returnPressed, this, [this] { FindInTree(search_->text()); });
    connect(find, &QPushButton::clicked, this, [this] { FindInTree(search_->text()); });
    findRow->addWidget(search_, 1);
    findRow->addWidget(find);
    layout->addLayout(findRow);

    buttons_ = new QHBoxLayout;
    auto* expand = new QToolButton;
    expand->setObjectName(QStringLiteral("sbExpend"));
    expand->setText(QStringLiteral("展开"));
    expand->setToolTip(QStringLiteral("展开当前节点"));
    connect(expand, &QToolButton::clicked, this, [this] {
        const QModelIndex at = tree_->currentIndex();
        // With expandsAll_ set or no current node the whole tree opens; otherwise only the current
        // node's subtree does.
        if (at.isValid() && !expandsAll_)
            tree_->expandRecursively(at);
        else
            tree_->expandAll();
    });
    auto* collapse = new QToolButton;
    collapse->setObjectName(QStringLiteral("sbCollapse"));
    collapse->setText(QStringLiteral("收起"));
    collapse->setToolTip(QStringLiteral("收起全部节点"));
    connect(collapse, &QToolButton::clicked, tree_, &QTreeView::collapseAll);
    buttons_->addWidget(expand);
    buttons_->addWidget(collapse);
    buttons_->addStretch(1);
    layout->addLayout(buttons_);
}

void PersonTreePane::build(const QStringList& units, const QList<host::TreeItem>& persons,
                           const QStringList& columns) {
    // Held work belongs to the old model, and the tree is rebuilt from scratch, so all of it is
    // dropped.
    added_.clear();
    changed_.clear();
    deleted_.clear();
    painted_.clear();
    org_.BuildItemUnitTree(tree_, units, true, persons, QStringLiteral("人员"), true, false);
    if (QAbstractItemModel* model = tree_->model()) {
        model->setHeaderData(0, Qt::Horizontal, QStringLiteral("名称"));
        for (int c = 0; c < columns.size(); ++c)
            model->setHeaderData(c + 1, Qt::Horizontal, columns.at(c));
        tree_->setHeaderHidden(false);
        // The card number shows; further columns (the state) are for the window only.
        for (int c = 2; c < model->columnCount(); ++c)
            tree_->setColumnHidden(c, true);
        tree_->header()->setStretchLastSection(false);
        tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        // Column 1 exists only when at least one caption was given.
        if (model->columnCount() > 1) {
            tree_->header()->setSectionResizeMode(1, QHeaderView::Interactive);
            tree_->header()->resizeSection(1, 80);
        }
    }
    // The tree starts collapsed apart from the focused node; setCurrentPerson then opens the way
    // to the kept current person again.
    tree_->collapseAll();
    const QModelIndex focused = tree_->currentIndex();
    if (focused.isValid())
        tree_->expand(focused);
    setCurrentPerson(current_);
    // The lists were cleared above, so listeners now see hasPending() false.
    emit pendingChanged();
}

void PersonTreePane::setCurrentPerson(int empId) {
    current_ = empId;
    // -1 means no current person: nothing is looked up, but the repaint below still clears the old
    // highlight.
    if (empId != -1) {
        const QModelIndex node = org_.FindNodeInTree(tree_, QString::number(empId));
        // A key that belongs to a unit or post node is not selected.
        if (node.isValid() && isPerson(node)) {
            expandTo(tree_, node);
            tree_->setCurrentIndex(node);
            tree_->scrollTo(node);
        }
    }
    // Repainted in every case, because the delegate reads currentPerson() while painting.
    tree_->viewport()->update();
}

void PersonTreePane::activate(const QModelIndex& index) {
    if (!index.isValid() || !isPerson(index))
        return;
    bool ok = false;
    // A key that is not a number emits nothing.
    const int empId = index.data(Org::KeyRole).toString().toInt(&ok);
    if (ok)
        emit personActivated(empId);
}

bool PersonTreePane::FindInTree(const QString& text) {
    const QString wanted = text.trimmed();
    QAbstractItemModel* model = tree_->model();
    if (wanted.isEmpty() || !model || model->rowCount() == 0)
        return false;
    // The search runs by rows, so the start is taken in column 0 even when a cell in column 1 is
    // current.
    const QModelIndex start = tree_->currentIndex().sibling(tree_->currentIndex().row(), 0);
    QModelIndex at = nextInOrder(*model, start);
    // Without a current node the walk starts and stops at the first row, so each node is visited
    // once. With one, the walk ends on coming back to the start.
    const QModelIndex stop = start.isValid() ? start : at;
    bool first = true;
    while (first || at != stop) {
        first = false;
        const int columns = model->columnCount(at.parent());
        // Only the name and card number columns are searched; the hidden columns never are.
        for (int c = 0; c < std::min(columns, 2); ++c) {
            if (at.sibling(at.row(), c).data().toString().contains(wanted, Qt::CaseInsensitive)) {
                // Only the way to the match is opened: the whole tree of a large
                // organisation would take long to lay out.
                expandTo(tree_, at);
                tree_->setCurrentIndex(at);
                tree_->scrollTo(at);
                return true;
            }
        }
        at = nextInOrder(*model, at);
    }
    // The start node itself is the only match.
    return start.isValid() && start.data().toString().contains(wanted, Qt::CaseInsensitive);
}

QSet<QString> PersonTreePane::personsInTree() const {
    QSet<QString> keys;
    const QAbstractItemModel* model = tree_->model();
    if (!model)
        return keys;
    // An explicit stack walks the whole model, so persons inside collapsed branches are counted
    // too.
    QList<QModelIndex> todo{QModelIndex()};
    while (!todo.isEmpty()) {
        const QModelIndex parent = todo.takeLast();
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex at = model->index(r, 0, parent);
            if (isPerson(at))
                keys << at.data(Org::KeyRole).toString();
            todo << at;
        }
    }
    return keys;
}

bool PersonTreePane::parentHasNode(const QString& code) const {
    const QModelIndex node = org_.FindNodeInTree(tree_, code);
    // True only when the code belongs to a unit or post node; a person node with that key does not
    // count.
    return node.isValid() && !isPerson(node);
}

void PersonTreePane::personAdded(const host::TreeItem& person) {
    // Nowhere to wait: a person without post and unit, or whose post and unit have no node.
    if (person.parentCode.isEmpty() ||
        (updates_ == Updates::OnPaint && !parentHasNode(person.parentCode))) {
        org_.AddItemToTree(tree_, person);
        setCurrentPerson(current_);
        return;
    }
    // Queued under its parent code. In OnPaint it goes in when that parent's node is painted; in
    // OnRefresh it waits here whether or not the parent has a node.
    added_ << qMakePair(person.parentCode, person);
    tree_->viewport()->update();
    emit pendingChanged();
}

void PersonTreePane::personChanged(const host::TreeItem& person) {
    // Any earlier change for the same person is dropped, so only the newest stays, at the end of
    // the list.
    for (int i = 0; i < changed_.size(); ++i)
        if (changed_.at(i).key == person.key)
            changed_.removeAt(i--);
    changed_ << person;
    tree_->viewport()->update();
    emit pendingChanged();
}

void PersonTreePane::personDeleted(const QString& empId) {
    if (updates_ == Updates::OnRefresh) {
        deleted_ << empId;
        // Gone at once: a node left behind would open an empty person under the old number.
        if (org_.RemoveItemFromTree(tree_, empId) && tree_->selectionModel())
            tree_->selectionModel()->clear();  // no neighbour looks chosen in its place
    } else {
        // In OnPaint the deletion waits until the person's node is painted; a repeated deletion is
        // recorded once.
        if (!deleted_.contains(empId))
            deleted_ << empId;
        tree_->viewport()->update();
    }
    emit pendingChanged();
}

bool PersonTreePane::hasPending() const {
    return !added_.isEmpty() || !changed_.isEmpty() || !deleted_.isEmpty();
}

QStringList PersonTreePane::addedParents() const {
    QStringList out;
    for (const auto& a : added_)
        out << a.first;
    return out;
}

QStringList PersonTreePane::changedPersons() const {
    QStringList out;
    for (const host::TreeItem& c : changed_)
        out << c.key;
    return out;
}

void PersonTreePane::clearPending() {
    added_.clear();
    changed_.clear();
    deleted_.clear();
    painted_.clear();
    emit pendingChanged();
}

void PersonTreePane::nodePainted(const QModelIndex& index) {
    // Nothing happens in OnRefresh or when no work waits, which keeps ordinary painting cheap.
    if (updates_ != Updates::OnPaint || !hasPending())
        return;
    const QString key = index.data(Org::KeyRole).toString();
    bool waits = false;
    // A person node waits for its deletion or change; a unit or post node waits when some added
    // person names it as parent.
    if (isPerson(index)) {
        waits = deleted_.contains(key);
        for (const host::TreeItem& c : changed_)
            waits = waits || c.key == key;
    } else {
        for (const auto& a : added_)
            waits = waits || a.first == key;
    }
    if (!waits)
        return;
    // painted_ is a set, so a node painted many times before applyPainted runs is handled once.
    painted_.insert(key);
    // Not while the view paints: the change alters the rows being painted.
    if (!applyQueued_) {
        // The flag makes one queued call cover every node painted in between.
        applyQueued_ = true;
        QMetaObject::invokeMethod(this, &PersonTreePane::applyPainted, Qt::QueuedConnection);
    }
}

void PersonTreePane::applyPainted() {
    // Both the flag and the set are reset first, so paints caused by this pass queue a fresh call
    // for the next one.
    applyQueued_ = false;
    const QSet<QString> painted = std::exchange(painted_, {});
    for (const QString& key : painted) {
        // A deletion wins: any change still held for that person is dropped along with the node.
        if (deleted_.removeAll(key) > 0) {
            for (int i = 0; i < changed_.size(); ++i)
                if (changed_.at(i).key == key)
                    changed_.removeAt(i--);
            org_.RemoveItemFromTree(tree_, key);
            continue;
        }
        // personChanged keeps at most one change per key, so the loop stops at the first match.
        for (int i = 0; i < changed_.size(); ++i) {
            if (changed_.at(i).key != key)
                continue;
            const host::TreeItem person = changed_.takeAt(i);
            const QModelIndex node = org_.FindNodeInTree(tree_, key);
            const QString parent =
                node.isValid() ? node.data(Org::ParentKeyRole).toString() : QString();
            // Example: the node sits under "P1" and the change names "P2", which has a node. The
            // node is removed and the person is queued under "P2", to reappear when "P2" is
            // painted.
            if (node.isValid() && parent != person.parentCode && !person.parentCode.isEmpty() &&
                parentHasNode(person.parentCode)) {
                // Moved: it waits for the new parent's node.
                org_.RemoveItemFromTree(tree_, key);
                added_ << qMakePair(person.parentCode, person);
            } else {
                // The same parent, no node, or a new parent without a node all end in an update in
                // place.
                org_.UpdateItemInTree(tree_, person);
            }
            break;
        }
        // A unit or post key releases every person queued under it; the i-- keeps the index right
        // after takeAt.
        for (int i = 0; i < added_.size(); ++i) {
            if (added_.at(i).first != key)
                continue;
            org_.AddItemToTree(tree_, added_.takeAt(i--).second);
        }
    }
    tree_->viewport()->update();
    // Listeners see the lists as this pass left them, which may include moved persons queued
    // again.
    emit pendingChanged();
}

}  // namespace vv::employee
