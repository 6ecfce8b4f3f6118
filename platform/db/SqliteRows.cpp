#include "db/SqliteRows.h"

#include <sqlite3.h>
#include <QSqlDriver>
#include <memory>

namespace vv {

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver() || db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

SqliteRead readSqliteRows(const QSqlDatabase& db, const QString& sql,
                          const std::function<bool(const QVariantList& row)>& row, QString& error) {
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        return SqliteRead::NotSqlite;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(handle));
        return SqliteRead::Failed;
    }
    // Finalized however the reading ends.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(stmt, sqlite3_finalize);
    const int columns = sqlite3_column_count(stmt);
    QVariantList values;
    values.reserve(columns);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        values.clear();
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    values << QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
                    break;
                case SQLITE_FLOAT:
                    values << QVariant(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_NULL:
                    values << QVariant(QMetaType::fromType<QString>());
                    break;
                case SQLITE_BLOB: {
                    const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                    values << QVariant(QByteArray(data, sqlite3_column_bytes(stmt, i)));
                    break;
                }
                default: {
                    const char* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    values << QVariant(QString::fromUtf8(data, sqlite3_column_bytes(stmt, i)));
                }
            }
        }
        if (!row(values))
            return SqliteRead::Done;
    }
    if (rc != SQLITE_DONE) {
        error = QString::fromUtf8(sqlite3_errmsg(handle));
        return SqliteRead::Failed;
    }
    return SqliteRead::Done;
}

}  // namespace vv
