#include "MainWindow.h"

#include "AdminWindow.h"
#include "HelperDemon.h"
#include "HostApp.h"
#include "InboxWindow.h"

#include "db/Connection.h"
#include "host/ActionList.h"
#include "host/ToolWindows.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace vv::hostapp {

MainWindow::MainWindow(HostApp& host, QWidget* parent)
    : QMainWindow(parent), host_(host), mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("VavavaRori 人事档案"));
    // MDI children show the main window's icon in their title bars.
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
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
        showAdminWindow(this, host_.connection(), host_.currentOperator().id, host_.dialogs());
        // Grants may have changed.
        host_.refreshRights();
    });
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
    helpMenu_->addAction(QStringLiteral("关于(&A)"), this, [this] {
        QString text = QStringLiteral("VavavaRori 人事档案");
        if (!QCoreApplication::applicationVersion().isEmpty())
            text += QStringLiteral("\n版本 ") + QCoreApplication::applicationVersion();
        host_.dialogs().message(text, QStringLiteral("关于"));
    });
}

void MainWindow::updateOperator() {
    const host::OperatorInfo op = host_.currentOperator();
    operatorLabel_->setText(QStringLiteral("操作员：%1").arg(op.displayName));
    operatorsAction_->setVisible(op.id == 0);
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
}

void MainWindow::addButtonList(host::TActionList* list) {
    for (QAction* a : list->actions()) {
        if (!buttonBar_->actions().contains(a))
            buttonBar_->addAction(a);
    }
    buttonBar_->setVisible(!buttonBar_->actions().isEmpty());
}

void MainWindow::addMdiChild(const QString& caption, QWidget* form) {
    Child& c = children_[form];
    if (!c.frame) {
        if (auto* existing = qobject_cast<QMdiSubWindow*>(form->parentWidget());
            existing && existing->mdiArea() == mdi_) {
            c.frame = existing;
        } else {
            // The frame closes with its form: a form deleted by its owner takes the frame
            // along, and closing the frame deletes the form.
            const bool sized = form->testAttribute(Qt::WA_Resized);
            const QSize size = form->size();
            c.frame = mdi_->addSubWindow(form);
            c.frame->setAttribute(Qt::WA_DeleteOnClose);
            // A form that chose its size keeps it inside the frame.
            if (sized)
                c.frame->resize(size.grownBy(c.frame->contentsMargins()));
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
            frame->widget()->show();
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
}

}  // namespace vv::hostapp
