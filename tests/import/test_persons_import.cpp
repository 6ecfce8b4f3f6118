// The person data import on a real database: append and update of persons with their
// defaults, the other target tables, the value maps, and one transaction for all of it.

#include "TestDb.h"

#include "db/Connection.h"
#include "import/core/PersonsImport.h"
#include "import/core/ZdiSetup.h"
#include "import/sources/FileSource.h"
#include "util/DateSerial.h"
#include "util/Text.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace vv::import {
namespace {

using C = FieldClass;

// Each test runs once per backend. The fixture keeps a MemorySource that every import it creates
// reads, and offers helpers to seed that source and to read rows back.
class PersonsImportTest : public test::BackendTest {
protected:
    // A source table; cells given as text, "" for null.
    void addSource(const QString& name, const QList<SourceColumn>& columns,
                   const QList<QVariantList>& rows) {
        MemorySource::Table t{name, columns, {}};
        // Each row is copied, and empty string cells, including QString(), become null QVariants,
        // so "" in a case means a missing cell; other values are kept as given.
        for (QVariantList r : rows) {
            for (QVariant& v : r) {
                if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                    v = QVariant();
            }
            t.rows.append(r);
        }
        source.addTable(t);
    }
    std::unique_ptr<PersonsImport> makeImport(
        const QString& sourceTable, const QString& target = QStringLiteral("JC_EMPLOYEE")) {
        // The fixed operator 7 and operation date 2024-05-06 are what the tests expect in
        // CREATEUSER and CREATEDATE.
        auto imp = std::make_unique<PersonsImport>(conn(), source);
        imp->options().targetTable = target;
        imp->options().sourceTable = sourceTable;
        imp->options().operatorId = 7;
        imp->options().operationDate = QDate(2024, 5, 6);
        return imp;
    }
    // Sets the target of every mapping row whose FieldCode matches, and does nothing if none does.
    // It must follow rebuildMapping, which creates the rows.
    static void mapColumn(PersonsImport& imp, const QString& source, const QString& target) {
        for (MappingRow& r : imp.mapping()) {
            if (r.FieldCode == source)
                r.ReflectFiledName = target;
        }
    }
    QVariantMap person(const QString& where, const QVariantList& params) {
        QSqlQuery q = conn().select(
            QStringLiteral(
                "select EMPID, NAME, GENDER, BIRTHDAY, STATE, IDENTIFYTYPE, NATIONALITY, "
                "TELEPHONE, CREATEUSER, CREATEDATE, JOINWORKTIME from JC_EMPLOYEE where ") +
                where,
            params);
        QVariantMap out;
        if (q.next()) {
            // The 11 matches the number of selected columns. Names are upper-cased so the keys are
            // the same whatever case the backend reports; a missing person gives an empty map.
            for (int i = 0; i < 11; ++i)
                out.insert(q.record().fieldName(i).toUpper(), q.value(i));
        }
        return out;
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return conn().scalar(sql, params).toInt();
    }
    // Looks the dictionary ID up by code and name, so expectations need no fixed IDs.
    QVariant dictId(const char* code, const char* name) {
        return conn().scalar(
            QStringLiteral("select ID from DA_DATADICTIONARY where CODE = ? and NAME = ?"),
            {QLatin1String(code), QString::fromUtf8(name)});
    }
    // Dates pass through DateSerial, so every backend's stored form compares as a QDate.
    static QDate dateOf(const QVariant& v) { return DateSerial::parseDbValue(v).date(); }

