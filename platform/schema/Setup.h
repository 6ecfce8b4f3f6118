#pragma once

#include "schema/Schema.h"

namespace vv {

// Creates or upgrades the schema; a new database also gets its reference data.
schema::UpgradeResult initializeDatabase(Connection& conn);

}  // namespace vv
