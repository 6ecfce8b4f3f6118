// The host's main window and shell: module menus from command lists, rights-controlled
// commands, the Window menu of MDI children, and the same records without a window.

#include "TestDb.h"
#include "TestHost.h"

#include "db/Connection.h"
#include "host/ActionList.h"
#include "host/AppManager.h"
#include "hostapp/HostApp.h"
#include "hostapp/MainWindow.h"
#include "hostapp/Popedom.h"
#include "hostapp/WindowLayout.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vv;
using vv::test::TestHost;

namespace {

// Separators are skipped, and an action that opens a submenu is listed by that submenu's title
// rather than its own text. This lets a menu bar and a menu be compared as plain lists of strings.
QStringList titles(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) {
        if (!a->isSeparator())
            out << (a->menu() ? a->menu()->title() : a->text());
    }
    return out;
}

// A command list shaped like the module's: categories with a sub-group.
struct ModuleLists {
    host::TActionList business{QStringLiteral("mmVavavaRorir"), 3};
    host::TActionList module{QStringLiteral("actModule"), -50};
    host::TActionList buttons{QStringLiteral("FuncBtn"), 0};
    QAction* personBase;
    QAction* jobs;
    QAction* search;
    QAction* chart;
    QAction* entry;
    QAction* function;
    // The third argument to add is the command's category. "综合信息查询(&F)_明细查询" splits at the
    // underscore into a nested submenu: the first test finds chart as the only entry of 档案信息 >
    // 综合信息查询(&F) > 明细查询.
    ModuleLists() {
        personBase =
            business.add(QStringLiteral("actPersonBaseInfo"), QStringLiteral("人员基本信息(&S)"),
                         QStringLiteral("基本信息(&I)"));
        jobs = business.add(QStringLiteral("actJobmanage"), QStringLiteral("岗位变动管理(&J)"),
                            QStringLiteral("日常管理(&N)"));
        search = business.add(QStringLiteral("actSearch"), QStringLiteral("信息查询(&P)"),
                              QStringLiteral("综合信息查询(&F)"));
        chart = business.add(QStringLiteral("actGender"), QStringLiteral("人员性别分布统计图"),
                             QStringLiteral("综合信息查询(&F)_明细查询"));
        entry = module.add(QStringLiteral("actVavavaRoriModule"), QStringLiteral("档案信息(&2)"),
                           QStringLiteral("功能模块(&0)"));
        // The button-bar command has an empty category, and the first test checks that it never
        // lands on the button bar itself.
        function =
            buttons.add(QStringLiteral("actFunction"), QStringLiteral("档案信息(&2)"), QString());
    }
};

}  // namespace

// Each TEST_P of this fixture runs once for each backend that VV_INSTANTIATE_BACKENDS registers at
// the end of the file.
class ShellWindow : public vv::test::BackendTest {};

