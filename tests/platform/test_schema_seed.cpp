// The schema as created on both backends, the reference data every new database gets, and
// the demo organisation.

#include "TestDb.h"

#include "schema/EditStyles.h"
#include "schema/TableDef.h"
#include "seed/Seed.h"
#include "util/DateSerial.h"

#include <QSet>
#include <QSqlQuery>

namespace {

using vv::ColType;
using vv::schema::allTables;
using vv::schema::ColumnDef;
using vv::schema::TableDef;

// Expected texts in this file are UTF-8 literals, so they are decoded as UTF-8 rather than
// Latin-1.
QString str(const char* s) {
    return QString::fromUtf8(s);
}

class SchemaSeed : public vv::test::BackendTest {
protected:
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        return conn().scalar(sql, params);
    }
    // QVariant::toInt gives 0 for a null or non-numeric result, so a query that returns nothing
    // counts as 0.
    int count(const QString& sql, const QVariantList& params = {}) {
        return scalar(sql, params).toInt();
    }
};

// Checks every table definition against the columns the dialect reports. Reported names are
// upper-cased before lookup, while definition names are looked up as written, so only upper-case
// definition names can match.
TEST_P(SchemaSeed, EveryDefinedTableExistsWithItsColumnsAndTypes) {
    const vv::SqlDialect& d = conn().dialect();
    for (const TableDef& t : allTables()) {
        const QString table = QString::fromLatin1(t.name);
        ASSERT_TRUE(d.tableExists(conn(), table)) << t.name;
        QHash<QString, vv::ColumnInfo> have;
        for (const vv::ColumnInfo& c : d.columns(conn(), table))
            have.insert(c.name.toUpper(), c);
        // Also catches extra columns on the backend, and two reported names differing only in
        // case, since those collapse into one hash entry.
        EXPECT_EQ(have.size(), int(t.columns.size())) << t.name;
        for (const ColumnDef& c : t.columns) {
            const auto it = have.constFind(QString::fromLatin1(c.name));
            ASSERT_NE(it, have.cend()) << t.name << "." << c.name;
            EXPECT_EQ(int(it->type), int(c.type)) << t.name << "." << c.name;
            // Sizes are compared only for text columns.
            if (c.type == ColType::Text) {
                EXPECT_EQ(it->size, c.size) << t.name << "." << c.name;
            }
        }
    }
    // The change table is made at run time as a copy of the employee table.
    EXPECT_FALSE(d.tableExists(conn(), QStringLiteral("JC_EMPLOYEECHANGES")));
}

TEST_P(SchemaSeed, PersonStatesAreTheFixedTable) {
    struct Row {
        int value;
        // A null name also means the check below accepts any non-empty name.
        const char* name;  // nullptr: the name is ours to choose
        const char* active;
    };
    const Row expected[] = {
        {0, nullptr, "是"},     {1, "试用", "是"},  {2, "正式", "是"},
        {3, nullptr, "是"},     {4, "辞职", "否"},  {5, "内退", "否"},
        {6, "退休", "否"},      {7, "调出", "否"},  {8, "死亡", "否"},
        {9, "判刑劳教", "否"},  {10, "离休", "否"}, {11, "自动离职", "否"},
        {12, "停薪留职", "否"}, {13, "退职", "否"}, {14, "无薪上学", "否"},
        {15, "到工岗", "否"},   {16, "解聘", "否"}, {17, "解除劳动合同", "否"},
    };
    // The count pins the table at exactly the 18 listed values, 0 to 17, with no extra states.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_PERSONSTATE")), 18);
    for (const Row& r : expected) {
        QSqlQuery q = conn().select(
            QStringLiteral("select PERSONSTATE, ISACTIVE from JC_PERSONSTATE where STATEVALUE=?"),
            {r.value});
        ASSERT_TRUE(q.next()) << "state " << r.value;
        if (r.name)
            EXPECT_EQ(q.value(0).toString(), str(r.name)) << "state " << r.value;
        else
            EXPECT_FALSE(q.value(0).toString().isEmpty()) << "state " << r.value;
        EXPECT_EQ(q.value(1).toString(), str(r.active)) << "state " << r.value;
    }
}

