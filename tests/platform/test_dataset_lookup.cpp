// Lookup and calculated fields.

#include "test_dataset_fixture.h"

using namespace vv;
using vv::test::DatasetTest;

namespace {

// Checks that a lookup field follows both its key field in the current row and the contents of its
// source, through edits, refreshes, a source replacement and the source's destruction.
TEST_P(DatasetTest, LookupFollowsItsKeyAndItsSource) {
    auto units = open(QStringLiteral("select * from DS_UNIT order by UNITCODE"),
                      {QStringLiteral("UNITCODE")});
    Dataset ds(conn());
    ds.setSql(QStringLiteral("select * from DS_PERSON order by ID"));
    ds.setKeyFields({QStringLiteral("ID")});
    // Dataset-sourced lookup: this row's UNITCODE is matched against UNITCODE in units, and that
    // row's UNITNAME is shown.
    ds.addLookupField(QStringLiteral("UNIT_NAME"), QStringLiteral("UNITCODE"), *units,
                      QStringLiteral("UNITCODE"), QStringLiteral("UNITNAME"));
    // Function-sourced lookup whose key field is named in lowercase. The callback gets EDUCATION's
    // value and returns the DS_EDU name; the test expects null for person 3, whose EDUCATION is
    // null.
    ds.addLookupField(
        QStringLiteral("EDU_NAME"), QStringLiteral("education"), [this](const QVariant& k) {
            return conn().scalar(QStringLiteral("select NAME from DS_EDU where ID=?"), {k});
        });
    int announced = 0;
    QObject::connect(&ds, &Dataset::lookupsChanged, [&announced] { ++announced; });
    ds.open();
    // Field names resolve regardless of case, so "unit_name" finds UNIT_NAME. The Field is held
    // across later steps and keeps reading the current row.
    const Field unitName = ds.field(QStringLiteral("unit_name"));
    EXPECT_EQ(unitName.kind(), FieldKind::Lookup);
    EXPECT_EQ(unitName.asString(), QStringLiteral("总公司"));
    EXPECT_EQ(ds.field(QStringLiteral("EDU_NAME")).asString(), QStringLiteral("本科"));
    // valueAt reads a row other than the current one: row 1 is person 2, whose unit is U2.
    EXPECT_EQ(ds.valueAt(1, unitName.index()).toString(), QStringLiteral("分公司"));
    EXPECT_TRUE(ds.valueAt(2, ds.fieldIndex(QStringLiteral("EDU_NAME"))).isNull());

    // The key changes.
    ds.edit();
    ds.field(QStringLiteral("UNITCODE")).setValue(QStringLiteral("U2"));
    // The lookup is recomputed as soon as the key changes, before any post; cancel brings back the
    // name for the stored key.
    EXPECT_EQ(unitName.asString(), QStringLiteral("分公司"));
    ds.cancel();
    EXPECT_EQ(unitName.asString(), QStringLiteral("总公司"));

    // A row of the source changes.
    ASSERT_TRUE(units->locate(QStringLiteral("UNITCODE"), QStringLiteral("U1")));
    units->edit();
    units->field(QStringLiteral("UNITNAME")).setValue(QStringLiteral("集团总部"));
    ASSERT_TRUE(units->post());
    // Posting a change in a source row updates the dependent lookup and emits lookupsChanged.
    EXPECT_EQ(unitName.asString(), QStringLiteral("集团总部"));
    EXPECT_GT(announced, 0);

    // The source is read again.
    conn().exec(QStringLiteral("update DS_UNIT set UNITNAME='总部' where UNITCODE='U1'"));
    announced = 0;
    // Refreshing the source picks up a change made directly in the table, outside any dataset.
    ASSERT_TRUE(units->refresh());
    EXPECT_EQ(unitName.asString(), QStringLiteral("总部"));
    EXPECT_GT(announced, 0);

    // The source is replaced by another dataset.
    const QString prefixed =
        conn().dialect().concat({QStringLiteral("'X-'"), QStringLiteral("UNITNAME")});
    auto other = open(QStringLiteral("select UNITCODE, %1 as UNITNAME from DS_UNIT").arg(prefixed),
                      {QStringLiteral("UNITCODE")});
    // Returns how many lookups were moved to the new source: here one, UNIT_NAME.
    EXPECT_EQ(ds.replaceLookupSource(*units, *other), 1);
    EXPECT_EQ(unitName.asString(), QStringLiteral("X-总部"));
    announced = 0;
    units->refresh();
    EXPECT_EQ(announced, 0);  // the old source no longer concerns it

    // Setting a lookup field stores the key of the chosen display value.
    ds.edit();
    // Reverse mapping: the display value is searched in the source's UNITNAME, and the matching
    // UNITCODE, U2, is written into the key field. A value with no match throws, and clear nulls
    // the key.
    unitName.setValue(QStringLiteral("X-分公司"));
    EXPECT_EQ(ds.field(QStringLiteral("UNITCODE")).asString(), QStringLiteral("U2"));
    EXPECT_THROW(unitName.setValue(QStringLiteral("nowhere")), DatasetError);
    unitName.clear();
    EXPECT_TRUE(ds.field(QStringLiteral("UNITCODE")).isNull());
    ds.cancel();

    // A source that goes away leaves the lookup empty, not dangling.
    other.reset();
    // Destroying the source while the dataset lives makes the lookup read as null.
    EXPECT_TRUE(unitName.isNull());
}

// Checks that calculated fields are evaluated against the row being read, not the cursor's row,
// and that they may use lookup fields.
TEST_P(DatasetTest, CalculatedFieldsReadTheRowTheyAreComputedFor) {
    auto units = open(QStringLiteral("select * from DS_UNIT"), {QStringLiteral("UNITCODE")});
    Dataset ds(conn());
    ds.setSql(QStringLiteral("select * from DS_PERSON order by ID"));
    ds.setKeyFields({QStringLiteral("ID")});
    ds.addLookupField(QStringLiteral("UNIT_NAME"), QStringLiteral("UNITCODE"), *units,
                      QStringLiteral("UNITCODE"), QStringLiteral("UNITNAME"));
    ds.addCalcField(
        QStringLiteral("年龄"),
        [](const Dataset& d) {
            const QDate born = d.field(QStringLiteral("BIRTHDAY")).asDate();
            // Age is counted from the fixed year 2024. Born in 1980 gives 44 and born in 1992
            // gives 32; person 2's null birthday gives null.
            return born.isValid() ? QVariant(2024 - born.year()) : QVariant();
        },
        FieldType::Integer);
    // A calculated field may read a lookup field of its row.
    ds.addCalcField(QStringLiteral("TITLE"), [](const Dataset& d) {
        return QVariant(d.field(QStringLiteral("NAME")).asString() + QLatin1Char('/') +
                        d.field(QStringLiteral("UNIT_NAME")).asString());
    });
    // Field names are unique regardless of case, so "title" clashes with TITLE and is refused.
    EXPECT_THROW(
        ds.addCalcField(QStringLiteral("title"), [](const Dataset&) { return QVariant(); }),
        DatasetError);
    ds.open();

    const int age = ds.fieldIndex(QStringLiteral("年龄"));
    const int title = ds.fieldIndex(QStringLiteral("TITLE"));
    ASSERT_GE(age, 0);
    EXPECT_EQ(ds.recNo(), 0);
    // The cursor stays on row 0 while rows 1 and 2 still get their own values.
    EXPECT_EQ(ds.valueAt(0, age).toInt(), 44);
    EXPECT_TRUE(ds.valueAt(1, age).isNull());
    EXPECT_EQ(ds.valueAt(2, age).toInt(), 32);
    EXPECT_EQ(ds.valueAt(1, title).toString(), QStringLiteral("李四/分公司"));
    EXPECT_EQ(ds.valueAt(2, title).toString(), QStringLiteral("王五/总公司"));
    EXPECT_EQ(ds.field(QStringLiteral("年龄")).asInt(), 44);

    ds.edit();
    ds.field(QStringLiteral("BIRTHDAY")).setValue(QDate(2000, 1, 1));
    // Recomputed from the unposted birthday: 2024 - 2000 = 24. The next line shows that a
    // calculated field cannot be set.
    EXPECT_EQ(ds.field(QStringLiteral("年龄")).asInt(), 24);
    EXPECT_THROW(ds.field(QStringLiteral("年龄")).setValue(1), DatasetError);
    ASSERT_TRUE(ds.post());

    // Lookup and calculated fields survive reopening.
    ds.close();
    // Closing and reopening keeps the added field definitions. The age stays 24 because the edited
    // birthday was posted.
    ds.open();
    EXPECT_EQ(ds.field(QStringLiteral("年龄")).asInt(), 24);
    EXPECT_EQ(ds.field(QStringLiteral("TITLE")).asString(), QStringLiteral("张三/总公司"));
}

}  // namespace
