#pragma once

#include <QString>

namespace vv {

// Where the data lives:
//   sqlite:PATH                    a database file
//   sqlite::memory:                a private in-memory database
//   postgresql://user@host:port/db a PostgreSQL server
// A password is never part of the URL: libpq takes it from PGPASSWORD or a pgpass file.
struct DbUrl {
    enum class Kind { Sqlite, Postgres };

    Kind kind = Kind::Sqlite;
    QString path;  // sqlite file, or ":memory:"
    QString user;
    QString host;
    int port = 5432;
    QString database;

    // Throws DbError with a one-line explanation when the text is not a valid URL.
    static DbUrl parse(const QString& text);

    bool isMemory() const { return kind == Kind::Sqlite && path == QLatin1String(":memory:"); }
    // The URL as text, safe to print (it never holds a password).
    QString toString() const;
};

}  // namespace vv