TEST_P(ShellWindow, CommandListsBecomeMenusBetweenSystemAndWindow) {
    TestHost h(conn());
    hostapp::MainWindow& w = h.window();
    ModuleLists lists;
    host::TAppManager manager(h.mainApp());

    // The module list goes in with false and the business list with true. The expected menu bar
    // shows the module list's category "功能模块(&0)" as a top-level menu, while the business
    // categories nest under "档案信息". No menu named "其他" appears.
    manager.ActionListAddToMenu(&lists.module, QStringLiteral("其他"), false);
    manager.ActionListAddToMenu(&lists.business, QStringLiteral("档案信息"), true);
    // A repeated registration must not add the categories again. Otherwise the list checked below
    // would show each title twice.
    manager.ActionListAddToMenu(&lists.business, QStringLiteral("档案信息"),
                                true);  // again: no copies
    manager.RegBtnActnList(&lists.buttons);

    // The module menus sit after 系统(&S) and before the fixed 工具, 窗口 and 帮助 menus.
    EXPECT_EQ(titles(w.menuBar()->actions()),
              (QStringList{QStringLiteral("系统(&S)"), QStringLiteral("功能模块(&0)"),
                           QStringLiteral("档案信息"), QStringLiteral("工具(&T)"),
                           QStringLiteral("窗口(&W)"), QStringLiteral("帮助(&H)")}));
    ASSERT_NE(w.findMenu({QStringLiteral("档案信息")}), nullptr);
    EXPECT_EQ(titles(w.findMenu({QStringLiteral("档案信息")})->actions()),
              (QStringList{QStringLiteral("基本信息(&I)"), QStringLiteral("日常管理(&N)"),
                           QStringLiteral("综合信息查询(&F)")}));
    QMenu* queries = w.findMenu({QStringLiteral("档案信息"), QStringLiteral("综合信息查询(&F)")});
    ASSERT_NE(queries, nullptr);
    // 明细查询 has lost the accelerator suffix that its parent keeps, because it comes from the text
    // after the underscore.
    EXPECT_EQ(titles(queries->actions()),
              (QStringList{QStringLiteral("信息查询(&P)"), QStringLiteral("明细查询")}));
    QMenu* charts = w.findMenu({QStringLiteral("档案信息"), QStringLiteral("综合信息查询(&F)"),
                                QStringLiteral("明细查询")});
    ASSERT_NE(charts, nullptr);
    // The comparison is by pointer: the submenu holds the very QAction from the list.
    EXPECT_EQ(charts->actions(), QList<QAction*>{lists.chart});
    EXPECT_EQ(w.findMenu({QStringLiteral("功能模块(&0)")})->actions(),
              QList<QAction*>{lists.entry});
    // The button bar drops down the command menus of the module's group.
    QStringList buttons;
    // Button texts drop the "(&X)" suffix of the category titles, e.g. "基本信息(&I)" shows as "基本信息".
    for (QToolButton* b : w.menuButtons())
        buttons << b->text();
    ASSERT_EQ(buttons, (QStringList{QStringLiteral("基本信息"), QStringLiteral("日常管理"),
                                    QStringLiteral("综合信息查询")}));
    // The second button drops down the same QMenu object that the menu bar uses for 日常管理(&N), not
    // a copy of it.
    EXPECT_EQ(w.menuButtons().at(1)->menu(),
              w.findMenu({QStringLiteral("档案信息"), QStringLiteral("日常管理(&N)")}));
    EXPECT_FALSE(w.buttonBar()->actions().contains(lists.function));

    // The same paths are known without looking at the window.
    EXPECT_EQ(h.app().menuPath(lists.chart),
              (QStringList{QStringLiteral("档案信息"), QStringLiteral("综合信息查询(&F)"),
                           QStringLiteral("明细查询")}));
    EXPECT_EQ(h.app().menuPath(lists.entry), QStringList{QStringLiteral("功能模块(&0)")});
    // Two placements come from three registration calls: one for the module list and one for the
    // business list. The repeated business registration adds none.
    EXPECT_EQ(h.app().menuPlacements().size(), 2);
}

