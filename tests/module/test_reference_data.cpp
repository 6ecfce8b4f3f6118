// Reference data of the hub: dictionary selectors offer only items in use of categories in
// use, the city list follows the province, the post categories carry their names, and the
// host's shared dictionaries take over the hub's lookups.

#include "test_hub_fixture.h"

#include "dataset/Dataset.h"
#include "host/MainApp.h"

#include <QComboBox>
#include <QSet>
#include <QStringList>

using namespace vv;
using vv::test::HubTest;

namespace {

QStringList column(const Dataset& d, const QString& field) {
    QStringList values;
    const int f = d.fieldIndex(field);
    for (int r = 0; r < d.recordCount(); ++r)
        values << d.valueAt(r, f).toString();
    return values;
}

QStringList comboTexts(const QComboBox& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

}  // namespace

class ReferenceData : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // "QA" is in use, "QB" is not; each has an item in use and one not.
        conn().exec(
            QStringLiteral("insert into DA_DATAINDEX (CODE, NAME, ISUSED) values "
                           "('QA', '测试甲', '是'), ('QB', '测试乙', '否')"));
        addItem(9001, "QA", "甲一", "是");
        addItem(9002, "QA", "甲二", "否");
        addItem(9003, "QB", "乙一", "是");
        addItem(9004, "QB", "乙二", "否");
    }
    void addItem(int id, const char* code, const char* name, const char* used) {
        conn().exec(QStringLiteral("insert into DA_DATADICTIONARY (ID, CODE, IDCODE, NAME, "
                                   "ISUSED) values (?, ?, ?, ?, ?)"),
                    {id, QString::fromLatin1(code), QString::number(id), QString::fromUtf8(name),
                     QString::fromUtf8(used)});
    }
};

TEST_P(ReferenceData, SelectorsOfferOnlyItemsInUseOfCategoriesInUse) {
    hub::TVavavaRoriDM& hub = makeHub();
    hub.RegAll();  // the shared full dictionary takes over; selectors must not follow it

    EXPECT_EQ(column(hub.DictionaryItems(QStringLiteral("QA")), QStringLiteral("NAME")),
              QStringList{QStringLiteral("甲一")});
    // A category not in use gives an empty selector, not an error.
    EXPECT_TRUE(hub.DictionaryItems(QStringLiteral("qb")).isEmpty());

    Dataset person(conn());
    person.setSql(QStringLiteral("select EMPID, ISMARRIED from jc_employee"));
    person.open();
    QWidget window;
    auto* box = new QComboBox(&window);
    hub.BindDictionary(box, person, QStringLiteral("ISMARRIED"), QStringLiteral("QA"));
    EXPECT_EQ(comboTexts(*box), QStringList{QStringLiteral("甲一")});
    box->setCurrentIndex(0);
    emit box->activated(0);
    EXPECT_EQ(person.field(QStringLiteral("ISMARRIED")).value().toInt(), 9001);

    // A window's creation re-reads its selectors' items.
    addItem(9005, "QA", "甲三", "是");
    EXPECT_EQ(comboTexts(*box), QStringList{QStringLiteral("甲一")});
    hub.SetDBImageRetrieve(&window);
    EXPECT_EQ(comboTexts(*box), QStringList({QStringLiteral("甲一"), QStringLiteral("甲三")}));
}

