#pragma once

#include "Dialogs.h"
#include "HostServices.h"
#include "HostTypes.h"

#include <QList>
#include <QObject>

class QAbstractButton;
class QWidget;

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::host {

class TActionList;

// The host's help assistant: shows the help text file of a window.
class IHelperDemon {
public:
    virtual ~IHelperDemon() = default;
    virtual void SetInforFile(const QString& fileName) = 0;
    virtual QString inforFile() const = 0;
};

// Data services of the host (operation 3 of the main-application interface).
class IDataServices {
public:
    virtual ~IDataServices() = default;
    // The host's open connection; the module adopts it.
    virtual Connection& connection() = 0;
    // A lookup dataset the host shares among modules, by table key ("DA_COUNTRY",
    // "DA_PROVINCEANDCITY|IDCODE=PARENTID"); nullptr when the host has none for the key.
    virtual Dataset* sharedLookup(const QString& tableKey) = 0;
    // The object registry; "PBCATCOL" holds the caption catalogue as its first item.
    virtual QList<QObject*> GetObjList(const QString& key) = 0;
    // Tables, columns, captions or edit styles were changed (a user table built, a list
    // made): what the host keeps of them is read again, so that grids show the new columns
    // with their captions and coded values without a restart.
    virtual void catalogueChanged() = 0;
};

// What the host's main window does for the module: menus, rights-controlled commands,
// MDI children, keys, notifications. TAppManager forwards to it.
class IHostShell {
public:
    virtual ~IHostShell() = default;
    virtual void actionListAddToMenu(TActionList* list, const QString& group, bool flag) = 0;
    virtual void registerButtonList(TActionList* list) = 0;
    virtual void registerControlledList(TActionList* list) = 0;
    // Registers each command under its rights key and enables it only for operators who
    // hold that key.
    virtual void registerAndControl(TActionList* list, const QString& group) = 0;
    virtual void addMdiChild(const QString& caption, QWidget* form) = 0;
    virtual void removeMdiChild(QWidget* form) = 0;
    // The MDI children in creation order (the last is the newest).
    virtual QList<QWidget*> mdiChildren() const = 0;
    virtual QWidget* mainWindow() = 0;
    virtual IHelperDemon& helperDemon() = 0;
    virtual int nextId(const QString& table) = 0;
    // false when no server is configured.
    virtual bool serverInfo(QString& host, int& port) = 0;
    virtual void convertMessage(bool saved, int kind, int empId, int recordId) = 0;
    // A short note in the main window's status bar ("保存成功。"); it goes by itself.
    virtual void statusMessage(const QString& text) = 0;
};

// The interface the host hands to the add-in's IConnectTo.
class IMainApp {
public:
    virtual ~IMainApp() = default;
    // (1) the operator
    virtual OperatorInfo currentOperator() const = 0;
    // (2) the button styler
    virtual void styleButton(QAbstractButton* button, const QString& key) = 0;
    // (3) the data services
    virtual IDataServices& dataServices() = 0;
    // (4) the owner component for the module's data module
    virtual QObject* owner() = 0;

    virtual IHostShell& shell() = 0;
    virtual IDialogService& dialogs() = 0;
    // Rights, organisation, messages, the host's windows and grid output.
    virtual IHostServices& services() = 0;
};

}  // namespace vv::host
