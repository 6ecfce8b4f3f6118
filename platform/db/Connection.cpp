/*
 * Connection wraps a named Qt database connection to SQLite or PostgreSQL. open checks the driver
 * and the file, creates the handle with its options, runs start-up checks, and on any failure
 * leaves no registered connection behind. Statements run on queries from newQuery, with every
 * bound value passed through the dialect's toDb, and failures throw DbError carrying the SQL.
 * Transaction nests by counting txDepth_ on the connection: only the outermost one begins and
 * commits, and an inner one left without commit sets txFailed_, so the outer commit rolls back and
 * throws.
 */
#include "db/Connection.h"

#include "db/OpenDatabases.h"
#include "util/DateSerial.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace vv {

namespace {

// Atomic, so concurrent open calls always get distinct connection names.
QAtomicInteger<quint64> g_connectionSerial;

QString errorText(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("未知的数据库错误");
    return text;
}

// A new database file is readable by its owner only; SQLite gives its journal files the
// same mode. Created empty before SQLite opens it, so no lock of SQLite's is involved.
void createOwnerOnly(const QString& path) {
    // O_EXCL creates the file only if it is absent; losing a race to another creator gives EEXIST,
    // which is accepted.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return;
        throw DbError(QStringLiteral("无法创建数据库文件 %1：%2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);
}

}  // namespace

Connection::Connection(const DbUrl& url, const QString& name, std::unique_ptr<SqlDialect> dialect)
    : url_(url), name_(name), dialect_(std::move(dialect)) {
    // Paired with detail::databaseClosed in the destructor, for file databases only.
    if (url_.kind == DbUrl::Kind::Sqlite && !url_.isMemory())
        detail::databaseOpened(url_.path);
}

Connection::~Connection() {
    if (url_.kind == DbUrl::Kind::Sqlite && !url_.isMemory())
        detail::databaseClosed(url_.path);
    {
        // The inner block destroys this handle before removeDatabase, which Qt warns about while
        // any handle to the connection still exists.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen()) {
            // An open transaction is rolled back before the connection is closed.
            if (txDepth_ > 0)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name_);
}

std::unique_ptr<Connection> Connection::open(const QString& url) {
    return open(DbUrl::parse(url));
}

std::unique_ptr<Connection> Connection::open(const DbUrl& url) {
    const QString name =
        QStringLiteral("vv_conn_%1").arg(static_cast<quint64>(++g_connectionSerial));
    std::unique_ptr<SqlDialect> dialect;
    {
        QSqlDatabase db;
        if (url.kind == DbUrl::Kind::Sqlite) {
            if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
                throw DbError(QStringLiteral("缺少 SQLite 数据库驱动（Qt 的 QSQLITE 插件）"));
            if (!url.isMemory()) {
                const QFileInfo info(url.path);
                // An existing path that is a directory or cannot be read is refused before SQLite
                // sees it.
                if (info.exists() && (!info.isFile() || !info.isReadable()))
                    throw DbError(QStringLiteral("无法读取数据库文件：%1").arg(url.path));
                // SQLite writes its lock and log files beside the database even to read it:
                // without write access it fails with an English text, or leaves those files
                // behind under a file that is merely read-only.
                if (info.exists() &&
                    (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()))
                    throw DbError(
                        QStringLiteral("数据库文件 %1 或它所在的文件夹不可写入（读取数据库"
                                       "也要在该文件夹中写入锁文件），请让当前用户可以"
                                       "写入该文件及其文件夹")
                            .arg(url.path));
                if (!info.exists() && !QFileInfo(info.absolutePath()).isDir())
                    throw DbError(QStringLiteral("数据库文件所在的文件夹不存在：%1")
                                      .arg(info.absolutePath()));
                // Only a new file is created here; an existing file keeps its own mode.
                if (!info.exists())
                    createOwnerOnly(url.path);
            }
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(url.path);
            // Waits up to 10000 ms for a lock held by another connection before reporting the
            // database busy.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            dialect = SqlDialect::sqlite();
        } else {
            if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
                throw DbError(QStringLiteral("缺少 PostgreSQL 数据库驱动（Qt 的 QPSQL 插件）"));
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(url.host);
            db.setPort(url.port);
            db.setUserName(url.user);
            db.setDatabaseName(url.database);
            // No password here: libpq reads PGPASSWORD or the pgpass file itself.
            // What the statements rely on is set with the session's start, not after it: the
            // driver decides at connect time how it writes backslashes into bound values, so
            // a later SET would double them. A role's or database's defaults do not matter.
            db.setConnectOptions(QStringLiteral(
                "connect_timeout=10;application_name=vavavarori;client_encoding=UTF8;"
                "options='-c standard_conforming_strings=on'"));
            dialect = SqlDialect::postgres();
        }
        // Numeric columns come back as doubles rather than as text.
        db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!db.open()) {
            const QString text = errorText(db.lastError()).simplified();
            // The handle is dropped before removeDatabase, for the same reason as in the
            // destructor.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(QStringLiteral("无法连接数据库 %1：%2").arg(url.toString(), text));
        }
    }
    // From here the Connection owns the name, so a throw below destroys conn and its destructor
    // closes and removes the database.
    std::unique_ptr<Connection> conn(new Connection(url, name, std::move(dialect)));
    try {
        if (url.kind == DbUrl::Kind::Sqlite) {
            // Fails here, not later, when the file is not a database or is damaged.
            {
                QSqlQuery check = conn->newQuery();
                if (!check.exec(QStringLiteral("select count(*) from sqlite_master"))) {
                    // SQLITE_CORRUPT: say what it means and what to do.
                    if (check.lastError().nativeErrorCode() == QLatin1String("11"))
                        throw DbError(QStringLiteral("数据库文件已损坏，请从备份恢复（%1）")
                                          .arg(errorText(check.lastError()).simplified()));
                    throw DbError(errorText(check.lastError()));
                }
            }
            if (!url.isMemory()) {
                conn->exec(QStringLiteral("pragma journal_mode=WAL"));
                // A committed transaction is on disk before COMMIT returns.
                conn->exec(QStringLiteral("pragma synchronous=FULL"));
            }
        } else if (conn->scalar(QStringLiteral("show standard_conforming_strings")).toString() !=
                   QLatin1String("on")) {
            throw DbError(QStringLiteral("服务器不接受 standard_conforming_strings = on"));
        }
    } catch (const DbError& e) {
        throw DbError(
            QStringLiteral("无法打开数据库 %1：%2").arg(url.toString(), e.message().simplified()));
    }
    return conn;
}

QSqlDatabase Connection::database() const {
    // false: an existing handle is returned without being opened.
    return QSqlDatabase::database(name_, false);
}

QSqlQuery Connection::newQuery() const {
    QSqlQuery q(database());
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return q;
}

void Connection::prepare(QSqlQuery& query, const QString& sql, const QVariantList& params) const {
    if (!query.prepare(sql))
        throw DbError(errorText(query.lastError()), sql);
    // Index i binds the i-th "?" in the statement.
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, dialect_->toDb(params.at(i)));
}