// The shared datasets that take over at start-up keep what the hub's own queries select:
// the titles in use, the dictionary items in use of categories in use.
TEST_P(ReferenceData, SharedDatasetsKeepTheHubsFilters) {
    conn().exec(
        QStringLiteral("insert into DA_TITLE (IDCODE, NAME, ISUSED) values "
                       "('Q1', '在用职称', '是'), ('Q2', '停用职称', '否')"));
    hub::TVavavaRoriDM& hub = makeHub();
    hub.RegAll();
    for (Dataset* d : {hub.aq_DA_TITLE, hub.aq_DA_DATADICTIONARY})
        if (!d->isOpen())
            d->open();
    const QStringList titles = column(*hub.aq_DA_TITLE, QStringLiteral("IDCODE"));
    EXPECT_TRUE(titles.contains(QStringLiteral("Q1")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Q2")));
    QSet<int> items;
    const Dataset& dictionary = *hub.aq_DA_DATADICTIONARY;
    for (int r = 0; r < dictionary.recordCount(); ++r)
        items.insert(dictionary.valueAt(r, dictionary.fieldIndex(QStringLiteral("ID"))).toInt());
    EXPECT_TRUE(items.contains(9001));
    for (int hidden : {9002, 9003, 9004})
        EXPECT_FALSE(items.contains(hidden)) << hidden;
}

TEST_P(ReferenceData, CityListFollowsTheProvince) {
    conn().exec(
        QStringLiteral("insert into DA_PROVINCEANDCITY (IDCODE, NAME, PARENTID) values "
                       "('Q1', '甲省', 'Q1'), ('Q101', '甲市', 'Q1'), "
                       "('Q102', '乙市', 'Q1'), ('Q2', '乙省', 'Q2'), "
                       "('Q201', '丙市', 'Q2')"));
    hub::TVavavaRoriDM& hub = makeHub();
    QObject owner;
    Dataset* cities = hub.CreateCityList(&owner);
    hub::TVavavaRoriDM::SetProvince(*cities, QStringLiteral("Q1"));
    EXPECT_EQ(column(*cities, QStringLiteral("IDCODE")),
              QStringList({QStringLiteral("Q101"), QStringLiteral("Q102")}));
    hub::TVavavaRoriDM::SetProvince(*cities, QStringLiteral("Q2"));
    EXPECT_EQ(column(*cities, QStringLiteral("IDCODE")), QStringList{QStringLiteral("Q201")});
}

TEST_P(ReferenceData, PostCategoriesAreNamedBySeriesAndGrade) {
    conn().exec(QStringLiteral("insert into JC_OFFICIALSERIES (ID, DES) values (901, '测试序列')"));
    conn().exec(
        QStringLiteral("insert into JC_JOBPARAMETER (ID, JOB, JOBTYPE, JOBLEVEL, "
                       "MINPARAMETER, MAXPARAMETER) values (9001, '甲', 901, 5, 1, 2), "
                       "(9002, '乙', 901, 12, 1.5, 3)"));
    hub::TVavavaRoriDM& hub = makeHub();
    Dataset& jobs = *hub.aqJobParameter;
    jobs.open();
    for (const char* f : {"ID", "JOB", "MINPARAMETER", "MAXPARAMETER", "JOBNAME"})
        EXPECT_TRUE(jobs.hasField(QString::fromLatin1(f))) << f;
    ASSERT_TRUE(jobs.locate(QStringLiteral("ID"), 9001));
    EXPECT_EQ(jobs.field(QStringLiteral("JOBNAME")).asString(), QStringLiteral("测试序列5 级"));
    ASSERT_TRUE(jobs.locate(QStringLiteral("ID"), 9002));
    EXPECT_EQ(jobs.field(QStringLiteral("JOBNAME")).asString(), QStringLiteral("测试序列12级"));
    EXPECT_DOUBLE_EQ(jobs.field(QStringLiteral("MAXPARAMETER")).value().toDouble(), 3.0);
}

TEST_P(ReferenceData, SharedDictionaryTakesOverTheHubsLookups) {
    hub::TVavavaRoriDM& hub = makeHub();
    Dataset* own = hub.aq_DA_COUNTRY;
    own->open();
    // A query of the hub that shows a country by name.
    auto* people = new Dataset(conn(), &hub);
    people->setSql(QStringLiteral("select 'Atlantis' as COUNTRY"));
    people->addLookupField(QStringLiteral("COUNTRYNAME"), QStringLiteral("COUNTRY"), *own,
                           QStringLiteral("ENAME"), QStringLiteral("CNAME"));
    people->open();
    EXPECT_TRUE(people->field(QStringLiteral("COUNTRYNAME")).isNull());

    Dataset* shared = host().app().sharedLookup(QStringLiteral("DA_COUNTRY"));
    ASSERT_NE(shared, nullptr);
    hub.ReplaceDataDictionary(QStringLiteral("DA_COUNTRY"), hub.aq_DA_COUNTRY,
                              QStringLiteral("DA_COUNTRY"));
    EXPECT_EQ(hub.aq_DA_COUNTRY, shared);

    // A country only the re-read shared dataset knows shows by name.
    conn().exec(
        QStringLiteral("insert into DA_COUNTRY (ENAME, CNAME, IDCODE) values "
                       "('Atlantis', '亚特兰蒂斯', 'AT0')"));
    shared->refresh();
    EXPECT_EQ(people->field(QStringLiteral("COUNTRYNAME")).asString(),
              QStringLiteral("亚特兰蒂斯"));
}

VV_INSTANTIATE_BACKENDS(ReferenceData);
