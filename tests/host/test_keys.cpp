// The key generator: keys never repeat, skip keys already present, and stay unique when two
// connections ask at the same moment.

#include "TestDb.h"

#include "db/Connection.h"
#include "db/KeyGenerator.h"
#include "schema/Schema.h"
#include "schema/TableDef.h"

#include <QTemporaryDir>
#include <algorithm>
#include <future>
#include <set>
#include <thread>

namespace vv {
namespace {

using test::Backend;
using vv::GetNextIDByDatabase;

// Fixture for the key tests. VV_INSTANTIATE_BACKENDS below runs each TEST_P once per backend, and
// conn() gives each run its own connection.
class KeyGeneratorTest : public test::BackendTest {};

// The counter belongs to the table, whatever the case of its name. JC_JOB, jc_job and Jc_Job share
// one counter and get 1, 2 and 3.
TEST_P(KeyGeneratorTest, CountsUpPerTableWhateverTheSpellingOfItsName) {
    EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("JC_JOB")), 1);
    EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("jc_job")), 2);
    EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("Jc_Job")), 3);
    // Another table has its own counter.
    EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("JC_EDUCATE")), 1);
    // The call for JC_EDUCATE in between did not advance this counter, so JC_JOB goes on from 3 to
    // 4.
    EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("JC_JOB")), 4);
    // A block of keys: the first is returned, the next caller starts after the block.
    EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("JC_JOB"), 10), 5);
    // The block request returned 5 and reserved ten keys, 5 through 14, so the next single key is
    // 15.
    EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("JC_JOB")), 15);
}

// Each case writes a row whose key was not handed out by the generator. The next key must then
// jump past it.
TEST_P(KeyGeneratorTest, SkipsKeysAlreadyInTheTablesKeyColumn) {
    struct Case {
        const char* table;
        const char* insertHighKey;  // a row written with a key from elsewhere
        int expected;
    };
    // Each case has its own key column: ID, EMPID, or a column with another name (ITEMID). The
    // generator must find the right column for each table.
    const Case cases[] = {
        {"JC_JOB", "insert into JC_JOB (ID, EMPID) values (500, 1)", 501},
        // The person table is keyed by EMPID.
        {"jc_employee", "insert into JC_EMPLOYEE (EMPID, NAME) values (77, 'x')", 78},
        // A table whose key column is neither ID nor EMPID.
        {"JC_APARTITEMS", "insert into JC_APARTITEMS (ITEMID, DES) values (40, 'x')", 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const int before = GetNextIDByDatabase(conn(), QLatin1String(c.table));
        // Unless the counter is still well below the inserted key, the expected value could be
        // reached by plain counting, and the test would prove nothing.
        EXPECT_LT(before, c.expected - 1);
        conn().exec(QLatin1String(c.insertHighKey));
        // The generator takes the largest key present plus one. For example, 500 in JC_JOB gives
        // 501.
        EXPECT_EQ(GetNextIDByDatabase(conn(), QLatin1String(c.table)), c.expected);
        // The following call continues from the counter. It does not rescan and hand out the same
        // key again, so 501 is followed by 502.
        EXPECT_EQ(GetNextIDByDatabase(conn(), QLatin1String(c.table)), c.expected + 1);
    }
}

// USR_EXTRA is created here by plain SQL, so its key column is found by its ID column.
TEST_P(KeyGeneratorTest, SkipsKeysOfATableOutsideOurSchemaByItsIdColumn) {
    conn().exec(
        QStringLiteral("create table USR_EXTRA (ID integer not null primary key, EMPID integer)"));
    conn().exec(QStringLiteral("insert into USR_EXTRA (ID, EMPID) values (9, 1)"));
    // The row with ID 9 pushes the first key for this table to 10.
    EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("USR_EXTRA")), 10);
}

