#pragma once

#include <QString>

namespace vv {

class Connection;

// Names of tables and columns that do not come from our own code (another database's
// catalogue, a configuration file, a user-defined table) are never pasted into SQL as they
// stand. Either they are looked up in the real catalogue and quoted with the catalogue's own
// spelling, or - for names we generate - they must match the plain-identifier pattern.
namespace Identifiers {

// Letters, digits and underscores, starting with a letter or underscore, at most 63 characters.
bool isPlain(const QString& name);
// Returns the name or throws DbError.
QString requirePlain(const QString& name);

// The table's name as the catalogue spells it; throws DbError when there is no such table.
QString realTable(Connection& conn, const QString& table);
// The column's name as the catalogue spells it; throws DbError when the table lacks it.
QString realColumn(Connection& conn, const QString& table, const QString& column);
// realTable / realColumn, quoted for use in SQL.
QString quotedTable(Connection& conn, const QString& table);
QString quotedColumn(Connection& conn, const QString& table, const QString& column);

}  // namespace Identifiers
}  // namespace vv