TEST_P(ShellWindow, CommandsFollowTheOperatorsRights) {
    ModuleLists lists;
    // The rights key is the list name followed by the command name, upper-cased: "mmVavavaRorir" +
    // "actJobmanage" gives "MMVAVAVARORIRACTJOBMANAGE".
    const QString jobsKey = QStringLiteral("MMVAVAVARORIRACTJOBMANAGE");
    // The grant exists in the database before the host is built for operator 5. The empty string
    // matches the RIGHTNAME the right definition uses below.
    hostapp::grantRight(conn(), 5, jobsKey, QStringLiteral(""));

    TestHost h(conn(), {QStringLiteral("李四"), 5, false});
    hostapp::MainWindow& w = h.window();
    host::TAppManager manager(h.mainApp());
    manager.ActionListAddToMenu(&lists.business, QStringLiteral("档案信息"), true);
    // The list is first marked as controllable; FuncRegistAndControl then defines its rights under
    // the group name and applies the current operator's rights.
    manager.RegCanBeControlsActionList(&lists.business);
    manager.FuncRegistAndControl(&lists.business, QStringLiteral("档案信息"));

    // Each command's right is defined once, under the group, for the administrator to grant.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from HOST_RIGHTDEFINE where GROUPNAME=?"),
                          {QStringLiteral("档案信息")})
                  .toInt(),
              4);
    // The description is the caption with its accelerator removed: "岗位变动管理(&J)" becomes "岗位变动管理".
    EXPECT_EQ(
        conn()
            .scalar(
                QStringLiteral(
                    "select DESCRIPTION from HOST_RIGHTDEFINE where RIGHTKEY=? and RIGHTNAME=''"),
                {jobsKey})
            .toString(),
        QStringLiteral("岗位变动管理"));
    EXPECT_EQ(h.app().commandByRightsKey(jobsKey), lists.jobs);
    EXPECT_EQ(h.app().controlledLists(), QList<host::TActionList*>{&lists.business});

    // Operator 5 holds only the job command; the menu shows the others disabled.
    QMenu* daily = w.findMenu({QStringLiteral("档案信息"), QStringLiteral("日常管理(&N)")});
    ASSERT_NE(daily, nullptr);
    EXPECT_TRUE(daily->actions().contains(lists.jobs));
    EXPECT_TRUE(lists.jobs->isEnabled());
    EXPECT_FALSE(lists.personBase->isEnabled());
    EXPECT_FALSE(lists.search->isEnabled());
    EXPECT_FALSE(lists.chart->isEnabled());
    EXPECT_FALSE(w.operatorsAction()->isVisible());

    // The administrator holds every defined right; a revoked grant takes effect at the next check.
    h.setOperator(TestHost::administrator());
    EXPECT_TRUE(lists.personBase->isEnabled());
    EXPECT_TRUE(lists.chart->isEnabled());
    EXPECT_TRUE(w.operatorsAction()->isVisible());
    // The revocation alone changes nothing on screen. Only the next setOperator rereads the rights
    // and disables jobs.
    hostapp::revokeRight(conn(), 5, jobsKey, QStringLiteral(""));
    h.setOperator({QStringLiteral("李四"), 5, false});
    EXPECT_FALSE(lists.jobs->isEnabled());
    EXPECT_TRUE(w.statusBar()
                    ->findChild<QLabel*>(QStringLiteral("operatorLabel"))
                    ->text()
                    .contains(QStringLiteral("李四")));
    EXPECT_TRUE(w.statusBar()
                    ->findChild<QLabel*>(QStringLiteral("databaseLabel"))
                    ->text()
                    .contains(conn().url().toString()));
}

TEST_P(ShellWindow, WindowMenuFollowsTheMdiChildren) {
    TestHost h(conn());
    hostapp::MainWindow& w = h.window();
    host::TAppManager manager(h.mainApp());

    // The first form is a raw pointer, deleted by the test itself. The second is a QPointer so the
    // test can see it freed once its frame closes.
    auto* first = new QWidget;
    first->setWindowTitle(QStringLiteral("岗位变动管理"));
    manager.AddMDIChildToWinMenu(QStringLiteral("岗位变动管理"), first);
    first->show();
    QPointer<QWidget> second = new QWidget;
    second->setWindowTitle(QStringLiteral("离职管理"));
    manager.AddMDIChildToWinMenu(QStringLiteral("离职管理"), second);
    second->show();

    // Each form added through AddMDIChildToWinMenu gets its own MDI subwindow and its own Window
    // menu entry, in the order of the calls.
    EXPECT_EQ(h.app().mdiChildren(), (QList<QWidget*>{first, second.data()}));
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 2);
    ASSERT_NE(w.windowMenuEntry(first), nullptr);
    EXPECT_EQ(w.windowMenuEntry(first)->text(), QStringLiteral("岗位变动管理"));
    EXPECT_TRUE(w.windowMenu()->actions().contains(w.windowMenuEntry(second)));

    // The entry brings its child to the front.
    w.windowMenuEntry(first)->trigger();
    // formOf maps the active subwindow back to the form it holds.
    EXPECT_EQ(hostapp::MainWindow::formOf(w.mdiArea()->activeSubWindow()), first);

    // A form deleted by its owner leaves the menu, the list and the MDI area.
    delete first;
    // Flushing deferred deletions lets any cleanup queued by the form's destruction finish before
    // the counts are checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(h.app().mdiChildren(), QList<QWidget*>{second.data()});
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(titles(w.windowMenu()->actions()).last(), QStringLiteral("离职管理"));

    // Closing the frame closes and frees the form; the form's own removal call is harmless.
    QObject::connect(second.data(), &QObject::destroyed, &h.app(),
                     [&h, form = second.data()] { h.app().removeMdiChild(form); });
    // Closing the frame, not the form, must also free the form, which the QPointer check below
    // shows.
    w.mdiArea()->subWindowList().first()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(h.app().mdiChildren().isEmpty());
    // With no children left, only the three fixed commands remain; the separators are skipped by
    // titles.
    EXPECT_EQ(titles(w.windowMenu()->actions()),
              (QStringList{QStringLiteral("平铺(&T)"), QStringLiteral("层叠(&C)"),
                           QStringLiteral("全部关闭(&L)")}));
}

