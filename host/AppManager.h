#pragma once

#include "MainApp.h"

namespace vv::host {

// The host application manager as the module uses it, built from the main-application
// interface.
class TAppManager {
public:
    explicit TAppManager(IMainApp& app) : app_(app) {}

    IMainApp& GetMainApp() { return app_; }
    void ActionListAddToMenu(TActionList* list, const QString& group, bool flag) {
        app_.shell().actionListAddToMenu(list, group, flag);
    }
    void RegBtnActnList(TActionList* list) { app_.shell().registerButtonList(list); }
    void RegCanBeControlsActionList(TActionList* list) {
        app_.shell().registerControlledList(list);
    }
    void FuncRegistAndControl(TActionList* list, const QString& group) {
        app_.shell().registerAndControl(list, group);
    }
    void AddMDIChildToWinMenu(const QString& caption, QWidget* form) {
        app_.shell().addMdiChild(caption, form);
    }
    void RemoveMDIChildFromWinMenu(QWidget* form) { app_.shell().removeMdiChild(form); }
    IHelperDemon& GetHelperDemon() { return app_.shell().helperDemon(); }
    int GetNextID(const QString& table) { return app_.shell().nextId(table); }
    bool GetServerInfor(QString& host, int& port) { return app_.shell().serverInfo(host, port); }
    // After a person record was stored (saved) or deleted; kind 0 with recordId -1 is the
    // employee row itself.
    void SendZomarConvertMsg(bool saved, int kind, int empId, int recordId) {
        app_.shell().convertMessage(saved, kind, empId, recordId);
    }

private:
    IMainApp& app_;
};

}  // namespace vv::host
