#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

struct sqlite3;

namespace vv {

// The SQLite handle under a Qt SQLite database; null for other drivers.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// Reads the rows of a select straight from SQLite's own statement, calling row() with the
// values of each (the same values Qt's driver gives: integers, doubles, texts, byte arrays, a
// null text for NULL) until it returns false. Qt's driver caches every value and has SQLite
// convert each text to UTF-16 first; a bulk reader (an import) spends most of its time there.
// NotSqlite, reading nothing, when db is not an SQLite database; Failed with SQLite's message
// in error when the statement fails. What row() throws passes through.
enum class SqliteRead { NotSqlite, Done, Failed };
SqliteRead readSqliteRows(const QSqlDatabase& db, const QString& sql,
                          const std::function<bool(const QVariantList& row)>& row, QString& error);

}  // namespace vv
