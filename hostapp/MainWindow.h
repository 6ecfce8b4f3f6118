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
    QMenu* systemMenu() const { return systemMenu_; }
    QMenu* windowMenu() const { return windowMenu_; }
    QToolBar* buttonBar() const { return buttonBar_; }
    // The menu at a path of titles from the menu bar ({"档案信息", "日常管理(&N)"}); nullptr
    // when there is none.
    QMenu* findMenu(const QStringList& path) const;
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void updateOperator();
    void updateWindowMenu();
    QMenu* menuAt(const QStringList& path);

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

    struct Child {
        QAction* entry = nullptr;
        QPointer<QMdiSubWindow> frame;
    };
    QHash<QWidget*, Child> children_;  // keyed by pointer only: forms may be mid-destruction
};

}  // namespace vv::hostapp
