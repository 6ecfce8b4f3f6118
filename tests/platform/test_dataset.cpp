// Reading with a Dataset: statement text, field types, cursor, parameters, refresh, dates.

#include "test_dataset_fixture.h"

#include "dataset/DatasetModel.h"
#include "dataset/SqlText.h"

#include <functional>

using namespace vv;
using vv::test::DatasetTest;

// Each TEST_P of DatasetTest in this file runs once for every backend this macro instantiates, so
// one expectation must hold for both SQLite and PostgreSQL.
VV_INSTANTIATE_BACKENDS(DatasetTest);

namespace {

// Joins the NAME value of every row the dataset holds, e.g. "张三,李四,王五" for the three persons. It
// reads by row index through valueAt instead of walking the cursor, and it only sees rows already
// counted by recordCount.
QString names(const Dataset& ds) {
    QStringList out;
    const int name = ds.fieldIndex(QStringLiteral("NAME"));
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, name).toString();
    return out.join(QLatin1Char(','));
}

// A ":name" becomes "?" only in plain statement text. It stays as is inside single-quoted literals
// (even with a doubled quote), double-quoted identifiers, line and block comments, and "::" casts.
// Names keep their spelling ("Bee") and are listed once per occurrence in order, so "a=:a or b=:a"
// gives {"a", "a"}.
TEST(DatasetSql, NamedParametersBecomePositional) {
    struct Case {
        const char* sql;
        const char* positional;
        QStringList names;
    } cases[] = {
        {"select * from T where A=:a and B = :Bee",
         "select * from T where A=? and B = ?",
         {"a", "Bee"}},
        {"select ':x', \"c:y\" from T where d=:d", "select ':x', \"c:y\" from T where d=?", {"d"}},
        {"select x::text from T where id=:id -- :no\n",
         "select x::text from T where id=? -- :no\n",
         {"id"}},
        {"select /* :no */ 1 from T where a=:a or b=:a",
         "select /* :no */ 1 from T where a=? or b=?",
         {"a", "a"}},
        {"select 'it''s :not' from T where t=:t", "select 'it''s :not' from T where t=?", {"t"}},
    };
    for (const Case& c : cases) {
        // Each case checks the rewritten text and the name list separately, so a wrong name order
        // fails even when the text is right.
        const sqltext::Positional p = sqltext::toPositional(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.positional)) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}

// singleTable names a table only when the outer FROM reads exactly one. A join, a comma list, a
// derived table or a union give an empty string, while a subquery in WHERE still leaves "T".
// referencedTables lists every table in order of appearance, as written, with quotes stripped ("My
// T"). "extract(year from ...)" and 'from X' inside a literal are not read as FROM clauses.
TEST(DatasetSql, TablesAStatementReads) {
    struct Case {
        const char* sql;
        const char* single;
        QStringList referenced;
    } cases[] = {
        {"select * from JC_EMPLOYEE where EMPID=:e", "JC_EMPLOYEE", {"JC_EMPLOYEE"}},
        {"Select jc_employee.* from jc_employee where EmpID=5", "jc_employee", {"jc_employee"}},
        {"select p.*, u.UNITNAME from DS_PERSON p left join DS_UNIT u on u.UNITCODE=p.UNITCODE",
         "",
         {"DS_PERSON", "DS_UNIT"}},
        {"select a.ID from A a, B as b where a.ID=b.ID", "", {"A", "B"}},
        {"select * from T where ID in (select ID from U)", "T", {"T", "U"}},
        {"select extract(year from BIRTHDAY) from T order by 1", "T", {"T"}},
        {"select * from (select * from T) x", "", {"T"}},
        {"select 'from X' as A from \"My T\"", "My T", {"My T"}},
        {"select * from T union select * from U", "", {"T", "U"}},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(sqltext::singleTable(sql), QString::fromUtf8(c.single)) << c.sql;
        EXPECT_EQ(sqltext::referencedTables(sql), c.referenced) << c.sql;
    }
}