    MemorySource source;
};

TEST_P(PersonsImportTest, AppendsPersonsWithConvertedValuesAndDefaults) {
    // Row one is complete. Row two has no gender, a padded nationality code, an unreadable date
    // and no phone. Row three is empty except for an unknown code.
    addSource(
        QStringLiteral("staff"),
        {{QStringLiteral("xm"), C::Char},
         {QStringLiteral("sfz"), C::Char},
         {QStringLiteral("xb"), C::Char},
         {QStringLiteral("mz"), C::Char},
         {QStringLiteral("gzsj"), C::Char},
         {QStringLiteral("dh"), C::Number}},
        {{QStringLiteral("张三"), QStringLiteral("11010119900307003X"), QStringLiteral("男性"),
          QStringLiteral("01"), QStringLiteral("2012年7月1日"), 13800},
         {QStringLiteral("李四"), QStringLiteral("110101850815002"), QString(),
          QStringLiteral(" 03 "), QStringLiteral("bad"), QVariant()},
         {QString(), QString(), QString(), QStringLiteral("zz"), QString(), QVariant()}});
    auto imp = makeImport(QStringLiteral("staff"));
    imp->options().systemKey = QStringLiteral("IDENTIFYNUM");
    imp->options().sourceKey = QStringLiteral("sfz");
    imp->options().dateFormat = QStringLiteral("YYYY年MM月DD日");
    imp->options().defaultState = 3;
    // rebuildMapping creates one row per source column and maps the source key sfz to the system
    // key.
    imp->rebuildMapping();
    ASSERT_EQ(imp->mapping().size(), 6);
    EXPECT_EQ(imp->mapping().at(1).ReflectFiledName, QStringLiteral("IDENTIFYNUM"))
        << "the source key maps to the system key";
    mapColumn(*imp, QStringLiteral("xm"), QStringLiteral("NAME"));
    mapColumn(*imp, QStringLiteral("xb"), QStringLiteral("GENDER"));
    mapColumn(*imp, QStringLiteral("mz"), QStringLiteral("NATIONALITY"));
    mapColumn(*imp, QStringLiteral("gzsj"), QStringLiteral("JOINWORKTIME"));
    mapColumn(*imp, QStringLiteral("dh"), QStringLiteral("TELEPHONE"));
    // defaultMethods gives the code-list column GENDER ikManual and the dictionary column
    // NATIONALITY ikDirectOrManual, and leaves the date column JOINWORKTIME ikDirect until run
    // re-decides it.
    imp->defaultMethods();
    EXPECT_EQ(imp->mapping().at(2).ImportMethord, ikManual) << "a code list";
    EXPECT_EQ(imp->mapping().at(3).ImportMethord, ikDirectOrManual) << "a dictionary";
    EXPECT_EQ(imp->mapping().at(3).EditTable, QStringLiteral("DA_DATADICTIONARY"));
    EXPECT_EQ(imp->mapping().at(4).ImportMethord, ikDirect);

    // The gender value map holds only 男性, because the other two rows have no gender. Only level 3
    // maps it, since every character of 男 occurs in 男性.
    imp->buildValueMaps();
    ValueMap& gender = imp->valueMap(QStringLiteral("xb"));
    ASSERT_EQ(gender.sourceValues().size(), 1);
    EXPECT_EQ(gender.runNextLevel(), 1);
    EXPECT_EQ(gender.unmappedCount(), 1);
    // The level number of this second press is not checked; the call only moves the map on to
    // level 3.
    gender.runNextLevel();
    EXPECT_EQ(gender.runNextLevel(), 3);
    EXPECT_EQ(gender.storedFor(QStringLiteral("男性")).toString(), QStringLiteral("男"));

    // run writes all three rows in an open transaction, which pending reports, until commit ends
    // it.
    const ImportResult r = imp->run();
    EXPECT_EQ(r.read, 3);
    EXPECT_EQ(r.inserted, 3);
    EXPECT_TRUE(imp->pending());
    imp->commit();
    // Run writes the re-decided methods back into the mapping: the text code column becomes
    // ikDataDictionary and the text date column becomes ikStringDate.
    EXPECT_EQ(imp->mapping().at(3).ImportMethord, ikDataDictionary) << "re-decided and kept";
    EXPECT_EQ(imp->mapping().at(4).ImportMethord, ikStringDate);

    // There is no birthday column, so the birthday comes from the card number. Code 01 resolves to
    // its dictionary ID, the number 13800 is stored as text, and the identity type is filled with
    // the card's dictionary entry.
    const QVariantMap zhang = person(QStringLiteral("NAME = ?"), {QStringLiteral("张三")});
    ASSERT_FALSE(zhang.isEmpty());
    EXPECT_EQ(zhang.value("GENDER").toString(), QStringLiteral("男"));
    EXPECT_EQ(dateOf(zhang.value("BIRTHDAY")), QDate(1990, 3, 7));
    EXPECT_EQ(zhang.value("STATE").toInt(), 3);
    EXPECT_EQ(zhang.value("IDENTIFYTYPE"), dictId("CG", "身份证"));
    EXPECT_EQ(zhang.value("NATIONALITY"), dictId("AE", "汉族"));
    EXPECT_EQ(dateOf(zhang.value("JOINWORKTIME")), QDate(2012, 7, 1));
    EXPECT_EQ(zhang.value("TELEPHONE").toString(), QStringLiteral("13800"));
    EXPECT_EQ(zhang.value("CREATEUSER").toInt(), 7);
    EXPECT_EQ(dateOf(zhang.value("CREATEDATE")), QDate(2024, 5, 6));

    // Unmapped gender and a 15-digit card: both gender and birthday from the card; the
    // dictionary code is trimmed; a date the format cannot read stays empty.
    const QVariantMap li = person(QStringLiteral("NAME = ?"), {QStringLiteral("李四")});
    EXPECT_EQ(li.value("GENDER").toString(), QStringLiteral("女"));
    EXPECT_EQ(dateOf(li.value("BIRTHDAY")), QDate(1985, 8, 15));
    EXPECT_EQ(li.value("NATIONALITY"), dictId("AE", "回族"));
    EXPECT_TRUE(li.value("JOINWORKTIME").isNull());

    // An empty row still gets a valid person.
    const QVariantMap blank = person(QStringLiteral("NAME = ?"), {QStringLiteral("Null")});
    EXPECT_EQ(blank.value("GENDER").toString(), QStringLiteral("未指定"));
    EXPECT_EQ(dateOf(blank.value("BIRTHDAY")), QDate(1899, 12, 30));
    EXPECT_TRUE(blank.value("NATIONALITY").isNull()) << "an unknown code is no code";

    // Each inserted person gets a JC_PROPERTY row with ISININSTITUTE 是 and ISEXPERT 否, so three
    // such rows match the three persons.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from JC_PROPERTY p join JC_EMPLOYEE e on "
                             "e.EMPID = p.EMPID where p.ISININSTITUTE = ? and p.ISEXPERT = ?"),
              {QStringLiteral("是"), QStringLiteral("否")}),
        3);
}

