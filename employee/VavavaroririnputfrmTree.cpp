// The person tree of the person window: building it for the operator's units and the state
// filter, finding persons in it, and the changes after a store or delete that wait for
// "刷新树(&R)".

#include "employee/Vavavaroririnputfrm.h"

#include "employee/ProbationDaysPanel.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/FormatGridEdit.h"
#include "host/UnitInstitution.h"
#include "hub/Persondatamodule.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vv::employee {

namespace {

using Org = host::TUnitInstitution;

// This caption is both the filter button's text and the "all" box's label; when it is the filter
// text, RefreshPersonTree passes no state values, so the tree gets no state condition.
const QString kAllPersons = QStringLiteral("所有人员");
const QString kPersonKindText = QStringLiteral("人员");

// Person nodes: the current one on its own colour; unit and post nodes in their colour.
class PersonTreeDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps a reference to the window's current EMPID and reads it on every paint, so
    // a change of person needs only a viewport update, which selectCurrentInTree does.
    PersonTreeDelegate(const int& current, QTreeView* view)
        : QStyledItemDelegate(view), current_(current), view_(view) {}

protected:
    // Only the style changes; the base class still supplies text and icon. Non-person nodes get
    // the fixed text colour and return early. A person node gets the background only when its key
    // matches the current EMPID.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int kind = index.data(Org::KindRole).toInt();
        const bool person = kind == TVavavaRorirInput::kPersonKind;
        if (!person) {
            option->palette.setColor(QPalette::Text, host::ColorFromBGR(0x808000));
            return;
        }
        // Skipped in multi-selection mode, where the selection alone marks rows. The key is
        // compared as text, so key "12" matches current EMPID 12.
        if (view_->selectionMode() != QAbstractItemView::MultiSelection &&
            index.data(Org::KeyRole).toString() == QString::number(current_))
            option->backgroundBrush = host::ColorFromBGR(0xC0DCC0);
    }

private:
    const int& current_;
    QTreeView* view_;
};

// Enter finds the next match, Ctrl+Enter opens the person under the cursor.
class TreeKeys : public QObject {
public:
    // Parented to the tree, so it goes with it and needs no owner. The filter sits on the tree
    // itself, which receives key presses when focused.
    TreeKeys(QTreeView* tree, std::function<void()> find, std::function<void()> open)
        : QObject(tree), find_(std::move(find)), open_(std::move(open)) {
        tree->installEventFilter(this);
    }

protected:
    // Return and keypad Enter are both consumed, with or without Ctrl, so the view never handles
    // Enter itself; every other event goes on to the base filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (key->modifiers() & Qt::ControlModifier)
                    open_();
                else
                    find_();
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
    // An invalid start begins the walk at the first root row.
    if (!index.isValid())
        return model.index(0, 0);
    // Children are asked of the model, so collapsed branches are walked too.
    if (model.rowCount(index) > 0)
        return model.index(0, 0, index);
    // Climbs until some ancestor has a next sibling. After the last child of the last root the
    // parent becomes invalid, the loop ends and the walk wraps to the first root.
    QModelIndex at = index;
    while (at.isValid()) {
        const QModelIndex sibling = at.sibling(at.row() + 1, 0);
        if (sibling.isValid())
            return sibling;
        at = at.parent();
    }
    return model.index(0, 0);
}

// Only the ancestors are expanded; the node's own children stay as they were.
void expandTo(QTreeView* tree, const QModelIndex& index) {
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        tree->expand(p);
}

}  // namespace

