#pragma once

#include "ScriptedDialogs.h"

#include "host/HostTypes.h"
#include "hostapp/HostApp.h"
#include "hostapp/MainWindow.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

namespace vv {
class Connection;
}

namespace vv::test {

// The host a test hands to the module: the real HostApp on the test's connection, dialogs
// answered by a script, the operator of the test's choice, and a private data folder
// (AppEnvironmentPath and the settings point into it while the host lives). No main window
// unless the test asks for one.
class TestHost {
public:
    explicit TestHost(Connection& conn, const host::OperatorInfo& op = administrator());
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    hostapp::HostApp& app() { return *app_; }
    host::IMainApp& mainApp() { return *app_; }
    ScriptedDialogs& dialogs() { return dialogs_; }
    Connection& conn() { return app_->connection(); }
    // A real main window over the host, created on the first call (not shown).
    hostapp::MainWindow& window();
    QString dataDir() const { return dir_.path(); }

    // Changes the operator (the rights of controlled commands follow).
    void setOperator(const host::OperatorInfo& op) { app_->setOperator(op); }

    static host::OperatorInfo administrator() { return {QStringLiteral("系统管理员"), 0, true}; }

private:
    QTemporaryDir dir_;
    bool hadDataDir_;
    QByteArray oldDataDir_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<hostapp::HostApp> app_;
    std::unique_ptr<hostapp::MainWindow> window_;
};

}  // namespace vv::test
