#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace vv {

// The SQLite handle under a Qt SQLite database; null for other drivers.
sqlite3* sqliteHandle(const QSqlDatabase& db);

}  // namespace vv
