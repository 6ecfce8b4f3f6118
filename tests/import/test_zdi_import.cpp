// Import configuration files (".zdi") and the import they describe: duplicates, the person
// link, conversion of nulls, dates and states, units and jobs created from the source.

#include "TestDb.h"

#include "db/Connection.h"
#include "host/Dialogs.h"
#include "host/UnitInstitution.h"
#include "hostapp/Organisation.h"
#include "import/core/ZomarDataImportSave.h"
#include "import/core/ZomarImport.h"
#include "util/DateSerial.h"
#include "util/Text.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace vv::import {
namespace {

// Source code and caption are both taken from `source`, and destination code and caption both from
// `dest`, so each field's caption equals its code. The source caption goes through UTF-8 so that
// Chinese column names survive. The method defaults to zmDirect.
ZdiFieldPair pair(const char* source, const char* dest, int method = zmDirect) {
    return {QLatin1String(source), QString::fromUtf8(source), QLatin1String(dest),
            QLatin1String(dest), method};
}

// The root's child elements in document order, and its CanGotoStep.
QStringList elementsOf(const QByteArray& bytes) {
    QStringList out;
    // The pattern needs exactly two leading spaces followed by a letter. It therefore matches only
    // opening tags at the root's child indentation. Deeper, further-indented elements fail the
    // match, and so do closing tags, because '/' is not a letter.
    static const QRegularExpression re(QStringLiteral("^  <([A-Za-z]+)"),
                                       QRegularExpression::MultilineOption);
    // The file is GB2312, so it is decoded from GBK before matching. Otherwise the regular
    // expression would see raw multibyte bytes.
    for (auto it = re.globalMatch(fromGbk(bytes)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

int stepOf(const QByteArray& bytes) {
    // Digits are ASCII, so Latin-1 decoding is enough here. A missing attribute leaves the capture
    // empty, which toInt turns into 0.
    static const QRegularExpression re(QStringLiteral("CanGotoStep=\"(\\d+)\""));
    return re.match(QString::fromLatin1(bytes)).captured(1).toInt();
}

// Every section is filled, so zdiBytes reaches step 8. Both kinds of method are used, so
// MethordCode 1 and 2 are both written.
ZdiConfig fullConfig() {
    ZdiConfig c;
    c.ThirdDBConnecText = QStringLiteral("file:/data/人员.csv?encoding=gbk");
    c.SourceTableName = QStringLiteral("人员");
    c.DestTableName = QStringLiteral("JC_EMPLOYEE");
    c.keyFields = {pair("gh", "EMPLOYEECARD")};
    c.keyFields[0].ImportMethord = zmDirect;
    c.mainKeyFields = {pair("sfz", "IDENTIFYNUM", zmManual)};
    c.clash = dcpmReplace;
    c.stateCode = 3;
    c.stateName = QStringLiteral("试用");
    c.DateFormat = QStringLiteral("YYYY年MM月DD日");
    c.tableReflect = {pair("xm", "NAME"), pair("xb", "GENDER", zmManual)};
    c.jobAutoBuild = true;
    // The panel has one fully mapped row, one with only a source value, and one entirely empty
    // row. The empty row is the one later expected to be written as a bare FieldReflect element
    // without attributes.
    ZdiPanel panel{QStringLiteral("JC_EMPLOYEE"),
                   QStringLiteral("xb"),
                   QString(),
                   QStringLiteral("LIST_GENDER"),
                   {{QStringLiteral("男性"), QStringLiteral("男"), QStringLiteral("男")},
                    {QStringLiteral("不详"), QString(), QString()},
                    {QString(), QString(), QString()}}};
    c.panels = {panel};
    return c;
}

// The same config `c` is grown stage by stage, because `complete` never resets it. Each check
// therefore sees all earlier sections plus the new one.
TEST(ZdiFile, EachSectionWritesItsElementsAndStep) {
    const ZdiConfig full = fullConfig();
    ZdiConfig c;
    c.ThirdDBConnecText = full.ThirdDBConnecText;
    struct Stage {
        std::function<void(ZdiConfig&)> complete;
        int step;
        QStringList elements;
    };
    // These are the elements written once both table names are set. The key sections appear even
    // while they are still empty.
    const QStringList afterTables = {"ThirdDBConnecText", "SourceTableName",   "DestTableName",
                                     "KeyFieldSetup",     "MainKeyFieldSetup", "DataClashProcess"};
    // Worked through: with only a connection the step is 1 and there is one element. With table
    // names the step is 3, and DateFormat is already written although empty. The clash setting
    // gives step 4, the state gives 5 and inserts PersonDefaultState before DateFormat, a date
    // format gives 6, and a correspondence gives 8 together with JobAutoBuild and ManualPanel.
    const QList<Stage> stages = {
        {[](ZdiConfig&) {}, 1, {"ThirdDBConnecText"}},
        {[&](ZdiConfig& c) {
             c.SourceTableName = full.SourceTableName;
             c.DestTableName = full.DestTableName;
         },
         3, afterTables + QStringList{"DateFormat"}},
        {[&](ZdiConfig& c) { c.clash = full.clash; }, 4, afterTables + QStringList{"DateFormat"}},
        {[&](ZdiConfig& c) {
             c.stateCode = full.stateCode;
             c.stateName = full.stateName;
         },
         5, afterTables + QStringList{"PersonDefaultState", "DateFormat"}},
        {[&](ZdiConfig& c) { c.DateFormat = full.DateFormat; }, 6,
         afterTables + QStringList{"PersonDefaultState", "DateFormat"}},
        {[&](ZdiConfig& c) { c.tableReflect = full.tableReflect; }, 8,
         afterTables + QStringList{"PersonDefaultState", "DateFormat", "TableReflectFieldSetup",
                                   "JobAutoBuild", "ManualPanel"}},
    };
    for (const Stage& s : stages) {
        s.complete(c);
        const QByteArray bytes = zdiBytes(c);
        EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"))
            << bytes.data();
        EXPECT_EQ(stepOf(bytes), s.step) << bytes.data();
        EXPECT_EQ(elementsOf(bytes), s.elements) << bytes.data();
        // What was saved comes back.
        const ZdiDocument back = parseZdi(bytes);
        EXPECT_EQ(back.canGotoStep, s.step);
        EXPECT_TRUE(back.config == c) << bytes.data();
    }
}

TEST(ZdiFile, FullConfigurationRoundTripsInGb2312) {
    const ZdiConfig c = fullConfig();
    const QByteArray bytes = zdiBytes(c);
    // Chinese text is stored in GB2312 bytes, not UTF-8.
    EXPECT_TRUE(bytes.contains(toGbk(QStringLiteral("替换整条记录"))));
    EXPECT_FALSE(bytes.contains(QStringLiteral("替换整条记录").toUtf8()));
    // A true jobAutoBuild is written as -1, not as 1 or "true".
    EXPECT_TRUE(bytes.contains("NeedAutoBuild=\"-1\""));
    EXPECT_TRUE(bytes.contains("<FieldReflect/>")) << "a row without a value has no attributes";
    // zmManual is written as MethordCode 2, with its caption as the element text in GBK.
    EXPECT_TRUE(bytes.contains("<ImportMethord MethordCode=\"2\">" +
                               toGbk(QStringLiteral("手工配置")) + "</ImportMethord>"));
    const ZdiDocument back = parseZdi(bytes);
    // Step 8 is the last step these tests reach. It is the same value the section-by-section test
    // gives once a correspondence is set.
    EXPECT_EQ(back.canGotoStep, 8);
    EXPECT_TRUE(back.config == c);
}

TEST(ZdiFile, SectionsLeftAtTheirDefaultDoNotCutOffLaterOnes) {
    // Duplicate handling "未设置" and no default state (a table that is not the person table),
    // yet a date format and a correspondence: the file must bring all of it back.
    ZdiConfig c = fullConfig();
    // These three settings are at their defaults. The step must still come out as 8, so a default
    // section does not lower CanGotoStep and hide the sections that follow it.
    c.clash = dcpmNone;
    c.stateCode = QVariant();
    c.stateName.clear();
    const QByteArray bytes = zdiBytes(c);
    EXPECT_EQ(stepOf(bytes), 8) << bytes.data();
    const ZdiDocument back = parseZdi(bytes);
    EXPECT_TRUE(back.config == c) << bytes.data();
    // This checks the correspondence rows by count as well, alongside the equality check.
    EXPECT_EQ(back.config.tableReflect.size(), c.tableReflect.size());
}

TEST(ZdiFile, FileOfAnotherProgramLoadsAndBadFilesAreRefused) {
    // Written by hand as another program lays it out: attributes in another order, no
    // indentation, a step that stops before the sections it still carries.
    const QByteArray other = toGbk(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
        "<ZomarDataImport CanGotoStep=\"4\" ProgramDate=\"2004-12-27\" Author=\"某人\">"
        "<ThirdDBConnecText>sqlite:/tmp/旧库.db</ThirdDBConnecText>"
        "<SourceTableName>ygb</SourceTableName><DestTableName>JC_EDUCATE</DestTableName>"
        "<KeyFieldSetup><KeyFieldSetupItem><SourceField FieldCode=\"xl\">学历</SourceField>"
        "<DestField FieldCode=\"EDUCATIONALLEVEL\">学历</DestField></KeyFieldSetupItem>"
        "</KeyFieldSetup><MainKeyFieldSetup><MainKeyFieldSetupItem>"
        "<SourceField FieldCode=\"gh\">工号</SourceField>"
        "<DestField FieldCode=\"EMPLOYEECARD\">员工编号</DestField>"
        "<ImportMethord MethordCode=\"1\">直接导入</ImportMethord></MainKeyFieldSetupItem>"
        "</MainKeyFieldSetup><DataClashProcess ProcessCode=\"3\">不导入重复数据</DataClashProcess>"
        "<DateFormat>YYYYMMDD</DateFormat></ZomarDataImport>"));
    // The attribute order, the missing indentation and the extra ProgramDate and Author attributes
    // must all be accepted.
    const ZdiDocument doc = parseZdi(other);
    EXPECT_EQ(doc.canGotoStep, 4);
    EXPECT_EQ(doc.config.ThirdDBConnecText, QStringLiteral("sqlite:/tmp/旧库.db"));
    EXPECT_EQ(doc.config.DestTableName, QStringLiteral("JC_EDUCATE"));
    ASSERT_EQ(doc.config.keyFields.size(), 1);
    // SourceFieldName comes from the element text, while the FieldCode attribute holds the code
    // ("xl").
    EXPECT_EQ(doc.config.keyFields[0].SourceFieldName, QStringLiteral("学历"));
    ASSERT_EQ(doc.config.mainKeyFields.size(), 1);
    EXPECT_EQ(doc.config.mainKeyFields[0].DestFieldCode, QStringLiteral("EMPLOYEECARD"));
    // ProcessCode 3 is read as dcpmSkip.
    EXPECT_EQ(doc.config.clash, dcpmSkip);
    // The first test writes DateFormat at step 6, which is beyond this file's step 4. It is
    // ignored even though the element is present.
    EXPECT_TRUE(doc.config.DateFormat.isEmpty()) << "sections past CanGotoStep are not restored";

    // The inputs are, in order: text that is not XML, a wrong root element, a non-numeric step, a
    // ProcessCode of 7, and a MethordCode of 5. Each one must raise ZdiError rather than yield a
    // partial config.
    const char* bad[] = {
        "not xml",
        "<?xml version=\"1.0\"?><Other CanGotoStep=\"1\"/>",
        "<?xml version=\"1.0\"?><ZomarDataImport CanGotoStep=\"x\"/>",
        "<?xml version=\"1.0\"?><ZomarDataImport CanGotoStep=\"4\"><DataClashProcess "
        "ProcessCode=\"7\"/></ZomarDataImport>",
        "<?xml version=\"1.0\"?><ZomarDataImport CanGotoStep=\"8\"><TableReflectFieldSetup>"
        "<TableReflectFieldSetupItem><SourceField FieldCode=\"a\"/><ImportMethord "
        "MethordCode=\"5\"/></TableReflectFieldSetupItem></TableReflectFieldSetup>"
        "</ZomarDataImport>",
    };
    for (const char* text : bad)
        EXPECT_THROW(parseZdi(QByteArray(text)), ZdiError) << text;
}

// Writes a delimited text file the import can open as a source.
QString writeCsv(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    // The file is closed by QFile's destructor when `f` goes out of scope. The data is therefore
    // on disk before the caller opens the path.
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

class ZdiImportTest : public test::BackendTest {
protected:
    // Each row's values follow the order of `columns`. The table is added to the source returned
    // by memory(), so it joins any tables already there.
    void addSource(const QString& name, const QList<SourceColumn>& columns,
                   const QList<QVariantList>& rows) {
        auto* mem = memory();
        MemorySource::Table t{name, columns, {}};
        for (const QVariantList& r : rows)
            t.rows.append(r);
        mem->addTable(t);
    }
    // A MemorySource is created on first use. The static_cast relies on the source having been
    // made here, not by connect().
    MemorySource* memory() {
        if (!imp.source())
            imp.setSource(std::make_unique<MemorySource>());
        return static_cast<MemorySource*>(imp.source());
    }
    // This is the query's single scalar result, passed through from the connection.
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        return conn().scalar(sql, params);
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return value(sql, params).toInt();
    }
    // The next EMPID is max + 1, or 1 on an empty table. TELEPHONE, TRYDAYS 90 and STATE 1 are set
    // so that tests can tell whether an import kept, overwrote or cleared columns it does not map.
    int addPerson(const QString& card, const QString& name) {
        const int id = count(QStringLiteral("select coalesce(max(EMPID), 0) + 1 from JC_EMPLOYEE"));
        conn().exec(QStringLiteral("insert into JC_EMPLOYEE (EMPID, NAME, EMPLOYEECARD, TELEPHONE, "
                                   "TRYDAYS, STATE) values (?, ?, ?, ?, ?, ?)"),
                    {id, name, card, QStringLiteral("010-1234"), 90, 1});
        return id;
    }

    // Import must run without any interaction. Messages, errors and modal dialogs fail the test,
    // questions are answered No, and every file or value prompt is cancelled.
    class NoDialogs : public host::IDialogService {
    public:
        void message(const QString&, const QString&, Icon) override { ADD_FAILURE(); }
        void error(const QString&) override { ADD_FAILURE(); }
        bool yesNo(const QString&, const QString&) override { return false; }
        std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
            return std::nullopt;
        }
        std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
            return std::nullopt;
        }
        std::optional<QString> saveFile(const QString&, const QString&, const QString&,
                                        const QString&) override {
            return std::nullopt;
        }
        std::optional<QString> pick(const QString&, const QList<host::PickItem>&, bool,
                                    const QStringList&) override {
            return std::nullopt;
        }
        int runModal(QDialog&) override {
            ADD_FAILURE();
            return 0;
        }
    };
    // Units are built first because the import is handed units.get(). The import is rebuilt on
    // each SetUp, so no config or source carries over between tests.
    void SetUp() override {
        test::BackendTest::SetUp();
        units = hostapp::UnitInstitution(conn(), dialogs);
        imp = ZomarImport(&conn(), units.get());
    }

    NoDialogs dialogs;
    std::unique_ptr<host::TUnitInstitution> units;
    // The import starts with no connection until SetUp replaces it with one bound to conn().
    ZomarImport imp{nullptr};
};

// "syq" is numeric and mapped to TRYDAYS in these tests. "csrq" is a date held as text, so the
// config's DateFormat decides how it is read.
const QList<SourceColumn> kPersonColumns = {{QStringLiteral("gh"), FieldClass::Char},
                                            {QStringLiteral("xm"), FieldClass::Char},
                                            {QStringLiteral("syq"), FieldClass::Number},
                                            {QStringLiteral("csrq"), FieldClass::Char}};

TEST_P(ZdiImportTest, DuplicatesAreSkippedReplacedOrSupplied) {
    // Worked through for person A1. Skip leaves the old name and TRYDAYS 90. Replace rewrites the
    // whole record, so the unmapped TELEPHONE is emptied and the null TRYDAYS becomes -1. Supply
    // counts an update but keeps the existing name and TRYDAYS. None updates the mapped columns
    // only, so the name changes and TELEPHONE survives.
    struct Case {
        TDataClashProcessMethord clash;
        int inserted, updated, skipped;
        const char* name;  // the existing person's name afterwards
        bool phoneKept;    // a column the source does not map
        int tryDays;       // the source leaves it null
    };
    const Case cases[] = {
        {dcpmSkip, 1, 0, 1, "旧名", true, 90},
        {dcpmReplace, 1, 1, 0, "新名", false, -1},
        {dcpmSupplyField, 1, 1, 0, "旧名", true, 90},
        {dcpmNone, 1, 1, 0, "新名", true, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(clashCaption(k.clash).toStdString());
        // This clears the previous case's persons and their companion rows. The per-person counts
        // checked below then start at zero.
        conn().exec(QStringLiteral("delete from JC_PROPERTY"));
        conn().exec(QStringLiteral("delete from JC_PERSONPHOTO"));
        conn().exec(QStringLiteral("delete from JC_EMPLOYEE"));
        const int old = addPerson(QStringLiteral("A1"), QStringLiteral("旧名"));
        // The old source is dropped, so addSource creates a new MemorySource instead of adding a
        // second "ry" table.
        imp.setSource(nullptr);
        addSource(
            QStringLiteral("ry"), kPersonColumns,
            {{QStringLiteral("A1"), QStringLiteral("新名"), QVariant(), QVariant()},
             {QStringLiteral("B2"), QStringLiteral("另一人"), 30, QStringLiteral("1990/03/04")}});
        ZdiConfig& c = imp.config();
        // The config is reset so that no setting from the previous case leaks into this one.
        c = ZdiConfig();
        c.SourceTableName = QStringLiteral("ry");
        c.DestTableName = QStringLiteral("JC_EMPLOYEE");
        c.keyFields = {pair("gh", "EMPLOYEECARD")};
        c.clash = k.clash;
        c.stateCode = 3;
        c.DateFormat = QStringLiteral("YYYY/MM/DD");
        c.tableReflect = {pair("gh", "EMPLOYEECARD"), pair("xm", "NAME"), pair("syq", "TRYDAYS"),
                          pair("csrq", "BIRTHDAY")};
        // Row A1 matches the existing card through keyFields. Row B2 matches nothing and is
        // inserted.
        const ImportResult r = imp.run({});
        EXPECT_EQ(r.read, 2);
        EXPECT_EQ(r.inserted, k.inserted);
        EXPECT_EQ(r.updated, k.updated);
        EXPECT_EQ(r.skipped, k.skipped);
        EXPECT_EQ(
            value(QStringLiteral("select NAME from JC_EMPLOYEE where EMPID = ?"), {old}).toString(),
            QString::fromUtf8(k.name));
        EXPECT_EQ(value(QStringLiteral("select TELEPHONE from JC_EMPLOYEE where EMPID = ?"), {old})
                      .toString()
                      .isEmpty(),
                  !k.phoneKept);
        // A null source value read into a numeric column comes back as -1 unless the clash mode
        // keeps the old 90.
        EXPECT_EQ(count(QStringLiteral("select TRYDAYS from JC_EMPLOYEE where EMPID = ?"), {old}),
                  k.tryDays);
        // The new person: the date read with the source's format, the default state, the
        // rows every person has.
        const QVariant id =
            value(QStringLiteral("select EMPID from JC_EMPLOYEE where EMPLOYEECARD = 'B2'"));
        // "1990/03/04" is read with the "YYYY/MM/DD" format. The stored value is decoded back
        // through DateSerial.
        EXPECT_EQ(
            DateSerial::parseDbValue(
                value(QStringLiteral("select BIRTHDAY from JC_EMPLOYEE where EMPID = ?"), {id}))
                .date(),
            QDate(1990, 3, 4));
        EXPECT_EQ(count(QStringLiteral("select STATE from JC_EMPLOYEE where EMPID = ?"), {id}), 3);
        // Each inserted person gets exactly one JC_PROPERTY row and one JC_PERSONPHOTO row,
        // although neither table is mapped.
        EXPECT_EQ(count(QStringLiteral("select count(*) from JC_PROPERTY where EMPID = ?"), {id}),
                  1);
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from JC_PERSONPHOTO where EMPID = ?"), {id}), 1);
    }
}

// There are no keyFields, so no row counts as a duplicate and dcpmReplace never applies. The
// second A1 is inserted next to the first.
TEST_P(ZdiImportTest, WithoutDuplicateKeyEveryRowIsAppendedAndNullNumbersBecomeMinusOne) {
    addPerson(QStringLiteral("A1"), QStringLiteral("旧名"));
    addSource(QStringLiteral("ry"), kPersonColumns,
              {{QStringLiteral("A1"), QStringLiteral("同号"), QVariant(), QVariant()}});
    ZdiConfig& c = imp.config();
    c.SourceTableName = QStringLiteral("ry");
    c.DestTableName = QStringLiteral("JC_EMPLOYEE");
    c.clash = dcpmReplace;
    c.tableReflect = {pair("gh", "EMPLOYEECARD"), pair("xm", "NAME"), pair("syq", "TRYDAYS")};
    const ImportResult r = imp.run({});
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE where EMPLOYEECARD = 'A1'")),
              2);
    EXPECT_EQ(count(QStringLiteral("select TRYDAYS from JC_EMPLOYEE where NAME = ?"),
                    {QStringLiteral("同号")}),
              -1);
    // No state in the file: the default state 2.
    EXPECT_EQ(count(QStringLiteral("select STATE from JC_EMPLOYEE where NAME = ?"),
                    {QStringLiteral("同号")}),
              2);
}

// Worked through, once the person link is set. Row 1 finds O'Neil and is inserted. Row 2's
// quote-laden card matches nobody, because the lookup binds it as a value. Row 3's null card has
// no person. Row 4 repeats row 1's school and is skipped by the GRADUATESCHOOL key.
TEST_P(ZdiImportTest, PersonRelatedRowsNeedTheirPersonAndLookupsBindQuotes) {
    const int person = addPerson(QStringLiteral("O'Neil"), QStringLiteral("甲"));
    addSource(QStringLiteral("xl"),
              {{QStringLiteral("gh"), FieldClass::Char}, {QStringLiteral("xx"), FieldClass::Char}},
              {{QStringLiteral("O'Neil"), QStringLiteral("北京大学")},
               {QStringLiteral("X' or '1'='1"), QStringLiteral("无主学校")},
               {QVariant(), QStringLiteral("空号学校")},
               {QStringLiteral("O'Neil"), QStringLiteral("北京大学")}});
    ZdiConfig& c = imp.config();
    c.SourceTableName = QStringLiteral("xl");
    c.DestTableName = QStringLiteral("JC_EDUCATE");
    c.clash = dcpmSkip;
    c.keyFields = {pair("xx", "GRADUATESCHOOL")};
    c.tableReflect = {pair("xx", "GRADUATESCHOOL")};

    // Without a person link no row finds its person.
    ImportResult r = imp.run({});
    // Without mainKeyFields, every one of the four rows is skipped and nothing is written.
    EXPECT_EQ(r.skipped, 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EDUCATE")), 0);

    c.mainKeyFields = {pair("gh", "EMPLOYEECARD")};
    QList<ZdiRowReport::Action> actions;
    ZomarImport::Options o;
    // The callback receives one report per source row, in source order.
    o.report = [&](const ZdiRowReport& row) { actions << row.action; };
    r = imp.run(o);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.skipped, 3);
    EXPECT_EQ(actions, (QList<ZdiRowReport::Action>{ZdiRowReport::Insert, ZdiRowReport::NoPerson,
                                                    ZdiRowReport::NoPerson, ZdiRowReport::Skip}));
    // AFTEREDUCATION is not in the correspondence, yet the inserted row holds "否" for it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EDUCATE where EMPID = ? and "
                                   "GRADUATESCHOOL = ? and AFTEREDUCATION = ?"),
                    {person, QStringLiteral("北京大学"), QStringLiteral("否")}),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EDUCATE")), 1);
}