// The fixture's DS_PERSON has three rows and nine columns. The field lookups below use "id" and
// "Name", so lookup by name ignores case.
TEST_P(DatasetTest, ReadsRowsWithTypedFieldsAndWalksThem) {
    auto ds = persons();
    ASSERT_EQ(ds->recordCount(), 3);
    ASSERT_EQ(ds->fieldCount(), 9);
    EXPECT_EQ(ds->fieldName(0), QStringLiteral("ID"));  // PostgreSQL reports "id"
    const struct {
        const char* name;
        FieldType type;
    } types[] = {{"ID", FieldType::Integer},    {"NAME", FieldType::Text},
                 {"UNITCODE", FieldType::Text}, {"BIRTHDAY", FieldType::DateTime},
                 {"SALARY", FieldType::Double}, {"EDUCATION", FieldType::Integer},
                 {"ISLEADER", FieldType::Text}, {"NOTE", FieldType::Text},
                 {"PHOTO", FieldType::Blob}};
    // BIRTHDAY must come out as DateTime and ISLEADER as Text on both backends, whatever each
    // driver reports for them.
    for (const auto& t : types)
        EXPECT_EQ(ds->field(QString::fromLatin1(t.name)).type(), t.type) << t.name;

    // Opening places the cursor on the first row, index 0.
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_EQ(ds->field(QStringLiteral("id")).asInt(), 1);
    EXPECT_EQ(ds->field(QStringLiteral("Name")).asString(), QStringLiteral("张三"));
    EXPECT_EQ(ds->field(QStringLiteral("BIRTHDAY")).asDate(), QDate(1980, 5, 1));
    // asSerial of a date equals DateSerial::fromDate of the same day, so both ways of reading a
    // date agree.
    EXPECT_EQ(ds->field(QStringLiteral("BIRTHDAY")).asSerial(),
              DateSerial::fromDate(QDate(1980, 5, 1)));
    // A value at midnight is shown as the date alone. The time is shown only when it is not
    // midnight, as the third row's "1992-11-30 08:15:00" shows below.
    EXPECT_EQ(ds->field(QStringLiteral("BIRTHDAY")).asString(), QStringLiteral("1980-05-01"));
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("SALARY")).asDouble(), 1234.5);
    EXPECT_TRUE(ds->field(QStringLiteral("NOTE")).isNull());

    // After this loop eof is true, yet recNo stays on the last row (2) rather than moving past it.
    QStringList walked;
    for (ds->first(); !ds->eof(); ds->next())
        walked << ds->field(QStringLiteral("NAME")).asString();
    EXPECT_EQ(walked, QStringList({QStringLiteral("张三"), QStringLiteral("李四"),
                                   QStringLiteral("王五")}));
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->field(QStringLiteral("BIRTHDAY")).asString(),
              QStringLiteral("1992-11-30 08:15:00"));
    EXPECT_EQ(ds->field(QStringLiteral("BIRTHDAY")).asDateTime(),
              QDateTime(QDate(1992, 11, 30), QTime(8, 15)));
    EXPECT_TRUE(ds->field(QStringLiteral("SALARY")).isNull());

    ds->prior();
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_FALSE(ds->bof());
    EXPECT_TRUE(ds->field(QStringLiteral("BIRTHDAY")).isNull());
    // A null date reads as serial 0 and as an invalid QDateTime, not as an epoch date.
    EXPECT_EQ(ds->field(QStringLiteral("BIRTHDAY")).asSerial(), 0);
    EXPECT_FALSE(ds->field(QStringLiteral("BIRTHDAY")).asDateTime().isValid());
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("SALARY")).asDouble(), 800);
    // prior on the first row sets bof and leaves recNo at 0. It does not go to -1.
    ds->first();
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recNo(), 0);

    // An unknown field name throws while the dataset is open. Once closed, a known name reads as
    // null instead of throwing, as the lines below show.
    EXPECT_THROW(ds->field(QStringLiteral("NOPE")), DatasetError);
    ds->close();
    EXPECT_FALSE(ds->isOpen());
    EXPECT_EQ(ds->recordCount(), 0);
    EXPECT_TRUE(ds->field(QStringLiteral("NAME")).isNull());
}

