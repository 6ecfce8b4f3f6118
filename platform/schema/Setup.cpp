/*
 * Runs createOrUpgrade, seeding reference data inside its transaction only for a new database.
 */
#include "schema/Setup.h"

#include "seed/Seed.h"

namespace vv {

schema::UpgradeResult initializeDatabase(Connection& conn) {
    return schema::createOrUpgrade(conn, [](Connection& c) { seed::seedReference(c); });
}

}  // namespace vv
