#include "hostapp/AdminWindow.h"

#include "db/Connection.h"
#include "host/Dialogs.h"
#include "hostapp/Login.h"
#include "hostapp/Operators.h"
#include "hostapp/Popedom.h"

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
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vv::hostapp {

namespace {

// jc_unit keeps units at levels 1 to 8 and the posts at level 9 below their unit; unit lists
// hold units only.
constexpr int kPostLevel = 9;

constexpr int kKeyRole = Qt::UserRole;
constexpr int kRightRole = Qt::UserRole + 1;

const QString kTitle = QStringLiteral("操作员与权限");

QString rightCaption(const RightDefinition& d) {
    QString text = d.description.isEmpty() ? d.key : d.description;
    if (!d.right.isEmpty())
        text += QStringLiteral("（%1）").arg(d.right);
    return text;
}

}  // namespace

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

AdminWindow::AdminWindow(Connection& conn, host::IDialogService& dialogs, QWidget* parent)
    : QDialog(parent), conn_(conn), dialogs_(dialogs) {
    setWindowTitle(kTitle);
    resize(900, 600);

    operators_ = new QListWidget(this);
    addOperator_ = new QPushButton(QStringLiteral("增加操作员(&A)"), this);
    setPassword_ = new QPushButton(QStringLiteral("设置密码(&P)"), this);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("操作员："), left));
    leftLayout->addWidget(operators_, 1);
    auto* operatorButtons = new QHBoxLayout;
    operatorButtons->addWidget(addOperator_);
    operatorButtons->addWidget(setPassword_);
    leftLayout->addLayout(operatorButtons);

    rights_ = new QTreeWidget(this);
    rights_->setHeaderLabels({QStringLiteral("功能与权限"), QStringLiteral("功能代码")});
    rights_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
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
    connect(operators_, &QListWidget::currentRowChanged, this, [this] {
        showOperator();
        showUnitsOfCommand();
    });
    connect(rights_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { rightToggled(item); });
    connect(commands_, &QComboBox::currentIndexChanged, this, [this] { showUnitsOfCommand(); });
    connect(units_, &QTreeWidget::itemChanged, this, [this] { unitToggled(); });
    connect(addOperator_, &QPushButton::clicked, this, &AdminWindow::addOperator);
    connect(setPassword_, &QPushButton::clicked, this, &AdminWindow::changePassword);

    loadRights();
    loadUnits();
    reloadOperators();
}

void AdminWindow::reloadOperators() {
    const int keep = selectedOperator();
    const QSignalBlocker block(operators_);
    operators_->clear();
    for (const OperatorRecord& r : Operators::list(conn_)) {
        auto* item = new QListWidgetItem(QStringLiteral("%1（%2）").arg(r.displayName, r.loginName),
                                         operators_);
        item->setData(Qt::UserRole, r.id);
    }
    if (!selectOperator(keep) && operators_->count() > 0)
        operators_->setCurrentRow(0);
    showOperator();
    showUnitsOfCommand();
}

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

void AdminWindow::loadRights() {
    filling_ = true;
    rights_->clear();
    commands_->clear();
    QHash<QString, QTreeWidgetItem*> groups;
    for (const RightDefinition& d : definedRights(conn_)) {
        const QString group = d.group.isEmpty() ? QStringLiteral("其他") : d.group;
        QTreeWidgetItem*& top = groups[group];
        if (!top) {
            top = new QTreeWidgetItem(rights_, {group});
            top->setFlags(Qt::ItemIsEnabled);
        }
        auto* item = new QTreeWidgetItem(top, {rightCaption(d), d.key});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setData(0, kKeyRole, d.key);
        item->setData(0, kRightRole, d.right);
        item->setCheckState(0, Qt::Unchecked);
        if (d.right.isEmpty())
            commands_->addItem(QStringLiteral("%1 - %2").arg(group, rightCaption(d)), d.key);
    }
    rights_->expandAll();
    filling_ = false;
}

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
        QTreeWidgetItem* parent = u.parent == u.code ? nullptr : items.value(u.parent);
        if (parent)
            parent->addChild(item);
        else
            units_->addTopLevelItem(item);
    }
    units_->expandToDepth(1);
    filling_ = false;
}

QTreeWidgetItem* AdminWindow::rightItem(const QString& key, const QString& right) const {
    for (QTreeWidgetItemIterator it(rights_); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key.toUpper() &&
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

bool AdminWindow::selectCommand(const QString& key) {
    const int index = commands_->findData(key.toUpper());
    if (index < 0)
        return false;
    commands_->setCurrentIndex(index);
    showUnitsOfCommand();
    return true;
}

void AdminWindow::showOperator() {
    const int id = selectedOperator();
    const bool admin = id == Operators::kAdministratorId;
    setPassword_->setEnabled(id >= 0);
    rightsNote_->setText(admin ? QStringLiteral("系统管理员拥有全部权限。")
                               : QStringLiteral("勾选该操作员可以使用的功能和权限。"));
    filling_ = true;
    guarded([&] {
        for (QTreeWidgetItemIterator it(rights_); *it; ++it) {
            QTreeWidgetItem* item = *it;
            if (!item->parent())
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

void AdminWindow::rightToggled(QTreeWidgetItem* item) {
    const int id = selectedOperator();
    if (filling_ || !item->parent() || id < 0 || id == Operators::kAdministratorId)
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

void AdminWindow::addOperator() {
    NewOperatorDialog dialog(conn_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    reloadOperators();
    selectOperator(dialog.createdId());
}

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

NewOperatorDialog::NewOperatorDialog(Connection& conn, QWidget* parent)
    : QDialog(parent), conn_(conn) {
    setWindowTitle(QStringLiteral("增加操作员"));
    login_ = new QLineEdit(this);
    login_->setMaxLength(30);
    name_ = new QLineEdit(this);
    name_->setMaxLength(40);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    repeat_ = new QLineEdit(this);
    repeat_->setEchoMode(QLineEdit::Password);
    error_ = new QLabel(this);
    error_->setStyleSheet(QStringLiteral("color: #c00000;"));
    error_->setWordWrap(true);
    error_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("确定(&O)"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消(&C)"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("登录名(&L)："), login_);
    form->addRow(QStringLiteral("显示名称(&N)："), name_);
    form->addRow(QStringLiteral("密码(&P)："), password_);
    form->addRow(QStringLiteral("再次输入密码(&R)："), repeat_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(error_);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &NewOperatorDialog::create);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void NewOperatorDialog::create() {
    auto refuse = [this](const QString& text) {
        error_->setText(text);
        error_->show();
    };
    if (password_->text() != repeat_->text()) {
        refuse(QStringLiteral("两次输入的密码不一致"));
        repeat_->clear();
        return;
    }
    try {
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

void showAdminWindow(QWidget* parent, Connection& conn, int currentOperatorId,
                     host::IDialogService& dialogs) {
    if (currentOperatorId != Operators::kAdministratorId) {
        dialogs.message(QStringLiteral("只有系统管理员可以管理操作员和权限。"), kTitle,
                        host::IDialogService::Icon::Warning);
        return;
    }
    AdminWindow window(conn, dialogs, parent);
    window.exec();
}

}  // namespace vv::hostapp
