/*
 * Reads a statement's rows one at a time through one of two row sources chosen at construction.
 * When the connection has a SQLite handle, a SqliteSource steps a statement of its own and reads
 * values in place. Otherwise a QuerySource copies each row out of Qt's forward-only query and
 * makes UTF-8 texts only when asked. RowCursor owns the source and forwards every call to it. The
 * column readers act on the row from the last next() that returned true, and every failure
 * surfaces as DbError carrying the statement text.
 */
#include "db/RowCursor.h"

#include "db/Connection.h"
#include "db/SqliteRows.h"
#include "util/DateSerial.h"

#include <sqlite3.h>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>
#include <vector>

namespace vv {

// The backend interface behind RowCursor; kind(), integer(), real(), text() and value() all read
// the current row.
class RowCursor::Source {
public:
    virtual ~Source() = default;
    virtual int columnCount() const = 0;
    virtual bool next() = 0;
    virtual Kind kind(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual QByteArrayView text(int column) const = 0;
    virtual QVariant value(int column) const = 0;
};

namespace {

// Prefers the database's own message, falling back to Qt's composed text when the driver gives
// none.
QString errorText(const QSqlError& e) {
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// SQLite: the statement runs on the connection's own handle (nothing else opens the file).
class SqliteSource final : public RowCursor::Source {
public:
    // A failed prepare throws DbError with SQLite's message and the SQL, so the column count is
    // never read.
    SqliteSource(sqlite3* db, const QString& sql) : db_(db), sql_(sql) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt_,
                               nullptr) != SQLITE_OK)
            fail();
        // The result columns are known from the prepared statement, before any step, even when no
        // row follows.
        columns_ = sqlite3_column_count(stmt_);
    }
    ~SqliteSource() override { sqlite3_finalize(stmt_); }

    int columnCount() const override { return columns_; }
    // SQLITE_ROW gives true and SQLITE_DONE gives false; any other code, such as a busy or
    // constraint error, throws.
    bool next() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    // The type belongs to the value, not the column, so one column can report Integer in one row
    // and Text or Null in the next.
    RowCursor::Kind kind(int column) const override {
        switch (sqlite3_column_type(stmt_, column)) {
            case SQLITE_INTEGER:
                return RowCursor::Kind::Integer;
            case SQLITE_FLOAT:
                return RowCursor::Kind::Real;
            case SQLITE_TEXT:
                return RowCursor::Kind::Text;
            case SQLITE_BLOB:
                return RowCursor::Kind::Blob;
            default:
                return RowCursor::Kind::Null;
        }
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const override { return sqlite3_column_double(stmt_, column); }
    // The view points into SQLite's buffer and holds only until the next step. The text is fetched
    // before its byte count so the length is that of the UTF-8 form. A NULL gives a null pointer
    // and a length of 0.
    QByteArrayView text(int column) const override {
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QByteArrayView(chars, sqlite3_column_bytes(stmt_, column));
    }
    QVariant value(int column) const override {
        // What the Qt driver makes of each storage class.
        switch (kind(column)) {
            case RowCursor::Kind::Integer:
                return QVariant(integer(column));
            case RowCursor::Kind::Real:
                return QVariant(real(column));
            case RowCursor::Kind::Text:
                return QVariant(QString::fromUtf8(text(column)));
            case RowCursor::Kind::Blob: {
                // Pointer first, then byte count, for the same reason as in text().
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
                return QVariant(QByteArray(bytes, sqlite3_column_bytes(stmt_, column)));
            }
            case RowCursor::Kind::Null:
                break;
        }
        // A NULL leaves the switch, so the result is a null QVariant that is still typed as
        // QString.
        return QVariant(QMetaType::fromType<QString>());
    }

private:
    [[noreturn]] void fail() { throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)), sql_); }
    sqlite3* db_;
    QString sql_;
    // Stays null if prepare fails; sqlite3_finalize accepts a null statement.
    sqlite3_stmt* stmt_ = nullptr;
    int columns_ = 0;
};

