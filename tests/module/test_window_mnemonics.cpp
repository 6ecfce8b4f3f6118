// Alt+letter inside an MDI child: the child's own buttons and labelled fields win over the
// main window's menus that carry the same letter; other letters still open the menus.

#include "common/WindowMnemonics.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// What a key press goes through first: Qt's shortcut map, which sends the override event
// to the focused widget (the routine QTest's key clicks use; it is part of Qt GUI).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString& text = QString(),
                                               bool autorep = false, ushort count = 1);

namespace {

void pressAlt(QWidget* focus, Qt::Key key, const QString& text) {
    if (qt_sendShortcutOverrideEvent(focus, 0, key, Qt::AltModifier, text))
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, text);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier, text);
    QApplication::sendEvent(focus, &release);
}

TEST(WindowMnemonics, ChildButtonsAndFieldsWinOverTheMenus) {
    QMainWindow main;
    QMenu* system = main.menuBar()->addMenu(QStringLiteral("系统(&S)"));
    system->addAction(QStringLiteral("退出(&X)"));
    QMenu* tools = main.menuBar()->addMenu(QStringLiteral("工具(&T)"));
    tools->addAction(QStringLiteral("选项(&O)"));
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    auto* quickFind = new QLineEdit;
    main.addToolBar(QStringLiteral("tools"))->addWidget(quickFind);

    auto* child = new QWidget;
    auto* layout = new QVBoxLayout(child);
    auto* save = new QToolButton;
    save->setText(QStringLiteral("保存(&S)"));
    auto* print = new QToolButton;
    print->setText(QStringLiteral("打印(&P)"));
    print->setEnabled(false);
    auto* name = new QLineEdit;
    auto* nameLabel = new QLabel(QStringLiteral("姓名(&N)："));
    nameLabel->setBuddy(name);
    auto* memo = new QLineEdit;
    for (QWidget* w : {static_cast<QWidget*>(save), static_cast<QWidget*>(print),
                       static_cast<QWidget*>(nameLabel), static_cast<QWidget*>(name),
                       static_cast<QWidget*>(memo)})
        layout->addWidget(w);
    vv::common::KeepMnemonicsInWindow(child);
    area->addSubWindow(child);
    main.show();
    QApplication::setActiveWindow(&main);
    memo->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), memo);

    int saves = 0;
    QObject::connect(save, &QToolButton::clicked, [&] { ++saves; });
    pressAlt(memo, Qt::Key_S, QStringLiteral("s"));
    QApplication::processEvents();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(system->isVisible()) << "the menu took the window's key";
    EXPECT_TRUE(memo->text().isEmpty()) << "the key was typed into the field";

    // A field's label moves the focus; a disabled button keeps its key from the menus too.
    pressAlt(memo, Qt::Key_N, QStringLiteral("n"));
    EXPECT_EQ(QApplication::focusWidget(), name);
    pressAlt(name, Qt::Key_P, QStringLiteral("p"));
    EXPECT_TRUE(name->text().isEmpty());

    // A letter the window does not carry still reaches the menu bar.
    pressAlt(name, Qt::Key_T, QStringLiteral("t"));
    QApplication::processEvents();
    EXPECT_TRUE(tools->isVisible() || main.menuBar()->activeAction() == tools->menuAction());
    tools->hide();
    main.menuBar()->setActiveAction(nullptr);

    // A window with nothing to focus leaves the focus on its MDI frame; the frame, and the
    // main window's tool bar while the window is the active child, are the window's too.
    auto* bare = new QWidget;
    auto* bareSave = new QToolButton(bare);
    bareSave->setText(QStringLiteral("保存(&S)"));
    bareSave->setFocusPolicy(Qt::NoFocus);
    vv::common::KeepMnemonicsInWindow(bare);
    QMdiSubWindow* bareFrame = area->addSubWindow(bare);
    bareFrame->show();
    area->setActiveSubWindow(bareFrame);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), bareFrame);
    int bareSaves = 0;
    QObject::connect(bareSave, &QToolButton::clicked, [&] { ++bareSaves; });
    const int saved = saves;
    pressAlt(bareFrame, Qt::Key_S, QStringLiteral("s"));
    EXPECT_EQ(bareSaves, 1);
    quickFind->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(area->activeSubWindow(), bareFrame);
    pressAlt(quickFind, Qt::Key_S, QStringLiteral("s"));
    QApplication::processEvents();
    EXPECT_EQ(bareSaves, 2);
    EXPECT_EQ(saves, saved) << "a window that is not the active child took the key";
    EXPECT_FALSE(system->isVisible());
    EXPECT_TRUE(quickFind->text().isEmpty());

    // With an active child that does not carry the letter, the tool bar's key opens the menu.
    auto* other = new QLineEdit;
    vv::common::KeepMnemonicsInWindow(other);
    QMdiSubWindow* otherFrame = area->addSubWindow(other);
    otherFrame->show();
    area->setActiveSubWindow(otherFrame);
    quickFind->setFocus();
    QApplication::processEvents();
    pressAlt(quickFind, Qt::Key_S, QStringLiteral("s"));
    QApplication::processEvents();
    EXPECT_EQ(bareSaves, 2);
    EXPECT_TRUE(system->isVisible() || main.menuBar()->activeAction() == system->menuAction());
    system->hide();
}

}  // namespace
