// The headless roster: a roster file run for an operator into each kind of output file.

#include "CliTest.h"

#include "db/Connection.h"
#include "hostapp/Operators.h"
#include "hostapp/Popedom.h"
#include "import/sources/FileSource.h"
#include "reports/roster/RosterDesign.h"
#include "reports/roster/RosterFile.h"
#include "schema/Setup.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace vv::test {
namespace {

using namespace vv::reports;

// The rows of an output file as texts, the headings first.
QList<QStringList> readBack(const QString& path) {
    // For XML and HTML, rows gathers each row as a list of cell texts. For XML its first entry is
    // the heading row, built from the column captions. This relies on every column element coming
    // before the first row element; a row read earlier would take the captions instead.
    QList<QStringList> rows;
    // Each cell is turned into text with toString, so numbers and dates from the CSV and xlsx
    // readers compare as plain strings, the same way the HTML and XML texts do.
    auto texts = [](const QList<QVariantList>& in) {
        QList<QStringList> out;
        for (const QVariantList& r : in) {
            QStringList t;
            for (const QVariant& v : r)
                t << v.toString();
            out << t;
        }
        return out;
    };
    // The readers put the first line of a file into the column names, so those names are the
    // heading row that the tests compare first.
    auto headings = [](const QList<import::SourceColumn>& cols) {
        QStringList out;
        for (const import::SourceColumn& c : cols)
            out << c.name;
        return out;
    };
    if (path.endsWith(QLatin1String(".csv"))) {
        // The CSV file is read with default options: its heading line comes back as t.columns and
        // every later line as one entry of t.rows.
        const import::MemorySource::Table t = import::detail::readDelimited(path, {});
        return QList<QStringList>{headings(t.columns)} + texts(t.rows);
    }
    if (path.endsWith(QLatin1String(".xlsx"))) {
        // Only the first sheet is looked at. A workbook with no sheets reads back as no rows,
        // which then fails the caller's row count.
        const QList<import::MemorySource::Table> sheets = import::detail::readXlsx(path, true);
        if (sheets.isEmpty())
            return {};
        // The title may stand above the headings; the headings are the row with "姓名".
        QList<QStringList> all =
            QList<QStringList>{headings(sheets.first().columns)} + texts(sheets.first().rows);
        // If no row holds 姓名, every row is dropped and an empty list is returned, so a missing
        // heading shows up as a wrong row count and not as wrong cells.
        while (!all.isEmpty() && !all.first().contains(QStringLiteral("姓名")))
            all.removeFirst();
        return all;
    }
    // HTML and XML: every row element with its cells' texts.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The HTML file goes through the same XML reader, so the .htm output has to be well-formed
    // XML. Any parse error is reported by the check at the end.
    QXmlStreamReader xml(&f);
    const bool html = path.endsWith(QLatin1String(".htm"));
    QStringList current;
    bool inRow = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.name().toString();
        if (xml.isStartElement()) {
            // HTML rows are tr elements and XML rows are row elements; all other elements are only
            // looked at inside a row or, for XML, as column captions.
            if (html ? name == QLatin1String("tr") : name == QLatin1String("row")) {
                inRow = true;
                current.clear();
            } else if (inRow) {
                // Inside a row, every start element is one cell. readElementText with
                // IncludeChildElements reads on to that element's end, so markup nested in a cell
                // becomes part of its text and is not taken as further cells.
                current << xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (!html && name == QLatin1String("column")) {
                if (rows.isEmpty())
                    rows << QStringList();
                rows.first() << xml.attributes().value(QStringLiteral("caption")).toString();
            }
        } else if (xml.isEndElement() && inRow &&
                   (html ? name == QLatin1String("tr") : name == QLatin1String("row"))) {
            inRow = false;
            rows << current;
        }
    }
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void, and this one returns the rows.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return rows;
}

// Three units and three persons. Persons 1 and 2 have STATE 2 and appear in the two-column rosters
// below. Person 3 has STATE 6 and only appears where the roster's limitedCondition is cleared.
class RosterCli : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // none is a null QVariant of type QString, so the head office's PARENTUNIT is bound as
        // NULL.
        const QVariant none(QMetaType::fromType<QString>());
        const QVariantList units[] = {{"100", QStringLiteral("总公司"), none, 1},
                                      {"110", QStringLiteral("财务部"), "100", 2},
                                      {"120", QStringLiteral("技术部"), "100", 2}};
        for (const QVariantList& u : units)
            db().exec(QStringLiteral("insert into jc_unit (UNITCODE,UNITNAME,PARENTUNIT,INSTLEVEL) "
                                     "values (?,?,?,?)"),
                      u);
        // Person 2's name holds a comma and double quotes, so the CSV writer has to quote and
        // escape it and the reader has to undo both for the names to match.
        const QVariantList persons[] = {
            {1, QStringLiteral("张三"), QStringLiteral("男"), QDate(1990, 12, 31).startOfDay(), 2,
             "110"},
            {2, QStringLiteral("李四, \"小李\""), QStringLiteral("女"),
             QDate(1985, 6, 1).startOfDay(), 2, "120"},
            {3, QStringLiteral("王五"), QStringLiteral("男"), QDate(1960, 1, 1).startOfDay(), 6,
             "120"},
        };
        for (const QVariantList& p : persons)
            db().exec(QStringLiteral("insert into jc_employee (EMPID,NAME,GENDER,BIRTHDAY,STATE,"
                                     "ORGANIZATION,CREATEUSER) values (?,?,?,?,?,?,0)"),
                      p);
    }
    CliRun runRoster(const QStringList& args) { return run(QStringLiteral("roster"), args); }

    // Name, unit and age of the active persons, titled.
    QString writeRoster(const QString& detail = {}) {
        // The roster is saved to a roster file and run through the command, not used in memory.
        // detail becomes the design's detailCondition, so a test can put its own condition text
        // into the file.
        RosterDesign d;
        d.title = QStringLiteral("人员花名册");
        d.detailCondition = detail;
        // Only the name and organization items are taken from the built-in list, in that list's
        // order.
        for (const RosterItem& i : builtInMainItems())
            if (i.code == QLatin1String("JC_EMPLOYEE.NAME") ||
                i.code == QLatin1String("JC_EMPLOYEE.ORGANIZATION"))
                d.selected << i;
        d.selected << RosterItem{kAgeCode, kAgeCaption, {}, {}, QStringLiteral("0")};
        const QString file = path(QStringLiteral("r.ZPF"));
        saveRosterFile(d, file);
        return file;
    }
};

