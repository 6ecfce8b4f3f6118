/*
 * Keeps a process-wide, name-keyed list of hub installers, which static registration objects fill
 * and empty, and runs them on a hub in registration order. The list is a function-local static, so
 * it exists before any registering static initialiser uses it.
 */
#include "hub/HubInstallers.h"

#include <QList>
#include <utility>

namespace vv::hub {

namespace {

struct Entry {
    QString name;
    HubInstaller installer;
};

// Filled from static initialisers, so it must exist before them.
QList<Entry>& installers() {
    static QList<Entry> entries;
    return entries;
}

}  // namespace

// A name already present keeps its first installer, and the new one is dropped.
void RegisterHubInstaller(const QString& name, HubInstaller installer) {
    for (const Entry& e : std::as_const(installers())) {
        if (e.name == name)
            return;
    }
    installers() << Entry{name, std::move(installer)};
}

void UnRegisterHubInstaller(const QString& name) {
    QList<Entry>& list = installers();
    // Walks backwards so that removeAt does not skip entries.
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).name == name)
            list.removeAt(i);
    }
}

void RunHubInstallers(TVavavaRoriDM& hub) {
    // A copy: an installer may register or unregister others.
    const QList<Entry> list = installers();
    for (const Entry& e : list)
        e.installer(hub);
}

HubInstallerRegistration::HubInstallerRegistration(const QString& name, HubInstaller installer)
    : name_(name) {
    RegisterHubInstaller(name, std::move(installer));
}

HubInstallerRegistration::~HubInstallerRegistration() {
    UnRegisterHubInstaller(name_);
}

}  // namespace vv::hub
