#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace vv::host {
class TActionList;
}

namespace vv::hostapp {

class HostApp;

// The host's main window: the module's menus and button bar, the MDI area with its Window
// menu, the System menu (operators, messages, exit) and a status bar with the operator and
// the database. Attaches itself to the host on creation.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(HostApp& host, QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* mdiArea() const { return mdi_; }
    QMenu* windowMenu() const { return windowMenu_; }
    // The module's commands: one drop-down button per command menu of the module's groups.
    QToolBar* buttonBar() const { return buttonBar_; }
    QList<QToolButton*> menuButtons() const;
    // The menu at a path of titles from the menu bar ({"档案信息", "日常管理(&N)"}); nullptr
    // when there is none.
    QMenu* findMenu(const QStringList& path) const;
    // The rights keys of the module's commands as the menus list them, top to bottom.
    QStringList commandKeysInMenuOrder() const;
    // What "关于" shows: the version and the database in use.
    QString aboutText() const;
    // The System menu's operator administration (only the administrator sees it).
    QAction* operatorsAction() const { return operatorsAction_; }

    // Called by the host's shell (HostApp).
    void addActionList(host::TActionList* list, const QString& group, bool flag);
    void addButtonList(host::TActionList* list);
    void addMdiChild(const QString& caption, QWidget* form);
    // Removes the child's Window-menu entry; safe to call while the form is being destroyed.
    void removeMdiChild(QWidget* form);
    // The Window-menu entry of a child; nullptr when it has none.
    QAction* windowMenuEntry(QWidget* form) const;
    // The form inside an MDI frame (frames hold their form in a scroll area).
    static QWidget* formOf(QMdiSubWindow* frame);

protected:
    // Closing the main window closes every window of the application and ends it.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void updateButtonBar();
    void updateOperator();
    void updateWindowMenu();
    QMenu* menuAt(const QStringList& path);
    void fillScreenWhenMaximised();
    // The largest frame the MDI area shows whole.
    QSize mdiRoom() const;

    HostApp& host_;
    QMdiArea* mdi_;
    QMenu* systemMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* operatorsAction_ = nullptr;
    QAction* windowSeparator_ = nullptr;
    QActionGroup* windowGroup_ = nullptr;
    QToolBar* buttonBar_ = nullptr;
    QLabel* operatorLabel_ = nullptr;
    QLabel* databaseLabel_ = nullptr;
    bool placed_ = false;
    QStringList buttonGroups_;  // groups whose menus the button bar shows

    struct Child {
        QAction* entry = nullptr;
        QPointer<QMdiSubWindow> frame;
    };
    QHash<QWidget*, Child> children_;  // keyed by pointer only: forms may be mid-destruction
};

}  // namespace vv::hostapp
