#pragma once

#include "db/SqlDialect.h"
#include "import/core/ImportTypes.h"

#include <QByteArray>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace vv {
class Connection;
class RowInserter;
}  // namespace vv

namespace vv::import {

// A table of the system database as an import writes it: its real name and columns. Columns
// are addressed by their place in the table (indexOf); names are looked up once, not per row.
class TargetTableInfo {
public:
    TargetTableInfo(Connection& conn, const QString& table);
    ~TargetTableInfo();

    const QString& name() const { return name_; }
    QString quotedName() const;
    int columnCount() const { return int(columns_.size()); }
    // The place of a column in the table, -1 when the table lacks it (case ignored).
    int indexOf(const QString& column) const;
    bool hasColumn(const QString& column) const { return indexOf(column) >= 0; }
    // Upper-case name, class of the values and the quoted name of the column at a place.
    const QString& columnName(int index) const { return upperNames_.at(index); }
    FieldClass classAt(int index) const { return classes_.at(size_t(index)); }
    const QString& quotedAt(int index) const { return quotedNames_.at(index); }
    // Class of a column's values; Other when the table lacks it.
    FieldClass classOf(const QString& column) const;
    // The column quoted for SQL; DbError when the table lacks it.
    QString quoted(const QString& column) const;
    // The place of a column; DbError when the table lacks it.
    int requireIndex(const QString& column) const;

    // Runs a statement on this table's rows, prepared once for every later run of the same
    // text (an import writes thousands of rows with a handful of statements). Returns the
    // number of rows affected.
    int run(const QString& sql, const QVariantList& params) const;
    // A select prepared once per text and run with new values; read it before the next call
    // with the same text.
    QSqlQuery& query(const QString& sql, const QVariantList& params) const;

    // Inserts a row: `values` holds one value per column of the table, `columns` the places
    // written (in table order). On backends that gather rows, rows may wait for flush();
    // up to `rowsPerStatement` rows are sent in one statement (1 unless set).
    void insert(const std::vector<int>& columns, const std::vector<QVariant>& values) const;
    void setRowsPerStatement(int rows) { rowsPerStatement_ = rows; }
    // Writes rows still gathered; before anything reads this table again.
    void flush() const;

private:
    Connection& conn_;
    QString name_;
    QStringList upperNames_;
    QStringList quotedNames_;
    std::vector<FieldClass> classes_;
    std::vector<ColumnInfo> columns_;
    QHash<QString, int> index_;  // upper-case name -> place
    int rowsPerStatement_ = 1;
    mutable QHash<QString, QSqlQuery> statements_;
    mutable std::map<QByteArray, std::unique_ptr<RowInserter>> inserters_;  // by column set
    mutable std::vector<QVariant> scratch_;
};

// One row of a target table being written: read from the database or new, changed column by
// column and written with bound values only (INSERT of the set columns, or UPDATE of the
// changed ones by the key). Columns by place or by name.
class TargetRow {
public:
    // A new row.
    TargetRow(const TargetTableInfo& table, const QString& keyColumn);
    // The rows matching `column = value`; at most `limit` of them.
    static std::vector<TargetRow> select(const TargetTableInfo& table, const QString& keyColumn,
                                         const QStringList& whereColumns,
                                         const QVariantList& whereValues, int limit = 2);

    const TargetTableInfo& table() const { return *table_; }
    bool isNew() const { return isNew_; }

    bool isNull(int index) const {
        const QVariant& v = values_[size_t(index)];
        return !v.isValid() || v.isNull();
    }
    const QVariant& value(int index) const { return values_[size_t(index)]; }
    void set(int index, QVariant value);

    bool isNull(const QString& column) const;
    // Invalid when the table lacks the column.
    QVariant value(const QString& column) const;
    // Sets a column; DbError when the table lacks it.
    void set(const QString& column, const QVariant& value);

    bool changed() const { return !dirty_.empty(); }
    // The places of the columns set since the row was read or last written, in the order
    // they were set.
    const std::vector<int>& setIndexes() const { return dirty_; }
    // Every value by place.
    const std::vector<QVariant>& values() const { return values_; }
    // The places a new row's insert writes: the set columns with a value, in table order.
    std::vector<int> insertIndexes() const;
    // Writes the row; a new row is inserted, a read row updated by its key.
    void post();
    // Makes this a new, empty row of the same table again (a writer of many rows keeps one).
    void clearForNew();

private:
    const TargetTableInfo* table_;
    int key_ = -1;
    bool isNew_ = true;
    QVariant originalKey_;
    std::vector<QVariant> values_;
    std::vector<int> dirty_;
    std::vector<char> isDirty_;
};

}  // namespace vv::import
