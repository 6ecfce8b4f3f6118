#pragma once

// The parts of Dataset its source files share; nothing outside platform/dataset includes this.

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/Identifiers.h"

#include <QSqlQuery>

namespace vv {

struct Dataset::KeyIndex {
    int field = -1;
    quint64 version = 0;
    QHash<QString, int> rows;
};

// The statement of a dataset that reads its rows as they are asked for.
struct Dataset::Pending {
    QSqlQuery query;
    std::vector<FieldType> types;
    QString sql;
};

struct Dataset::Loaded {
    std::vector<FieldDef> defs;
    ColumnStore store;
    std::unique_ptr<Pending> pending;  // rows not read yet
};

// How INSERT and UPDATE name a column or table: as it is when plain, quoted otherwise.
inline QString sqlIdentifier(const Connection& conn, const QString& name) {
    return Identifiers::isPlain(name) ? name : conn.dialect().quoteIdentifier(name);
}

}  // namespace vv
