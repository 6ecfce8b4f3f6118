/*
 * Checks that initializeDatabase upgrades an older database in place on each backend and refuses a
 * newer one. The older database is imitated by dropping a column and a table and emptying
 * SCHEMA_VERSION, after a row is stored that must survive. The upgrade must report version 0 to
 * current without creating a database, restore the column and the table, and on a second run start
 * from the current version without adding seed rows. A version row above the current one must
 * raise DbError before any column is restored.
 */
#include "TestDb.h"

#include "schema/Schema.h"
#include "schema/Setup.h"

using namespace vv;
using vv::test::BackendTest;

namespace {

class SchemaUpgrade : public BackendTest {
protected:
    // Column names are compared regardless of case, since backends may report them in either case.
    bool hasColumn(const QString& table, const QString& column) {
        for (const ColumnInfo& c : conn().dialect().columns(conn(), table)) {
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
};

TEST_P(SchemaUpgrade, OlderDatabaseIsUpgradedWithoutLosingRows) {
    // The fixture's database must already be at the current version, so every gap below comes from
    // this test.
    ASSERT_EQ(schema::storedVersion(conn()), schema::currentVersion());
    // A row with a value in EMAIL, the column about to be dropped, so the upgrade must bring the
    // column back without losing the row.
    conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, EMAIL) values (?, ?, ?)"),
                {424242, QStringLiteral("张三"), QStringLiteral("zs@example.cn")});

    // What an older release would have left: a column and a table missing, no version row.
    conn().dialect().dropColumn(conn(), QStringLiteral("JC_EMPLOYEE"), QStringLiteral("EMAIL"));
    conn().exec(QStringLiteral("drop table JC_EXPINFOR"));
    conn().exec(QStringLiteral("delete from SCHEMA_VERSION"));
    ASSERT_FALSE(hasColumn(QStringLiteral("JC_EMPLOYEE"), QStringLiteral("EMAIL")));

    const schema::UpgradeResult r = initializeDatabase(conn());
    // Not created, because the tables are already there; with the version rows deleted, the
    // upgrade starts from 0.
    EXPECT_FALSE(r.created);
    EXPECT_EQ(r.fromVersion, 0);
    EXPECT_EQ(r.toVersion, schema::currentVersion());
    EXPECT_EQ(schema::storedVersion(conn()), schema::currentVersion());
    EXPECT_TRUE(hasColumn(QStringLiteral("JC_EMPLOYEE"), QStringLiteral("EMAIL")));
    EXPECT_TRUE(conn().dialect().tableExists(conn(), QStringLiteral("JC_EXPINFOR")));
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select NAME from jc_employee where EMPID=424242")).toString(),
        QStringLiteral("张三"));

    // Running it again changes nothing.
    const int states = conn().scalar(QStringLiteral("select count(*) from JC_PERSONSTATE")).toInt();
    const schema::UpgradeResult again = initializeDatabase(conn());
    EXPECT_EQ(again.fromVersion, schema::currentVersion());
    // A second run must not seed the person states again.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from JC_PERSONSTATE")).toInt(), states);
}

TEST_P(SchemaUpgrade, NewerDatabaseIsRefusedUntouched) {
    conn().exec(QStringLiteral("insert into SCHEMA_VERSION (VERSION, NOTE) values (?, ?)"),
                {schema::currentVersion() + 1, QStringLiteral("from the future")});
    // The dropped column shows whether any upgrade step ran before the refusal.
    conn().dialect().dropColumn(conn(), QStringLiteral("JC_EMPLOYEE"), QStringLiteral("EMAIL"));
    EXPECT_THROW(initializeDatabase(conn()), DbError);
    EXPECT_FALSE(hasColumn(QStringLiteral("JC_EMPLOYEE"), QStringLiteral("EMAIL")));
}

VV_INSTANTIATE_BACKENDS(SchemaUpgrade);

}  // namespace