TEST_P(ShellWindow, MdiChildLayoutIsStoredWithItsFrame) {
    TestHost h(conn());
    hostapp::MainWindow& w = h.window();
    w.resize(1000, 700);
    w.show();
    // As an MDI window opens: into the Window menu, stored layout, then shown.
    auto open = [&h] {
        auto* form = new QSplitter;
        form->addWidget(new QLabel(QStringLiteral("左")));
        form->addWidget(new QLabel(QStringLiteral("右")));
        h.app().addMdiChild(QStringLiteral("窗口一"), form);
        hostapp::LoadInterfaceFromINI(form);
        form->show();
        QApplication::processEvents();
        return form;
    };
    QSplitter* form = open();
    // Recording the default sizes lets the test prove the chosen sizes differ. Otherwise the
    // equality after reopening would prove nothing.
    const QList<int> untouched = form->sizes();
    // The geometry is set on the MDI frame, not on the form, because the stored layout is the
    // frame's position.
    hostapp::MdiFrameOf(form)->setGeometry(30, 20, 480, 300);
    QApplication::processEvents();
    form->setSizes({100, 350});
    const QRect frame = hostapp::MdiFrameOf(form)->geometry();
    const QList<int> sizes = form->sizes();
    // The layout is saved before deletion; the second open reads it back into a new form and
    // frame.
    hostapp::SaveInterfaceToINI(form);
    delete form;

    form = open();
    ASSERT_NE(sizes, untouched);
    EXPECT_EQ(hostapp::MdiFrameOf(form)->geometry(), frame);
    EXPECT_EQ(form->sizes(), sizes);
    delete form;
}

TEST_P(ShellWindow, HeadlessHostRecordsWhatTheModuleAskedFor) {
    TestHost h(conn());
    ModuleLists lists;
    host::TAppManager manager(h.mainApp());
    // No window exists yet, so everything below is recorded by the app alone.
    EXPECT_EQ(h.mainApp().shell().mainWindow(), nullptr);

    manager.ActionListAddToMenu(&lists.business, QStringLiteral("档案信息"), true);
    manager.RegBtnActnList(&lists.buttons);
    manager.FuncRegistAndControl(&lists.business, QStringLiteral("档案信息"));
    EXPECT_EQ(h.app().buttonLists(), QList<host::TActionList*>{&lists.buttons});
    EXPECT_EQ(h.app().menuPath(lists.jobs),
              (QStringList{QStringLiteral("档案信息"), QStringLiteral("日常管理(&N)")}));
    // The entry belongs to the module list, which was never placed in this test, so it has no
    // path.
    EXPECT_TRUE(h.app().menuPath(lists.entry).isEmpty());
    // Without a window, rights control still runs, and under TestHost's default operator the
    // command stays enabled.
    EXPECT_TRUE(lists.jobs->isEnabled());

    QPointer<QWidget> form = new QWidget;
    manager.AddMDIChildToWinMenu(QStringLiteral("人员基本信息"), form);
    // Adding the same form twice keeps a single entry.
    manager.AddMDIChildToWinMenu(QStringLiteral("人员基本信息"), form);
    EXPECT_EQ(h.app().mdiChildren(), QList<QWidget*>{form.data()});
    // With no window there is no MDI frame, so the form keeps no parent.
    EXPECT_EQ(form->parentWidget(), nullptr);
    manager.RemoveMDIChildFromWinMenu(form);
    EXPECT_TRUE(h.app().mdiChildren().isEmpty());
    delete form;

    // A window attached later takes over the children the host already has.
    auto* early = new QWidget;
    early->setWindowTitle(QStringLiteral("早开的窗口"));
    manager.AddMDIChildToWinMenu(early->windowTitle(), early);
    // Calling window() attaches a main window, which must adopt the waiting child into its MDI
    // area and Window menu.
    hostapp::MainWindow& w = h.window();
    EXPECT_EQ(h.mainApp().shell().mainWindow(), &w);
    ASSERT_NE(w.windowMenuEntry(early), nullptr);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    delete early;
}

VV_INSTANTIATE_BACKENDS(ShellWindow);
