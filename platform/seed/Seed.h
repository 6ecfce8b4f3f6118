#pragma once

#include <QtGlobal>
#include <functional>

namespace vv {
class Connection;
}

namespace vv::seed {

// Reference data every new database starts with: dictionary categories and items, the named
// DA_ tables, person states, post series and categories, options, information types, unit
// levels, and the column catalogue (PBCATCOL captions, PBCATEDT edit styles) built from the
// table definitions. Keys are plain integers from 1.
void seedReference(Connection& conn);

// A demo organisation: a company, its departments and posts, and `persons` persons with
// education, contact, attribute, photo and state-history rows. The same randomSeed gives the
// same persons (dates that lie in the recent past are counted back from today). Units are
// created on the first call and reused by later ones; person keys continue after the
// highest key present. progress is called every 1000 persons and once at the end.
void seedDemo(Connection& conn, int persons, quint32 randomSeed,
              const std::function<void(int done, int total)>& progress = {});

}  // namespace vv::seed