TEST_P(SchemaSeed, DictionaryServesEveryCodedColumnAndHidesUnusedCategories) {
    // The identity card drives the identity-number rules.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DA_DATADICTIONARY where CODE='CG' and "
                                   "NAME='身份证' and ISUSED='是'")),
              1);

    // Every category a column looks up is in use and offers items.
    QSet<QString> codes;
    // Gathers every dictionary category that some column's edit style points at; an empty category
    // means the column is not dictionary-coded.
    for (const TableDef& t : allTables())
        for (const ColumnDef& c : t.columns) {
            const QString code = vv::schema::dictionaryCategoryOf(str(c.editStyle));
            if (!code.isEmpty())
                codes.insert(code);
        }
    // These categories must each be in use by some column. It is a lower bound: columns may use
    // further categories.
    for (const char* c : {"BI", "BY", "AJ", "XK", "XN", "XM", "XX", "XT", "XQ", "CG", "AE", "AC",
                          "BG", "AT", "XD", "XH", "ZB", "ZA", "XE", "XY", "RM", "LG", "BB", "CL"})
        EXPECT_TRUE(codes.contains(QString::fromLatin1(c))) << "no column uses category " << c;
    // Each category in use needs exactly one active index row and at least three active items to
    // pick from.
    for (const QString& code : codes) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from DA_DATAINDEX where CODE=? and "
                                       "ISUSED='是'"),
                        {code}),
                  1)
            << code.toStdString();
        EXPECT_GE(count(QStringLiteral("select count(*) from DA_DATADICTIONARY where CODE=? and "
                                       "ISUSED='是'"),
                        {code}),
                  3)
            << code.toStdString();
    }

    // A category not in use keeps its items, but the shared selector query never offers them.
    const QString shared = QStringLiteral(
        "SELECT da_datadictionary.CODE FROM da_datadictionary,da_dataindex where "
        "da_dataindex.ISUSED = '是' and da_dataindex.CODE = da_datadictionary.CODE and "
        "da_datadictionary.ISUSED = '是'");
    QSqlQuery unused =
        conn().select(QStringLiteral("select CODE from DA_DATAINDEX where ISUSED<>'是'"));
    // The seed must contain at least one category that is not in use, or the hiding check below
    // has nothing to test.
    ASSERT_TRUE(unused.next()) << "no category is marked not in use";
    const QString hidden = unused.value(0).toString();
    // The hidden category's items are themselves marked in use, so only the index flag can keep
    // them out of the shared query.
    EXPECT_GT(count(QStringLiteral("select count(*) from DA_DATADICTIONARY where CODE=? and "
                                   "ISUSED='是'"),
                    {hidden}),
              0);
    // Runs the shared selector query as a subquery and counts rows with the hidden code; there
    // must be none.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from (%1) s where s.CODE=?").arg(shared), {hidden}),
        0);
}

// A province is a row that is its own parent. There must be at least 5 provinces and 10 cities,
// and every city's parent must be a province, so no city hangs under another city.
TEST_P(SchemaSeed, ProvincesAreTheirOwnParentAndCitiesPointToAProvince) {
    EXPECT_GE(
        count(QStringLiteral("select count(*) from DA_PROVINCEANDCITY where IDCODE=PARENTID")), 5);
    EXPECT_GE(
        count(QStringLiteral("select count(*) from DA_PROVINCEANDCITY where IDCODE<>PARENTID")),
        10);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from DA_PROVINCEANDCITY c where c.IDCODE<>c.PARENTID and not "
                  "exists (select 1 from DA_PROVINCEANDCITY p where p.IDCODE=c.PARENTID and "
                  "p.PARENTID=p.IDCODE)")),
              0);
}

