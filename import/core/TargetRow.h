#pragma once

#include "db/SqlDialect.h"
#include "import/core/ImportTypes.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace vv {
class Connection;
}

namespace vv::import {

// A table of the system database as an import writes it: its real name and columns.
class TargetTableInfo {
public:
    TargetTableInfo(Connection& conn, const QString& table);

    const QString& name() const { return name_; }
    QString quotedName() const;
    bool hasColumn(const QString& column) const { return columns_.contains(column.toUpper()); }
    // Class of a column's values; Other when the table lacks it.
    FieldClass classOf(const QString& column) const;
    // The column quoted for SQL; DbError when the table lacks it.
    QString quoted(const QString& column) const;

    // Runs a statement on this table's rows, prepared once for every later run of the same
    // text (an import writes thousands of rows with a handful of statements). Returns the
    // number of rows affected.
    int run(const QString& sql, const QVariantList& params) const;
    // Upper-case column names, each quoted for SQL, joined by ", " (remembered per list).
    QString quotedList(const QStringList& columns) const;

private:
    Connection& conn_;
    QString name_;
    QHash<QString, ColumnInfo> columns_;  // upper-case name
    mutable QHash<QString, QSqlQuery> statements_;
    mutable QHash<QString, QString> quotedLists_;  // "A,B" -> the quoted column list
};

// One row of a target table being written: read from the database or new, changed column by
// column and written with bound values only (INSERT of the set columns, or UPDATE of the
// changed ones by the key).
class TargetRow {
public:
    // A new row.
    TargetRow(Connection& conn, const TargetTableInfo& table, QString keyColumn);
    // The rows matching `column = value`; at most `limit` of them.
    static std::vector<TargetRow> select(Connection& conn, const TargetTableInfo& table,
                                         const QString& keyColumn, const QStringList& whereColumns,
                                         const QVariantList& whereValues, int limit = 2);

    bool isNew() const { return isNew_; }
    bool isNull(const QString& column) const;
    QVariant value(const QString& column) const { return values_.value(column.toUpper()); }
    // Sets a column; DbError when the table lacks it.
    void set(const QString& column, const QVariant& value);
    bool changed() const { return !dirty_.isEmpty(); }
    // The columns set since the row was read or last written, in the order they were set.
    const QStringList& setColumns() const { return dirty_; }
    // Writes the row; a new row is inserted, a read row updated by its key.
    void post();

private:
    Connection* conn_;
    const TargetTableInfo* table_;
    QString key_;  // upper case
    bool isNew_ = true;
    QVariant originalKey_;
    QHash<QString, QVariant> values_;  // upper-case column -> value
    QStringList dirty_;                // upper-case columns, in the order they were set
};

}  // namespace vv::import
