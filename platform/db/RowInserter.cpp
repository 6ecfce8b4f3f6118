#include "db/RowInserter.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/SqliteRows.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vv {

class RowInserter::Impl {
public:
    explicit Impl(int columns) : columns_(columns) {}
    virtual ~Impl() = default;
    virtual void add(const QVariant* values) = 0;
    virtual void flush() = 0;
    int columns() const { return columns_; }

private:
    int columns_;
};

namespace {

QString insertSql(const QString& table, const QStringList& columns, int rows) {
    QString row = QStringLiteral("(?");
    for (qsizetype i = 1; i < columns.size(); ++i)
        row += QStringLiteral(", ?");
    row += QLatin1Char(')');
    QString sql =
        QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QLatin1String(", ")));
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += row;
    }
    return sql;
}

// What Qt's drivers bind as NULL: besides a null variant, a null text or byte array and an
// invalid date, so that both ways of writing store the same.
bool isNullValue(const QVariant& v) {
    if (v.isNull())
        return true;
    switch (v.typeId()) {
        case QMetaType::QString:
            return static_cast<const QString*>(v.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray*>(v.constData())->isNull();
        case QMetaType::QDateTime:
            return !static_cast<const QDateTime*>(v.constData())->isValid();
        case QMetaType::QDate:
            return static_cast<const QDate*>(v.constData())->isNull();
        default:
            return false;
    }
}

// Rows gathered and sent several to one statement: a statement for a full group is prepared
// once, one for a last, shorter group is used once. Rows that fail are dropped with the
// statement, as the transaction they belong to is being rolled back.
template <class Statement>
class GatheringInserter : public RowInserter::Impl {
public:
    GatheringInserter(const SqlDialect& dialect, QString table, QStringList columns, int rows,
                      bool convertDatesOnly)
        : Impl(int(columns.size())),
          dialect_(dialect),
          table_(std::move(table)),
          columnNames_(std::move(columns)),
          rows_(rows),
          convertDatesOnly_(convertDatesOnly) {
        pending_.reserve(size_t(rows_) * size_t(Impl::columns()));
    }

    void add(const QVariant* values) final {
        for (int i = 0; i < columns(); ++i) {
            const QVariant& v = values[i];
            if (convertDatesOnly_ && v.typeId() != QMetaType::QDateTime &&
                v.typeId() != QMetaType::QDate)
                pending_.push_back(v);
            else
                pending_.push_back(dialect_.toDb(v));
        }
        if (int(pending_.size()) >= rows_ * columns())
            flush();
    }

    void flush() final {
        if (pending_.empty())
            return;
        struct Clear {
            std::vector<QVariant>& values;
            ~Clear() { values.clear(); }
        } clear{pending_};
        const int rows = int(pending_.size()) / columns();
        if (rows != rows_) {
            Statement once = prepare(insertSql(table_, columnNames_, rows));
            run(once, pending_);
            return;
        }
        if (!full_)
            full_ = prepare(insertSql(table_, columnNames_, rows));
        run(*full_, pending_);
    }

protected:
    virtual Statement prepare(const QString& sql) = 0;
    // Binds the values by position and runs the statement; throws DbError.
    virtual void run(Statement& statement, const std::vector<QVariant>& values) = 0;

private:
    const SqlDialect& dialect_;
    QString table_;
    QStringList columnNames_;
    int rows_;
    bool convertDatesOnly_;
    std::vector<QVariant> pending_;
    std::optional<Statement> full_;
};

using SqliteStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// SQLite: statements of our own on the connection's handle, several rows to a statement when
// asked for (each statement's start and end costs about as much as a row's insert).
class SqliteInserter : public GatheringInserter<SqliteStatement> {
public:
    SqliteInserter(sqlite3* db, const SqlDialect& dialect, const QString& table,
                   const QStringList& columns, int rowsPerStatement)
        // SQLite takes at most 32766 values to a statement.
        : GatheringInserter(
              dialect, table, columns,
              std::clamp(rowsPerStatement, 1, std::max(1, 30000 / int(columns.size()))), true),
          db_(db) {}

private:
    SqliteStatement prepare(const QString& sql) override {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)), sql);
        return SqliteStatement(stmt, sqlite3_finalize);
    }

    void run(SqliteStatement& statement, const std::vector<QVariant>& values) override {
        sqlite3_stmt* stmt = statement.get();
        texts_.resize(values.size());
        for (int i = 0; i < int(values.size()); ++i)
            bind(stmt, i, values[size_t(i)]);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            const QString text = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_reset(stmt);
            throw DbError(text, QString::fromUtf8(sqlite3_sql(stmt)));
        }
        sqlite3_reset(stmt);
    }

    // Binds as Qt's driver does; texts as UTF-8, the database's own encoding, kept until the
    // statement has run.
    void bind(sqlite3_stmt* stmt, int i, const QVariant& v) {
        int rc = SQLITE_OK;
        if (isNullValue(v)) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else {
            switch (v.typeId()) {
                case QMetaType::QByteArray: {
                    const QByteArray* b = static_cast<const QByteArray*>(v.constData());
                    rc = sqlite3_bind_blob(stmt, i + 1, b->constData(), int(b->size()),
                                           SQLITE_STATIC);
                    break;
                }
                case QMetaType::Int:
                case QMetaType::Bool:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                    rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
                    break;
                case QMetaType::Double:
                    rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
                    break;
                default: {
                    QByteArray& text = texts_[size_t(i)];
                    text = v.typeId() == QMetaType::QString
                               ? static_cast<const QString*>(v.constData())->toUtf8()
                               : v.toString().toUtf8();
                    rc = sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()),
                                           SQLITE_STATIC);
                }
            }
        }
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
    }

    sqlite3* db_;
    std::vector<QByteArray> texts_;
};