TEST_P(PersonsImportTest, UpdateModesAndTheKeyFoundTwice) {
    // Persons 503 and 504 share the key D4. Person 502 has no phone, and its source row has no
    // name.
    const auto add = [&](int id, const char* name, const char* number, const char* phone) {
        conn().exec(QStringLiteral("insert into JC_EMPLOYEE (EMPID, NAME, IDENTIFYNUM, TELEPHONE, "
                                   "GENDER, STATE) values (?, ?, ?, ?, '男', 2)"),
                    {id, QString::fromUtf8(name), QLatin1String(number),
                     phone ? QVariant(QLatin1String(phone)) : QVariant()});
    };
    add(501, "王五", "A1", "111");
    add(502, "赵六", "B2", nullptr);
    add(503, "赵六甲", "D4", "444");
    add(504, "赵六乙", "D4", "444");
    addSource(QStringLiteral("upd"),
              {{QStringLiteral("no"), C::Char},
               {QStringLiteral("tel"), C::Char},
               {QStringLiteral("xm"), C::Char}},
              {{QStringLiteral("A1"), QStringLiteral("999"), QStringLiteral("王五新")},
               {QStringLiteral("B2"), QStringLiteral("222"), QString()},
               {QStringLiteral("C3"), QStringLiteral("333"), QStringLiteral("新人")},
               {QStringLiteral("D4"), QStringLiteral("555"), QStringLiteral("重号")}});

    struct Mode {
        bool supplement;
        const char* phoneA1;
        const char* nameA1;
        const char* phoneB2;
        const char* nameB2;
    };
    // Supplement mode fills only fields that are empty: A1 keeps 111 and 王五, and B2 gains phone
    // 222. A full update overwrites A1 with 999 and 王五新, and writes B2's empty name, which the
    // default then turns into Null.
    for (const Mode& m :
         {Mode{true, "111", "王五", "222", "赵六"}, Mode{false, "999", "王五新", "222", nullptr}}) {
        SCOPED_TRACE(m.supplement ? "supplement" : "full update");
        auto imp = makeImport(QStringLiteral("upd"));
        imp->options().systemKey = QStringLiteral("IDENTIFYNUM");
        imp->options().sourceKey = QStringLiteral("no");
        imp->options().updateExisting = true;
        imp->options().supplementOnly = m.supplement;
        imp->rebuildMapping();
        mapColumn(*imp, QStringLiteral("tel"), QStringLiteral("TELEPHONE"));
        mapColumn(*imp, QStringLiteral("xm"), QStringLiteral("NAME"));
        const ImportResult r = imp->run();
        EXPECT_EQ(r.updated, 2);
        EXPECT_EQ(r.inserted, 2) << "C3 is new; D4 names two persons and is appended";
        imp->rollback();
        // Read the outcome inside the transaction: run again and look before rolling back.
        auto check = makeImport(QStringLiteral("upd"));
        // Only the options are copied, so the mapping is rebuilt and the columns are mapped again,
        // making this run match the first.
        check->options() = imp->options();
        check->rebuildMapping();
        mapColumn(*check, QStringLiteral("tel"), QStringLiteral("TELEPHONE"));
        mapColumn(*check, QStringLiteral("xm"), QStringLiteral("NAME"));
        check->run();
        const QVariantMap a = person(QStringLiteral("EMPID = 501"), {});
        EXPECT_EQ(a.value("TELEPHONE").toString(), QLatin1String(m.phoneA1));
        EXPECT_EQ(a.value("NAME").toString(), QString::fromUtf8(m.nameA1));
        const QVariantMap b = person(QStringLiteral("EMPID = 502"), {});
        EXPECT_EQ(b.value("TELEPHONE").toString(), QLatin1String(m.phoneB2));
        if (m.nameB2)
            EXPECT_EQ(b.value("NAME").toString(), QString::fromUtf8(m.nameB2));
        else
            EXPECT_EQ(b.value("NAME").toString(), QStringLiteral("Null"))
                << "a full update writes the empty name, then the default fills it";
        // The two seeded D4 persons plus the one appended make three. Both seeded ones keep 444,
        // so a key found twice updates neither.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from JC_EMPLOYEE where IDENTIFYNUM = 'D4'")), 3);
        EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE where EMPID in (503, 504) "
                                       "and TELEPHONE = '444'")),
                  2);
        check->rollback();
    }
    // Only the four seeded persons remain after every rollback.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE")), 4) << "rolled back";
}

