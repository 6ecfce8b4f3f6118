#pragma once

#include <QMap>
#include <QString>

namespace vv::import {

// What a connection text names. One grammar for every source:
//   sqlite:PATH                           an SQLite database file (opened read-only)
//   postgresql://user@host:port/db        a PostgreSQL server
//   mysql://user@host:port/db             a MySQL or MariaDB server
//   odbc:CONNECTION-STRING                anything an ODBC driver reaches (a DSN, SQL Server
//                                         through FreeTDS, Access files through MDBTools)
//   file:PATH[?encoding=gbk&delimiter=;&header=no]
//                                         .csv/.txt (delimited text), .xlsx, .xls, .dbf
// Older configuration files hold OLE DB texts ("Provider=...;Data Source=..."); the common
// providers are translated, the rest refused.
// A password never belongs in the text: a server asks for it, or the environment, a pgpass
// or option file, or the ODBC configuration supplies it. A text that carries one is refused,
// except an ODBC string, whose password is dropped from everything shown or stored.
struct SourceSpec {
    enum class Kind { Sqlite, Postgres, MySql, Odbc, File };
    Kind kind = Kind::File;
    QString path;  // Sqlite and File
    QString user;  // servers
    QString host;
    int port = 0;
    QString database;
    QString odbc;                    // the ODBC connection string as given (may hold PWD)
    QMap<QString, QString> options;  // File: encoding, delimiter, header (lower-case keys)

    // Throws DbError with one sentence for a text it cannot read or a provider it refuses.
    static SourceSpec parse(const QString& text);
    // The text in our grammar, without any password: what is shown and stored.
    QString toString() const;

    // File sources: "csv", "xlsx", "xls" or "dbf" by the file's extension.
    QString fileType() const;
};

// "Provider=...;Data Source=..." in our grammar; DbError for a provider we do not read.
QString translateOleDbText(const QString& text);

// Splits "key=value;key2={a;b};key3="c"" into lower-case keys and their values.
QMap<QString, QString> splitConnectionString(const QString& text);

// An ODBC connection string without PWD / Password entries.
QString withoutPassword(const QString& odbc);

}  // namespace vv::import
