// Storing with a Dataset: what append / edit / post / cancel / remove write, vetoes, failures,
// the order of events.

#include "test_dataset_fixture.h"

#include "schema/RowKey.h"

#include <functional>
#include <string>
#include <vector>

using namespace vv;
using vv::test::DatasetTest;

namespace {

// Every column except PHOTO, so stored(kAll) compares whole rows without the blob.
const QString kAll =
    QStringLiteral("ID, NAME, UNITCODE, BIRTHDAY, SALARY, EDUCATION, ISLEADER, NOTE");

// Goes through Field::setValue, so the conversion rules and the "not editing" refusal tested at
// the end of this file apply to every set.
void set(Dataset& ds, const char* field, const QVariant& value) {
    ds.field(QString::fromLatin1(field)).setValue(value);
}

TEST_P(DatasetTest, AppendEditRemoveWriteExactlyTheIntendedRows) {
    auto ds = persons();
    // append switches to Insert and adds the new row after the last one: 4 rows, cursor on index
    // 3.
    ASSERT_TRUE(ds->append());
    EXPECT_EQ(ds->state(), DatasetState::Insert);
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->recNo(), 3);
    set(*ds, "ID", 4);
    set(*ds, "NAME", QStringLiteral("赵六"));
    set(*ds, "BIRTHDAY", QDate(2000, 1, 2));
    set(*ds, "SALARY", QStringLiteral("99.5"));
    EXPECT_TRUE(ds->isModified());
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    // In stored(), null shows as "-". The new row's unset UNITCODE is null, the text "99.5" was
    // stored as a number, and the QDate was stored as midnight.
    EXPECT_EQ(stored(QStringLiteral("ID, NAME, UNITCODE, BIRTHDAY, SALARY")),
              QStringLiteral("1|张三|U1|1980-05-01 00:00:00|1234.5\n"
                             "2|李四|U2|-|800\n"
                             "3|王五|U1|1992-11-30 08:15:00|-\n"
                             "4|赵六|-|2000-01-02 00:00:00|99.5"));

    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    ds->edit();
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    set(*ds, "NAME", QStringLiteral("李四四"));
    set(*ds, "SALARY", QVariant());
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(stored(QStringLiteral("ID, NAME, SALARY")),
              QStringLiteral("1|张三|1234.5\n2|李四四|-\n3|王五|-\n4|赵六|99.5"));

    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 1));
    // The removed row leaves the cache too; the cursor keeps index 0, which now holds ID 2.
    ASSERT_TRUE(ds->remove());
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), 2);
    EXPECT_EQ(stored(QStringLiteral("ID, NAME")), QStringLiteral("2|李四四\n3|王五\n4|赵六"));

    // The cache holds what was posted without a reread.
    EXPECT_EQ(ds->valueAt(2, ds->fieldIndex(QStringLiteral("BIRTHDAY"))).toDateTime(),
              QDateTime(QDate(2000, 1, 2), QTime(0, 0)));
}

TEST_P(DatasetTest, UpdateWritesOnlyChangedColumnsWhereTheKeyWas) {
    // Only NAME and ID change here, and the row is found by its old key ID 2. Because the other
    // write's UNITCODE U9 must survive, UNITCODE is not among the written columns.
    auto ds = persons();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    // Meanwhile another workstation changes a column this one does not touch.
    conn().exec(QStringLiteral("update DS_PERSON set UNITCODE='U9' where ID=2"));
    ds->edit();
    set(*ds, "NAME", QStringLiteral("李四改"));
    set(*ds, "ID", 20);
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(stored(QStringLiteral("ID, NAME, UNITCODE")),
              QStringLiteral("1|张三|U1\n3|王五|U1\n20|李四改|U9"));
    // Setting a field to the value it has already is no change at all.
    ds->edit();
    set(*ds, "NAME", QStringLiteral("李四改"));
    // Assigning the value the field already holds leaves isModified false.
    EXPECT_FALSE(ds->isModified());
    ds->cancel();
}

