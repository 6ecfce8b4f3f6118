/*
 * Gets the raw sqlite3 connection under a Qt QSQLITE database; it returns null for an invalid
 * database, another driver, or a handle of another type.
 */
#include "db/SqliteRows.h"

#include <sqlite3.h>
#include <QSqlDriver>
#include <QVariant>

namespace vv {

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver() || db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

}  // namespace vv