TEST_P(PersonsImportTest, AFailureOnTheLastRowOrACancelLeavesTheTablesAsTheyWere) {
    // EMPID 900 appears twice, so inserting the third row fails.
    addSource(
        QStringLiteral("dup"), {{QStringLiteral("id"), C::Number}, {QStringLiteral("xm"), C::Char}},
        {{900, QStringLiteral("甲")}, {901, QStringLiteral("乙")}, {900, QStringLiteral("丙")}});
    const int before = count(QStringLiteral("select count(*) from JC_EMPLOYEE"));
    {
        auto imp = makeImport(QStringLiteral("dup"));
        imp->rebuildMapping();
        mapColumn(*imp, QStringLiteral("id"), QStringLiteral("EMPID"));
        mapColumn(*imp, QStringLiteral("xm"), QStringLiteral("NAME"));
        // A failing run undoes its own transaction; nothing stays pending.
        EXPECT_THROW(imp->run(), DbError);
        EXPECT_FALSE(imp->pending());
    }
    {
        auto imp = makeImport(QStringLiteral("dup"));
        imp->rebuildMapping();
        mapColumn(*imp, QStringLiteral("xm"), QStringLiteral("NAME"));
        QList<int> seen;
        // The callback receives the rows done so far and the total. Returning false when done is 2
        // cancels the run with ImportCancelled after two rows were written.
        EXPECT_THROW(imp->run([&](int done, int total) {
            EXPECT_EQ(total, 3);
            seen << done;
            return done < 2;
        }),
                     ImportCancelled);
        EXPECT_EQ(seen, (QList<int>{0, 1, 2}));
    }
    // Neither the failure nor the cancel leaves persons or property rows behind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE")), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_PROPERTY")), 0);
}