// Lays out the pane top to bottom: filter button, tree, search row, button row. buildStateFilter
// and CreatePersonTree use stateFilter_ and tree_, which are created here, so this must run first.
// actRefreshTree must already exist, because its text and state are read below.
QWidget* TVavavaRorirInput::buildTreePane() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    stateFilter_ = new QToolButton;
    stateFilter_->setText(kAllPersons);
    stateFilter_->setToolTip(QStringLiteral("按人员状态过滤"));
    stateFilter_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    stateFilter_->setArrowType(Qt::NoArrow);
    stateFilter_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stateFilter_->setPopupMode(QToolButton::InstantPopup);
    layout->addWidget(stateFilter_);

    tree_ = new QTreeView;
    tree_->setObjectName(QStringLiteral("PersonTree"));
    tree_->setUniformRowHeights(true);
    tree_->setAlternatingRowColors(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without mouse tracking, QTreeView emits no entered signal, and the cursor switch below would
    // never run.
    tree_->setMouseTracking(true);
    QPalette pal = tree_->palette();
    pal.setColor(QPalette::AlternateBase, pal.color(QPalette::ToolTipBase));
    tree_->setPalette(pal);
    // The delegate is parented to the tree and reads currentEmpId_ by reference.
    tree_->setItemDelegate(new PersonTreeDelegate(currentEmpId_, tree_));
    connect(tree_, &QTreeView::doubleClicked, this, &TVavavaRorirInput::treeActivated);
    connect(tree_, &QTreeView::entered, this, [this](const QModelIndex& index) {
        tree_->viewport()->setCursor(index.data(Org::KindRole).toInt() == kPersonKind
                                         ? Qt::PointingHandCursor
                                         : Qt::ArrowCursor);
    });
    new TreeKeys(
        tree_, [this] { FindInTree(search_->text()); },
        [this] { treeActivated(tree_->currentIndex()); });
    layout->addWidget(tree_, 1);

    auto* findRow = new QHBoxLayout;
    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("姓名或工作证号码"));
    auto* find = new QPushButton(QStringLiteral(" 查找(&F)"));
    // Not auto-default, so Enter in the search line is handled only by returnPressed.
    find->setAutoDefault(false);
    connect(search_, &QLineEdit::returnPressed, this, [this] { FindInTree(search_->text()); });
    connect(find, &QPushButton::clicked, this, [this] { FindInTree(search_->text()); });
    findRow->addWidget(search_, 1);
    findRow->addWidget(find);
    layout->addLayout(findRow);

    auto* buttons = new QHBoxLayout;
    auto* expand = new QToolButton;
    expand->setText(QStringLiteral("展开"));
    expand->setToolTip(QStringLiteral("展开当前节点"));
    connect(expand, &QToolButton::clicked, this, [this] {
        const QModelIndex at = tree_->currentIndex();
        if (at.isValid())
            tree_->expandRecursively(at);
    });
    auto* collapse = new QToolButton;
    collapse->setText(QStringLiteral("收起"));
    collapse->setToolTip(QStringLiteral("收起全部节点"));
    connect(collapse, &QToolButton::clicked, tree_, &QTreeView::collapseAll);
    // This button mirrors actRefreshTree: same text and tooltip, a click triggers the action, and
    // the changed connection below keeps it enabled exactly when updateRefreshTree enables the
    // action.
    auto* refresh = new QPushButton(actRefreshTree->text());
    refresh->setToolTip(actRefreshTree->toolTip());
    refresh->setAutoDefault(false);
    refresh->setEnabled(actRefreshTree->isEnabled());
    connect(refresh, &QPushButton::clicked, actRefreshTree, &QAction::trigger);
    connect(actRefreshTree, &QAction::changed, refresh,
            [this, refresh] { refresh->setEnabled(actRefreshTree->isEnabled()); });
    buttons->addWidget(expand);
    buttons->addWidget(collapse);
    buttons->addStretch(1);
    buttons->addWidget(refresh);
    layout->addLayout(buttons);
    return pane;
}

void TVavavaRorirInput::CreatePersonTree(const QString& states) {
    // The operator's units as they are now: a grant changed since the window opened counts.
    units_ = hub_.OperatorUnitList(kRightsKey);
    // Column order matters for the reads below: 0 EmpID, 1 Name, 2 ORGANIZATION, 3 JobID, 4
    // EMPLOYEECARD, 5 state.
    QString sql = QStringLiteral(
        "Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD,state from jc_employee  ");
    // Operator 0 has no unit restriction. Any other operator sees his units' persons plus those he
    // created. states goes into IN unchanged; for example "2,5" with operator 7 yields "where (…
    // or createuser=7) and state in (2,5)".
    if (operatorId_ != 0) {
        sql += QStringLiteral(" where (") + hub_.GetUnitListByRight(units_) +
               QStringLiteral(" or createuser=") + QString::number(operatorId_) +
               QStringLiteral(") ");
        if (!states.isEmpty())
            sql += QStringLiteral(" and state in (%1) ").arg(states);
    } else if (!states.isEmpty()) {
        sql += QStringLiteral(" where state in (%1) ").arg(states);
    }
    lastTreeSql_ = sql;

    QList<host::TreeItem> items;
    QSqlQuery q = hub_.ADOConn().select(sql);
    while (q.next()) {
        host::TreeItem item;
        item.key = q.value(0).toString();
        item.caption = q.value(1).toString();
        // A person hangs under his post when JobID is set, otherwise under his unit; with neither,
        // parentCode stays empty.
        item.parentCode = !q.value(3).isNull()   ? q.value(3).toString()
                          : !q.value(2).isNull() ? q.value(2).toString()
                                                 : QString();
        // Card and state become model columns 1 and 2, which is what the headers below name.
        item.columns = {q.value(4).toString(), q.value(5).toString()};
        items << item;
    }
    hub_.Units().BuildItemUnitTree(tree_, units_, true, items, kPersonKindText, true, false);
    QAbstractItemModel* model = tree_->model();
    if (model) {
        model->setHeaderData(0, Qt::Horizontal, QStringLiteral("名称"));
        model->setHeaderData(1, Qt::Horizontal, QStringLiteral("工作证号码"));
        model->setHeaderData(2, Qt::Horizontal, QStringLiteral("状态"));
        tree_->setHeaderHidden(false);
        // The state column stays in the model but is not shown.
        tree_->setColumnHidden(2, true);
        tree_->header()->setStretchLastSection(false);
        tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        tree_->header()->setSectionResizeMode(1, QHeaderView::Interactive);
        tree_->header()->resizeSection(1, 80);
    }
    // Everything is collapsed first. Then only the current node is opened, and selectCurrentInTree
    // opens the way to the current person.
    tree_->collapseAll();
    const QModelIndex focused = tree_->currentIndex();
    if (focused.isValid())
        tree_->expand(focused);
    selectCurrentInTree();
}

