#include "MainWindow.h"

#include "AdminWindow.h"
#include "AppIcon.h"
#include "HelperDemon.h"
#include "HostApp.h"
#include "InboxWindow.h"
#include "Login.h"

#include "db/Connection.h"
#include "host/ActionList.h"
#include "host/ToolWindows.h"
#include "hostapp/WindowLayout.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <functional>

namespace vv::hostapp {

namespace {

// How long a window manager gets to maximise the main window.
constexpr int kMaximiseCheckMs = 300;

// Holds an MDI form; closing the frame asks the form, which may refuse (unsaved data).
class MdiScroller : public QScrollArea {
protected:
    void closeEvent(QCloseEvent* event) override {
        if (widget() && !widget()->close())
            event->ignore();
        else
            event->accept();
    }
};

}  // namespace

MainWindow::MainWindow(HostApp& host, QWidget* parent)
    : QMainWindow(parent), host_(host), mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("VavavaRori 人事档案"));
    // MDI children show the main window's icon in their title bars.
    setWindowIcon(applicationIcon());
    resize(1100, 720);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);

    buttonBar_ = addToolBar(QStringLiteral("按钮栏"));
    buttonBar_->setObjectName(QStringLiteral("buttonBar"));
    buttonBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buttonBar_->hide();  // until the module hands over its buttons

    operatorLabel_ = new QLabel(this);
    operatorLabel_->setObjectName(QStringLiteral("operatorLabel"));
    databaseLabel_ = new QLabel(this);
    databaseLabel_->setObjectName(QStringLiteral("databaseLabel"));
    statusBar()->addWidget(operatorLabel_);
    statusBar()->addPermanentWidget(databaseLabel_);
    databaseLabel_->setText(QStringLiteral("数据库：%1").arg(host_.connection().url().toString()));

    buildMenus();
    connect(&host_, &HostApp::operatorChanged, this, &MainWindow::updateOperator);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::updateWindowMenu);
    updateOperator();

    host_.attachWindow(this);
    // Children the host already knows (opened before the window existed) move in.
    for (QWidget* form : host_.mdiChildren())
        addMdiChild(form->windowTitle(), form);
}

MainWindow::~MainWindow() {
    // Closing the MDI area below activates other children; this object is half gone by then.
    disconnect(mdi_, nullptr, this, nullptr);
    if (host_.window() == this)
        host_.attachWindow(nullptr);
}

void MainWindow::buildMenus() {
    systemMenu_ = menuBar()->addMenu(QStringLiteral("系统(&S)"));
    operatorsAction_ = systemMenu_->addAction(QStringLiteral("操作员管理(&O)..."), this, [this] {
        showAdminWindow(this, host_.connection(), host_.currentOperator().id, host_.dialogs(),
                        commandKeysInMenuOrder());
        // Grants may have changed.
        host_.refreshRights();
    });
    QAction* password = systemMenu_->addAction(QStringLiteral("修改密码(&P)..."), this, [this] {
        ChangePasswordDialog dialog(host_.connection(), host_.currentOperator().id, this);
        if (dialog.exec() == QDialog::Accepted)
            statusBar()->showMessage(QStringLiteral("密码已修改。"), 5000);
    });
    password->setObjectName(QStringLiteral("actChangePassword"));
    systemMenu_->addAction(QStringLiteral("消息(&M)..."), this, [this] {
        showInbox(this, host_.connection(), host_.currentOperator().id);
    });
    systemMenu_->addSeparator();
    QAction* exit = systemMenu_->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("actExit"));

    // Windows the module offers for the host's tools menu.
    const QList<host::ToolWindow> tools = host::RegisteredToolWindows();
    if (!tools.isEmpty()) {
        QMenu* toolsMenu = menuBar()->addMenu(QStringLiteral("工具(&T)"));
        toolsMenu->menuAction()->setObjectName(QStringLiteral("mnuTools"));
        for (const host::ToolWindow& tool : tools)
            toolsMenu->addAction(tool.caption, this,
                                 [this, open = tool.open] { open(host_, this); });
    }

    windowMenu_ = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    windowMenu_->addAction(QStringLiteral("平铺(&T)"), mdi_, &QMdiArea::tileSubWindows);
    windowMenu_->addAction(QStringLiteral("层叠(&C)"), mdi_, &QMdiArea::cascadeSubWindows);
    windowMenu_->addAction(QStringLiteral("全部关闭(&L)"), mdi_, &QMdiArea::closeAllSubWindows);
    windowSeparator_ = windowMenu_->addSeparator();
    windowSeparator_->setVisible(false);
    windowGroup_ = new QActionGroup(this);
    windowGroup_->setExclusive(true);

    helpMenu_ = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    helpMenu_->addAction(QStringLiteral("窗口说明(&I)"), this, [this] {
        const QString text = host_.helper().text().trimmed();
        host_.dialogs().message(text.isEmpty() ? QStringLiteral("当前窗口还没有说明。") : text,
                                QStringLiteral("窗口说明"));
    });
    helpMenu_->addAction(QStringLiteral("关于(&A)"), this,
                         [this] { host_.dialogs().message(aboutText(), QStringLiteral("关于")); });
}

