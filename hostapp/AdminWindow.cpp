/*
 * An administrator's dialog for operators and their rights: a list of operators on the left, and
 * on the right a tab with a checkable tree of commands and rights and a tab with the unit tree for
 * one chosen command. Selecting an operator re-reads both tabs from the database. Ticking or
 * unticking an item writes the change at once, and a failed write re-reads the tab so the boxes
 * match the database. filling_ is set whenever the code itself sets check states, so the
 * itemChanged signals this causes are ignored. showAdminWindow opens the dialog, but only for the
 * administrator.
 */
#include "hostapp/AdminWindow.h"

#include "db/Connection.h"
#include "host/Dialogs.h"
#include "hostapp/FormDialogFrame.h"
#include "hostapp/Login.h"
#include "hostapp/Operators.h"
#include "hostapp/Popedom.h"
#include "hostapp/WindowLayout.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vv::hostapp {

namespace {

// jc_unit keeps units at levels 1 to 8 and the posts at level 9 below their unit; unit lists
// hold units only.
constexpr int kPostLevel = 9;

// kKeyRole holds a rights key on right items and a unit code on unit items, and it is also the
// role that holds the operator id on list items. kRightRole holds the right name, which is empty
// for the command itself. kDisabledRole marks a disabled operator.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kRightRole = Qt::UserRole + 1;
constexpr int kDisabledRole = Qt::UserRole + 2;

const QString kTitle = QStringLiteral("操作员与权限");

// What the administrator reads for a right: the command's caption or the right's
// description, never the key or the right's code.
QString rightCaption(const RightDefinition& d) {
    // Accelerator marks are removed: a whole "(&X)" first, then any lone "&". For example "保存(&S)"
    // becomes "保存".
    QString text = d.description;
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    // A blank caption gets a placeholder that tells a command (empty right) from a further right.
    if (text.trimmed().isEmpty())
        text = d.right.isEmpty() ? QStringLiteral("未命名功能") : QStringLiteral("未命名权限");
    return text.trimmed();
}

}  // namespace

// Returns true when step finishes. DbError is shown as an error and OperatorError as a warning
// under the window title; both return false. Any other exception passes through.
template <typename F>
bool AdminWindow::guarded(F&& step) {
    try {
        step();
        return true;
    } catch (const DbError& e) {
        dialogs_.error(e.message());
    } catch (const OperatorError& e) {
        dialogs_.message(e.message(), kTitle, host::IDialogService::Icon::Warning);
    }
    return false;
}