// With --date 2027-01-01 the expected ages are differences of years: 2027 − 1990 = 37 for 张三,
// though he was born 31 December 1990, and 2027 − 1985 = 42 for 李四.
TEST_P(RosterCli, EachFormatReadsBackWithItsChineseText) {
    const QString roster = writeRoster();
    // The output kind follows from the --out file's extension.
    for (const char* ext : {"csv", "htm", "xml", "xlsx"}) {
        const QString out = path(QStringLiteral("out.") + QLatin1String(ext));
        const CliRun r = runRoster({roster, QStringLiteral("--out"), out, QStringLiteral("--date"),
                                    QStringLiteral("2027-01-01")});
        ASSERT_EQ(r.code, 0) << ext << ": " << r.err.toStdString();
        EXPECT_EQ(r.err, "");
        QList<QStringList> rows = readBack(out);
        // A heading row and the two persons with STATE 2; 王五 is not written.
        ASSERT_EQ(rows.size(), 3) << ext;
        // Columns backwards, the age last; the birthday brought for the age is not written.
        EXPECT_EQ(rows.takeFirst(), (QStringList{QStringLiteral("所属机构"), QStringLiteral("姓名"),
                                                 QStringLiteral("年龄")}))
            << ext;
        // Rows are sorted by name before comparing, because the order in which the rows are
        // written is not checked.
        std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
            return a.value(1) < b.value(1);
        });
        EXPECT_EQ(rows,
                  (QList<QStringList>{
                      {QStringLiteral("财务部"), QStringLiteral("张三"), QStringLiteral("37")},
                      {QStringLiteral("技术部"), QStringLiteral("李四, \"小李\""),
                       QStringLiteral("42")}}))
            << ext;
    }
}

