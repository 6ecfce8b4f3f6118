#pragma once

#include "host/AddIn.h"

namespace vv::hub {

// The module as the host sees it. The host finds the class by its registered name
// "TVavavaRori", constructs it, calls IConnectTo once with its main-application interface and
// IDisConnection when it lets the module go.
class TVavavaRori : public host::IAddInsApp {
    Q_OBJECT
public:
    explicit TVavavaRori(QObject* owner) : IAddInsApp(owner) {}

    // Makes the hub (VavavaRoriDM) on the host's connection and runs its start-up (RegAll).
    // A failing start-up step reaches the caller; the hub stays, with what was done so far.
    void IConnectTo(host::IMainApp* mainApp) override;
    // Deletes the hub and with it the windows it keeps.
    void IDisConnection() override;
};

}  // namespace vv::hub