TEST_P(ZdiImportTest, DryRunReportsChangesAndKeepsNothing) {
    const int old = addPerson(QStringLiteral("A1"), QStringLiteral("旧名"));
    addSource(QStringLiteral("ry"), kPersonColumns,
              {{QStringLiteral("A1"), QStringLiteral("新名"), 60, QVariant()},
               {QStringLiteral("B2"), QStringLiteral("另一人"), 30, QVariant()}});
    ZdiConfig& c = imp.config();
    c.SourceTableName = QStringLiteral("ry");
    c.DestTableName = QStringLiteral("JC_EMPLOYEE");
    c.keyFields = {pair("gh", "EMPLOYEECARD")};
    c.clash = dcpmSupplyField;
    c.tableReflect = {pair("xm", "NAME"), pair("syq", "TRYDAYS")};
    ZomarImport::Options o;
    // A dry run still counts and reports each change, but nothing is left in the database
    // afterwards.
    o.dryRun = true;
    QList<ZdiRowReport> rows;
    o.report = [&](const ZdiRowReport& row) { rows << row; };
    const ImportResult r = imp.run(o);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.inserted, 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].action, ZdiRowReport::Update);
    // Supplying leaves what the person has.
    for (const auto& ch : rows[0].changes)
        EXPECT_TRUE(ch.column != QLatin1String("NAME") && ch.column != QLatin1String("TRYDAYS"))
            << ch.column.toStdString();
    EXPECT_EQ(rows[1].action, ZdiRowReport::Insert);
    bool sawName = false;
    for (const auto& ch : rows[1].changes)
        sawName = sawName || (ch.column == QLatin1String("NAME") &&
                              ch.newValue.toString() == QStringLiteral("另一人"));
    EXPECT_TRUE(sawName);
    // There is still only one person, and their TRYDAYS is unchanged at 90, so no part of the dry
    // run was kept.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE")), 1);
    EXPECT_EQ(count(QStringLiteral("select TRYDAYS from JC_EMPLOYEE where EMPID = ?"), {old}), 90);
}

