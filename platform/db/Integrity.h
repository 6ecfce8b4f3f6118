#pragma once

#include <QString>

namespace vv {

class Connection;

// What SQLite's quick check finds wrong with the database file (its first findings, one
// line), or an empty text when the file is whole. A server database has nothing to check.
QString integrityProblem(Connection& conn);

}  // namespace vv
