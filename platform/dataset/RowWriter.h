#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vv {

class Connection;

// Writes one row of a table the way a dataset posts it. Names are SQL already (quoted where
// they need it); values are bound. An update or delete whose key finds no row, or more than
// one, raises DbError and leaves the table as it was.
namespace RowWriter {

// One term of a row's key: the column and the value read from the row (null: "is null").
struct KeyTerm {
    QString column;
    QVariant value;
};

void insertRow(Connection& conn, const QString& table, const QStringList& columns,
               const QVariantList& values);
void updateRow(Connection& conn, const QString& table, const QStringList& columns,
               const QVariantList& values, const QList<KeyTerm>& key);
void deleteRow(Connection& conn, const QString& table, const QList<KeyTerm>& key);

}  // namespace RowWriter
}  // namespace vv
