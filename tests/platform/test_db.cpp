/*
 * Tests the database layer on each backend. It covers dialect-built SQL for dates, casts,
 * concatenation and the current user; catalogue queries and column changes; and the checking of
 * table and column names against the catalogue. It also covers error reports and transaction
 * rollback. DbLayer creates its own T_DEMO table in SetUp with types from the dialect, and count
 * reads its row count between steps. VV_INSTANTIATE_BACKENDS at the end runs every DbLayer test
 * once per backend.
 */
#include "TestDb.h"

#include "db/Identifiers.h"
#include "util/DateSerial.h"

#include <QSqlQuery>

using namespace vv;
using vv::test::BackendTest;

namespace {

class DbLayer : public BackendTest {
protected:
    // No base schema; T_DEMO, created below, is the only table these tests start with.
    bool wantSchema() const override { return false; }
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        const SqlDialect& d = conn().dialect();
        conn().exec(QStringLiteral("create table T_DEMO (ID %1 primary key, NAME %2 not null, "
                                   "BORN %3, PAY %4)")
                        .arg(d.typeName(ColType::Integer, 0, 0), d.typeName(ColType::Text, 30, 0),
                             d.typeName(ColType::DateTime, 0, 0),
                             d.typeName(ColType::Numeric, 10, 2)));
    }
    int count() { return conn().scalar(QStringLiteral("select count(*) from T_DEMO")).toInt(); }
};

// Each date is written as a dialect literal and read back both whole and through the dialect's
// year, month and day expressions. The cases are a leap day, the last day of a year, and a time
// with single-digit fields.
TEST_P(DbLayer, DateLiteralsMonthAndDayAgreeOnBothBackends) {
    const SqlDialect& d = conn().dialect();
    struct Case {
        QDateTime value;
        int year, month, day;
    } cases[] = {
        {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)), 2024, 2, 29},
        {QDateTime(QDate(1999, 12, 31), QTime(0, 0)), 1999, 12, 31},
        {QDateTime(QDate(2026, 1, 1), QTime(7, 5, 3)), 2026, 1, 1},
    };
    int id = 0;
    for (const Case& c : cases) {
        // IDs 1 to 3, one per case, so each select finds only its own row.
        ++id;
        conn().exec(QStringLiteral("insert into T_DEMO (ID, NAME, BORN) values (%1, 'x', %2)")
                        .arg(id)
                        .arg(d.dateLiteral(c.value)));
        QSqlQuery q = conn().select(
            QStringLiteral("select BORN, %1, %2, %3 from T_DEMO where ID=?")
                .arg(d.yearOf(QStringLiteral("BORN")), d.monthOf(QStringLiteral("BORN")),
                     d.dayOf(QStringLiteral("BORN"))),
            {id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(DateSerial::parseDbValue(q.value(0)), c.value);
        EXPECT_EQ(q.value(1).toInt(), c.year);
        EXPECT_EQ(q.value(2).toInt(), c.month);
        EXPECT_EQ(q.value(3).toInt(), c.day);
    }
    // A bound QDateTime lands as the same value as the literal.
    conn().exec(QStringLiteral("insert into T_DEMO (ID, NAME, BORN) values (?, ?, ?)"),
                {99, QStringLiteral("y"), cases[0].value});
    // Rows 1 and 99 both hold 2024-02-29 23:59:58, so an equality test against the literal counts
    // 2. A bound value stored in another form would count 1.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from T_DEMO where BORN = %1")
                              .arg(d.dateLiteral(cases[0].value)))
                  .toInt(),
              2);
}

TEST_P(DbLayer, ServerClockConcatAndCasts) {
    const QDateTime server = conn().serverNow();
    // Same machine: the server's local clock is the workstation's, give or take a minute.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 60);

    const SqlDialect& d = conn().dialect();
    conn().exec(QStringLiteral("insert into T_DEMO (ID, NAME, PAY) values (7, '张三', 1234.5)"));
    // The first column joins NAME, a literal dash and ID cast to text, giving 张三-7 for the
    // inserted row.
    QSqlQuery q = conn().select(QStringLiteral("select %1, %2, %3 from T_DEMO")
                                    .arg(d.concat({QStringLiteral("NAME"), QStringLiteral("'-'"),
                                                   d.castToText(QStringLiteral("ID"))}),
                                         d.castToInteger(QStringLiteral("'42'")),
                                         d.castToNumeric(QStringLiteral("PAY"), 10, 2)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("张三-7"));
    EXPECT_EQ(q.value(1).toInt(), 42);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1234.5);
    // Only checks that the current-user expression yields some non-empty text, since the user
    // depends on the setup.
    EXPECT_FALSE(
        conn().scalar(QStringLiteral("select ") + d.currentUserExpr()).toString().isEmpty());
}