// The widgets are built first, then the rights, units and operators are loaded in that order.
// reloadOperators sets check states on the items that the two earlier loads create.
AdminWindow::AdminWindow(Connection& conn, host::IDialogService& dialogs, QWidget* parent)
    : QDialog(parent), conn_(conn), dialogs_(dialogs) {
    setWindowTitle(kTitle);
    resize(900, 600);

    operators_ = new QListWidget(this);
    addOperator_ = new QPushButton(QStringLiteral("增加操作员(&A)"), this);
    setPassword_ = new QPushButton(QStringLiteral("设置密码(&P)"), this);
    disable_ = new QPushButton(QStringLiteral("停用(&D)"), this);
    remove_ = new QPushButton(QStringLiteral("删除操作员(&E)"), this);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("操作员："), left));
    leftLayout->addWidget(operators_, 1);
    auto* operatorButtons = new QHBoxLayout;
    operatorButtons->addWidget(addOperator_);
    operatorButtons->addWidget(setPassword_);
    leftLayout->addLayout(operatorButtons);
    auto* stateButtons = new QHBoxLayout;
    stateButtons->addWidget(disable_);
    stateButtons->addWidget(remove_);
    leftLayout->addLayout(stateButtons);

    rights_ = new QTreeWidget(this);
    rights_->setHeaderLabels({QStringLiteral("功能与权限")});
    rightsNote_ = new QLabel(this);
    rightsNote_->setWordWrap(true);
    auto* rightsPage = new QWidget(this);
    auto* rightsLayout = new QVBoxLayout(rightsPage);
    rightsLayout->addWidget(rightsNote_);
    rightsLayout->addWidget(rights_, 1);

    commands_ = new QComboBox(this);
    units_ = new QTreeWidget(this);
    units_->setHeaderLabels({QStringLiteral("机构名称"), QStringLiteral("机构编码")});
    units_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* unitsPage = new QWidget(this);
    auto* unitsLayout = new QVBoxLayout(unitsPage);
    auto* commandRow = new QFormLayout;
    commandRow->addRow(QStringLiteral("功能(&F)："), commands_);
    unitsLayout->addLayout(commandRow);
    auto* unitsNote =
        new QLabel(QStringLiteral("勾选操作员使用该功能时可以查看的机构（含其下级机构）；"
                                  "不勾选任何机构表示不限制机构。"),
                   this);
    unitsNote->setWordWrap(true);
    unitsLayout->addWidget(unitsNote);
    unitsLayout->addWidget(units_, 1);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(rightsPage, QStringLiteral("功能权限"));
    tabs->addTab(unitsPage, QStringLiteral("机构范围"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(tabs);
    splitter->setStretchFactor(1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭(&C)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A new current operator refreshes both tabs.
    connect(operators_, &QListWidget::currentRowChanged, this, [this] {
        showOperator();
        showUnitsOfCommand();
    });
    connect(rights_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { rightToggled(item); });
    // Choosing another command only refreshes the unit tab, since the rights tab does not depend
    // on it.
    connect(commands_, &QComboBox::currentIndexChanged, this, [this] { showUnitsOfCommand(); });
    connect(units_, &QTreeWidget::itemChanged, this, [this] { unitToggled(); });
    connect(addOperator_, &QPushButton::clicked, this, &AdminWindow::addOperator);
    connect(setPassword_, &QPushButton::clicked, this, &AdminWindow::changePassword);
    connect(disable_, &QPushButton::clicked, this, &AdminWindow::toggleDisabled);
    connect(remove_, &QPushButton::clicked, this, &AdminWindow::removeOperator);

    loadRights();
    loadUnits();
    reloadOperators();
}

// The selection is remembered by id and restored after the refill, falling back to the first row.
// The blocker stays active to the end, so no currentRowChanged fires, and both tabs are refreshed
// explicitly. With no operators, selectedOperator gives -1 and both tabs are disabled.
void AdminWindow::reloadOperators() {
    const int keep = selectedOperator();
    const QSignalBlocker block(operators_);
    operators_->clear();
    for (const OperatorRecord& r : Operators::list(conn_)) {
        // Shown as "display name（login name）", with a marker and greyed text when the operator is
        // disabled.
        QString text = QStringLiteral("%1（%2）").arg(r.displayName, r.loginName);
        if (r.disabled)
            text += QStringLiteral(" [已停用]");
        auto* item = new QListWidgetItem(text, operators_);
        item->setData(Qt::UserRole, r.id);
        item->setData(kDisabledRole, r.disabled);
        if (r.disabled)
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
    if (!selectOperator(keep) && operators_->count() > 0)
        operators_->setCurrentRow(0);
    showOperator();
    showUnitsOfCommand();
}

// False when no row carries the id, for example -1 or an operator that has just been removed.
bool AdminWindow::selectOperator(int operatorId) {
    for (int i = 0; i < operators_->count(); ++i) {
        if (operators_->item(i)->data(Qt::UserRole).toInt() == operatorId) {
            operators_->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

int AdminWindow::selectedOperator() const {
    const QListWidgetItem* item = operators_->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Keys are stored in upper case, so loadRights matches them regardless of case. loadRights resets
// every box, so the operator's state is applied again afterwards.
void AdminWindow::setCommandOrder(const QStringList& rightsKeys) {
    commandOrder_.clear();
    for (const QString& k : rightsKeys)
        commandOrder_ << k.toUpper();
    loadRights();
    showOperator();
    showUnitsOfCommand();
}

// filling_ keeps rightToggled from reacting to the check states set while the items are created.
void AdminWindow::loadRights() {
    filling_ = true;
    rights_->clear();
    commands_->clear();
    QList<RightDefinition> defs = definedRights(conn_);
    // Commands in the order of the menus; the rest after them as the database lists them.
    auto rank = [this](const RightDefinition& d) {
        const int at = commandOrder_.indexOf(d.key.toUpper());
        return at < 0 ? commandOrder_.size() : at;
    };
    std::stable_sort(
        defs.begin(), defs.end(),
        [&rank](const RightDefinition& a, const RightDefinition& b) { return rank(a) < rank(b); });
    // One top-level, non-checkable node per group, created on first use. It has no kKeyRole data,
    // so showOperator and rightToggled skip it.
    QHash<QString, QTreeWidgetItem*> groups;
    QHash<QString, QTreeWidgetItem*> commandItems;
    auto addItem = [](QTreeWidgetItem* parent, const RightDefinition& d, const QString& text) {
        auto* item = new QTreeWidgetItem(parent, {text});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setData(0, kKeyRole, d.key);
        item->setData(0, kRightRole, d.right);
        item->setCheckState(0, Qt::Unchecked);
        return item;
    };
    auto groupItem = [this, &groups](const QString& group) {
        QTreeWidgetItem*& top = groups[group];
        if (!top) {
            top = new QTreeWidgetItem(rights_, {group});
            top->setFlags(Qt::ItemIsEnabled);
        }
        return top;
    };
    // Commands first, then the further rights of each command below it.
    for (const RightDefinition& d : defs) {
        if (!d.right.isEmpty())
            continue;
        const QString group = d.group.isEmpty() ? QStringLiteral("其他") : d.group;
        const QString caption = rightCaption(d);
        commandItems.insert(d.key.toUpper(), addItem(groupItem(group), d, caption));
        commands_->addItem(QStringLiteral("%1 - %2").arg(group, caption), d.key);
    }
    // Second pass: each further right hangs under its command, matched by upper-case key. A right
    // whose command is not defined goes straight under its group.
    for (const RightDefinition& d : defs) {
        if (d.right.isEmpty())
            continue;
        QTreeWidgetItem* command = commandItems.value(d.key.toUpper());
        const QString caption = rightCaption(d);
        if (command) {
            addItem(command, d, caption);
        } else {
            const QString group = d.group.isEmpty() ? QStringLiteral("其他") : d.group;
            addItem(groupItem(group), d, caption);
        }
    }
    rights_->expandAll();
    filling_ = false;
}

// Only unit rows (INSTLEVEL null or below the post level) are read. All items are created before
// any are linked, so a parent that sorts after its child still receives it.
void AdminWindow::loadUnits() {
    filling_ = true;
    units_->clear();
    struct Unit {
        QString code, name, parent;
    };
    QList<Unit> all;
    QHash<QString, QTreeWidgetItem*> items;
    QSqlQuery q = conn_.select(QStringLiteral("select UNITCODE, UNITNAME, PARENTUNIT from JC_UNIT "
                                              "where INSTLEVEL is null or INSTLEVEL < ? "
                                              "order by UNITCODE"),
                               {kPostLevel});
    while (q.next())
        all << Unit{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    for (const Unit& u : all) {
        auto* item = new QTreeWidgetItem({u.name, u.code});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kKeyRole, u.code);
        items.insert(u.code, item);
    }
    for (const Unit& u : all) {
        QTreeWidgetItem* item = items.value(u.code);
        // A unit that names itself as parent, or whose parent was not read, becomes a top-level
        // item.
        QTreeWidgetItem* parent = u.parent == u.code ? nullptr : items.value(u.parent);
        if (parent)
            parent->addChild(item);
        else
            units_->addTopLevelItem(item);
    }
    // Opens the top two levels of the tree.
    units_->expandToDepth(1);
    filling_ = false;
}

// A linear scan: the key is compared without regard to case and the right exactly. Only items with
// a parent are considered, which leaves out the group nodes.
QTreeWidgetItem* AdminWindow::rightItem(const QString& key, const QString& right) const {
    for (QTreeWidgetItemIterator it(rights_); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString().toUpper() == key.toUpper() &&
            (*it)->data(0, kRightRole).toString() == right && (*it)->parent())
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* AdminWindow::unitItem(const QString& code) const {
    for (QTreeWidgetItemIterator it(units_); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == code)
            return *it;
    }
    return nullptr;
}

// The combo is searched for the upper-case key. The unit tab is refreshed here as well, because no
// signal fires when the index is already current.
bool AdminWindow::selectCommand(const QString& key) {
    const int index = commands_->findData(key.toUpper());
    if (index < 0)
        return false;
    commands_->setCurrentIndex(index);
    showUnitsOfCommand();
    return true;
}

// The administrator's boxes all show as ticked and locked. With no operator selected, every box is
// cleared and locked. Each item costs one hasGrant query. If a query fails, the loop stops there
// and the rest of the items keep their earlier state.
void AdminWindow::showOperator() {
    const int id = selectedOperator();
    const bool admin = id == Operators::kAdministratorId;
    setPassword_->setEnabled(id >= 0);
    const bool disabled = id >= 0 && operators_->currentItem()->data(kDisabledRole).toBool();
    disable_->setText(disabled ? QStringLiteral("启用(&D)") : QStringLiteral("停用(&D)"));
    disable_->setEnabled(id >= 0 && !admin);
    remove_->setEnabled(id >= 0 && !admin);
    rightsNote_->setText(admin ? QStringLiteral("系统管理员拥有全部权限。")
                               : QStringLiteral("勾选该操作员可以使用的功能和权限。"));
    filling_ = true;
    guarded([&] {
        for (QTreeWidgetItemIterator it(rights_); *it; ++it) {
            QTreeWidgetItem* item = *it;
            if (item->data(0, kKeyRole).isNull())
                continue;
            const bool held =
                id >= 0 && (admin || hasGrant(conn_, id, item->data(0, kKeyRole).toString(),
                                              item->data(0, kRightRole).toString()));
            item->setCheckState(0, held ? Qt::Checked : Qt::Unchecked);
            item->setDisabled(admin || id < 0);
        }
    });
    filling_ = false;
}

// The operator's unit codes for the current command are ticked. With no operator or no command,
// nothing is ticked and the tree is locked. An empty list means no limit, as the note on the tab
// says.
void AdminWindow::showUnitsOfCommand() {
    const int id = selectedOperator();
    const QString key = commands_->currentData().toString();
    filling_ = true;
    guarded([&] {
        const QStringList codes =
            id >= 0 && !key.isEmpty() ? operatorUnits(conn_, id, key) : QStringList();
        for (QTreeWidgetItemIterator it(units_); *it; ++it) {
            (*it)->setCheckState(0, codes.contains((*it)->data(0, kKeyRole).toString())
                                        ? Qt::Checked
                                        : Qt::Unchecked);
            (*it)->setDisabled(id < 0 || key.isEmpty());
        }
    });
    filling_ = false;
}

// Changes made by the code itself, group nodes, no selection and the administrator are all
// ignored. Otherwise the grant or revoke is written at once, and on failure showOperator re-reads
// the database state.
void AdminWindow::rightToggled(QTreeWidgetItem* item) {
    const int id = selectedOperator();
    if (filling_ || item->data(0, kKeyRole).isNull() || id < 0 || id == Operators::kAdministratorId)
        return;
    const QString key = item->data(0, kKeyRole).toString();
    const QString right = item->data(0, kRightRole).toString();
    const bool on = item->checkState(0) == Qt::Checked;
    if (!guarded([&] {
            if (on)
                grantRight(conn_, id, key, right);
            else
                revokeRight(conn_, id, key, right);
        }))
        showOperator();
}

// Ticks are independent per item: ticking a parent does not tick its children. The whole list of
// ticked codes replaces the stored list, and an empty list stores no limit.
void AdminWindow::unitToggled() {
    const int id = selectedOperator();
    const QString key = commands_->currentData().toString();
    if (filling_ || id < 0 || key.isEmpty())
        return;
    QStringList codes;
    for (QTreeWidgetItemIterator it(units_); *it; ++it) {
        if ((*it)->checkState(0) == Qt::Checked)
            codes << (*it)->data(0, kKeyRole).toString();
    }
    if (!guarded([&] { setOperatorUnits(conn_, id, key, codes); }))
        showUnitsOfCommand();
}

// The list is rebuilt and the new operator selected by the id the dialog returns.
void AdminWindow::addOperator() {
    NewOperatorDialog dialog(conn_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    reloadOperators();
    selectOperator(dialog.createdId());
}

// The success note appears only when setPassword succeeds. The list is reloaded in either case.
void AdminWindow::changePassword() {
    const int id = selectedOperator();
    if (id < 0)
        return;
    NewPasswordDialog dialog(
        QStringLiteral("设置密码"),
        QStringLiteral("为操作员“%1”设置新密码。").arg(operators_->currentItem()->text()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (guarded([&] { Operators::setPassword(conn_, id, dialog.password()); }))
        dialogs_.message(QStringLiteral("密码已修改。"), kTitle);
    reloadOperators();
}

// Flips the stored state. The reload updates the button label and the list text. The administrator
// never reaches this, because showOperator disables the button for them.
void AdminWindow::toggleDisabled() {
    const int id = selectedOperator();
    if (id < 0)
        return;
    const bool disabled = operators_->currentItem()->data(kDisabledRole).toBool();
    guarded([&] { Operators::setDisabled(conn_, id, !disabled); });
    reloadOperators();
}

// After a yes, the operator is removed. The reload then selects the first row, since the removed
// id is no longer listed.
void AdminWindow::removeOperator() {
    const int id = selectedOperator();
    if (id < 0)
        return;
    if (!dialogs_.yesNo(QStringLiteral("确定要删除操作员“%1”吗？他的权限和机构范围也一并删除。")
                            .arg(operators_->currentItem()->text()),
                        kTitle))
        return;
    guarded([&] { Operators::remove(conn_, id); });
    reloadOperators();
}

// The frame's OK button runs create(), which accepts the dialog only on success. Errors appear in
// the frame's error label.
NewOperatorDialog::NewOperatorDialog(Connection& conn, QWidget* parent)
    : QDialog(parent), conn_(conn) {
    setWindowTitle(QStringLiteral("增加操作员"));
    login_ = new QLineEdit(this);
    login_->setMaxLength(30);
    name_ = new QLineEdit(this);
    name_->setMaxLength(40);
    password_ = makePasswordEdit(this);
    repeat_ = makePasswordEdit(this);
    const FormDialogFrame frame =
        makeFormDialogFrame(this, QStringLiteral("确定(&O)"), [this] { create(); });
    error_ = frame.error;
    ok_ = frame.ok;
    frame.form->addRow(QStringLiteral("登录名(&L)："), login_);
    frame.form->addRow(QStringLiteral("显示名称(&N)："), name_);
    frame.form->addRow(QStringLiteral("密码(&P)："), password_);
    frame.form->addRow(QStringLiteral("再次输入密码(&R)："), repeat_);
}

void NewOperatorDialog::create() {
    auto refuse = [this](const QString& text) { showFormError(error_, text); };
    // On a mismatch, the repeat field is cleared and the dialog stays open.
    if (password_->text() != repeat_->text()) {
        refuse(QStringLiteral("两次输入的密码不一致"));
        repeat_->clear();
        return;
    }
    try {
        // createdId_ is set only when the operator was created, before accept(), so addOperator
        // can select the new row.
        createdId_ = Operators::create(conn_, login_->text(), name_->text(), password_->text());
    } catch (const OperatorError& e) {
        refuse(e.message());
        return;
    } catch (const DbError& e) {
        refuse(e.message());
        return;
    }
    accept();
}

// Anyone but the administrator gets a warning and no window. An empty commandOrder keeps the
// database order the constructor already loaded. The window layout is read from the INI file
// before the dialog runs and saved after it closes.
void showAdminWindow(QWidget* parent, Connection& conn, int currentOperatorId,
                     host::IDialogService& dialogs, const QStringList& commandOrder) {
    if (currentOperatorId != Operators::kAdministratorId) {
        dialogs.message(QStringLiteral("只有系统管理员可以管理操作员和权限。"), kTitle,
                        host::IDialogService::Icon::Warning);
        return;
    }
    AdminWindow window(conn, dialogs, parent);
    if (!commandOrder.isEmpty())
        window.setCommandOrder(commandOrder);
    hostapp::LoadInterfaceFromINI(&window);
    window.exec();
    hostapp::SaveInterfaceToINI(&window);
}

}  // namespace vv::hostapp