// Ordering by OPTCODE puts FemaleRetireAge first. Values are compared as text, so "55" and "60"
// must be stored in exactly that form.
TEST_P(SchemaSeed, OptionsAndPostCategoriesHoldUsableValues) {
    QSqlQuery q = conn().select(QStringLiteral(
        "Select OPTCODE, OPTNAME, OPTTYPE, OPTVALUE From JC_OPTIONS Where OPTCODE in "
        "('FemaleRetireAge','MaleRetireAge') order by OPTCODE"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("FemaleRetireAge"));
    EXPECT_EQ(q.value(1).toString(), str("女性员工退休年龄"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("55"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("MaleRetireAge"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("NUMBER"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("60"));

    // The hub's category query joins every category to its series.
    EXPECT_GT(count(QStringLiteral("select count(*) from JC_JOBPARAMETER")), 0);
    // Every job category needs an existing series and both bounds, with the minimum not above the
    // maximum; equal bounds pass.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from JC_JOBPARAMETER where not exists (select 1 from "
                  "jc_officialseries where jc_jobparameter.JOBTYPE=jc_officialseries.ID) or "
                  "MINPARAMETER is null or MAXPARAMETER is null or MINPARAMETER>MAXPARAMETER")),
              0);

    EXPECT_GE(count(QStringLiteral("select count(*) from JC_TABLEINDEX where VALIDFLAG='是'")), 9);
    // Exactly nine rows carry the nine listed index values, with 8 and 9 not among them.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_TABLEINDEX where TABLEINDEX in "
                                   "(0,1,2,3,4,5,6,7,10)")),
              9);
}

// For each table with captions, every defined column needs a catalogue row with a non-blank
// header, a label equal to the header and the definition's edit style, an empty one included.
TEST_P(SchemaSeed, CaptionedColumnsHaveCatalogueRowsWithTheirStyles) {
    int employeeColumns = 0;
    for (const TableDef& t : allTables()) {
        if (!t.captions)
            continue;
        QHash<QString, QPair<QString, QString>> rows;  // column -> header, style
        QSqlQuery q = conn().select(QStringLiteral("select PBC_CNAM, PBC_HDR, PBC_LABL, PBC_EDIT "
                                                   "from PBCATCOL where PBC_TNAM=? and "
                                                   "PBC_OWNR='ZOMARWORK'"),
                                    {QString::fromLatin1(t.name)});
        while (q.next()) {
            EXPECT_EQ(q.value(1).toString(), q.value(2).toString());
            rows.insert(q.value(0).toString(), {q.value(1).toString(), q.value(3).toString()});
        }
        for (const ColumnDef& c : t.columns) {
            const auto it = rows.constFind(QString::fromLatin1(c.name));
            ASSERT_NE(it, rows.cend()) << t.name << "." << c.name << " has no caption";
            EXPECT_FALSE(it->first.trimmed().isEmpty()) << t.name << "." << c.name;
            EXPECT_EQ(it->second, str(c.editStyle)) << t.name << "." << c.name;
            if (QByteArray(t.name) == "JC_EMPLOYEE")
                ++employeeColumns;
        }
    }
    // Fails if JC_EMPLOYEE is not a captioned table or any of its columns went unchecked, since
    // the counter then falls short of the definition's column count.
    EXPECT_EQ(employeeColumns,
              int(vv::schema::findTable(QStringLiteral("jc_employee"))->columns.size()));
    // The catalogue rows the change-log set-up copies for JC_EMPLOYEECHANGES.
    EXPECT_GT(count(QStringLiteral("select count(*) from PBCATCOL where PBC_TNAM='JC_EMPLOYEE'")),
              100);
}

