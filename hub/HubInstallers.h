#pragma once

#include <QString>
#include <functional>

namespace vv::hub {

class TVavavaRoriDM;

// Parts of the module that add to the hub when it is made: the start-up reminder hooks, the
// objects they keep with the hub, window classes that need the hub. Each installer runs once
// per hub, at the end of its construction and so before RegAll, in the order of registration.
//
//     // in InstallReminders.cpp
//     VV_INSTALL_INTO_HUB(reminders, installReminders);
using HubInstaller = std::function<void(TVavavaRoriDM& hub)>;

void RegisterHubInstaller(const QString& name, HubInstaller installer);
void UnRegisterHubInstaller(const QString& name);
// Runs every registered installer on the hub.
void RunHubInstallers(TVavavaRoriDM& hub);

class HubInstallerRegistration {
public:
    HubInstallerRegistration(const QString& name, HubInstaller installer);
    ~HubInstallerRegistration();
    HubInstallerRegistration(const HubInstallerRegistration&) = delete;
    HubInstallerRegistration& operator=(const HubInstallerRegistration&) = delete;

private:
    QString name_;
};

}  // namespace vv::hub

// Use at namespace scope in a .cpp file of the module.
#define VV_INSTALL_INTO_HUB(name, installer)                                                      \
    static const ::vv::hub::HubInstallerRegistration vvHubInstaller_##name(QStringLiteral(#name), \
                                                                           installer)
