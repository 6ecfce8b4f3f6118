#pragma once

#include "host/MainApp.h"
#include "hostapp/HostServices.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAction;

namespace vv {
class TCaptionCatalog;
}
namespace vv::host {
using vv::TCaptionCatalog;
}

namespace vv::hostapp {

class HelperDemon;
class InfoConverter;
class MainWindow;

// One SendZomarConvertMsg as the host received it.
struct ConvertCall {
    bool saved = false;
    int kind = 0;
    int empId = -1;
    int recordId = -1;
};
bool operator==(const ConvertCall& a, const ConvertCall& b);

// A command list the module asked to have put into the menus (ActionListAddToMenu).
struct MenuPlacement {
    QPointer<host::TActionList> list;
    QString group;
    bool flag = false;
};

// The host as the module sees it: the main-application interface, the data services and
// the shell. With a MainWindow attached the shell fills real menus, a button bar and the MDI
// area; without one (tests, headless use) it only records what it was asked to do, and MDI
// children stay top-level widgets. Either way the records below can be read back.
//
// Neither the connection nor the dialog service is owned.
class HostApp : public QObject,
                public host::IMainApp,
                public host::IDataServices,
                public host::IHostShell {
    Q_OBJECT
public:
    HostApp(Connection& conn, host::IDialogService& dialogs, QObject* parent = nullptr);
    ~HostApp() override;

    // The operator after login; re-checks every controlled command against the new rights.
    void setOperator(const host::OperatorInfo& op);
    // The window the shell works on; nullptr detaches it (headless).
    void attachWindow(MainWindow* window);
    MainWindow* window() const { return window_; }
    // Enables each command registered by registerAndControl according to the current
    // operator's rights (after login, or after the administrator changed the grants).
    void refreshRights();

    // --- IMainApp ------------------------------------------------------------------------
    host::OperatorInfo currentOperator() const override { return operator_; }
    // Gives a tool button the icon the key names ("SAVEBMP", "CLOSEBMP", ...); the key is
    // kept in the button's "hostButtonKey" property. Unknown keys leave the button as it is.
    void styleButton(QAbstractButton* button, const QString& key) override;
    host::IDataServices& dataServices() override { return *this; }
    QObject* owner() override { return this; }
    host::IHostShell& shell() override { return *this; }
    host::IDialogService& dialogs() override { return dialogs_; }
    host::IHostServices& services() override { return services_; }

    // --- IDataServices -------------------------------------------------------------------
    Connection& connection() override { return conn_; }
    // "TABLE" or "TABLE|condition", where the condition compares columns of the table with
    // each other or with literals ("IDCODE=PARENTID", "CODE='AE' and ISUSED='是'"); terms are
    // joined by "and". Column and table names are checked against the catalogue, literals are
    // bound. Opened on first request and shared afterwards; nullptr for a table the database
    // does not have. A condition that cannot be read raises DbError.
    Dataset* sharedLookup(const QString& tableKey) override;
    // "PBCATCOL": the caption catalogue, loaded on first request. Other keys: empty.
    QList<QObject*> GetObjList(const QString& key) override;
    // Forgets the declared column types and the coded values read on the connection and
    // reloads the caption catalogue; open grids on the connection rebuild their columns.
    void catalogueChanged() override;

    // --- IHostShell ----------------------------------------------------------------------
    void actionListAddToMenu(host::TActionList* list, const QString& group, bool flag) override;
    void registerButtonList(host::TActionList* list) override;
    void registerControlledList(host::TActionList* list) override;
    // Defines each command's right with the rights service (the caption as description, the
    // group) and enables the command only when the operator holds it.
    void registerAndControl(host::TActionList* list, const QString& group) override;
    void addMdiChild(const QString& caption, QWidget* form) override;
    void removeMdiChild(QWidget* form) override;
    QList<QWidget*> mdiChildren() const override;
    QWidget* mainWindow() override;
    host::IHelperDemon& helperDemon() override;
    HelperDemon& helper() const { return *helper_; }
    int nextId(const QString& table) override;
    // The server named by the settings key "Server" (values "Host" and "Port").
    bool serverInfo(QString& host, int& port) override;
    // Records the call and hands it to the information converter; a converter error goes to
    // the error display.
    void convertMessage(bool saved, int kind, int empId, int recordId) override;
    void statusMessage(const QString& text) override;

    // --- What the module asked for -------------------------------------------------------
    QList<ConvertCall> convertCalls() const { return convertCalls_; }
    void clearConvertCalls() { convertCalls_.clear(); }
    QStringList statusMessages() const { return statusMessages_; }
    QList<MenuPlacement> menuPlacements() const { return placements_; }
    QList<host::TActionList*> buttonLists() const;
    QList<host::TActionList*> controlledLists() const;
    // The command registered under a rights key by registerAndControl; nullptr when none.
    QAction* commandByRightsKey(const QString& key) const;
    // The rights key of a command registered by registerAndControl; empty when none.
    QString rightsKeyOf(const QAction* command) const;
    // The menu path of a command in the lists put into the menus, e.g. {"档案信息",
    // "综合信息查询(&F)", "明细查询"}; empty when it is in none.
    QStringList menuPath(const QAction* action) const;
    // Where ActionListAddToMenu puts a command: with flag, under a top menu named by the
    // group; then one menu per part of the command's category ("综合信息查询(&F)_明细查询"
    // is the submenu "明细查询" of "综合信息查询(&F)"). A command without a category goes
    // straight into the group's menu.
    static QStringList menuPathFor(const QString& group, bool flag, const QString& category);

signals:
    void operatorChanged();
    void mdiChildrenChanged();

private:
    void forgetChild(QWidget* form);

    Connection& conn_;
    host::IDialogService& dialogs_;
    HostServices services_;
    host::OperatorInfo operator_;
    QPointer<MainWindow> window_;
    HelperDemon* helper_;

    QHash<QString, Dataset*> lookups_;  // owned (children of this object)
    vv::TCaptionCatalog* captions_ = nullptr;
    std::unique_ptr<InfoConverter> converter_;

    QList<ConvertCall> convertCalls_;
    QStringList statusMessages_;
    QList<MenuPlacement> placements_;
    QList<QPointer<host::TActionList>> buttonLists_;
    QList<QPointer<host::TActionList>> controlledLists_;
    QList<QPointer<host::TActionList>> rightsLists_;  // registered by registerAndControl
    QList<QPointer<QWidget>> children_;
};

}  // namespace vv::hostapp
