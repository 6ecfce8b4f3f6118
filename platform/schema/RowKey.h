#pragma once

#include <QString>

namespace vv {
class Connection;
}

namespace vv::schema {

// Tables users define have no key of their own, so two rows with the same values could not be
// told apart. Such a table carries this hidden column: a number unique within the table.
QString rowKeyColumn();

// Gives the table its row key when it has none yet and numbers the rows that lack one; run it
// when the table is defined or opened. Returns the column's name as the catalogue spells it.
QString ensureRowKey(Connection& conn, const QString& table);

}  // namespace vv::schema