TEST_P(KeyGeneratorTest, RefusesNamesThatAreNotTables) {
    // These are an unknown name, a name with a second statement appended, and a name with a
    // trailing SQL comment. Each must throw DbError instead of reaching the database.
    for (const char* name : {"NO_SUCH_TABLE", "JC_JOB; delete from JC_UNIT", "JC_JOB --"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(GetNextIDByDatabase(conn(), QLatin1String(name)), DbError);
    }
    // None of the refused names left a counter row in HOST_KEYGEN.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from HOST_KEYGEN")).toInt(), 0);
}

// The generator joins the caller's transaction. Rolling back undoes the increment, so the second
// transaction again gets 1. Committing keeps it, so the call after that gets 2.
TEST_P(KeyGeneratorTest, InsideACallersTransactionTheKeyIsKeptOnlyWhenItCommits) {
    {
        Transaction tx(conn());
        EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("JC_JOB")), 1);
        // rolled back
    }
    {
        Transaction tx(conn());
        EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("JC_JOB")), 1);
        tx.commit();
    }
    EXPECT_EQ(GetNextIDByDatabase(conn(), QStringLiteral("JC_JOB")), 2);
}

VV_INSTANTIATE_BACKENDS(KeyGeneratorTest);

// Two connections, each in its own thread (a connection belongs to the thread that opened
// it), ask for keys of one table at the same moment.
std::vector<int> keysFromTwoConnections(const std::function<std::unique_ptr<Connection>()>& open,
                                        int perConnection) {
    // The shared future is a start gate. Both threads first open their connections, then wait, so
    // their key requests overlap as much as possible.
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    auto worker = [&](std::vector<int>& keys, std::string& error) {
        try {
            // The connection is opened inside the thread because a connection belongs to the
            // thread that opened it.
            std::unique_ptr<Connection> conn = open();
            start.wait();
            for (int i = 0; i < perConnection; ++i)
                keys.push_back(GetNextIDByDatabase(*conn, QStringLiteral("JC_JOB")));
        } catch (const std::exception& e) {
            // A thread cannot report through the test's assertions, so any exception is kept as
            // text and checked after join.
            error = e.what();
        }
    };
    std::vector<int> a, b;
    std::string errorA, errorB;
    std::thread ta(worker, std::ref(a), std::ref(errorA));
    std::thread tb(worker, std::ref(b), std::ref(errorB));
    // This releases both waiting threads at once.
    go.set_value();
    ta.join();
    tb.join();
    EXPECT_EQ(errorA, "");
    EXPECT_EQ(errorB, "");
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The keys are taken by value because they are sorted here.
void expectOneToN(std::vector<int> keys, int n) {
    ASSERT_EQ(static_cast<int>(keys.size()), n);
    // A set smaller than the list means two connections received the same key.
    EXPECT_EQ(static_cast<int>(std::set<int>(keys.begin(), keys.end()).size()), n)
        << "a key was handed out twice";
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys.front(), 1);
    // With n distinct keys, a smallest key of 1 and a largest key of n can only be exactly 1..n.
    // For example, 400 distinct keys from 1 to 400 leave no gap.
    EXPECT_EQ(keys.back(), n) << "keys were lost";
}

// This runs only against PostgreSQL. The environment switch named in the skip message turns it
// off.
TEST(KeyGeneratorConcurrency, TwoPostgresConnectionsNeverGetTheSameKey) {
    if (test::postgresSwitchedOff())
        GTEST_SKIP() << "PostgreSQL run switched off by VAVAVARORI_TEST_NO_PG=1";
    test::TestDb db(Backend::Postgres, true);
    const std::vector<int> keys = keysFromTwoConnections([&] { return db.openAnother(); }, 200);
    expectOneToN(keys, 400);
    // After keys 1..400 were handed out, the stored NEXTID is the next key to give, 401.
    EXPECT_EQ(
        db.conn()
            .scalar(QStringLiteral("select NEXTID from HOST_KEYGEN where TABLENAME = 'JC_JOB'"))
            .toInt(),
        401);
}

// Both connections open the same SQLite file, so locking in the file is what keeps the keys
// unique.
TEST(KeyGeneratorConcurrency, TwoSqliteConnectionsOnOneFileNeverGetTheSameKey) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("keys.db"));
    {
        // The tables are created in a block so this connection is closed before the two threads
        // open theirs.
        auto conn = Connection::open(url);
        for (const char* table : {"HOST_KEYGEN", "JC_JOB"})
            conn->exec(
                schema::createTableSql(conn->dialect(), *schema::findTable(QLatin1String(table))));
    }
    // 100 keys from each connection must give exactly the keys 1..200.
    expectOneToN(keysFromTwoConnections([&] { return Connection::open(url); }, 100), 200);
}

}  // namespace
}  // namespace vv