// BIRTHDAY typed through the alias p, a plain joined text column and a derived alias each need
// their own route to a date type.
TEST_P(DatasetTest, DateFieldsOfJoinsAliasesAndLaterColumns) {
    // A date column of any table after FROM or JOIN is a date, whatever the driver reports.
    const QString sql = QStringLiteral(
        "select p.ID, p.BIRTHDAY, p.BIRTHDAY as BORN, u.UNITNAME from DS_PERSON p "
        "join DS_UNIT u on u.UNITCODE = p.UNITCODE order by p.ID");
    auto joined = open(sql);
    EXPECT_EQ(joined->field(QStringLiteral("BIRTHDAY")).type(), FieldType::DateTime);
    EXPECT_EQ(joined->field(QStringLiteral("UNITNAME")).type(), FieldType::Text);
    EXPECT_EQ(joined->field(QStringLiteral("BIRTHDAY")).asDate(), QDate(1980, 5, 1));

    // An alias has no declared type; naming it a date field settles it on both backends.
    Dataset named(conn());
    named.setSql(sql);
    // Date fields are named before open. The lower-case "born" still matches the alias BORN.
    named.setDateFields({QStringLiteral("born")});
    named.open();
    EXPECT_EQ(named.field(QStringLiteral("BORN")).type(), FieldType::DateTime);
    EXPECT_EQ(named.field(QStringLiteral("BORN")).asDate(), QDate(1980, 5, 1));

    // A column added after the table's types were first read is still typed by the catalogue.
    persons();
    // The column is added through the dialect after persons() has already opened DS_PERSON once.
    // The next open must therefore pick up LEFTDATE's type from the catalogue again.
    conn().dialect().addColumn(conn(), QStringLiteral("DS_PERSON"),
                               ColumnInfo{QStringLiteral("LEFTDATE"), ColType::DateTime, 0, 0});
    conn().exec(QStringLiteral("update DS_PERSON set LEFTDATE=? where ID=2"),
                {QDateTime(QDate(2020, 1, 2), QTime(9, 0))});
    auto later = persons();
    // Row index 1 is ID 2 in ID order, the only row given a LEFTDATE.
    later->moveTo(1);
    EXPECT_EQ(later->field(QStringLiteral("LEFTDATE")).type(), FieldType::DateTime);
    EXPECT_EQ(later->field(QStringLiteral("LEFTDATE")).asDateTime(),
              QDateTime(QDate(2020, 1, 2), QTime(9, 0)));
    // Row 0 was never updated, so its new column is null.
    EXPECT_TRUE(later->valueAt(0, later->fieldIndex(QStringLiteral("LEFTDATE"))).isNull());
}