TEST_P(DatasetTest, CancelLeavesRowAndDatabaseAsTheyWere) {
    // Snapshot of every row, compared after the inserts below have been cancelled or removed.
    const QString before = stored(kAll);
    auto ds = persons();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    ds->edit();
    set(*ds, "NAME", QStringLiteral("x"));
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("x"));
    // cancel restores the row's values from before edit and returns to Browse.
    ds->cancel();
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("李四"));
    EXPECT_FALSE(ds->isModified());

    ASSERT_TRUE(ds->append());
    set(*ds, "ID", 9);
    // Cancelling an appended row removes it, and the cursor ends on the last remaining row (2),
    // not on row 1 where it was before append.
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->recNo(), 2);

    ds->moveTo(1);
    // insert opens the new row at the current index 1 and shifts 李四 to index 2.
    ASSERT_TRUE(ds->insert());
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->valueAt(2, ds->fieldIndex(QStringLiteral("NAME"))).toString(),
              QStringLiteral("李四"));
    // Cancelling removes the inserted row and puts the cursor back on 李四.
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("李四"));

    // Removing a row that is being inserted only cancels it.
    ASSERT_TRUE(ds->append());
    // remove during an insert returns true and writes nothing to the database.
    ASSERT_TRUE(ds->remove());
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(stored(kAll), before);
}

TEST_P(DatasetTest, FailedPostKeepsTheRowWithItsValues) {
    const struct {
        const char* what;
        int id;
        QVariant name;
        const char* messageHas;  // both databases say so, in their own words
    } cases[] = {
        {"NOT NULL", 7, QVariant(), "null"},
        {"duplicate key", 1, QStringLiteral("重复"), "unique"},
    };
    // Each case opens its own dataset. The row stored at the end is deleted again, so the next
    // case starts from the fixture rows.
    for (const auto& c : cases) {
        auto ds = persons();
        ASSERT_TRUE(ds->append());
        set(*ds, "ID", c.id);
        set(*ds, "NAME", c.name);
        set(*ds, "UNITCODE", QStringLiteral("U2"));
        try {
            // Post throws DbError, and afterwards the row is still in Insert with every value as
            // set, so the user can correct it and post again.
            ds->post();
            ADD_FAILURE() << c.what << ": post did not fail";
        } catch (const DbError& e) {
            EXPECT_TRUE(
                e.message().contains(QString::fromLatin1(c.messageHas), Qt::CaseInsensitive))
                << c.what << ": " << e.message().toStdString();
        }
        EXPECT_EQ(ds->state(), DatasetState::Insert) << c.what;
        EXPECT_EQ(ds->recordCount(), 4) << c.what;
        EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), c.id) << c.what;
        EXPECT_EQ(ds->field(QStringLiteral("NAME")).value(), c.name) << c.what;
        EXPECT_EQ(ds->field(QStringLiteral("UNITCODE")).asString(), QStringLiteral("U2")) << c.what;

        // Corrected, the same row stores.
        set(*ds, "ID", 7);
        set(*ds, "NAME", QStringLiteral("补上"));
        // The duplicate-key case is corrected to ID 7 too; the same pending row then posts.
        ASSERT_TRUE(ds->post()) << c.what;
        EXPECT_EQ(stored(QStringLiteral("ID, NAME, UNITCODE")),
                  QStringLiteral("1|张三|U1\n2|李四|U2\n3|王五|U1\n7|补上|U2"));
        conn().exec(QStringLiteral("delete from DS_PERSON where ID=7"));
    }
}

TEST_P(DatasetTest, RowChangedOrRemovedByOthersRaises) {
    auto ds = persons();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    // Another statement deletes the row the cursor is on, so the update keyed on ID 2 will find
    // nothing.
    conn().exec(QStringLiteral("delete from DS_PERSON where ID=2"));
    ds->edit();
    set(*ds, "NAME", QStringLiteral("x"));
    try {
        ds->post();
        ADD_FAILURE() << "the update found no row and said nothing";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("记录已被其他用户修改或删除"));
    }
    // The failed post keeps Edit and the value "x".
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("x"));
    ds->cancel();
    // remove of the vanished row also throws, and the cache still holds all 3 rows.
    EXPECT_THROW(ds->remove(), DbError);
    EXPECT_EQ(ds->recordCount(), 3);
}