// Every edit style a column names (a non-empty string) must be in the catalogue, all its rows of
// one type, with sequence numbers running 1, 2, 3 and so on without gaps.
TEST_P(SchemaSeed, EveryNamedEditStyleIsInTheCatalogueAndPointsAtRealColumns) {
    QSet<QString> named;
    for (const TableDef& t : allTables())
        for (const ColumnDef& c : t.columns)
            if (*c.editStyle)
                named.insert(str(c.editStyle));
    ASSERT_FALSE(named.isEmpty());
    const vv::SqlDialect& d = conn().dialect();
    for (const QString& style : named) {
        QSqlQuery q =
            conn().select(QStringLiteral("select PBE_TYPE, PBE_SEQN, PBE_EDIT from PBCATEDT "
                                         "where PBE_NAME=? order by PBE_SEQN"),
                          {style});
        QList<int> types;
        QStringList values;
        while (q.next()) {
            types << q.value(0).toInt();
            // At each row read, values.size() is the number of rows before it, so the sequence
            // number must be one more than that.
            EXPECT_EQ(q.value(1).toInt(), values.size() + 1) << style.toStdString();
            values << q.value(2).toString();
        }
        ASSERT_FALSE(values.isEmpty()) << style.toStdString() << " is missing";
        EXPECT_EQ(types.count(types.first()), types.size()) << style.toStdString();
        if (types.first() == vv::schema::kEditList) {
            // Header "0", then display and stored value pairs.
            EXPECT_EQ(values.first(), QStringLiteral("0")) << style.toStdString();
            // A list is header "0" followed by display and stored pairs, so its size is odd. At
            // least 5 means at least two pairs: "0", display, stored, display, stored.
            EXPECT_EQ(values.size() % 2, 1) << style.toStdString();
            EXPECT_GE(values.size(), 5) << style.toStdString();
        } else {
            ASSERT_EQ(types.first(), int(vv::schema::kEditLookup)) << style.toStdString();
            // A lookup style is three values: a table, then two of its columns, checked against
            // the dialect's column names regardless of case.
            ASSERT_EQ(values.size(), 3) << style.toStdString();
            QSet<QString> columns;
            for (const vv::ColumnInfo& c : d.columns(conn(), values[0]))
                columns.insert(c.name.toUpper());
            EXPECT_TRUE(columns.contains(values[1].toUpper())) << style.toStdString();
            EXPECT_TRUE(columns.contains(values[2].toUpper())) << style.toStdString();
        }
    }
    // The fixed gender list, as the employee window offers it.
    QSqlQuery g = conn().select(QStringLiteral(
        "select PBE_EDIT from PBCATEDT where PBE_NAME='LIST_GENDER' and PBE_TYPE=87 and "
        "cast(PBE_SEQN as int)%2 = 0 order by PBE_SEQN"));
    // With header "0" at sequence 1 and each pair after it at sequences 2 and 3, 4 and 5, and so
    // on, the even sequence numbers pick out the display texts in order.
    QStringList genders;
    while (g.next())
        genders << g.value(0).toString();
    EXPECT_EQ(genders, (QStringList{str("未知"), str("男"), str("女"), str("未指定")}));
}

// Independent of the generator: GB 11643 check character.
QChar checkCharacter(const QString& first17) {
    // Position i of the first 17 digits has weight 2^(17-i) mod 11.
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += first17.at(i).digitValue() * weights[i];
    // The weighted sum mod 11 indexes the table of check characters. Seventeen zeros give sum 0
    // and check '1'; sum 2 gives 'X'. Every one of the 17 characters must be a digit, since
    // digitValue gives -1 for any other.
    return QLatin1Char("10X98765432"[sum % 11]);
}

// A person is identified by name and identity number together; comparing vectors of these tells
// two demo runs apart.
struct PersonKey {
    QString name;
    QString identity;
    bool operator==(const PersonKey& o) const { return name == o.name && identity == o.identity; }
};