TEST_P(DatasetTest, ParametersRebindOnReopenAndRefresh) {
    Dataset ds(conn());
    ds.setSql(QStringLiteral(
        "select * from DS_PERSON where UNITCODE = :Unit and ID >= :minid order by ID"));
    // paramNames keeps each name as written and in the order it appears in the statement.
    EXPECT_EQ(ds.paramNames(), QStringList({QStringLiteral("Unit"), QStringLiteral("minid")}));
    // setParam matches names without regard to case, and a leading colon (":MINID") is accepted
    // too.
    ds.setParam(QStringLiteral("unit"), QStringLiteral("U1"));
    ds.setParam(QStringLiteral(":MINID"), 0);
    ds.open();
    // With UNITCODE U1 and ID >= 0, the rows are IDs 1 and 3.
    EXPECT_EQ(names(ds), QStringLiteral("张三,王五"));

    ds.close();
    ds.setParam(QStringLiteral("UNIT"), QStringLiteral("U2"));
    // Reopening binds the current parameter values: U2 gives only ID 2.
    ds.open();
    EXPECT_EQ(names(ds), QStringLiteral("李四"));

    ds.setParam(QStringLiteral("unit"), QStringLiteral("U1"));
    ds.setParam(QStringLiteral("minid"), 3);
    // refresh also binds the current values without a close: U1 with ID >= 3 leaves only 王五.
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(names(ds), QStringLiteral("王五"));
    EXPECT_EQ(ds.param(QStringLiteral("MinId")).toInt(), 3);

    // An unset parameter binds null and finds nothing.
    Dataset unset(conn());
    unset.setSql(QStringLiteral("select * from DS_PERSON where UNITCODE = :unit"));
    unset.open();
    EXPECT_TRUE(unset.isEmpty());
    EXPECT_TRUE(unset.bof() && unset.eof());
    // An empty result is at both bof and eof, with recNo -1 and null fields.
    EXPECT_EQ(unset.recNo(), -1);
    EXPECT_TRUE(unset.field(QStringLiteral("NAME")).isNull());
}

TEST_P(DatasetTest, LocateFindsRowsByValue) {
    auto ds = persons();
    // A successful locate moves the cursor to the match. A failed one (next line) leaves it where
    // it was, row 2.
    EXPECT_TRUE(ds->locate(QStringLiteral("name"), QStringLiteral("王五")));
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_FALSE(ds->locate(QStringLiteral("NAME"), QStringLiteral("nobody")));
    EXPECT_EQ(ds->recNo(), 2);

    // In LocateOptions, the first flag lets "u2" match U2 regardless of case, and the second lets
    // "张" match 张三 as a partial value. Values are compared after conversion: "2" finds ID 2, int
    // 800 finds SALARY 800.0, a QDate finds the midnight BIRTHDAY and a null QVariant finds the
    // null EDUCATION of row 2.
    const struct {
        const char* field;
        QVariant value;
        LocateOptions options;
        int row;
    } cases[] = {
        {"UNITCODE", QStringLiteral("u2"), {true, false}, 1},
        {"UNITCODE", QStringLiteral("u2"), {}, -1},
        {"NAME", QStringLiteral("张"), {false, true}, 0},
        {"ID", 3, {}, 2},
        {"ID", QStringLiteral("2"), {}, 1},
        {"BIRTHDAY", QDate(1980, 5, 1), {}, 0},
        {"BIRTHDAY", QDateTime(QDate(1992, 11, 30), QTime(8, 15)), {}, 2},
        {"SALARY", 800, {}, 1},
        {"EDUCATION", QVariant(), {}, 2},
    };
    for (const auto& c : cases) {
        // Each case starts from row 0, so a miss must leave recNo at 0.
        ds->first();
        EXPECT_EQ(ds->locate(QString::fromLatin1(c.field), c.value, c.options), c.row >= 0)
            << c.field;
        EXPECT_EQ(ds->recNo(), c.row >= 0 ? c.row : 0) << c.field;
    }
    // With several fields, every field must match its value: U1 alone would stop at row 0, U1 with
    // 王五 gives row 2.
    EXPECT_TRUE(ds->locate({QStringLiteral("UNITCODE"), QStringLiteral("NAME")},
                           {QStringLiteral("U1"), QStringLiteral("王五")}));
    EXPECT_EQ(ds->recNo(), 2);

    // lookup returns another field of the row matching a key value, or null when no row has that
    // key (ID 9).
    EXPECT_EQ(ds->lookup(QStringLiteral("ID"), 2, QStringLiteral("NAME")).toString(),
              QStringLiteral("李四"));
    EXPECT_TRUE(ds->lookup(QStringLiteral("ID"), 9, QStringLiteral("NAME")).isNull());
}