// Other backends: rows gathered and sent several to one statement through Qt.
class BatchInserter : public GatheringInserter<QSqlQuery> {
public:
    BatchInserter(Connection& conn, QString table, QStringList columns, int rowsPerStatement)
        : GatheringInserter(conn.dialect(), std::move(table), std::move(columns),
                            std::max(1, rowsPerStatement), false),
          conn_(conn) {}

private:
    QSqlQuery prepare(const QString& sql) override {
        QSqlQuery q = conn_.newQuery();
        conn_.prepare(q, sql, QVariantList());
        return q;
    }

    void run(QSqlQuery& q, const std::vector<QVariant>& values) override {
        for (int i = 0; i < int(values.size()); ++i)
            q.bindValue(i, values[size_t(i)]);
        conn_.execPrepared(q);
        q.finish();
    }

    Connection& conn_;
};

// PostgreSQL: rows gathered as COPY data and sent in one COPY ... FROM STDIN on the
// connection's own libpq handle. The values travel as data, never as statement text.
class CopyInserter : public RowInserter::Impl {
public:
    CopyInserter(PGconn* pg, const SqlDialect& dialect, const QString& table,
                 const QStringList& columns, int rowsPerCopy)
        : Impl(int(columns.size())),
          pg_(pg),
          dialect_(dialect),
          sql_(QStringLiteral("copy %1 (%2) from stdin")
                   .arg(table, columns.join(QLatin1String(", ")))
                   .toUtf8()),
          rows_(std::max(1, rowsPerCopy)) {}

    void add(const QVariant* values) override {
        for (int i = 0; i < columns(); ++i) {
            if (i > 0)
                data_ += '\t';
            append(values[i]);
        }
        data_ += '\n';
        if (++pending_ >= rows_)
            flush();
    }

