#pragma once

#include <QString>

namespace vv {

class Connection;

// The next free integer key of a table (GetNextIDByDatabase). Never hands out the same key
// twice, also when several workstations ask at the same moment, and never a key that is
// already present in the table's key column (EMPID for jc_employee, ID or the table's own
// key column otherwise). The table must exist; its name is checked against the catalogue.
// Inside a caller's transaction the key row stays locked until that transaction ends.
// count > 1 takes that many consecutive keys and returns the first (a bulk writer takes its
// keys in blocks instead of one statement round per row).
int GetNextIDByDatabase(Connection& conn, const QString& table, int count = 1);

}  // namespace vv
