/*
 * Wraps one named Qt SQL connection per source, each with a fresh name from a shared counter, so
 * several sources can be open at once. The constructor configures the connection for the source
 * kind, opens it and, if that fails, removes the registration before throwing; the destructor
 * closes and removes it. A caller's table name passes through requireTable and the driver's
 * quoting before it enters any statement, and the lists of tables and columns are read once and
 * cached. readRows streams rows through a RowCursor, while rowCount and distinctTexts each run a
 * single query.
 */
#include "import/sources/SqlSource.h"

#include "db/DbError.h"
#include "db/RowCursor.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

namespace vv::import {

namespace {

// Atomic so that sources built on different threads still get distinct connection names.
QAtomicInteger<quint64> g_serial;

// Prefers the database's message, then the driver's, then a fixed text; simplified folds a
// multi-line message into one line.
QString errorText(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    return text.isEmpty() ? QStringLiteral("未知的数据库错误") : text.simplified();
}

}  // namespace

// A file source gets an empty name, which the constructor refuses.
QString SqlSource::driverName(SourceSpec::Kind kind) {
    switch (kind) {
        case SourceSpec::Kind::Sqlite:
            return QStringLiteral("QSQLITE");
        case SourceSpec::Kind::Postgres:
            return QStringLiteral("QPSQL");
        case SourceSpec::Kind::MySql:
            return QStringLiteral("QMYSQL");
        case SourceSpec::Kind::Odbc:
            return QStringLiteral("QODBC");
        case SourceSpec::Kind::File:
            break;
    }
    return {};
}

SqlSource::SqlSource(const SourceSpec& spec, const QString& password) : spec_(spec) {
    const QString driver = driverName(spec.kind);
    if (driver.isEmpty())
        throw DbError(QStringLiteral("文件数据源不能作为数据库打开"));
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(QStringLiteral("缺少数据库驱动 %1，请安装对应的 Qt 数据库插件").arg(driver));
    // The counter is incremented first, so the first name ends in 1.
    name_ = QStringLiteral("vv_import_source_%1").arg(static_cast<quint64>(++g_serial));
    QSqlDatabase d = QSqlDatabase::addDatabase(driver, name_);
    switch (spec.kind) {
        case SourceSpec::Kind::Sqlite:
            // Another program's file: never created, never changed.
            if (!QFileInfo(spec.path).isFile()) {
                // The handle is released before removeDatabase, since Qt treats a connection with
                // a live handle as still in use.
                d = QSqlDatabase();
                QSqlDatabase::removeDatabase(name_);
                throw DbError(QStringLiteral("找不到数据库文件：%1").arg(spec.path));
            }
            d.setDatabaseName(spec.path);
            // Together with the isFile check, a missing path never makes SQLite create a new file.
            d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            break;
        case SourceSpec::Kind::Postgres:
        case SourceSpec::Kind::MySql:
            d.setHostName(spec.host);
            d.setPort(spec.port);
            d.setUserName(spec.user);
            d.setDatabaseName(spec.database);
            // An empty password leaves it unset, so the driver can take it from the environment, a
            // pgpass or the option file.
            if (!password.isEmpty())
                d.setPassword(password);
            if (spec.kind == SourceSpec::Kind::Postgres)
                d.setConnectOptions(
                    QStringLiteral("connect_timeout=10;application_name=vavavarori"));
            else  // the [client] group of the user's option file may hold the password
                d.setConnectOptions(
                    QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10;"
                                   "MYSQL_READ_DEFAULT_GROUP=client"));
            break;
        case SourceSpec::Kind::Odbc: {
            QString odbc = spec.odbc;
            // Braces with doubled '}' are the ODBC way to quote a value: "a}b;c" becomes
            // PWD={a}}b;c}. spec_ keeps the string without it.
            if (!password.isEmpty())
                odbc += QStringLiteral(";PWD={%1}")
                            .arg(QString(password).replace(QLatin1Char('}'), QLatin1String("}}")));
            d.setDatabaseName(odbc);
            break;
        }
        case SourceSpec::Kind::File:
            break;
    }
    // The error text is read before the handle is dropped and the name removed, so a failed
    // construction leaves no named connection behind.
    if (!d.open()) {
        const QString text = errorText(d.lastError());
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw DbError(QStringLiteral("无法连接第三方数据库 %1：%2").arg(spec.toString(), text));
    }
    // The session is asked for UTF-8 so texts arrive as Unicode; these statements' results are not
    // checked.
    if (spec.kind == SourceSpec::Kind::Postgres) {
        QSqlQuery q(d);
        q.exec(QStringLiteral("set client_encoding to 'UTF8'"));
    } else if (spec.kind == SourceSpec::Kind::MySql) {
        QSqlQuery q(d);
        q.exec(QStringLiteral("set names utf8mb4"));
    }
}

