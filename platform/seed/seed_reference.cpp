/*
 * Seeds the dictionary, reference tables, organisation data and column catalogue in one
 * transaction, committed after all four finish.
 */
#include "seed/Seed.h"

#include "seed/SeedSupport.h"

namespace vv::seed {

void seedReference(Connection& conn) {
    Transaction tx(conn);
    detail::seedDictionary(conn);
    detail::seedReferenceTables(conn);
    detail::seedOrganisationReference(conn);
    detail::seedCatalog(conn);
    tx.commit();
}

}  // namespace vv::seed
