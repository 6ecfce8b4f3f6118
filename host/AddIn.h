#pragma once

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <functional>

namespace vv::host {

class IMainApp;

// Base of an add-in module: the host constructs it by registered class name, calls
// IConnectTo once and IDisConnection on exit.
class IAddInsApp : public QObject {
public:
    explicit IAddInsApp(QObject* owner) : QObject(owner) {}
    virtual void IConnectTo(IMainApp* mainApp) = 0;
    virtual void IDisConnection() = 0;
};

using AddInFactory = std::function<IAddInsApp*(QObject* owner)>;

// The class registry the host searches for add-ins. A name registered several times keeps
// one entry (the first factory) and a count; each unregistration takes one off the count and
// the entry goes when it reaches 0. Modules register from their initialisation code, before
// any host exists, so the registry is a plain table both sides reach (one per process: an
// inline function's static).
namespace addins {
struct Entry {
    AddInFactory factory;
    int count = 0;
};
struct Table {
    QMutex mutex;
    QHash<QString, Entry> entries;
};
inline Table& table() {
    static Table t;
    return t;
}
}  // namespace addins

inline void RegisterAddInClass(const QString& name, AddInFactory factory) {
    addins::Table& t = addins::table();
    QMutexLocker lock(&t.mutex);
    addins::Entry& e = t.entries[name];
    if (e.count == 0 || !e.factory)
        e.factory = std::move(factory);
    ++e.count;
}

inline void UnRegisterAddInClass(const QString& name) {
    addins::Table& t = addins::table();
    QMutexLocker lock(&t.mutex);
    auto it = t.entries.find(name);
    if (it == t.entries.end())
        return;
    if (--it->count <= 0)
        t.entries.erase(it);
}

// The factory of a registered name; empty when none.
inline AddInFactory FindAddInClass(const QString& name) {
    addins::Table& t = addins::table();
    QMutexLocker lock(&t.mutex);
    const auto it = t.entries.constFind(name);
    return it == t.entries.constEnd() ? AddInFactory{} : it->factory;
}

// Outstanding registrations of the name; 0 when it is not registered.
inline int RegisteredAddInCount(const QString& name) {
    addins::Table& t = addins::table();
    QMutexLocker lock(&t.mutex);
    return t.entries.value(name).count;
}

}  // namespace vv::host