// Worked through: the four rows name two distinct units and two distinct jobs, and the last row
// leaves both blank. That gives one top unit, two units and two jobs, so five created.
TEST_P(ZdiImportTest, UnitsAndJobsAreCreatedOnceUnderTheTopUnit) {
    addSource(QStringLiteral("ry"),
              {{QStringLiteral("xm"), FieldClass::Char},
               {QStringLiteral("bm"), FieldClass::Char},
               {QStringLiteral("gw"), FieldClass::Char}},
              {{QStringLiteral("甲"), QStringLiteral("销售部"), QStringLiteral("经理")},
               {QStringLiteral("乙"), QStringLiteral("销售部"), QStringLiteral("经理")},
               {QStringLiteral("丙"), QStringLiteral("财务部"), QStringLiteral("会计")},
               {QStringLiteral("丁"), QString(), QString()}});
    ZdiConfig& c = imp.config();
    c.SourceTableName = QStringLiteral("ry");
    c.DestTableName = QStringLiteral("JC_EMPLOYEE");
    c.tableReflect = {pair("xm", "NAME"), pair("bm", "ORGANIZATION", zmManual),
                      pair("gw", "JOBID", zmManual)};
    c.jobAutoBuild = true;
    // Units already in the table are counted first, so the total can be checked after a second
    // run.
    const int before = count(QStringLiteral("select count(*) from jc_unit"));
    imp.run({});
    // A top unit to hang them on, two units and two jobs.
    EXPECT_EQ(imp.createdUnits().size(), 5);
    const QString top = value(QStringLiteral("select UNITCODE from jc_unit where UNITNAME = ?"),
                              {QStringLiteral("[自动建立，请修改]")})
                            .toString();
    ASSERT_FALSE(top.isEmpty());
    const QString sales = value(QStringLiteral("select UNITCODE from jc_unit where UNITNAME = ? "
                                               "and PARENTUNIT = ?"),
                                {QStringLiteral("销售部"), top})
                              .toString();
    ASSERT_FALSE(sales.isEmpty());
    // A job is stored as a jc_unit row at INSTLEVEL 9 under its unit.
    const QString manager = value(QStringLiteral("select UNITCODE from jc_unit where UNITNAME = ? "
                                                 "and PARENTUNIT = ? and INSTLEVEL = 9"),
                                  {QStringLiteral("经理"), sales})
                                .toString();
    ASSERT_FALSE(manager.isEmpty());
    // The persons point at the units and jobs by code.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE where ORGANIZATION = ? and "
                                   "JOBID = ?"),
                    {sales, manager}),
              2);

    // Again: nothing new.
    imp.run({});
    EXPECT_TRUE(imp.createdUnits().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jc_unit")), before + 5);

    // Without a level below the top, units cannot be created and nothing is imported.
    conn().exec(
        QStringLiteral("update HOST_UNITLEVEL set ISVALID = ? where INSTLEVEL between 2 and 8"),
        {QStringLiteral("否")});
    const int persons = count(QStringLiteral("select count(*) from JC_EMPLOYEE"));
    // The first source row is renamed to an unknown unit, so the run has to create one and fails.
    memory()->tableList()[0].rows[0][1] = QStringLiteral("新部门");
    try {
        imp.run({});
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法自动建立机构，请确定")));
    }
    // The other rows name existing units, yet no person was added. The failed run keeps none of
    // its rows.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JC_EMPLOYEE")), persons);
}

