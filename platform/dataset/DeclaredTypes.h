#pragma once

#include "dataset/DatasetTypes.h"
#include "db/SqlDialect.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

namespace vv {

class Connection;

// The columns a table declares, as the catalogue reports them, cached per connection: a
// dataset asks once per table, not on every open.
struct DeclaredColumns {
    QHash<QString, ColumnInfo> columns;  // upper-case column name
    QSet<QString> absent;                // upper-case names known not to be columns
};
using DeclaredColumnsPtr = std::shared_ptr<DeclaredColumns>;

namespace declared {
// The cached columns of a table on this connection; nullptr when not asked yet.
DeclaredColumnsPtr cached(const Connection& conn, const QString& table);
// Asks the catalogue now and caches the answer (a table without columns: none known).
DeclaredColumnsPtr load(Connection& conn, const QString& table);
// Drops every answer cached for the connection (after its tables changed).
void forget(const Connection& conn);

// The field type of a declared column type.
FieldType fieldType(ColType type);
// The field type when the driver is specific about a value's type; false when it reports
// text or nothing.
bool fieldTypeFromDriver(int metaType, FieldType& out);
}  // namespace declared

}  // namespace vv