QString MainWindow::aboutText() const {
    QString text = QStringLiteral("VavavaRori 人事档案");
    if (!QCoreApplication::applicationVersion().isEmpty())
        text += QStringLiteral("\n版本：") + QCoreApplication::applicationVersion();
    text += QStringLiteral("\n数据库：") + host_.connection().url().toString();
    return text;
}

void MainWindow::updateOperator() {
    const host::OperatorInfo op = host_.currentOperator();
    operatorLabel_->setText(QStringLiteral("操作员：%1").arg(op.displayName));
    operatorsAction_->setVisible(op.id == 0);
}

QStringList MainWindow::commandKeysInMenuOrder() const {
    QStringList keys;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu()) {
                walk(a->menu()->actions());
                continue;
            }
            const QString key = host_.rightsKeyOf(a);
            if (!key.isEmpty() && !keys.contains(key))
                keys << key;
        }
    };
    walk(menuBar()->actions());
    return keys;
}

QMenu* MainWindow::findMenu(const QStringList& path) const {
    if (path.isEmpty())
        return nullptr;
    QList<QAction*> actions = menuBar()->actions();
    QMenu* found = nullptr;
    for (const QString& title : path) {
        found = nullptr;
        for (QAction* a : actions) {
            if (a->menu() && a->menu()->title() == title) {
                found = a->menu();
                break;
            }
        }
        if (!found)
            return nullptr;
        actions = found->actions();
    }
    return found;
}

QMenu* MainWindow::menuAt(const QStringList& path) {
    QMenu* menu = findMenu(path.mid(0, 1));
    if (!menu) {
        // Module menus go between the System menu and the Tools (or Window) menu.
        menu = new QMenu(path.first(), this);
        QAction* before = windowMenu_->menuAction();
        for (QAction* a : menuBar()->actions()) {
            if (a->objectName() == QLatin1String("mnuTools"))
                before = a;
        }
        menuBar()->insertMenu(before, menu);
    }
    for (int i = 1; i < path.size(); ++i) {
        QMenu* sub = findMenu(path.mid(0, i + 1));
        menu = sub ? sub : menu->addMenu(path.at(i));
    }
    return menu;
}

void MainWindow::addActionList(host::TActionList* list, const QString& group, bool flag) {
    for (QAction* a : list->actions()) {
        QMenu* menu = menuAt(HostApp::menuPathFor(group, flag, host::TActionList::category(a)));
        if (!menu->actions().contains(a))
            menu->addAction(a);
    }
    if (flag && !group.isEmpty() && !buttonGroups_.contains(group))
        buttonGroups_ << group;
    updateButtonBar();
}

void MainWindow::addButtonList(host::TActionList* list) {
    // The module's button list opens its menus (the host runs it after connecting); the
    // button bar shows the commands of those menus instead.
    Q_UNUSED(list);
    updateButtonBar();
}

void MainWindow::updateButtonBar() {
    // The drop-down buttons are made anew; their holding actions take them along.
    for (QAction* a : buttonBar_->actions()) {
        if (qobject_cast<QWidgetAction*>(a))
            delete a;
    }
    buttonBar_->clear();
    for (const QString& group : std::as_const(buttonGroups_)) {
        QMenu* top = findMenu({group});
        if (!top)
            continue;
        for (QAction* a : top->actions()) {
            if (a->isSeparator())
                continue;
            if (QMenu* sub = a->menu()) {
                // A menu of commands: a button that drops the menu down.
                auto* button = new QToolButton(buttonBar_);
                button->setText(
                    QString(sub->title()).remove(QRegularExpression(QStringLiteral("\\(&.\\)|&"))));
                button->setMenu(sub);
                button->setPopupMode(QToolButton::InstantPopup);
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                button->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
                button->setObjectName(QStringLiteral("menuButton"));
                buttonBar_->addWidget(button);
            } else {
                buttonBar_->addAction(a);
            }
        }
    }
    buttonBar_->setVisible(!buttonBar_->actions().isEmpty());
}

QList<QToolButton*> MainWindow::menuButtons() const {
    return buttonBar_->findChildren<QToolButton*>(QStringLiteral("menuButton"));
}