TEST_P(ZdiImportTest, SaveAndLoadCheckTheConnectionAndTheSourceTable) {
    QTemporaryDir dir;
    const QString csv = writeCsv(dir, QStringLiteral("ry.csv"), "gh,xm\nA1,Zhang\n");
    const QString zdi = dir.filePath(QStringLiteral("a.zdi"));
    // This keeps the first 11 characters of the message, which is just the "错误编号:NNNNN：" prefix.
    // It returns an empty string when nothing is thrown.
    const auto errorOf = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const ZdiError& e) {
            return e.message().left(11);
        }
        return QString();
    };
    // The error codes follow the checks in order. 10001 is raised with no import object. 10002
    // comes when loading into an import without a database connection. 10003 comes when saving
    // from an import that has a connection but no source yet.
    EXPECT_EQ(errorOf([&] { TZomarDataImportSave(nullptr).SaveToFile(zdi); }),
              QStringLiteral("错误编号:10001："));
    ZomarImport noSystem(nullptr);
    EXPECT_EQ(errorOf([&] { TZomarDataImportSave(&noSystem).LoadFromFile(zdi); }),
              QStringLiteral("错误编号:10002："));
    EXPECT_EQ(errorOf([&] { TZomarDataImportSave(&imp).SaveToFile(zdi); }),
              QStringLiteral("错误编号:10003："));
    // A file that does not exist makes the load return false rather than throw.
    EXPECT_FALSE(TZomarDataImportSave(&imp).LoadFromFile(dir.filePath(QStringLiteral("none.zdi"))));

    imp.config().ThirdDBConnecText = QStringLiteral("file:") + csv;
    // Connecting opens the CSV. Its table list then supplies the source table name, so the saved
    // name matches what the source reports.
    imp.connect();
    imp.config().SourceTableName = imp.source()->tables().value(0);
    imp.config().DestTableName = QStringLiteral("JC_EMPLOYEE");
    imp.config().clash = dcpmSkip;
    imp.config().stateCode = 2;
    imp.config().stateName = QStringLiteral("在职");
    imp.config().DateFormat = QStringLiteral("YYYY-MM-DD");
    imp.config().tableReflect = {pair("xm", "NAME")};
    TZomarDataImportSave(&imp).SaveToFile(zdi);

    ZomarImport loaded(&conn());
    // Loading must reopen the source from the saved connection text, as the non-null source()
    // check below confirms, and not just restore the config.
    ASSERT_TRUE(TZomarDataImportSave(&loaded).LoadFromFile(zdi));
    EXPECT_TRUE(loaded.config() == imp.config());
    ASSERT_NE(loaded.source(), nullptr);
    EXPECT_EQ(loaded.run({}).inserted, 1);

    // The source table has gone: 10005; the source itself has gone: 10004.
    QFile::rename(csv, dir.filePath(QStringLiteral("other.csv")));
    writeCsv(dir, QStringLiteral("ry.csv"), "");
    QFile::remove(csv);
    EXPECT_EQ(errorOf([&] { TZomarDataImportSave(&loaded).LoadFromFile(zdi); }),
              QStringLiteral("错误编号:10004："));
    QFile f(zdi);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    f.close();
    // The saved file is pointed at the moved CSV, so the source opens again. The table name
    // becomes one it lacks, which gives 10005.
    bytes.replace(QFile::encodeName(csv), QFile::encodeName(dir.filePath("other.csv")));
    bytes.replace("<SourceTableName>ry<", "<SourceTableName>gone<");
    QFile w(zdi);
    w.open(QIODevice::WriteOnly);
    w.write(bytes);
    w.close();
    EXPECT_EQ(errorOf([&] { TZomarDataImportSave(&loaded).LoadFromFile(zdi); }),
              QStringLiteral("错误编号:10005："));
}

// Each test runs once for every database backend the test harness provides.
VV_INSTANTIATE_BACKENDS(ZdiImportTest);

}  // namespace
}  // namespace vv::import
