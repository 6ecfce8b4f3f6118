#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace vv::host {

class IMainApp;

// Base of an add-in module: the host constructs it by registered class name, calls
// IConnectTo once and IDisConnection on exit.
class IAddInsApp : public QObject {
    Q_OBJECT
public:
    explicit IAddInsApp(QObject* owner) : QObject(owner) {}
    virtual void IConnectTo(IMainApp* mainApp) = 0;
    virtual void IDisConnection() = 0;
};

using AddInFactory = std::function<IAddInsApp*(QObject* owner)>;

// The class registry the host searches for add-ins. A name registered several times keeps
// one entry (the first factory) and a count; each unregistration takes one off the count and
// the entry goes when it reaches 0.
void RegisterAddInClass(const QString& name, AddInFactory factory);
void UnRegisterAddInClass(const QString& name);
// The factory of a registered name; empty when none.
AddInFactory FindAddInClass(const QString& name);
// Outstanding registrations of the name; 0 when it is not registered.
int RegisteredAddInCount(const QString& name);

}  // namespace vv::host