TEST_P(RosterCli, OperatorUnitsAndCommandRight) {
    const QString roster = writeRoster();
    const int op = hostapp::Operators::create(db(), QStringLiteral("zhou"), QStringLiteral("周"),
                                              QStringLiteral("secret-1"));
    const QString key = QStringLiteral("MMVAVAVARORIRACTPRINTROAT");
    const QString out = path(QStringLiteral("op.csv"));
    const QStringList args{roster, QStringLiteral("--out"), out, QStringLiteral("--operator"),
                           QString::number(op)};
    // Before any right is granted, the run fails at run time (code 1) and no output file is left
    // behind.
    CliRun r = runRoster(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFile::exists(out));

    hostapp::grantRight(db(), op, key, QString());
    // Granting the right with unit 120 leaves only 技术部's persons, and of these only 李四 has STATE
    // 2, so one data row is expected.
    hostapp::setOperatorUnits(db(), op, key, {QStringLiteral("120")});
    r = runRoster(args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<QStringList> rows = readBack(out);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).value(1), QStringLiteral("李四, \"小李\""));
}

TEST_P(RosterCli, RefusalsAreOneLineAndWriteNothing) {
    // The count is taken first, so that any row removed by the DELETE appended to the condition
    // would show up in the last check.
    const int before = db().scalar(QStringLiteral("select count(*) from jc_employee")).toInt();
    const QString hostile =
        writeRoster(QStringLiteral("JC_EMPLOYEE.GENDER = '男'; DELETE FROM JC_EMPLOYEE"));
    const QString out = path(QStringLiteral("x.csv"));
    const QString missingDb = path(QStringLiteral("none.db"));
    // Each case carries its own database URL, so one case can point at a database file that does
    // not exist.
    struct Case {
        const char* what;
        QString url;
        QStringList args;
        int code;
    } cases[] = {
        {"hostile condition", url(), {hostile, "--out", out}, 1},
        {"missing roster", url(), {path("none.ZPF"), "--out", out}, 1},
        {"no output", url(), {hostile}, 2},
        {"unknown output kind", url(), {hostile, "--out", path("x.pdf")}, 2},
        {"bad date", url(), {hostile, "--out", out, "--date", "2027-02-30"}, 2},
        {"unknown operator", url(), {hostile, "--out", out, "--operator", "4711"}, 1},
        {"operator of the wrong form", url(), {hostile, "--out", out, "--operator", "x"}, 2},
        {"missing database", QStringLiteral("sqlite:") + missingDb, {hostile, "--out", out}, 1},
    };
    // Whatever the code, every refusal leaves standard output empty, writes one line to standard
    // error and creates no output file.
    for (const Case& c : cases) {
        const CliRun r = runCli(c.url, QStringLiteral("roster"), c.args);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_TRUE(isOneLine(r.err)) << c.what;
        EXPECT_FALSE(QFile::exists(out)) << c.what;
    }
    // Running against a missing SQLite file must not create that file.
    EXPECT_FALSE(QFile::exists(missingDb));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from jc_employee")).toInt(), before);
}

