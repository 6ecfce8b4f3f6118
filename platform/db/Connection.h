#pragma once

#include "db/DbError.h"
#include "db/DbUrl.h"
#include "db/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <memory>

namespace vv {

// Positional (?) or named (:name) parameters; a map binds by name, a list by position.
using Params = QVariant;  // QVariantList or QVariantMap or invalid

class Transaction;

// One open database connection with its dialect. Every statement either succeeds or throws
// DbError carrying the database's message; nothing is swallowed.
class Connection {
public:
    // Opens (and for SQLite creates) the database. Throws DbError with a one-line message.
    static std::unique_ptr<Connection> open(const QString& url);
    static std::unique_ptr<Connection> open(const DbUrl& url);
    ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const DbUrl& url() const { return url_; }
    const SqlDialect& dialect() const { return *dialect_; }
    QSqlDatabase database() const;
    QString connectionName() const { return name_; }

    // Runs a statement that returns no rows; returns the number of affected rows.
    int exec(const QString& sql, const QVariantList& params = {});
    int exec(const QString& sql, const QVariantMap& params);
    // Runs a statement and returns the active, forward-only query positioned before the first row.
    QSqlQuery select(const QString& sql, const QVariantList& params = {});
    QSqlQuery select(const QString& sql, const QVariantMap& params);
    // A query whose rows may be read while other statements run on the connection:
    // forward-only on SQLite (rows come from the database as they are read), read whole into
    // the driver on PostgreSQL (which cannot run a statement while another is being read).
    QSqlQuery selectHeld(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // A fresh query object on this connection (for callers that prepare themselves).
    QSqlQuery newQuery() const;
    // Prepares and binds; throws DbError on failure. The query is not executed.
    void prepare(QSqlQuery& query, const QString& sql, const QVariantList& params) const;
    void prepare(QSqlQuery& query, const QString& sql, const QVariantMap& params) const;
    // Executes a prepared query; throws DbError on failure.
    void execPrepared(QSqlQuery& query) const;

    // Server clock, to the second (GetSysDatetime).
    QDateTime serverNow();

    bool inTransaction() const { return txDepth_ > 0; }

private:
    friend class Transaction;
    Connection(const DbUrl& url, const QString& name, std::unique_ptr<SqlDialect> dialect);

    DbUrl url_;
    QString name_;
    std::unique_ptr<SqlDialect> dialect_;
    int txDepth_ = 0;
    bool txFailed_ = false;  // an inner transaction rolled back: the outer one may not commit
};

// Rolls back in its destructor unless commit() was called. Nested transactions join the
// outermost one: only its commit writes.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& conn_;
    bool done_ = false;
    bool outer_ = false;
};

}  // namespace vv
