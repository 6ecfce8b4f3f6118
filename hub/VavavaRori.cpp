#include "hub/VavavaRori.h"

#include "host/MainApp.h"
#include "hub/Persondatamodule.h"

namespace vv::hub {

void TVavavaRori::IConnectTo(host::IMainApp* mainApp) {
    if (!mainApp)
        return;
    delete VavavaRoriDM;  // a second connection starts afresh
    auto* hub = new TVavavaRoriDM(mainApp->owner(), *mainApp);
    hub->RegAll();
}

void TVavavaRori::IDisConnection() {
    delete VavavaRoriDM;
}

namespace {

const QString kClassName = QStringLiteral("TVavavaRori");

// The unit may be initialised more than once (several images holding it); it registers the
// class on the first initialisation only and unregisters it on the last finalisation.
int g_initCount = 0;

struct Registration {
    Registration() {
        if (g_initCount++ == 0) {
            host::RegisterAddInClass(kClassName, [](QObject* owner) -> host::IAddInsApp* {
                return new TVavavaRori(owner);
            });
        }
    }
    ~Registration() {
        if (--g_initCount == 0)
            host::UnRegisterAddInClass(kClassName);
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};

const Registration g_registration;

}  // namespace

}  // namespace vv::hub
