#pragma once

#include "schema/TableDef.h"

#include <functional>

namespace vv {
class Connection;
}

namespace vv::schema {

// The schema version this build writes. Raise it with every release that changes the
// schema, and add a migration step when more than new tables or columns is needed.
int currentVersion();
// 0 when the database has no version table yet.
int storedVersion(Connection& conn);

QString createTableSql(const SqlDialect& dialect, const TableDef& table);
QStringList createIndexSql(const TableDef& table);

// What a person reads for one of our tables ("人员基本信息" for JC_EMPLOYEE); empty for a
// table without one (reference and host tables, user tables).
QString tableCaption(const QString& table);

struct UpgradeResult {
    int fromVersion = 0;
    int toVersion = 0;
    bool created = false;  // the database had none of our tables
};

// Brings any database to the current version in one transaction: missing tables and
// columns are added, existing rows are kept, migration steps run in order. A database of a
// newer release is refused. onCreated runs inside the transaction when the database was new.
UpgradeResult createOrUpgrade(Connection& conn,
                              const std::function<void(Connection&)>& onCreated = {});

}  // namespace vv::schema
