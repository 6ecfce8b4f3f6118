#pragma once

#include <QFont>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::host {
class IDialogService;
class TAppManager;
class TUnitInstitution;
}  // namespace vv::host

namespace vv::common {

// The shared reference queries the window pieces look names up in.
enum class ReferenceQuery {
    PersonState,
    JobParameter,
    Position,
    PositionLevel,
    Title,
    TitleLevel,
    Dictionary,
};

// What the shared window pieces need from the module: the connection, the host's dialogs,
// application manager and organisation service, the shared reference queries and the windows' font.
// The hub provides it; a test may hand in its own.
class IWindowContext {
public:
    virtual ~IWindowContext() = default;

    virtual Connection& ADOConn() const = 0;
    virtual host::IDialogService& Dialogs() const = 0;
    // The host's notifications of stored and deleted records, and its key generator.
    virtual host::TAppManager& AppManager() const = 0;
    virtual host::TUnitInstitution& Units() = 0;
    // The query of that reference table (opened on first use by the caller); nullptr when
    // there is none.
    virtual Dataset* ReferenceQueryOf(ReferenceQuery which) const = 0;
    // The font the module's windows (and their printed notices) use.
    virtual QFont WindowFont() const = 0;
};

}  // namespace vv::common