// A key that finds more than one row (equal rows of a table without a key of its own) changes
// nothing: the edit and the delete fail and are rolled back. The hidden row key tells the
// same rows apart.
TEST_P(DatasetTest, ChangesThatTouchSeveralRowsAreUndoneAndTheRowKeyTellsThemApart) {
    // DS_FREE has no key of its own, and the two rows are equal in every column.
    conn().exec(QStringLiteral("create table DS_FREE (EMPID integer, TITLE varchar(20))"));
    for (int i = 0; i < 2; ++i)
        conn().exec(QStringLiteral("insert into DS_FREE values (1, '工程师')"));
    const QString both = QStringLiteral("1|工程师\n1|工程师");
    {
        // With EMPID and TITLE as key fields, both rows match any edit or delete; post and remove
        // must throw and leave both rows as they were.
        auto ds = open(QStringLiteral("select * from DS_FREE"),
                       {QStringLiteral("EMPID"), QStringLiteral("TITLE")});
        ds->edit();
        set(*ds, "TITLE", QStringLiteral("高级工程师"));
        EXPECT_THROW(ds->post(), DbError);
        ds->cancel();
        EXPECT_THROW(ds->remove(), DbError);
        EXPECT_EQ(dump(QStringLiteral("select EMPID, TITLE from DS_FREE order by TITLE")), both);
    }

    // ensureRowKey returns the name of the row-key column. A second call returns the same name,
    // and the column already gives each of the two rows its own value.
    const QString key = schema::ensureRowKey(conn(), QStringLiteral("DS_FREE"));
    EXPECT_EQ(schema::ensureRowKey(conn(), QStringLiteral("DS_FREE")), key);  // once only
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select count(distinct %1) from DS_FREE").arg(key)).toInt(),
        2);
    // The row-key column is the key field, given in upper case.
    auto ds = open(QStringLiteral("select * from DS_FREE"), {key.toUpper()});
    ds->edit();
    set(*ds, "TITLE", QStringLiteral("高级工程师"));
    ASSERT_TRUE(ds->post());
    ds->next();
    // The edit changed row 0 only; next moves to the other copy, and remove deletes just that one.
    ASSERT_TRUE(ds->remove());
    EXPECT_EQ(dump(QStringLiteral("select EMPID, TITLE from DS_FREE order by TITLE")),
              QStringLiteral("1|高级工程师"));
    // Rows written without a number get one when the table is opened again.
    conn().exec(
        QStringLiteral("insert into DS_FREE (EMPID, TITLE) values (2, '技师'), (2, '技师')"));
    // The two new rows have no row-key value until ensureRowKey runs again. After it, the
    // remaining row and the two new ones make 3 distinct values.
    schema::ensureRowKey(conn(), QStringLiteral("DS_FREE"));
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select count(distinct %1) from DS_FREE").arg(key)).toInt(),
        3);
}

TEST_P(DatasetTest, BeforeEventsVetoPostAndDelete) {
    const QString before = stored(kAll);
    auto ds = persons();
    bool refuse = true;
    // The veto depends on refuse, so the same connection first refuses and then lets the post
    // through.
    QObject::connect(ds.get(), &Dataset::beforePost, [&](Veto& v) {
        if (refuse)
            v.abort();
    });
    ds->edit();
    set(*ds, "NAME", QStringLiteral("新"));
    // A vetoed post returns false, stays in Edit and keeps the edited value.
    EXPECT_FALSE(ds->post());
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("新"));
    // Moving away posts the edit first; refused, the cursor stays with the edit.
    ds->next();
    // Moving away tries to post first; vetoed, recNo stays 0 and the edit stays open.
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    // append is refused as well, because the open edit cannot be posted first.
    EXPECT_FALSE(ds->append());
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(stored(kAll), before);

    refuse = false;
    // With the veto lifted, the same pending edit posts.
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(stored(QStringLiteral("NAME")), QStringLiteral("新\n李四\n王五"));

    // A veto's message reaches the owner once, the first one given; a bare veto says nothing.
    QStringList vetoes;
    QObject::connect(ds.get(), &Dataset::vetoed, [&](const QString& m) { vetoes << m; });
    QObject::connect(ds.get(), &Dataset::beforeDelete, [](Veto& v) { v.abort(); });
    // A bare abort makes remove return false without emitting vetoed.
    EXPECT_FALSE(ds->remove());
    EXPECT_TRUE(vetoes.isEmpty());
    QObject::connect(ds.get(), &Dataset::beforeDelete,
                     [](Veto& v) { v.abort(QStringLiteral("不能删除")); });
    QObject::connect(ds.get(), &Dataset::beforeDelete,
                     [](Veto& v) { v.abort(QStringLiteral("后者")); });
    // Three beforeDelete slots now run: the bare one, "不能删除", then "后者". Only the first message
    // given is emitted, once.
    EXPECT_FALSE(ds->remove());
    EXPECT_EQ(vetoes, QStringList{QStringLiteral("不能删除")});
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(stored(QStringLiteral("NAME")), QStringLiteral("新\n李四\n王五"));
}

