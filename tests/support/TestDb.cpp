/*
 * Gives each test its own database: SQLite opens an in-memory one, while PostgreSQL creates a
 * database on the server named by the environment, copying it from a schema template when the
 * schema is wanted, and drops it when the handle is destroyed. The template is built at most once
 * across concurrent test processes under an advisory lock, and its name comes from the executable,
 * so a rebuilt test binary gets a new template. BackendTest wraps a TestDb in a gtest fixture
 * parameterised by backend.
 */
#include "TestDb.h"

#include "schema/Setup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QThread>

#include <atomic>

namespace vv::test {

namespace {

// Together with the process id in the name, keeps the databases of this and other processes apart.
std::atomic<int> g_serial{0};

QString pgAdminUrl() {
    return qEnvironmentVariable("VAVAVARORI_TEST_PG");
}

bool pgDeliberatelyAbsent() {
    return qEnvironmentVariable("VAVAVARORI_TEST_NO_PG") == QLatin1String("1");
}

// The server URL with another database name.
QString withDatabase(const QString& adminUrl, const QString& db) {
    DbUrl u = DbUrl::parse(adminUrl);
    u.database = db;
    return u.toString();
}

// One template per test executable build: schema and reference data are created once and
// every test database is a cheap copy of it.
QString templateName() {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // Path, size and modification time of the executable are hashed with SHA-1, and the first 16
    // hex digits follow vvtpl_, a 22-character name well within PostgreSQL's 63-byte identifier
    // limit even with the _b suffix.
    const QByteArray key = (exe.absoluteFilePath() + QString::number(exe.size()) +
                            exe.lastModified().toString(Qt::ISODateWithMs))
                               .toUtf8();
    return QStringLiteral("vvtpl_") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

void createFromTemplate(Connection& admin, const QString& name, const QString& tpl) {
    // Copies from one template must not overlap: PostgreSQL refuses a template in use.
    for (int attempt = 0;; ++attempt) {
        try {
            admin.exec(QStringLiteral("create database %1 template %2").arg(name, tpl));
            return;
        } catch (const DbError& e) {
            // Only the in-use refusal is retried, with 50 waits of 100 ms (about five seconds);
            // any other error, or the refusal on the last try, is rethrown.
            if (attempt >= 50 || !e.message().contains(QLatin1String("being accessed")))
                throw;
            QThread::msleep(100);
        }
    }
}

void ensureTemplate(Connection& admin, const QString& tpl, const QString& adminUrl) {
    // A session-level advisory lock on a fixed key serialises the check-and-build across test
    // processes; it must be released on every path, hence the unlock both in the catch and after
    // the try.
    admin.exec(QStringLiteral("select pg_advisory_lock(7301001)"));
    try {
        const bool exists =
            admin.scalar(QStringLiteral("select count(*) from pg_database where datname=?"), {tpl})
                .toInt() > 0;
        if (!exists) {
            // Built under a side name and renamed only when complete, so the template name never
            // refers to a half-initialised database; a side database left by an aborted build is
            // dropped first.
            const QString building = tpl + QStringLiteral("_b");
            admin.exec(QStringLiteral("drop database if exists %1").arg(building));
            admin.exec(QStringLiteral("create database %1").arg(building));
            {
                auto c = Connection::open(withDatabase(adminUrl, building));
                initializeDatabase(*c);
            }
            admin.exec(QStringLiteral("alter database %1 rename to %2").arg(building, tpl));
        }
    } catch (...) {
        admin.exec(QStringLiteral("select pg_advisory_unlock(7301001)"));
        throw;
    }
    admin.exec(QStringLiteral("select pg_advisory_unlock(7301001)"));
}

}  // namespace

bool postgresSwitchedOff() {
    // Both must hold: a server URL that is set wins even when VAVAVARORI_TEST_NO_PG=1.
    return pgAdminUrl().isEmpty() && pgDeliberatelyAbsent();
}

std::string backendName(Backend b) {
    return b == Backend::Sqlite ? "Sqlite" : "Postgres";
}

TestDb::TestDb(Backend backend, bool withSchema) : backend_(backend) {
    if (backend == Backend::Sqlite) {
        url_ = "sqlite::memory:";
        conn_ = Connection::open(QString::fromStdString(url_));
        if (withSchema)
            initializeDatabase(*conn_);
        return;
    }
    const QString adminUrl = pgAdminUrl();
    if (adminUrl.isEmpty())
        throw std::runtime_error(
            "VAVAVARORI_TEST_PG is not set: start scripts/pg-test-server.sh, or set "
            "VAVAVARORI_TEST_NO_PG=1 to skip the PostgreSQL runs on purpose");
    // E.g. vvt_4242_3 for the third database made by process 4242.
    const QString name =
        QStringLiteral("vvt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_serial);
    {
        auto admin = Connection::open(adminUrl);
        if (withSchema) {
            const QString tpl = templateName();
            ensureTemplate(*admin, tpl, adminUrl);
            createFromTemplate(*admin, name, tpl);
        } else {
            admin->exec(QStringLiteral("create database %1").arg(name));
        }
    }
    // dbName_ is what the destructor drops; SQLite leaves it empty.
    dbName_ = name.toStdString();
    url_ = withDatabase(adminUrl, name).toStdString();
    conn_ = Connection::open(QString::fromStdString(url_));
}

TestDb::~TestDb() {
    // The test's own connection closes first; with (force) also ends any other sessions still on
    // the database.
    conn_.reset();
    if (backend_ == Backend::Postgres && !dbName_.empty()) {
        try {
            auto admin = Connection::open(pgAdminUrl());
            admin->exec(QStringLiteral("drop database if exists %1 with (force)")
                            .arg(QString::fromStdString(dbName_)));
        } catch (const DbError&) {
            // The throwaway server goes away after the run anyway.
        }
    }
}

std::unique_ptr<Connection> TestDb::openAnother() const {
    // Only the in-memory URL is refused; a SQLite file URL or a PostgreSQL URL gets a new
    // connection.
    if (url_ == "sqlite::memory:")
        throw std::logic_error("an in-memory SQLite database has no second connection");
    return Connection::open(QString::fromStdString(url_));
}

void BackendTest::SetUp() {
    if (GetParam() == Backend::Postgres && postgresSwitchedOff()) {
        // The body will not run; the fixture's own set-up after this still gets a database.
        db_ = std::make_unique<TestDb>(Backend::Sqlite, wantSchema());
        GTEST_SKIP() << "PostgreSQL run switched off by VAVAVARORI_TEST_NO_PG=1";
    }
    db_ = std::make_unique<TestDb>(GetParam(), wantSchema());
}

void BackendTest::TearDown() {
    // Destroying the TestDb closes its connection and, on PostgreSQL, drops its database.
    db_.reset();
}

}  // namespace vv::test