// Any other database: the driver's forward-only query; texts are made UTF-8 when asked for.
class QuerySource final : public RowCursor::Source {
public:
    // Takes a query that has already run; values_ and texts_ get one slot per column once and are
    // reused for every row.
    QuerySource(QSqlQuery query, const QString& sql)
        : query_(std::move(query)),
          sql_(sql),
          columns_(query_.record().count()),
          values_(static_cast<std::size_t>(columns_)),
          texts_(static_cast<std::size_t>(columns_)) {}

    int columnCount() const override { return columns_; }
    // A false from the query means either the end or an error, and lastError() decides which.
    // Resetting each cached text drops the previous row's UTF-8, so views handed out for that row
    // must not be used after this.
    bool next() override {
        if (!query_.next()) {
            if (query_.lastError().type() != QSqlError::NoError)
                throw DbError(errorText(query_.lastError()), sql_);
            return false;
        }
        for (int c = 0; c < columns_; ++c) {
            values_[static_cast<std::size_t>(c)] = query_.value(c);
            texts_[static_cast<std::size_t>(c)].reset();
        }
        return true;
    }
    // A null of any type counts as Null. Unlisted types, including strings, dates and date-times,
    // count as Text and are read through text().
    RowCursor::Kind kind(int column) const override {
        const QVariant& v = at(column);
        if (v.isNull())
            return RowCursor::Kind::Null;
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
                return RowCursor::Kind::Integer;
            case QMetaType::Double:
            case QMetaType::Float:
                return RowCursor::Kind::Real;
            case QMetaType::QByteArray:
                return RowCursor::Kind::Blob;
            default:
                return RowCursor::Kind::Text;
        }
    }
    qint64 integer(int column) const override { return at(column).toLongLong(); }
    double real(int column) const override { return at(column).toDouble(); }
    // Built at most once per column per row. A QDateTime or QDate becomes DateSerial's ISO text, a
    // date taken at the start of its day; anything else goes through toString().
    QByteArrayView text(int column) const override {
        std::optional<QByteArray>& cached = texts_[static_cast<std::size_t>(column)];
        if (!cached) {
            const QVariant& v = at(column);
            switch (v.typeId()) {
                case QMetaType::QDateTime:
                    cached = DateSerial::toIsoText(v.toDateTime()).toUtf8();
                    break;
                case QMetaType::QDate:
                    cached = DateSerial::toIsoText(v.toDate().startOfDay()).toUtf8();
                    break;
                default:
                    cached = v.toString().toUtf8();
                    break;
            }
        }
        return *cached;
    }
    QVariant value(int column) const override { return at(column); }

private:
    const QVariant& at(int column) const { return values_[static_cast<std::size_t>(column)]; }
    QSqlQuery query_;
    QString sql_;
    int columns_;
    std::vector<QVariant> values_;
    // mutable because the const text() fills it.
    mutable std::vector<std::optional<QByteArray>> texts_;
};

}  // namespace

// The SQLite path bypasses Qt entirely; otherwise conn.select() runs the statement and hands its
// query over.
RowCursor::RowCursor(Connection& conn, const QString& sql) {
    if (sqlite3* db = sqliteHandle(conn.database()))
        source_ = std::make_unique<SqliteSource>(db, sql);
    else
        source_ = std::make_unique<QuerySource>(conn.select(sql), sql);
}

RowCursor::RowCursor(const QSqlDatabase& db, const QString& sql) {
    if (sqlite3* handle = sqliteHandle(db)) {
        source_ = std::make_unique<SqliteSource>(handle, sql);
        return;
    }
    QSqlQuery q(db);
    // Set before exec() so the driver need not keep rows for scrolling back.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError(errorText(q.lastError()), sql);
    source_ = std::make_unique<QuerySource>(std::move(q), sql);
}

RowCursor::~RowCursor() = default;

// Each reader forwards to source_, which both constructors always set or else throw.
int RowCursor::columnCount() const {
    return source_->columnCount();
}
bool RowCursor::next() {
    return source_->next();
}
RowCursor::Kind RowCursor::kind(int column) const {
    return source_->kind(column);
}
qint64 RowCursor::integer(int column) const {
    return source_->integer(column);
}
double RowCursor::real(int column) const {
    return source_->real(column);
}
QByteArrayView RowCursor::text(int column) const {
    return source_->text(column);
}
QVariant RowCursor::value(int column) const {
    return source_->value(column);
}

}  // namespace vv