TEST_P(DbLayer, CatalogueTableExistsAddAndDropColumn) {
    const SqlDialect& d = conn().dialect();
    // Table lookup ignores the case of the given name.
    EXPECT_TRUE(d.tableExists(conn(), QStringLiteral("T_DEMO")));
    EXPECT_TRUE(d.tableExists(conn(), QStringLiteral("t_demo")));
    EXPECT_FALSE(d.tableExists(conn(), QStringLiteral("T_NOPE")));

    // addColumn also accepts the table name in lowercase. The new column comes last, at index 4,
    // after ID, NAME, BORN and PAY.
    d.addColumn(conn(), QStringLiteral("t_demo"),
                ColumnInfo{QStringLiteral("EXTRA"), ColType::Text, 20, 0});
    conn().exec(QStringLiteral("insert into T_DEMO (ID, NAME, EXTRA) values (1, 'a', 'kept')"));
    QList<ColumnInfo> cols = d.columns(conn(), QStringLiteral("T_DEMO"));
    ASSERT_EQ(cols.size(), 5);
    // Compared in uppercase because the catalogue may report names in another case.
    EXPECT_EQ(cols.at(4).name.toUpper(), QStringLiteral("EXTRA"));
    EXPECT_EQ(cols.at(4).type, ColType::Text);
    EXPECT_EQ(cols.at(4).size, 20);
    EXPECT_EQ(cols.at(2).type, ColType::DateTime);
    EXPECT_EQ(cols.at(3).type, ColType::Numeric);

    // Dropping the column, named in lowercase, keeps the inserted row.
    d.dropColumn(conn(), QStringLiteral("T_DEMO"), QStringLiteral("extra"));
    EXPECT_EQ(d.columns(conn(), QStringLiteral("T_DEMO")).size(), 4);
    EXPECT_EQ(count(), 1);

    // "where 1=2" selects nothing, so T_COPY gets T_DEMO's four columns and no rows.
    conn().exec(d.createTableAs(QStringLiteral("T_COPY"),
                                QStringLiteral("select * from T_DEMO where 1=2")));
    EXPECT_EQ(d.columns(conn(), QStringLiteral("T_COPY")).size(), 4);
}

TEST_P(DbLayer, OutsideNamesAreCheckedAgainstTheCatalogue) {
    // realTable maps a name given in any case to the catalogue's spelling.
    EXPECT_EQ(Identifiers::realTable(conn(), QStringLiteral("t_demo")).toUpper(),
              QStringLiteral("T_DEMO"));
    EXPECT_EQ(
        Identifiers::realColumn(conn(), QStringLiteral("T_DEMO"), QStringLiteral("name")).toUpper(),
        QStringLiteral("NAME"));
    // A name carrying extra statement text, one with a quote and comment marker, and a name of no
    // table are each refused with DbError.
    for (const char* evil : {"T_DEMO; drop table T_DEMO", "T_DEMO\" --", "nope"})
        EXPECT_THROW(Identifiers::realTable(conn(), QString::fromUtf8(evil)), DbError) << evil;
    // A list of columns is not accepted as one column name.
    EXPECT_THROW(
        Identifiers::realColumn(conn(), QStringLiteral("T_DEMO"), QStringLiteral("NAME,ID")),
        DbError);
    // A column name with a space fails in addColumn too; the next line shows T_DEMO is still
    // there.
    EXPECT_THROW(conn().dialect().addColumn(conn(), QStringLiteral("T_DEMO"),
                                            ColumnInfo{QStringLiteral("A B"), ColType::Text, 5, 0}),
                 DbError);
    EXPECT_TRUE(conn().dialect().tableExists(conn(), QStringLiteral("T_DEMO")));
    // USER_TABLE_1 counts as plain, while a leading digit or Chinese characters do not.
    EXPECT_TRUE(Identifiers::isPlain(QStringLiteral("USER_TABLE_1")));
    EXPECT_FALSE(Identifiers::isPlain(QStringLiteral("1ABC")));
    EXPECT_FALSE(Identifiers::isPlain(QStringLiteral("人员")));
}

TEST_P(DbLayer, FailingStatementCarriesTheDatabaseMessageAndLeavesNothingHalfWritten) {
    try {
        conn().exec(QStringLiteral("insert into T_NOPE values (1)"));
        FAIL() << "expected DbError";
    } catch (const DbError& e) {
        // The message carries the database's own text, which names the table in whatever case the
        // backend uses. statement() returns the exact text that was run.
        EXPECT_TRUE(e.message().contains(QLatin1String("t_nope"), Qt::CaseInsensitive))
            << e.message().toStdString();
        EXPECT_EQ(e.statement(), QStringLiteral("insert into T_NOPE values (1)"));
    }

    // Two rows in one transaction, the second violates NOT NULL: neither stays.
    EXPECT_THROW(
        {
            Transaction tx(conn());
            conn().exec(QStringLiteral("insert into T_DEMO (ID, NAME) values (1, 'ok')"));
            conn().exec(QStringLiteral("insert into T_DEMO (ID, NAME) values (2, ?)"),
                        {QVariant()});
            tx.commit();
        },
        DbError);
    // The Transaction is left without commit while the exception unwinds, which also undoes row 1,
    // so the table is empty.
    EXPECT_EQ(count(), 0);

    // An inner transaction that gives up makes the outer commit fail as a whole.
    {
        Transaction outer(conn());
        conn().exec(QStringLiteral("insert into T_DEMO (ID, NAME) values (3, 'outer')"));
        {
            // inner ends without commit, so outer.commit throws and row 3 is undone as well.
            Transaction inner(conn());
            conn().exec(QStringLiteral("insert into T_DEMO (ID, NAME) values (4, 'inner')"));
        }
        EXPECT_THROW(outer.commit(), DbError);
    }
    EXPECT_EQ(count(), 0);

    // The connection is still usable afterwards.
    {
        // A fresh transaction after the failed ones commits normally, leaving only row 5.
        Transaction tx(conn());
        conn().exec(QStringLiteral("insert into T_DEMO (ID, NAME) values (5, 'fine')"));
        tx.commit();
    }
    EXPECT_EQ(count(), 1);
}

VV_INSTANTIATE_BACKENDS(DbLayer);

}  // namespace
