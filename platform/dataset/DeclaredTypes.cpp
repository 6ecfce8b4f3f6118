/*
 * Caches, per connection name and upper-cased table name, the columns the connection's dialect
 * reports, behind a mutex so any thread can share one cache. load always asks the catalogue and
 * replaces the entry, cached only reads it, and forget drops every table of one connection. The
 * same namespace maps declared column types and driver metatypes to FieldType.
 */
#include "dataset/DeclaredTypes.h"

#include "db/Connection.h"

#include <QMutex>

namespace vv::declared {

namespace {

class Cache {
public:
    DeclaredColumnsPtr find(const QString& conn, const QString& table) {
        QMutexLocker lock(&mutex_);
        // QHash::value returns a default value for a missing key at either level, so an unknown
        // connection or table gives a null pointer without inserting anything.
        return byConnection_.value(conn).value(table);
    }
    void store(const QString& conn, const QString& table, DeclaredColumnsPtr cols) {
        QMutexLocker lock(&mutex_);
        // A later load of the same table replaces the earlier entry.
        byConnection_[conn].insert(table, std::move(cols));
    }
    void forget(const QString& conn) {
        QMutexLocker lock(&mutex_);
        byConnection_.remove(conn);
    }

private:
    QMutex mutex_;
    QHash<QString, QHash<QString, DeclaredColumnsPtr>> byConnection_;
};

Cache& cache() {
    // A function-local static is built once, on first use, even when threads race to reach it.
    static Cache c;
    return c;
}

}  // namespace

DeclaredColumnsPtr cached(const Connection& conn, const QString& table) {
    // Upper-casing the key makes "orders" and "ORDERS" share an entry, while a schema prefix stays
    // part of the key.
    return cache().find(conn.connectionName(), table.toUpper());
}

DeclaredColumnsPtr load(Connection& conn, const QString& table) {
    auto cols = std::make_shared<DeclaredColumns>();
    // The catalogue is asked for the bare name: "public.orders" has its last dot at 6, so mid(7)
    // gives "orders"; with no dot lastIndexOf is -1 and mid(0) keeps the whole name.
    const QString base = table.mid(table.lastIndexOf(QLatin1Char('.')) + 1);
    for (const ColumnInfo& c : conn.dialect().columns(conn, base))
        cols->columns.insert(c.name.toUpper(), c);
    cache().store(conn.connectionName(), table.toUpper(), cols);
    return cols;
}

void forget(const Connection& conn) {
    cache().forget(conn.connectionName());
}

FieldType fieldType(ColType type) {
    switch (type) {
        case ColType::Integer:
        case ColType::BigInt:
            return FieldType::Integer;
        case ColType::Numeric:
        case ColType::Double:
            return FieldType::Double;
        case ColType::DateTime:
            return FieldType::DateTime;
        case ColType::Blob:
            return FieldType::Blob;
        case ColType::Text:
        case ColType::Memo:
            // Text and Memo break out to the Text return below, as does any value the cases do not
            // name.
            break;
    }
    return FieldType::Text;
}

bool fieldTypeFromDriver(int metaType, FieldType& out) {
    switch (metaType) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            out = FieldType::Integer;
            return true;
        case QMetaType::Double:
        case QMetaType::Float:
            out = FieldType::Double;
            return true;
        case QMetaType::Bool:
            out = FieldType::Bool;
            return true;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            out = FieldType::DateTime;
            return true;
        case QMetaType::QByteArray:
            out = FieldType::Blob;
            return true;
        default:
            // Strings and every other metatype return false and leave out untouched.
            return false;
    }
}

}  // namespace vv::declared