TEST_P(PersonsImportTest, RowsOfOtherTablesBelongToThePersonTheKeyFinds) {
    conn().exec(
        QStringLiteral("insert into JC_EMPLOYEE (EMPID, NAME, EMPLOYEECARD) values "
                       "(11, '甲', 'E11'), (12, '乙', 'E12')"));
    // The padded key E11 must still find person 11 after trimming. E99 finds no person, one row
    // has no key, and E12 appears twice.
    addSource(QStringLiteral("rows"),
              {{QStringLiteral("card"), C::Char},
               {QStringLiteral("school"), C::Char},
               {QStringLiteral("bank"), C::Char}},
              {{QStringLiteral(" E11 "), QStringLiteral("一中"), QStringLiteral("工行")},
               {QStringLiteral("E99"), QStringLiteral("二中"), QStringLiteral("农行")},
               {QString(), QStringLiteral("三中"), QStringLiteral("建行")},
               {QStringLiteral("E12"), QStringLiteral("四中"), QStringLiteral("中行")},
               {QStringLiteral("E12"), QStringLiteral("五中"), QStringLiteral("交行")}});

    auto edu = makeImport(QStringLiteral("rows"), QStringLiteral("JC_EDUCATE"));
    edu->options().systemKey = QStringLiteral("EMPLOYEECARD");
    edu->options().sourceKey = QStringLiteral("card");
    edu->rebuildMapping();
    EXPECT_TRUE(edu->mapping().at(0).ReflectFiledName.isEmpty())
        << "the key finds the person; education rows have no staff number to store";
    mapColumn(*edu, QStringLiteral("school"), QStringLiteral("GRADUATESCHOOL"));
    ImportResult r = edu->run();
    edu->commit();
    // JC_EDUCATE takes one row per source row whose key finds a person: one for E11 and two for
    // E12. The other two rows are skipped, and AFTEREDUCATION defaults to 否.
    EXPECT_EQ(r.inserted, 3);
    EXPECT_EQ(r.skipped, 2) << "no person and no key";
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EDUCATE where EMPID = 12 and "
                                   "AFTEREDUCATION = ?"),
                    {QStringLiteral("否")}),
              2);

    auto pay = makeImport(QStringLiteral("rows"), QStringLiteral("XC_SALARYTIMECARD"));
    pay->options().systemKey = QStringLiteral("EMPLOYEECARD");
    pay->options().sourceKey = QStringLiteral("card");
    pay->rebuildMapping();
    mapColumn(*pay, QStringLiteral("bank"), QStringLiteral("BANKNAME"));
    r = pay->run();
    pay->commit();
    // XC_SALARYTIMECARD keeps one row per person, so the second E12 row updates the first and its
    // bank, 交行, is the one left.
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(r.updated, 1) << "the person's second row updates the row the first created";
    QSqlQuery q =
        conn().select(QStringLiteral("select EMPID, BANKNAME, PERSONINCOMETAXPOINT, USERTIMECARD, "
                                     "WORKHOURSOFDAYS, NEEDPAYSALARY "
                                     "from XC_SALARYTIMECARD order by EMPID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 11);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("工行"));
    // These are defaults for columns the source does not fill: 1000, 是 and 8.
    EXPECT_EQ(q.value(2).toDouble(), 1000);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("是"));
    EXPECT_EQ(q.value(4).toDouble(), 8);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("交行"));
    EXPECT_FALSE(q.next());
}