void TVavavaRorirInput::buildStateFilter() {
    // A Qt::Popup frame hides when the user clicks outside it. That hide is what eventFilter turns
    // into a tree refresh.
    statePopup_ = new QFrame(this, Qt::Popup);
    statePopup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(statePopup_);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* boxes = new QWidget;
    auto* boxLayout = new QVBoxLayout(boxes);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    QSqlQuery q = hub_.ADOConn().select(
        QStringLiteral("Select StateValue,Personstate from jc_personstate order by StateValue"));
    while (q.next()) {
        auto* box = new QCheckBox(q.value(1).toString());
        // The numeric state is kept on the box itself, and RefreshPersonTree reads it back from
        // there.
        box->setProperty("stateValue", q.value(0).toInt());
        boxLayout->addWidget(box);
        stateBoxes_ << box;
        // Checking any state clears "all", since a checked "all" would make RefreshPersonTree
        // ignore the boxes. allPersons_ is created below, before any toggle can occur.
        connect(box, &QCheckBox::toggled, this, [this](bool on) {
            if (on)
                allPersons_->setChecked(false);
        });
    }
    auto* area = new QScrollArea;
    area->setWidget(boxes);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    layout->addWidget(area, 1);
    allPersons_ = new QCheckBox(kAllPersons);
    allPersons_->setChecked(true);
    layout->addWidget(allPersons_);
    auto* none = new QPushButton(QStringLiteral("全不选"));
    // Clears only the state boxes and leaves "all" as it is.
    connect(none, &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : std::as_const(stateBoxes_))
            box->setChecked(false);
    });
    layout->addWidget(none);
    // The popup is never taller than 250 px; longer state lists scroll inside the area.
    statePopup_->setFixedHeight(std::min(250, statePopup_->sizeHint().height()));
    statePopup_->installEventFilter(this);
    connect(stateFilter_, &QToolButton::clicked, this, [this] {
        // The popup is at least 160 px wide, or as wide as the button if that is wider, and opens
        // just below the button.
        statePopup_->setFixedWidth(std::max(stateFilter_->width(), 160));
        statePopup_->move(stateFilter_->mapToGlobal(QPoint(0, stateFilter_->height())));
        statePopup_->show();
    });
    // Both texts start equal, so the first hide with "all" still checked causes no rebuild.
    filterText_ = shownFilterText_ = kAllPersons;
}

bool TVavavaRorirInput::eventFilter(QObject* watched, QEvent* event) {
    // Closing the popup applies the filter without forcing, so the tree is rebuilt only when the
    // choice changed.
    if (watched == statePopup_ && event->type() == QEvent::Hide)
        guarded([this] { RefreshPersonTree(false); });
    else if (watched == static_cast<QObject*>(city_) && event->type() == QEvent::FocusIn)
        guarded([this] { SetCityContent(); });
    else if (watched == tryDaysWindow_ && event->type() == QEvent::Close && tryDaysPanel_) {
        // The floating window goes; the panel stays with this window for the next time.
        tryDaysPanel_->hide();
        // Reparenting keeps the panel alive after its floating window closes.
        tryDaysPanel_->setParent(this);
    }
    return TPersonMDIChildTemplate::eventFilter(watched, event);
}

void TVavavaRorirInput::RefreshPersonTree(bool force) {
    QStringList captions;
    QStringList values;
    // Before buildStateFilter has run, allPersons_ is null and the box list is empty, so the
    // filter text is empty. Example: boxes for states 2 and 5 checked give captions "A,B" and
    // values "2,5".
    if (allPersons_ && allPersons_->isChecked()) {
        captions << kAllPersons;
    } else {
        for (QCheckBox* box : std::as_const(stateBoxes_))
            if (box->isChecked()) {
                captions << box->text();
                values << QString::number(box->property("stateValue").toInt());
            }
    }
    filterText_ = captions.join(QLatin1Char(','));
    stateFilter_->setText(filterText_.isEmpty() ? QStringLiteral("（未选择状态）") : filterText_);
    // Captions stand for values, so unchanged text means the same query. force rebuilds anyway,
    // for instance after stores and deletes.
    if (force || filterText_ != shownFilterText_) {
        CreatePersonTree(values.join(QLatin1Char(',')));
        shownFilterText_ = filterText_;
    }
}

