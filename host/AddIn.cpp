/*
 * Keeps a process-wide table from add-in class name to factory and registration count, locked by
 * one mutex in every function.
 */
#include "AddIn.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace vv::host {

namespace {

struct Entry {
    AddInFactory factory;
    int count = 0;
};

// One registry per process; modules register from their initialisation code, possibly more
// than once, so entries are counted rather than duplicated.
struct Registry {
    QMutex mutex;
    QHash<QString, Entry> entries;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void RegisterAddInClass(const QString& name, AddInFactory factory) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // operator[] creates an entry with count 0 for a new name.
    Entry& e = r.entries[name];
    // The first factory stays; a later one replaces it only if it is empty. E.g. registering twice
    // and unregistering once leaves count 1 and the first factory.
    if (e.count == 0 || !e.factory)
        e.factory = std::move(factory);
    ++e.count;
}

void UnRegisterAddInClass(const QString& name) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.entries.find(name);
    if (it == r.entries.end())
        return;
    if (--it->count <= 0)
        r.entries.erase(it);
}

AddInFactory FindAddInClass(const QString& name) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const auto it = r.entries.constFind(name);
    return it == r.entries.constEnd() ? AddInFactory{} : it->factory;
}

int RegisteredAddInCount(const QString& name) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // value() returns a default entry, with count 0, without inserting the name.
    return r.entries.value(name).count;
}

}  // namespace vv::host