void MainWindow::addMdiChild(const QString& caption, QWidget* form) {
    Child& c = children_[form];
    if (!c.frame) {
        if (QMdiSubWindow* existing = hostapp::MdiFrameOf(form);
            existing && existing->mdiArea() == mdi_) {
            c.frame = existing;
        } else {
            // The frame closes with its form: a form deleted by its owner takes the frame
            // along, and closing the frame deletes the form. The form sits in a scroll area,
            // so a form larger than the MDI area scrolls inside its frame instead of running
            // off the screen.
            const bool sized = form->testAttribute(Qt::WA_Resized);
            const QSize size = form->size();
            const bool hidden = form->isHidden();
            auto* scroller = new MdiScroller;
            scroller->setObjectName(QStringLiteral("mdiScroller"));
            scroller->setFrameShape(QFrame::NoFrame);
            scroller->setWidgetResizable(true);
            scroller->setWidget(form);
            // The scroll area shows what it is given; the form's own show() shows the frame.
            if (hidden)
                form->hide();
            c.frame = mdi_->addSubWindow(scroller);
            c.frame->setAttribute(Qt::WA_DeleteOnClose);
            c.frame->setWindowTitle(form->windowTitle());
            c.frame->setWindowIcon(form->windowIcon());
            // The form's title, icon and visibility go to its frame.
            form->installEventFilter(this);
            // A form that chose its size keeps it inside the frame, as far as the area has
            // room for it.
            const QSize wanted =
                sized ? size.grownBy(c.frame->contentsMargins()) : c.frame->sizeHint();
            c.frame->resize(wanted.boundedTo(mdiRoom()));
            if (!hidden)
                c.frame->show();
            QPointer<QMdiSubWindow> frame = c.frame;
            connect(form, &QObject::destroyed, this, [frame] {
                if (frame)
                    frame->deleteLater();
            });
        }
        if (form->windowTitle().isEmpty())
            c.frame->setWindowTitle(caption);
    }
    if (!c.entry) {
        c.entry = new QAction(caption, this);
        c.entry->setCheckable(true);
        windowGroup_->addAction(c.entry);
        windowMenu_->addAction(c.entry);
        QPointer<QMdiSubWindow> frame = c.frame;
        connect(c.entry, &QAction::triggered, this, [this, frame] {
            if (!frame)
                return;
            frame->show();
            if (QWidget* form = formOf(frame))
                form->show();
            mdi_->setActiveSubWindow(frame);
        });
    } else {
        c.entry->setText(caption);
    }
    windowSeparator_->setVisible(true);
    updateWindowMenu();
}

void MainWindow::removeMdiChild(QWidget* form) {
    const auto it = children_.find(form);
    if (it == children_.end())
        return;
    delete it->entry;
    children_.erase(it);
    windowSeparator_->setVisible(!children_.isEmpty());
}

QAction* MainWindow::windowMenuEntry(QWidget* form) const {
    return children_.value(form).entry;
}

void MainWindow::updateWindowMenu() {
    QMdiSubWindow* active = mdi_->activeSubWindow();
    for (const Child& c : std::as_const(children_)) {
        if (c.entry)
            c.entry->setChecked(c.frame && c.frame == active);
    }
}

QSize MainWindow::mdiRoom() const {
    const QSize room = mdi_->viewport()->size();
    // Before the first show the area has no size yet; the screen's is the limit then.
    if (isVisible() && room.width() > 100 && room.height() > 100)
        return room;
    if (QScreen* s = screen())
        return s->availableGeometry().size() - QSize(40, 160);
    return QSize(1300, 600);
}

QWidget* MainWindow::formOf(QMdiSubWindow* frame) {
    if (!frame)
        return nullptr;
    if (auto* scroller = qobject_cast<QScrollArea*>(frame->widget());
        scroller && scroller->objectName() == QLatin1String("mdiScroller"))
        return scroller->widget();
    return frame->widget();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    QMdiSubWindow* frame = widget ? hostapp::MdiFrameOf(widget) : nullptr;
    if (frame && formOf(frame) == widget) {
        switch (event->type()) {
            case QEvent::WindowTitleChange:
                frame->setWindowTitle(widget->windowTitle());
                break;
            case QEvent::WindowIconChange:
                frame->setWindowIcon(widget->windowIcon());
                break;
            case QEvent::HideToParent:
                // A form that hides or closes itself takes its frame along.
                frame->hide();
                break;
            case QEvent::ShowToParent:
                frame->show();
                break;
            default:
                break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    // Without a window manager nobody maximises the window: once a window manager would
    // have done it, a window still short of the screen takes the screen itself.
    QTimer::singleShot(kMaximiseCheckMs, this, [this] { fillScreenWhenMaximised(); });
}

void MainWindow::fillScreenWhenMaximised() {
    if (!(windowState() & Qt::WindowMaximized) || !screen())
        return;
    const QRect room = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    if (frame.width() < room.width() - 50 || frame.height() < room.height() - 50)
        setGeometry(room);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    mdi_->closeAllSubWindows();
    // A child that refused to close (unsaved data it asked about) keeps the application open.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->isVisible()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Windows outside the main window (reminders, floating panels) go with it, and the
    // application ends even when one of them would not count as a last window.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && !qobject_cast<QMenu*>(w))
            w->close();
    }
    QCoreApplication::quit();
}

}  // namespace vv::hostapp