// Rows read as asked for: the first rows on open, more on demand with their own types, while
// other statements run on the connection; anything that needs every row reads them first.
TEST_P(DatasetTest, RowsAreReadAsAskedFor) {
    Dataset ds(conn());
    ds.setSql(QStringLiteral("select * from DS_PERSON order by ID"));
    // With a first-rows limit of 2, open reads two of the three rows and leaves the statement
    // pending, so canFetchMore is true.
    ds.setFirstRows(2);
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_TRUE(ds.canFetchMore());
    // The connection stays usable while the statement waits.
    conn().exec(QStringLiteral("insert into DS_UNIT (UNITCODE, UNITNAME) values ('U3', 'x')"));
    // The count of 3 (two fixture units plus U3) shows another statement ran on the same
    // connection while the result was still pending.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from DS_UNIT")).toInt(), 3);

    DatasetModel model(ds);
    QList<std::pair<int, int>> inserted;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) {
                         inserted << std::pair{first, last};
                     });
    EXPECT_TRUE(model.canFetchMore({}));
    // The model fetches only the one remaining row and announces it as row range 2..2; after that
    // neither the dataset nor the model can fetch more.
    model.fetchMore({});
    EXPECT_EQ(inserted, (QList<std::pair<int, int>>{{2, 2}}));
    EXPECT_FALSE(ds.canFetchMore());
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(names(ds), QStringLiteral("张三,李四,王五"));
    // A later row has the types of the first ones.
    ds.last();
    EXPECT_EQ(ds.field(QStringLiteral("BIRTHDAY")).asDateTime(),
              QDateTime(QDate(1992, 11, 30), QTime(8, 15)));
    // The row fetched later is typed like the first ones: ID is a LongLong and BIRTHDAY a full
    // date-time.
    EXPECT_EQ(ds.field(QStringLiteral("ID")).value().typeId(), QMetaType::LongLong);

    // Each case reopens with a single row read. next from row 0 fetches just one more row (2 rows,
    // recNo 1). locate and last must read everything (3 rows). append reads all rows first, then
    // adds one at the end (4, recNo 3). fetchAll reads all rows but leaves the cursor on row 0.
    struct Case {
        const char* what;
        std::function<void(Dataset&)> run;
        int rows;
        int recNo;
    } cases[] = {
        {"next past the rows read", [](Dataset& d) { d.next(); }, 2, 1},
        {"locate", [](Dataset& d) { EXPECT_TRUE(d.locate(QStringLiteral("ID"), 3)); }, 3, 2},
        {"last", [](Dataset& d) { d.last(); }, 3, 2},
        {"append goes after every row", [](Dataset& d) { d.append(); }, 4, 3},
        {"fetchAll", [](Dataset& d) { d.fetchAll(); }, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds.close();
        ds.setFirstRows(1);
        ds.open();
        ASSERT_EQ(ds.recordCount(), 1);
        c.run(ds);
        EXPECT_EQ(ds.recordCount(), c.rows);
        EXPECT_EQ(ds.recNo(), c.recNo);
        // The append case leaves an insert pending; cancelling it keeps the next close and reopen
        // free of that row.
        if (ds.isEditing())
            ds.cancel();
    }
    // Closing drops the statement.
    ds.close();
    ds.open();
    ds.close();
    // Even though the open read only one row, close drops the pending statement, so nothing is
    // left to fetch.
    EXPECT_FALSE(ds.canFetchMore());
}

TEST_P(DatasetTest, RefreshReturnsToTheSameRow) {
    auto ds = persons();
    // ID 2 sits at row 1 before others insert IDs -1 and 0.
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    // Other workstations add rows that sort before it.
    conn().exec(QStringLiteral("insert into DS_PERSON (ID, NAME) values (-1, 'a'), (0, 'b')"));
    ASSERT_TRUE(ds->refresh());
    EXPECT_EQ(ds->recordCount(), 5);
    // In ID order (-1, 0, 1, 2, 3), refresh finds ID 2 again by its key at row 3, not at the old
    // index 1.
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), 2);

    // The row is gone: the same position.
    conn().exec(QStringLiteral("delete from DS_PERSON where ID=2"));
    ASSERT_TRUE(ds->refresh());
    // With ID 2 gone, refresh keeps index 3, where ID 3 now is (-1, 0, 1, 3).
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), 3);
}