TEST_P(PersonsImportTest, SummaryAndKeyClassCheck) {
    addSource(QStringLiteral("s"),
              {{QStringLiteral("num"), C::Number}, {QStringLiteral("d"), C::Date}},
              {{1, QVariant()}, {2, QVariant()}});
    auto imp = makeImport(QStringLiteral("s"));
    imp->options().systemKey = QStringLiteral("EMPID");
    imp->options().sourceKey = QStringLiteral("d");
    // checkKeyClasses returns a message when the source key's class cannot match the system key,
    // as with a date against EMPID, and empty text when it can.
    EXPECT_EQ(imp->checkKeyClasses(),
              QStringLiteral("导入表主键列与本系统表主键列数据类型不匹配。"));
    imp->options().sourceKey = QStringLiteral("num");
    EXPECT_EQ(imp->checkKeyClasses(), QString());
    imp->options().systemKey = QStringLiteral("NAME");
    EXPECT_EQ(imp->checkKeyClasses(), QString()) << "a number finds a text key by its text";

    imp->options().updateExisting = true;
    imp->options().supplementOnly = true;
    imp->options().defaultStateName = QStringLiteral("正式");
    // Only num, which maps to the system key, is an imported column, giving 1 column and 2
    // records. The summary names the target by its caption 姓名 rather than NAME, and adds a line
    // for supplement mode.
    imp->rebuildMapping();
    const QString text = imp->summary();
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("共导入1列，2条记录\n根据导入表【s】中【num】列对应到本系统表"
                       "【姓名】列进行更新导入，未对应的记录采用追加记录方式导入\n"
                       "    采用仅补充本系统缺失的数据 \n")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("        导入列：num 对照列：姓名 导入方式：直接导入 \n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("请点击【导入】按钮开始导入")));
}

TEST_P(PersonsImportTest, AGbkTextFileImportsWithItsNumbersAndDates) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("名单.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is GBK with ; as delimiter, matching the encoding and the URL-encoded %3B in the
    // source spec.
    f.write(
        toGbk(QStringLiteral("姓名;证件号码;状态;入职\n"
                             "周一;110101199003070035;3;2001年2月3日\n"
                             "吴二;0101;;\n")));
    f.close();
    auto file = readFileSource(SourceSpec::parse(QStringLiteral("file:") + path +
                                                 QStringLiteral("?encoding=gbk&delimiter=%3B")));
    PersonsImport imp(conn(), *file);
    imp.options().sourceTable = QStringLiteral("名单");
    imp.options().dateFormat = QStringLiteral("YYYY年MM月DD日");
    imp.options().operationDate = QDate(2024, 1, 1);
    imp.rebuildMapping();
    mapColumn(imp, QStringLiteral("姓名"), QStringLiteral("NAME"));
    mapColumn(imp, QStringLiteral("证件号码"), QStringLiteral("IDENTIFYNUM"));
    mapColumn(imp, QStringLiteral("状态"), QStringLiteral("STATE"));
    mapColumn(imp, QStringLiteral("入职"), QStringLiteral("JOINCOMPANYTIME"));
    EXPECT_EQ(imp.run().inserted, 2);
    imp.commit();
    QSqlQuery q = conn().select(
        QStringLiteral(
            "select IDENTIFYNUM, STATE, JOINCOMPANYTIME from JC_EMPLOYEE where NAME = ?"),
        {QStringLiteral("周一")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("110101199003070035"));
    // The column holds only 3 and an empty cell, so the file source reads it as numbers.
    EXPECT_EQ(q.value(1).toInt(), 3) << "a column of numbers in a text file is a number column";
    EXPECT_EQ(dateOf(q.value(2)), QDate(2001, 2, 3));
    q = conn().select(QStringLiteral("select IDENTIFYNUM, STATE from JC_EMPLOYEE where NAME = ?"),
                      {QStringLiteral("吴二")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("0101")) << "a leading zero keeps the text";
    EXPECT_EQ(q.value(1).toInt(), 2) << "no state: the default";
}

// A user column's label holds its type ("VARCHAR"); the import offers and matches target
// columns by the header the grids show, the label only where a row has no header.
TEST_P(PersonsImportTest, TargetColumnsAreCaptionedByTheirHeader) {
    // Sets the header and label of one JC_EMPLOYEE column, matching table and column names
    // case-insensitively.
    const QString sql = QStringLiteral(
        "update PBCATCOL set PBC_HDR = ?, PBC_LABL = ? "
        "where upper(PBC_TNAM) = 'JC_EMPLOYEE' and upper(PBC_CNAM) = ?");
    // TELEPHONE has both a header and a type-like label, and the header must win.
    conn().exec(
        sql, {QStringLiteral("联系电话"), QStringLiteral("VARCHAR"), QStringLiteral("TELEPHONE")});
    // The typed null QVariant leaves TRYDAYS with no header, so its caption falls back to the
    // label.
    conn().exec(sql, {QVariant(QMetaType::fromType<QString>()), QStringLiteral("试用天数"),
                      QStringLiteral("TRYDAYS")});
    QHash<QString, QString> captions;
    // The lower-case table name must still find the upper-case table's columns.
    for (const TargetColumn& c : targetColumns(conn(), QStringLiteral("jc_employee")))
        captions.insert(c.name, c.caption);
    EXPECT_EQ(captions.value(QStringLiteral("TELEPHONE")), QStringLiteral("联系电话"));
    EXPECT_EQ(captions.value(QStringLiteral("TRYDAYS")), QStringLiteral("试用天数"));
}

// Runs every PersonsImportTest case against each backend.
VV_INSTANTIATE_BACKENDS(PersonsImportTest);

}  // namespace
}  // namespace vv::import