// Text is streamed from the query, the other kinds go through the preview grid's model: both
// read the same, cell for cell, over every built-in column with codes the code lists do not
// hold, a date with a time, fractions, no birthday and a text that needs quoting.
TEST_P(RosterCli, StreamedTextReadsAsThePreviewGridShowsIt) {
    // Person 1 gets a fraction, a date with a time, a NATIONALITY and an ORGANIZATION1 that no
    // code list holds, and a text with a comma, quotes and CR LF. The text has to survive CSV
    // quoting and HTML alike.
    db().exec(QStringLiteral("update jc_employee set JOBPARAMETER=?, STATEDATE=?, NATIONALITY=?, "
                             "ORGANIZATION1=?, SPECIALDESCRIBE=? where EMPID=1"),
              {2.05, QDateTime(QDate(2020, 5, 6), QTime(13, 45)), 9999, QStringLiteral("999"),
               QStringLiteral("甲,乙\"丙\r\n丁")});
    // Person 2's age must now be worked out from a null birthday.
    db().exec(QStringLiteral("update jc_employee set BIRTHDAY=null, JOBPARAMETER=3 where EMPID=2"));
    // SQLite keeps a text where a number belongs; the grid reads it as the number.
    if (GetParam() == Backend::Sqlite)
        db().exec(QStringLiteral("update jc_employee set STATE=' 2' where EMPID=3"));
    RosterDesign d;
    // With limitedCondition cleared, person 3 (STATE 6) is written too, so four rows are expected:
    // the heading and all three persons.
    d.limitedCondition.clear();
    d.selected = builtInMainItems();
    d.selected << RosterItem{kAgeCode, kAgeCaption, {}, {}, QStringLiteral("0")};
    const QString roster = path(QStringLiteral("all.ZPF"));
    saveRosterFile(d, roster);

    // read[0] holds the streamed CSV and read[1] the HTML written through the grid's model.
    QList<QStringList> read[2];
    const char* kinds[] = {"csv", "htm"};
    for (int i = 0; i < 2; ++i) {
        const QString out = path(QStringLiteral("all.") + QLatin1String(kinds[i]));
        const CliRun r = runRoster({roster, QStringLiteral("--out"), out, QStringLiteral("--date"),
                                    QStringLiteral("2027-01-01")});
        ASSERT_EQ(r.code, 0) << kinds[i] << ": " << r.err.toStdString();
        read[i] = readBack(out);
    }
    ASSERT_EQ(read[0].size(), 4);
    // One column for each built-in item, plus the age column added after them.
    EXPECT_EQ(read[0].first().size(), builtInMainItems().size() + 1);
    EXPECT_EQ(read[0], read[1]);
    // The values that make the comparison worth having are there.
    QStringList cells;
    for (const QStringList& row : read[0])
        cells << row;
    // 37 is 张三's age for 2027, by years as above.
    for (const char* shown : {"2.05", "2020-05-06", "9999", "999", "甲,乙\"丙\r\n丁", "37"})
        EXPECT_TRUE(cells.contains(QString::fromUtf8(shown))) << shown;
}

// Files that cannot be read or written are told in Chinese, whatever the output's kind.
TEST_P(RosterCli, FileErrorsAreToldInTheOperatorsWords) {
    const QString roster = writeRoster();
    const struct {
        QStringList args;
        const char* reason;
    } cases[] = {
        {{roster, "--out", path("none/x.csv")}, "文件所在的文件夹不存在"},
        {{roster, "--out", path("none/x.xlsx")}, "文件所在的文件夹不存在"},
        {{path(QString()), "--out", path("x.csv")}, "这是一个文件夹，不是文件"},
    };
    for (const auto& c : cases) {
        const CliRun r = runRoster(c.args);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(isOneLine(r.err));
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
        // Apart from the program's name and the quoted file, nothing in Latin letters.
        QString rest = r.err;
        // The program name and the text between “ and ”, which holds the file path, may contain
        // Latin letters; both are removed before checking.
        rest.remove(QStringLiteral("vavavarori:"));
        rest.remove(QRegularExpression(QStringLiteral("“[^”]*”")));
        // Any Latin letter left would be an untranslated message from the system or the library.
        EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << r.err.toStdString();
    }
}

// Every test above is run once for each backend.
VV_INSTANTIATE_BACKENDS(RosterCli);

}  // namespace
}  // namespace vv::test
