#include "AppPaths.h"

#include "util/Settings.h"

namespace vv::app {

// The same folder the host keeps its settings, help stubs and reminder files in.
QString dataDirectory() {
    return vv::AppEnvironmentPath();
}

QString defaultDatabaseUrl() {
    return QStringLiteral("sqlite:") + dataDirectory() + QStringLiteral("/vavavarori.db");
}

}  // namespace vv::app