// Ordered by EMPID so that two databases' lists line up position by position.
std::vector<PersonKey> personKeys(vv::Connection& conn) {
    std::vector<PersonKey> out;
    QSqlQuery q =
        conn.select(QStringLiteral("select NAME, IDENTIFYNUM from JC_EMPLOYEE order by EMPID"));
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

TEST_P(SchemaSeed, DemoPersonsAreConsistent) {
    std::vector<std::pair<int, int>> calls;
    vv::seed::seedDemo(conn(), 300, 42, [&](int done, int total) {
        calls.push_back({done, total});
    });
    // 300 persons bring only one report, at the end; the 1001-person test below gets its first
    // report at 1000.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{300, 300}}));

    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE")), 300);
    // Distinct EMPIDs matching the row count means no key was given twice.
    EXPECT_EQ(count(QStringLiteral("select count(distinct EMPID) from JC_EMPLOYEE")), 300);
    // Units: a company, departments under it, posts (level 9) under the departments.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_UNIT where PARENTUNIT is null")), 1);
    // At least eight departments hang directly under the one root unit.
    EXPECT_GE(count(QStringLiteral("select count(*) from JC_UNIT u, JC_UNIT c where "
                                   "c.UNITCODE=u.PARENTUNIT and c.PARENTUNIT is null")),
              8);
    // A post (level 9) must sit under a unit of lower level, never under another post.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from JC_UNIT j where j.INSTLEVEL=9 and not exists (select 1 "
                  "from JC_UNIT u where u.UNITCODE=j.PARENTUNIT and u.INSTLEVEL<9)")),
              0);
    // A person's unit exists; the post is a post of that unit.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE e where e.ORGANIZATION is "
                                   "null or not exists (select 1 from JC_UNIT u where "
                                   "u.UNITCODE=e.ORGANIZATION)")),
              0);
    // A person's post must be a post directly under that person's own unit.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE e where e.JOBID is not null "
                                   "and not exists (select 1 from JC_UNIT u where "
                                   "u.UNITCODE=e.JOBID and u.INSTLEVEL=9 and "
                                   "u.PARENTUNIT=e.ORGANIZATION)")),
              0);
    EXPECT_GT(count(QStringLiteral("select count(*) from JC_EMPLOYEE where JOBID is not null")),
              250);
    // Coefficients lie within their category's bounds.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE e, JC_JOBPARAMETER p where "
                                   "e.JOBCORRESPONDID=p.ID and (e.JOBPARAMETER<p.MINPARAMETER or "
                                   "e.JOBPARAMETER>p.MAXPARAMETER)")),
              0);

    // Every state occurs, most persons are regular, probation has its length.
    EXPECT_EQ(count(QStringLiteral("select count(distinct STATE) from JC_EMPLOYEE")), 18);
    // More than half of the 300 persons are regular (state 2).
    EXPECT_GT(count(QStringLiteral("select count(*) from JC_EMPLOYEE where STATE=2")), 150);
    // Probation (state 1) needs a positive trial length and a state date.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE where STATE=1 and (TRYDAYS "
                                   "is null or TRYDAYS<=0 or STATEDATE is null)")),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE where STATEDATE is null")), 0);

    // Identity numbers: valid check character, birthday and gender as stored.
    const int idType =
        count(QStringLiteral("select ID from DA_DATADICTIONARY where CODE='CG' and NAME='身份证'"));
    QSqlQuery q = conn().select(QStringLiteral(
        "select EMPID, IDENTIFYNUM, BIRTHDAY, GENDER, IDENTIFYTYPE from JC_EMPLOYEE"));
    int checked = 0;
    // For each person, the 18-character number must end in the right check character. Characters 7
    // to 14 must be the birthday as yyyyMMdd, and the 17th character's parity gives the gender, so
    // '3' there means 男 and '4' means 女.
    while (q.next()) {
        const QString id = q.value(1).toString();
        const int empId = q.value(0).toInt();
        ASSERT_EQ(id.size(), 18) << empId;
        EXPECT_EQ(id.at(17), checkCharacter(id.left(17))) << id.toStdString();
        // Only the date part of the stored birthday is compared.
        const QDate birthday = vv::DateSerial::parseDbValue(q.value(2)).date();
        EXPECT_EQ(id.mid(6, 8), birthday.toString(QStringLiteral("yyyyMMdd"))) << id.toStdString();
        EXPECT_GE(birthday, QDate(1960, 1, 1));
        EXPECT_LE(birthday, QDate(2003, 12, 31));
        const bool odd = id.at(16).digitValue() % 2 == 1;
        EXPECT_EQ(q.value(3).toString(), odd ? str("男") : str("女")) << id.toStdString();
        EXPECT_EQ(q.value(4).toInt(), idType);
        ++checked;
    }
    // Confirms the loop saw all 300 persons, not just the ones it could read.
    EXPECT_EQ(checked, 300);

    // Coded values of persons and satellites are keys of their lookup.
    for (const char* tableName :
         {"JC_EMPLOYEE", "JC_EDUCATE", "JC_URGENCYLINKMAN", "JC_ENACTMENTSTATE"}) {
        const TableDef* t = vv::schema::findTable(QString::fromLatin1(tableName));
        ASSERT_NE(t, nullptr);
        for (const ColumnDef& c : t->columns) {
            const QString style = str(c.editStyle);
            const QString col = QString::fromLatin1(c.name);
            const QString category = vv::schema::dictionaryCategoryOf(style);
            QString sql;
            QVariantList params;
            // A dictionary-coded column must hold the ID of an active item of that column's
            // category.
            if (!category.isEmpty()) {
                sql = QStringLiteral(
                          "select count(*) from %1 x where x.%2 is not null and not "
                          "exists (select 1 from DA_DATADICTIONARY d where d.ID=x.%2 "
                          "and d.CODE=? and d.ISUSED='是')")
                          .arg(QString::fromLatin1(tableName), col);
                params = {category};
            } else if (const auto* s = vv::schema::findEditStyle(style);
                       s && s->type == vv::schema::kEditLookup) {
                sql = QStringLiteral(
                          "select count(*) from %1 x where x.%2 is not null and not "
                          "exists (select 1 from %3 r where r.%4=x.%2)")
                          .arg(QString::fromLatin1(tableName), col, str(s->values[0]),
                               str(s->values[1]));
            } else {
                continue;
            }
            EXPECT_EQ(count(sql, params), 0)
                << tableName << "." << c.name << " (" << c.editStyle << ")";
        }
    }
    // Fewer than ten of the 300 may lack a marital status.
    EXPECT_GT(count(QStringLiteral("select count(*) from JC_EMPLOYEE where ISMARRIED is not null")),
              290);

    // Satellites belong to persons; every person has one attribute and one photo row.
    for (const char* t :
         {"JC_EDUCATE", "JC_URGENCYLINKMAN", "JC_PROPERTY", "JC_PERSONPHOTO", "JC_ENACTMENTSTATE"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 s where not exists (select 1 from "
                                       "JC_EMPLOYEE e where e.EMPID=s.EMPID)")
                            .arg(QString::fromLatin1(t))),
                  0)
            << t;
    // With no orphan rows above, 300 rows each means one property row and one photo row per
    // person.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_PROPERTY")), 300);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_PERSONPHOTO")), 300);
    EXPECT_GT(count(QStringLiteral("select count(distinct EMPID) from JC_EDUCATE")), 200);
    EXPECT_GT(count(QStringLiteral("select count(distinct EMPID) from JC_URGENCYLINKMAN")), 200);

    // A second run adds persons after the present keys and reuses the units.
    const int units = count(QStringLiteral("select count(*) from JC_UNIT"));
    // A second run with another seed and no progress callback must give new keys without touching
    // the unit tree.
    vv::seed::seedDemo(conn(), 20, 7);
    EXPECT_EQ(count(QStringLiteral("select count(distinct EMPID) from JC_EMPLOYEE")), 320);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_UNIT")), units);
    // Education IDs stay unique across both runs, so the second run starts after the keys already
    // present.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EDUCATE")),
              count(QStringLiteral("select count(distinct ID) from JC_EDUCATE")));
}

TEST_P(SchemaSeed, DemoIsDeterministicPerSeedAndReportsProgress) {
    std::vector<std::pair<int, int>> calls;
    vv::seed::seedDemo(conn(), 1001, 5, [&](int done, int total) {
        calls.push_back({done, total});
    });
    // 1001 persons bring a report at 1000 and a final one at 1001.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1000, 1001}, {1001, 1001}}));

    // A fresh database on the same backend, seeded with the same count and seed, must yield the
    // same names and identity numbers in EMPID order.
    vv::test::TestDb same(GetParam(), true);
    vv::seed::seedDemo(same.conn(), 1001, 5);
    EXPECT_TRUE(personKeys(conn()) == personKeys(same.conn()));

    vv::test::TestDb other(GetParam(), true);
    vv::seed::seedDemo(other.conn(), 1001, 6);
    // Changing only the seed must change the persons produced.
    EXPECT_FALSE(personKeys(conn()) == personKeys(other.conn()));
}

VV_INSTANTIATE_BACKENDS(SchemaSeed);

}  // namespace
