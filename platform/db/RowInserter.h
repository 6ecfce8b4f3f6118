#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace vv {

class Connection;

// Writes many rows of one column list into one table: the statements are prepared once and
// the values bound by position. Meant for bulk writers such as an import. On SQLite the values
// go straight to SQLite's own statements (Qt's binding costs more per value than the insert
// itself), several rows to a statement; on PostgreSQL gathered rows go to the server as one
// COPY; elsewhere several rows to a statement, since each statement is a round trip.
//
// With more than one row per statement a row may wait for flush() (or for enough rows to
// gather): flush before any statement that must see the rows. Rows not flushed when the
// inserter is destroyed are dropped, as the transaction they belong to is being rolled back.
class RowInserter {
public:
    // quotedTable and quotedColumns are already quoted for this connection's dialect.
    // rowsPerStatement 1 writes every row when it is added.
    RowInserter(Connection& conn, const QString& quotedTable, const QStringList& quotedColumns,
                int rowsPerStatement = 1);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    int columnCount() const;
    // One row: columnCount() values in the column order. Dates are stored as the dialect
    // stores them. Throws DbError with the database's message.
    void add(const QVariant* values);
    void flush();

    class Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace vv