    void flush() override {
        if (pending_ == 0)
            return;
        const QByteArray data = std::exchange(data_, QByteArray());
        pending_ = 0;
        QString error;
        PGresult* r = PQexec(pg_, sql_.constData());
        const bool copying = PQresultStatus(r) == PGRES_COPY_IN;
        if (!copying)
            error = messageOf(r);
        PQclear(r);
        if (copying && (PQputCopyData(pg_, data.constData(), int(data.size())) != 1 ||
                        PQputCopyEnd(pg_, nullptr) != 1))
            error = QString::fromUtf8(PQerrorMessage(pg_)).trimmed();
        // Every result is read, so that the connection is idle again for Qt's driver.
        while ((r = PQgetResult(pg_)) != nullptr) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty())
                error = messageOf(r);
            PQclear(r);
        }
        if (!error.isEmpty())
            throw DbError(error, QString::fromUtf8(sql_));
    }

private:
    QString messageOf(const PGresult* r) const {
        const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        const QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(pg_)).trimmed();
        return text.isEmpty() ? QStringLiteral("未知的数据库错误") : text;
    }

    // One value in COPY's text format: \N for NULL; a backslash, tab, line feed or carriage
    // return inside a value is escaped.
    void append(const QVariant& raw) {
        const QVariant v = raw.typeId() == QMetaType::QDateTime || raw.typeId() == QMetaType::QDate
                               ? dialect_.toDb(raw)
                               : raw;
        if (isNullValue(v)) {
            data_ += "\\N";
            return;
        }
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::Bool:
            case QMetaType::UInt:
            case QMetaType::LongLong:
                data_ += QByteArray::number(v.toLongLong());
                return;
            case QMetaType::Double:
                data_ += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
                return;
            case QMetaType::QByteArray:
                // bytea's hex input form, its backslash escaped for COPY.
                data_ += "\\\\x";
                data_ += static_cast<const QByteArray*>(v.constData())->toHex();
                return;
            default:
                break;
        }
        const QByteArray text = v.toString().toUtf8();
        for (const char c : text) {
            switch (c) {
                case '\\':
                    data_ += "\\\\";
                    break;
                case '\t':
                    data_ += "\\t";
                    break;
                case '\n':
                    data_ += "\\n";
                    break;
                case '\r':
                    data_ += "\\r";
                    break;
                default:
                    data_ += c;
            }
        }
    }

    PGconn* pg_;
    const SqlDialect& dialect_;
    QByteArray sql_;
    int rows_;
    int pending_ = 0;
    QByteArray data_;
};

// The libpq connection under a Qt PostgreSQL database, when Qt's driver offers it.
PGconn* postgresHandle(Connection& conn) {
    const QSqlDatabase db = conn.database();
    if (conn.url().kind != DbUrl::Kind::Postgres || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the type by its struct: PGconn is a typedef of pg_conn.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// A row of defaults only: nothing to bind, nothing to gather.
class DefaultsInserter : public RowInserter::Impl {
public:
    DefaultsInserter(Connection& conn, const QString& table)
        : Impl(0), conn_(conn), sql_(QStringLiteral("insert into %1 default values").arg(table)) {}
    void add(const QVariant*) override { conn_.exec(sql_); }
    void flush() override {}

private:
    Connection& conn_;
    QString sql_;
};

}  // namespace

RowInserter::RowInserter(Connection& conn, const QString& quotedTable,
                         const QStringList& quotedColumns, int rowsPerStatement) {
    if (quotedColumns.isEmpty())
        d_ = std::make_unique<DefaultsInserter>(conn, quotedTable);
    else if (sqlite3* db = sqliteHandle(conn.database()))
        d_ = std::make_unique<SqliteInserter>(db, conn.dialect(), quotedTable, quotedColumns,
                                              rowsPerStatement);
    else if (PGconn* pg = rowsPerStatement > 1 ? postgresHandle(conn) : nullptr)
        d_ = std::make_unique<CopyInserter>(pg, conn.dialect(), quotedTable, quotedColumns,
                                            rowsPerStatement);
    else
        d_ = std::make_unique<BatchInserter>(conn, quotedTable, quotedColumns, rowsPerStatement);
}

RowInserter::~RowInserter() = default;

int RowInserter::columnCount() const {
    return d_->columns();
}

void RowInserter::add(const QVariant* values) {
    d_->add(values);
}

void RowInserter::flush() {
    d_->flush();
}

}  // namespace vv
