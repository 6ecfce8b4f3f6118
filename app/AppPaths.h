#pragma once

#include <QString>

namespace vv::app {

// The per-user data folder (created on demand) and the default database inside it.
QString dataDirectory();
QString defaultDatabaseUrl();

}  // namespace vv::app