void TVavavaRorirInput::treeActivated(const QModelIndex& index) {
    // Only person nodes with a numeric key open a person; unit and post nodes do nothing.
    if (!index.isValid() || index.data(Org::KindRole).toInt() != kPersonKind)
        return;
    bool ok = false;
    const QString key = index.data(Org::KeyRole).toString();
    const int empId = key.toInt(&ok);
    if (!ok)
        return;
    guarded([&] {
        // Deleted meanwhile (here or on another workstation): the node goes, nothing opens.
        if (hub_.ADOConn()
                .scalar(QStringLiteral("select count(*) from jc_employee where EMPID=?"), {empId})
                .toInt() == 0) {
            hub_.Units().RemoveItemFromTree(tree_, key);
            return;
        }
        PersonChanged(empId);
    });
}

// Searches from the node after the current one in tree order, wrapping around, and checks name and
// card (columns 0 and 1) case-insensitively. Returns true when a match is found and made current.
bool TVavavaRorirInput::FindInTree(const QString& text) {
    const QString wanted = text.trimmed();
    QAbstractItemModel* model = tree_->model();
    if (wanted.isEmpty() || !model || model->rowCount() == 0)
        return false;
    // Moved to column 0, so stop compares equal with the indexes nextInOrder returns, which are
    // all in column 0.
    const QModelIndex start = tree_->currentIndex().sibling(tree_->currentIndex().row(), 0);
    QModelIndex at = nextInOrder(*model, start);
    // With no current node, the first node visited is also the stop; first lets the loop check it
    // once before running on until the walk returns to it.
    const QModelIndex stop = start.isValid() ? start : at;
    bool first = true;
    while (first || at != stop) {
        first = false;
        const int columns = model->columnCount(at.parent());
        // Columns past 1 (the state) are never searched, even when the model has them.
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

void TVavavaRorirInput::selectCurrentInTree() {
    // -1 means no current person. A repaint is still needed so that the delegate drops the old
    // highlight.
    if (!tree_ || currentEmpId_ == -1) {
        if (tree_)
            tree_->viewport()->update();
        return;
    }
    const QModelIndex node = hub_.Units().FindNodeInTree(tree_, QString::number(currentEmpId_));
    // A found node that is not a person, such as a unit or post with the same key, is not
    // selected.
    if (node.isValid() && node.data(Org::KindRole).toInt() == kPersonKind) {
        expandTo(tree_, node);
        tree_->setCurrentIndex(node);
        tree_->scrollTo(node);
    }
    tree_->viewport()->update();
}

// A person with neither post nor unit goes into the tree at once as a top-level node, with card
// and state as its columns. Any other new person is only queued: his post code, or his unit code
// when the post is blank, goes into addedList_ until the tree is refreshed.
void TVavavaRorirInput::NewEmployeeAdded() {
    const auto text = [this](const char* name) {
        return aqPerson->field(QLatin1String(name)).asString().trimmed();
    };
    const QString job = text("JOBID");
    const QString unit = text("ORGANIZATION");
    if (job.isEmpty() && unit.isEmpty()) {
        hub_.Units().AddItemToTree(
            tree_, {text("EMPID"), text("NAME"), QString(), {text("EMPLOYEECARD"), text("STATE")}});
        selectCurrentInTree();
    } else {
        addedList_ << (job.isEmpty() ? unit : job);
    }
    updateRefreshTree();
}

void TVavavaRorirInput::CurrentEmployeeChanged() {
    const QString empId = aqPerson->field(QStringLiteral("EMPID")).asString();
    // Each EMPID is queued at most once, however often the person is stored.
    if (!changedList_.contains(empId))
        changedList_ << empId;
    updateRefreshTree();
}

void TVavavaRorirInput::CurrentEmployeeDeleted(int empId) {
    // -1 means nothing was deleted; only the refresh button state is updated then.
    if (empId != -1) {
        deletedList_ << QString::number(empId);
        // Gone at once: a node left behind would open an empty person under the old number.
        if (hub_.Units().RemoveItemFromTree(tree_, QString::number(empId)) &&
            tree_->selectionModel())
            tree_->selectionModel()->clear();  // no neighbour looks chosen in its place
    }
    updateRefreshTree();
}

void TVavavaRorirInput::updateRefreshTree() {
    // The refresh stays enabled while any added, changed or deleted entry is pending; nothing here
    // clears the lists.
    actRefreshTree->setEnabled(!deletedList_.isEmpty() || !addedList_.isEmpty() ||
                               !changedList_.isEmpty());
}

}  // namespace vv::employee
