/*
 * Keeps form classes by name with a count of registrations. FormClassRegistration objects add a
 * name when they are constructed and remove it when they are destroyed. AttachToOwner ties a
 * window's lifetime to its owner.
 */
#include "hub/FormRegistry.h"

#include "host/MainApp.h"
#include "hub/Persondatamodule.h"

#include <QHash>

namespace vv::hub {

namespace {

struct Entry {
    FormClass formClass;
    int count = 0;
};

// Filled from static initialisers of the window files, so it must exist before them.
QHash<QString, Entry>& registry() {
    static QHash<QString, Entry> entries;
    return entries;
}

}  // namespace

void RegisterFormClass(const FormClass& formClass) {
    // operator[] creates a zero-count entry, so the first registration of a name sets its class.
    // Later ones only raise the count.
    Entry& e = registry()[formClass.name];
    if (e.count == 0)
        e.formClass = formClass;
    ++e.count;
}

void UnRegisterFormClass(const QString& name) {
    auto it = registry().find(name);
    // The entry goes only when its count reaches zero. For example, two registrations and one
    // unregister keep it.
    if (it != registry().end() && --it->count <= 0)
        registry().erase(it);
}

std::optional<FormClass> FindFormClass(const QString& name) {
    const auto it = registry().constFind(name);
    if (it == registry().constEnd())
        return std::nullopt;
    return it->formClass;
}

void AttachToOwner(QWidget* window, QObject* owner) {
    if (!window || !owner)
        return;
    // The data module keeps its windows itself, so no destroyed-signal connection is made.
    if (VavavaRoriDM && owner == VavavaRoriDM) {
        VavavaRoriDM->KeepOwnedWindow(window);
        return;
    }
    // The connection goes with the window when the window goes first.
    QObject::connect(owner, &QObject::destroyed, window, [window] { delete window; });
}

QWidget* FormParent() {
    return VavavaRoriDM ? VavavaRoriDM->MainApp().shell().mainWindow() : nullptr;
}

FormClassRegistration::FormClassRegistration(const QString& name, const QMetaObject* meta,
                                             FormFactory create)
    : name_(name) {
    RegisterFormClass({name, meta, std::move(create)});
}

FormClassRegistration::~FormClassRegistration() {
    UnRegisterFormClass(name_);
}

}  // namespace vv::hub