// Each case checks the exact signal sequence. An edit left by scrolling posts before afterScroll,
// but an edit with no change cancels instead. fieldChanged fires once per set, and beforePost
// comes before the state returns to Browse.
TEST_P(DatasetTest, EventsFireInClassicOrder) {
    using Steps = std::vector<std::string>;
    const struct {
        const char* what;
        std::function<void(Dataset&)> run;
        Steps expected;
    } cases[] = {
        {"append+post",
         [](Dataset& ds) {
             ds.append();
             set(ds, "ID", 5);
             set(ds, "NAME", QStringLiteral("x"));
             ds.post();
         },
         {"state:Insert", "afterInsert", "afterScroll", "field:ID", "field:NAME", "beforePost",
          "state:Browse", "afterPost"}},
        {"edit+post",
         [](Dataset& ds) {
             ds.edit();
             set(ds, "NAME", QStringLiteral("y"));
             ds.post();
         },
         {"state:Edit", "afterEdit", "field:NAME", "beforePost", "state:Browse", "afterPost"}},
        {"edit, then scroll",
         [](Dataset& ds) {
             ds.edit();
             set(ds, "NAME", QStringLiteral("z"));
             ds.next();
         },
         {"state:Edit", "afterEdit", "field:NAME", "beforePost", "state:Browse", "afterPost",
          "afterScroll"}},
        {"delete",
         [](Dataset& ds) { ds.remove(); },
         {"beforeDelete", "afterDelete", "afterScroll"}},
        {"append+cancel",
         [](Dataset& ds) {
             ds.append();
             ds.cancel();
         },
         {"state:Insert", "afterInsert", "afterScroll", "beforeCancel", "state:Browse",
          "afterCancel", "afterScroll"}},
        {"unchanged edit, then scroll",
         [](Dataset& ds) {
             ds.edit();
             ds.next();
         },
         {"state:Edit", "afterEdit", "beforeCancel", "state:Browse", "afterCancel", "afterScroll"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh dataset and a fresh log, so no signal connection carries over
        // between cases.
        auto ds = persons();
        Steps log;
        // Makes a slot that appends a fixed step name to the log.
        auto note = [&log](const char* s) { return [&log, s] { log.emplace_back(s); }; };
        QObject::connect(ds.get(), &Dataset::stateChanged, [&log](DatasetState s) {
            // Indexed by the DatasetState value as an int, so the names must keep this enum order.
            const char* names[] = {"Inactive", "Browse", "Edit", "Insert"};
            log.push_back(std::string("state:") + names[static_cast<int>(s)]);
        });
        QObject::connect(ds.get(), &Dataset::fieldChanged,
                         [&log](const QString& f) { log.push_back("field:" + f.toStdString()); });
        QObject::connect(ds.get(), &Dataset::afterInsert, note("afterInsert"));
        QObject::connect(ds.get(), &Dataset::afterEdit, note("afterEdit"));
        QObject::connect(ds.get(), &Dataset::beforePost,
                         [&log](Veto&) { log.emplace_back("beforePost"); });
        QObject::connect(ds.get(), &Dataset::afterPost, note("afterPost"));
        QObject::connect(ds.get(), &Dataset::beforeDelete,
                         [&log](Veto&) { log.emplace_back("beforeDelete"); });
        QObject::connect(ds.get(), &Dataset::afterDelete, note("afterDelete"));
        QObject::connect(ds.get(), &Dataset::beforeCancel, note("beforeCancel"));
        QObject::connect(ds.get(), &Dataset::afterCancel, note("afterCancel"));
        QObject::connect(ds.get(), &Dataset::afterScroll, note("afterScroll"));
        c.run(*ds);
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_P(DatasetTest, OnlyColumnsOfTheUpdateTableAreWritten) {
    // Units keyed by UNITCODE feed the lookup field below.
    auto units = open(QStringLiteral("select * from DS_UNIT order by UNITCODE"),
                      {QStringLiteral("UNITCODE")});
    Dataset ds(conn());
    ds.setSql(
        QStringLiteral("select p.*, u.UNITNAME from DS_PERSON p left join DS_UNIT u "
                       "on u.UNITCODE = p.UNITCODE order by p.ID"));
    // Posts write only to DS_PERSON, keyed by ID. UNITNAME comes from the join, so it may change
    // in the cache but is never written.
    ds.setUpdateTable(QStringLiteral("DS_PERSON"));
    ds.setKeyFields({QStringLiteral("ID")});
    // lookup_unit takes this row's UNITCODE, finds the unit with that UNITCODE and shows its
    // UNITNAME.
    ds.addLookupField(QStringLiteral("lookup_unit"), QStringLiteral("UNITCODE"), *units,
                      QStringLiteral("UNITCODE"), QStringLiteral("UNITNAME"));
    // LABEL is computed from the row's own NAME and UNITCODE each time it is read.
    ds.addCalcField(QStringLiteral("LABEL"), [](const Dataset& d) {
        return QVariant(d.field(QStringLiteral("NAME")).asString() + QLatin1Char('@') +
                        d.field(QStringLiteral("UNITCODE")).asString());
    });
    ds.open();

    ds.edit();
    set(ds, "NAME", QStringLiteral("张三丰"));
    set(ds, "UNITNAME", QStringLiteral("改名"));  // the joined table's column
    ASSERT_TRUE(ds.post());
    ASSERT_TRUE(ds.append());
    set(ds, "ID", 8);
    set(ds, "NAME", QStringLiteral("新人"));
    set(ds, "UNITCODE", QStringLiteral("U2"));
    ASSERT_TRUE(ds.post());
    // After the post, the lookup and calc fields reflect the new row: U2 gives 分公司 and "新人@U2".
    // The lookup name matches regardless of case.
    EXPECT_EQ(ds.field(QStringLiteral("LOOKUP_UNIT")).asString(), QStringLiteral("分公司"));
    EXPECT_EQ(ds.field(QStringLiteral("LABEL")).asString(), QStringLiteral("新人@U2"));

    EXPECT_EQ(stored(QStringLiteral("ID, NAME, UNITCODE")),
              QStringLiteral("1|张三丰|U1\n2|李四|U2\n3|王五|U1\n8|新人|U2"));
    // DS_UNIT is untouched despite the UNITNAME set above.
    EXPECT_EQ(dump(QStringLiteral("select UNITCODE, UNITNAME from DS_UNIT order by UNITCODE")),
              QStringLiteral("U1|总公司\nU2|分公司"));
}

TEST_P(DatasetTest, ValuesConvertToTheFieldTypeOrAreRefused) {
    auto ds = persons();
    // setValue outside Edit or Insert throws DatasetError.
    EXPECT_THROW(set(*ds, "NAME", QStringLiteral("x")), DatasetError);  // not editing
    ds->edit();
    // Accepted values are stored converted to the field type: " 42 " is trimmed to 42, 3.0 becomes
    // 3, a date text or a serial becomes a midnight date-time, and 12 becomes the text "12". A
    // fractional 2.5 for an integer field, "12x" or month 13 is refused.
    const struct {
        const char* field;
        QVariant given;
        QVariant stored;  // invalid: refused
    } cases[] = {
        {"ID", QStringLiteral(" 42 "), qlonglong(42)},
        {"ID", 3.0, qlonglong(3)},
        {"ID", QStringLiteral("abc"), QVariant()},
        {"ID", 2.5, QVariant()},
        {"SALARY", QStringLiteral("12.5"), 12.5},
        {"SALARY", QStringLiteral("12x"), QVariant()},
        {"BIRTHDAY", QStringLiteral("2024-02-29"), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"BIRTHDAY", DateSerial::fromDate(QDate(2001, 1, 1)),
         QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
        {"BIRTHDAY", QStringLiteral("2024-13-01"), QVariant()},
        {"NAME", 12, QStringLiteral("12")},
    };
    for (const auto& c : cases) {
        // A Field is a handle onto the dataset's current row, so setValue through this const copy
        // still changes the row.
        const Field f = ds->field(QString::fromLatin1(c.field));
        if (!c.stored.isValid()) {
            EXPECT_THROW(f.setValue(c.given), DatasetError)
                << c.field << " " << c.given.toString().toStdString();
            continue;
        }
        f.setValue(c.given);
        EXPECT_EQ(f.value(), c.stored) << c.field << " " << c.given.toString().toStdString();
    }
    // An emptied number or date is null; an emptied text stays an empty text.
    set(*ds, "SALARY", QString());
    EXPECT_TRUE(ds->field(QStringLiteral("SALARY")).isNull());
    set(*ds, "BIRTHDAY", QStringLiteral(" "));
    EXPECT_TRUE(ds->field(QStringLiteral("BIRTHDAY")).isNull());
    // A handle from a const dataset only reads.
    const Dataset& readOnly = *ds;
    // A handle taken from a const Dataset refuses setValue even while the dataset is editing.
    EXPECT_THROW(readOnly.field(QStringLiteral("NAME")).setValue(QStringLiteral("x")),
                 DatasetError);
}

}  // namespace