TEST_P(DatasetTest, DatesRoundTripThroughTheDatabase) {
    // The cases cover a leap day, a pre-1970 midnight and a late date with seconds.
    const QDateTime cases[] = {
        QDateTime(QDate(2024, 2, 29), QTime(8, 30, 5)),
        QDateTime(QDate(1950, 1, 1), QTime(0, 0)),
        QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)),
    };
    {
        // Writing happens in its own scope, so the dataset read below is a fresh one and not the
        // cache that was posted.
        auto ds = persons();
        int id = 10;
        for (const QDateTime& c : cases) {
            ASSERT_TRUE(ds->append());
            ds->field(QStringLiteral("ID")).setValue(id++);
            ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("d"));
            ds->field(QStringLiteral("BIRTHDAY")).setValue(c);
            ASSERT_TRUE(ds->post());
        }
        ASSERT_TRUE(ds->append());
        ds->field(QStringLiteral("ID")).setValue(20);
        ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("serial"));
        // setSerial stores a date given as a serial number, and it must read back as 2001-02-03.
        ds->field(QStringLiteral("BIRTHDAY")).setSerial(DateSerial::fromDate(QDate(2001, 2, 3)));
        ASSERT_TRUE(ds->post());
    }
    auto ds = persons();
    int id = 10;
    for (const QDateTime& c : cases) {
        ASSERT_TRUE(ds->locate(QStringLiteral("ID"), id++));
        EXPECT_EQ(ds->field(QStringLiteral("BIRTHDAY")).asDateTime(), c);
        // The serial of a value with a time part must match fromDateTime, time included, not only
        // the day.
        EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("BIRTHDAY")).asSerial(),
                         DateSerial::fromDateTime(c));
        // The database holds the value itself, not some text of ours.
        EXPECT_EQ(conn()
                      .scalar(QStringLiteral("select count(*) from DS_PERSON where BIRTHDAY = %1")
                                  .arg(conn().dialect().dateLiteral(c)))
                      .toInt(),
                  1)
            << c.toString().toStdString();
    }
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 20));
    EXPECT_EQ(ds->field(QStringLiteral("BIRTHDAY")).asDate(), QDate(2001, 2, 3));
    // ID 2 has no birthday: null, and serial 0.
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    EXPECT_TRUE(ds->field(QStringLiteral("BIRTHDAY")).isNull());
    EXPECT_EQ(ds->field(QStringLiteral("BIRTHDAY")).asSerial(), 0);
}

TEST_P(DatasetTest, CacheCostsFewBytesPerCell) {
    {
        // The 3000 inserts (IDs 100 to 3099) are committed in one transaction.
        Transaction tx(conn());
        for (int i = 100; i < 3100; ++i)
            conn().exec(
                QStringLiteral("insert into DS_PERSON (ID, NAME, UNITCODE, BIRTHDAY, SALARY) "
                               "values (?, ?, ?, ?, ?)"),
                {i, QStringLiteral("员工%1").arg(i), QStringLiteral("U1"),
                 QDateTime(QDate(1970, 1, 1).addDays(i), QTime(0, 0)), i * 1.5});
        tx.commit();
    }
    auto ds = persons();
    // 3000 inserted plus the 3 fixture rows.
    ASSERT_EQ(ds->recordCount(), 3003);
    const qint64 cells = qint64(ds->recordCount()) * ds->fieldCount();
    EXPECT_GT(ds->memoryBytes(), 0);
    // Integer division: with 3003 × 9 = 27027 cells, memoryBytes must stay below 49 × 27027 =
    // 1,324,323 bytes.
    EXPECT_LE(ds->memoryBytes() / cells, 48);
}

}  // namespace
