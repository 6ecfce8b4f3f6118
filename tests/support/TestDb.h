#pragma once

#include "db/Connection.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace vv::test {

enum class Backend { Sqlite, Postgres };

std::string backendName(Backend b);
// True when this run has no PostgreSQL on purpose (VAVAVARORI_TEST_NO_PG=1 and no server).
bool postgresSwitchedOff();
// How gtest prints a backend in test names and failure messages.
inline void PrintTo(Backend b, std::ostream* os) {
    *os << backendName(b);
}

// A fresh, private database for one test.
//  - Sqlite: an in-memory database.
//  - Postgres: a new database on the throwaway server named by VAVAVARORI_TEST_PG
//    (postgresql://user@127.0.0.1:port/postgres; the password comes from PGPASSFILE), dropped
//    when the handle goes away. Without that variable the test fails unless
//    VAVAVARORI_TEST_NO_PG=1 says on purpose that this run has no PostgreSQL.
// withSchema: create the full schema with its reference data (copied from a per-process
// template on PostgreSQL, so it is cheap).
class TestDb {
public:
    TestDb(Backend backend, bool withSchema);
    ~TestDb();

    Connection& conn() { return *conn_; }
    Backend backend() const { return backend_; }
    // Opens a second connection to the same database (PostgreSQL and SQLite files only).
    std::unique_ptr<Connection> openAnother() const;

private:
    Backend backend_;
    std::string dbName_;
    std::string url_;
    std::unique_ptr<Connection> conn_;
};

// Base for tests that run on both backends: TEST_P(MySuite, Case) { conn().exec(...); }
// and VV_INSTANTIATE_BACKENDS(MySuite) once per suite.
class BackendTest : public ::testing::TestWithParam<Backend> {
protected:
    // Override to false for tests that build their own small tables.
    virtual bool wantSchema() const { return true; }
    void SetUp() override;
    void TearDown() override;
    Connection& conn() { return db_->conn(); }
    TestDb& db() { return *db_; }

private:
    std::unique_ptr<TestDb> db_;
};

}  // namespace vv::test

#define VV_INSTANTIATE_BACKENDS(Suite)                                                            \
    INSTANTIATE_TEST_SUITE_P(                                                                     \
        Db, Suite, ::testing::Values(::vv::test::Backend::Sqlite, ::vv::test::Backend::Postgres), \
        [](const ::testing::TestParamInfo<::vv::test::Backend>& i) {                              \
            return ::vv::test::backendName(i.param);                                              \
        })