void Connection::prepare(QSqlQuery& query, const QString& sql, const QVariantMap& params) const {
    if (!query.prepare(sql))
        throw DbError(errorText(query.lastError()), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        // Keys work with or without the leading colon: "id" and ":id" both bind ":id".
        const QString key =
            it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        query.bindValue(key, dialect_->toDb(it.value()));
    }
}

void Connection::execPrepared(QSqlQuery& query) const {
    if (!query.exec())
        throw DbError(errorText(query.lastError()), query.lastQuery());
}

namespace {

// Runs a statement on a query of the connection: as it is without values, prepared with them.
void run(const Connection& conn, QSqlQuery& q, const QString& sql, const QVariantList& params) {
    // Without values the statement runs directly, with no prepare step.
    if (params.isEmpty()) {
        if (!q.exec(sql))
            throw DbError(errorText(q.lastError()), sql);
    } else {
        conn.prepare(q, sql, params);
        conn.execPrepared(q);
    }
}

}  // namespace

int Connection::exec(const QString& sql, const QVariantList& params) {
    QSqlQuery q = newQuery();
    run(*this, q, sql, params);
    return q.numRowsAffected();
}

int Connection::exec(const QString& sql, const QVariantMap& params) {
    QSqlQuery q = newQuery();
    prepare(q, sql, params);
    execPrepared(q);
    return q.numRowsAffected();
}

QSqlQuery Connection::select(const QString& sql, const QVariantList& params) {
    QSqlQuery q = newQuery();
    // Forward-only, so rows are read once without being kept for going back.
    q.setForwardOnly(true);
    run(*this, q, sql, params);
    return q;
}

QSqlQuery Connection::selectHeld(const QString& sql, const QVariantList& params) {
    QSqlQuery q = newQuery();
    // Forward-only for SQLite, scrollable for PostgreSQL.
    q.setForwardOnly(url_.kind == DbUrl::Kind::Sqlite);
    run(*this, q, sql, params);
    return q;
}

QSqlQuery Connection::select(const QString& sql, const QVariantMap& params) {
    QSqlQuery q = newQuery();
    q.setForwardOnly(true);
    prepare(q, sql, params);
    execPrepared(q);
    return q;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery q = select(sql, params);
    if (!q.next())
        return {};
    return q.value(0);
}

QDateTime Connection::serverNow() {
    const QVariant v = scalar(QStringLiteral("select ") + dialect_->nowExpr());
    const QDateTime dt = DateSerial::parseDbValue(v);
    if (!dt.isValid())
        throw DbError(QStringLiteral("无法读取数据库服务器的时间"));
    return dt;
}

Transaction::Transaction(Connection& conn) : conn_(conn) {
    // Only the outermost Transaction begins a real one, and it clears a failure left by an earlier
    // transaction.
    if (conn_.txDepth_ == 0) {
        QSqlDatabase db = conn_.database();
        if (!db.transaction())
            throw DbError(errorText(db.lastError()), QStringLiteral("BEGIN"));
        outer_ = true;
        conn_.txFailed_ = false;
    }
    ++conn_.txDepth_;
}

Transaction::~Transaction() {
    // A committed Transaction already took back its count in commit.
    if (done_)
        return;
    --conn_.txDepth_;
    if (outer_) {
        QSqlDatabase db = conn_.database();
        db.rollback();
    } else {
        // An inner Transaction left without commit makes the outer commit roll everything back.
        conn_.txFailed_ = true;
    }
}

void Transaction::commit() {
    if (done_)
        return;
    // done_ is set first, so the destructor does nothing more even when the commit below throws.
    done_ = true;
    --conn_.txDepth_;
    if (outer_) {
        QSqlDatabase db = conn_.database();
        // For example, an inner Transaction destroyed by an exception the caller caught: the outer
        // commit then rolls back and throws.
        if (conn_.txFailed_) {
            db.rollback();
            throw DbError(QStringLiteral("事务中的一步已失败，全部更改已撤销"),
                          QStringLiteral("COMMIT"));
        }
        if (!db.commit()) {
            const QString text = errorText(db.lastError());
            // A failed commit is followed by a rollback so the connection is not left inside the
            // transaction.
            db.rollback();
            throw DbError(text, QStringLiteral("COMMIT"));
        }
    }
}

}  // namespace vv