// The inner scope destroys the handle before removeDatabase is called.
SqlSource::~SqlSource() {
    {
        QSqlDatabase d = QSqlDatabase::database(name_, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

// Passing false means the lookup never reopens a closed connection.
QSqlDatabase SqlSource::db() const {
    return QSqlDatabase::database(name_, false);
}

// Tables and views are read on the first call only, with duplicates removed, and kept for the
// object's lifetime.
QStringList SqlSource::tables() {
    if (!tablesRead_) {
        const QSqlDatabase d = db();
        tables_ = d.tables(QSql::Tables) + d.tables(QSql::Views);
        tables_.removeDuplicates();
        tablesRead_ = true;
    }
    return tables_;
}

QString SqlSource::quotedTable(const QString& table) {
    const QString real = requireTable(table);
    return db().driver()->escapeIdentifier(real, QSqlDriver::TableName);
}

// Columns are cached under the name requireTable resolves, so spellings that resolve to the same
// table share one entry.
QList<SourceColumn> SqlSource::columns(const QString& table) {
    const QString real = requireTable(table);
    const auto cached = columns_.constFind(real);
    if (cached != columns_.constEnd())
        return *cached;
    // The driver's record of the table: names and the types it reports.
    QSqlQuery q(db());
    // The condition returns no rows but still describes every column.
    if (!q.exec(QStringLiteral("select * from %1 where 1=0").arg(quotedTable(real))))
        throw DbError(QStringLiteral("无法读取导入表“%1”：%2").arg(real, errorText(q.lastError())));
    QSqlRecord rec = q.record();
    const QSqlRecord catalogue = db().record(real);
    QList<SourceColumn> out;
    for (int i = 0; i < rec.count(); ++i) {
        QSqlField f = rec.field(i);
        // Some ODBC drivers pad the names they describe with NULs.
        QString name = f.name();
        if (const int nul = static_cast<int>(name.indexOf(QChar(0))); nul >= 0)
            name.truncate(nul);
        f.setName(name);
        const int fromCatalogue = catalogue.indexOf(f.name());
        int type = f.metaType().id();
        // When the query reports a column as a string and the catalogue knows that column, the
        // catalogue's type decides its class.
        if (fromCatalogue >= 0 && type == QMetaType::QString)
            type = catalogue.field(fromCatalogue).metaType().id();
        out.append({f.name(), classOfMetaType(type)});
    }
    columns_.insert(real, out);
    return out;
}

// The callback returns false to stop reading. The same values list is cleared and refilled for
// each row, so a callback that keeps a row must copy it.
void SqlSource::readRows(const QString& table,
                         const std::function<bool(const QVariantList& row)>& row) {
    // An SQLite file is read straight from SQLite, without Qt's cache of every value.
    std::unique_ptr<RowCursor> rows;
    try {
        // Quoting happens inside the try, so a DbError from resolving the table is also reported
        // with the table's name.
        rows = std::make_unique<RowCursor>(
            db(), QStringLiteral("select * from %1").arg(quotedTable(table)));
    } catch (const DbError& e) {
        throw DbError(
            QStringLiteral("无法读取导入表“%1”：%2").arg(table, e.message().simplified()));
    }
    const auto next = [&] {
        try {
            return rows->next();
        } catch (const DbError& e) {
            throw DbError(
                QStringLiteral("读取导入表“%1”时出错：%2").arg(table, e.message().simplified()));
        }
    };
    const int n = rows->columnCount();
    QVariantList values;
    values.reserve(n);
    while (next()) {
        values.clear();
        for (int i = 0; i < n; ++i)
            values << rows->value(i);
        if (!row(values))
            return;
    }
}

int SqlSource::rowCount(const QString& table) {
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("select count(*) from %1").arg(quotedTable(table))) || !q.next())
        throw DbError(
            QStringLiteral("无法读取导入表“%1”：%2").arg(table, errorText(q.lastError())));
    return q.value(0).toInt();
}

// The column is matched without case against columns(); if several differ only by case, the last
// one wins.
QStringList SqlSource::distinctTexts(const QString& table, const QString& column) {
    const QList<SourceColumn> cols = columns(table);
    QString real;
    for (const SourceColumn& c : cols) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            real = c.name;
    }
    if (real.isEmpty())
        throw DbError(QStringLiteral("导入表“%1”中没有列“%2”").arg(table, column));
    const QString quoted = db().driver()->escapeIdentifier(real, QSqlDriver::FieldName);
    QSqlQuery q(db());
    // Forward-only, so Qt does not keep rows already read.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select distinct %1 from %2 order by %1")
                    .arg(quoted, quotedTable(table))))
        throw DbError(
            QStringLiteral("无法读取导入表“%1”：%2").arg(table, errorText(q.lastError())));
    QStringList out;
    // Null values are left out, and repeated texts are removed with the first of each kept in the
    // database's order.
    while (q.next()) {
        if (!q.value(0).isNull())
            out << q.value(0).toString();
    }
    out.removeDuplicates();
    return out;
}

}  // namespace vv::import
