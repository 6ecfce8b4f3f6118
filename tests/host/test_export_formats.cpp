// Grid exports: every format is read back and must give the rows that were written, Chinese
// text intact. Files are parsed with independent readers (a CSV splitter, QXmlStreamReader,
// the unzip tool for the workbook, shapelib's reader for DBF, pdftotext for the printout).

#include "ScriptedDialogs.h"

#include "host/GridExport.h"
#include "hostapp/GridExport.h"
#include "util/Text.h"

#include <gtest/gtest.h>
#include <shapefil.h>
#include <QAbstractTableModel>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

// Readable failures for texts (QString lives in the global namespace).
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace vv {
namespace {

using host::GridColumn;
using host::GridExportSource;

// A long remark: 200 CJK characters, 400 bytes in GBK.
QString longRemark() {
    // Returns a run of 200 identical CJK characters, so any left-hand cut of it is also a run of
    // that character; the DBF test relies on this to compare a truncated field with
    // longRemark().left(127).
    return QString(200, QChar(0x4E2D));
}

// Rows as the grid shows them; null cells are empty.
struct Fixture {
    // The model starts with no rows and six columns. addRow appends rows, so rowCount() and
    // texts() grow with every call, including the 150 rows the PDF test adds to the fixture.
    QStandardItemModel model{0, 6};
    GridExportSource source;

    // The four rows cover what the formats must survive: each delimiter used in the tests, spaces,
    // embedded quotes and a CRLF inside one cell, null cells (invalid QVariant), a negative
    // fraction, zero, dates, text with leading zeros and a remark too long for a DBF character
    // field.
    Fixture() {
        const QStringList captions = {QStringLiteral("姓名"),     QStringLiteral("备注"),
                                      QStringLiteral("工资"),     QStringLiteral("人数"),
                                      QStringLiteral("出生日期"), QStringLiteral("工号")};
        model.setHorizontalHeaderLabels(captions);
        addRow({QStringLiteral("张三"), QStringLiteral("含,逗号;分号\t制表 空格"), 1234.5, 3,
                QDate(1980, 5, 1), QStringLiteral("007")});
        // Row 1 has a null birthday, and row 2 has null remark, salary and card; the DBF and
        // spreadsheet tests check these exact positions.
        addRow({QStringLiteral("李四"), QStringLiteral("引号\"在内\"\r\n第二行"), -0.25, 0,
                QVariant(), QStringLiteral("010")});
        addRow(
            {QStringLiteral("王五"), QVariant(), QVariant(), 12, QDate(2001, 12, 31), QVariant()});
        addRow({QStringLiteral("赵六"), longRemark(), 88.0, 100000, QDate(1999, 1, 9),
                QStringLiteral("A1")});
        // The source keeps a pointer to the fixture's own model, so it stays valid as long as the
        // fixture lives.
        source.model = &model;
        source.title = QStringLiteral("人员花名册");
        const QStringList names = {QStringLiteral("NAME"),     QStringLiteral("MEMO"),
                                   QStringLiteral("SALARY"),   QStringLiteral("COUNT"),
                                   QStringLiteral("BIRTHDAY"), QStringLiteral("CARD")};
        // Column c of the source reads model column c, with caption c and field name c, so texts()
        // can walk the model in order and still match the exported column order.
        for (int c = 0; c < captions.size(); ++c)
            source.columns.append({c, captions.at(c), names.at(c), 80});
    }
    // An invalid QVariant is never stored, so the item has no DisplayRole data and the cell counts
    // as null. The XML test then expects no element, the spreadsheet test no cell, and the DBF
    // test a NULL attribute.
    void addRow(const QVariantList& values) {
        QList<QStandardItem*> items;
        for (const QVariant& v : values) {
            auto* item = new QStandardItem;
            if (v.isValid())
                item->setData(v, Qt::DisplayRole);
            items << item;
        }
        // appendRow hands ownership of the new items to the model.
        model.appendRow(items);
    }
    // The expected texts: headings, then each row.
    QList<QStringList> texts() const {
        // Expected cell texts come from hostapp::GridCellText instead of fixed strings, so each
        // test checks that a format reproduces that function's text, for example how 1234.5 or a
        // QDate is shown.
        QList<QStringList> out;
        QStringList heads;
        // Headings are taken from the source's captions, not the model's header labels; both are
        // built from the same captions list.
        for (const GridColumn& c : source.columns)
            heads << c.caption;
        out << heads;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < model.columnCount(); ++c)
                row << hostapp::GridCellText(model, model.index(r, c));
            out << row;
        }
        return out;
    }
};

// RFC 4180 reading: quoted fields may hold the delimiter, doubled quotes and line breaks.
QList<QStringList> splitDelimited(const QString& text, QChar delimiter) {
    // A small state machine. quoted means the reader is inside a quoted section. fieldStarted
    // records that the current field already has a character or an opening quote, so a quote opens
    // quoting only at the very start of a field and is literal anywhere else.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote stands for one literal quote: the input "a""b" yields
            // a"b, with i stepping past the second quote.
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    // A single quote closes quoting. Any later characters are appended to the same
                    // field unquoted, because fieldStarted stays true.
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == delimiter) {
            row << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            fieldStarted = false;
            ++i;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Flushes a last record that has no closing CRLF. When the text ends with CRLF, row is empty
    // and fieldStarted is false, so no empty extra row is added.
    if (fieldStarted || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

// A file that cannot be opened is recorded as a non-fatal failure. The caller then gets whatever
// QFile reads from an unopened file, which is nothing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Each test gets a fresh temporary directory and a fresh fixture, and both are discarded when the
// test ends.
class ExportTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    Fixture fx;
};

// The same out.txt is rewritten for each of the four delimiters. The third option turns headings
// on, as the GBK test shows by turning it off and losing the first row.
TEST_F(ExportTest, DelimitedTextRoundTripsWithEachDelimiter) {
    const QList<QStringList> expected = fx.texts();
    for (const QChar delimiter :
         {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(' ')}) {
        SCOPED_TRACE(QString(delimiter).toStdString());
        const QString path = file(QStringLiteral("out.txt"));
        hostapp::SaveToText(fx.source, path, {delimiter, host::TextEncoding::Utf8Bom, true});
        const QByteArray bytes = readAll(path);
        // ASSERT stops the test here, because mid(3) below would otherwise cut real text instead
        // of the byte-order mark.
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        // The last record ends with CRLF, which splitDelimited treats as a record end, so no
        // trailing empty row appears.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        const QList<QStringList> rows = splitDelimited(QString::fromUtf8(bytes.mid(3)), delimiter);
        EXPECT_EQ(rows, expected);
    }
}

TEST_F(ExportTest, TextCanBeWrittenInGbkOrWithoutHeadings) {
    const QString path = file(QStringLiteral("gbk.csv"));
    hostapp::SaveToText(fx.source, path, {QLatin1Char(','), host::TextEncoding::Gbk, true});
    const QByteArray bytes = readAll(path);
    // GBK output has no byte-order mark and starts directly with the first caption in GBK,
    // followed by the delimiter.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.startsWith(toGbk(QStringLiteral("姓名,"))));
    EXPECT_EQ(splitDelimited(fromGbk(bytes), QLatin1Char(',')), fx.texts());

    // Rewrites the same path with semicolons, plain UTF-8 and headings off, so the expected rows
    // are texts() minus its first list.
    hostapp::SaveToText(fx.source, path, {QLatin1Char(';'), host::TextEncoding::Utf8, false});
    const QList<QStringList> rows =
        splitDelimited(QString::fromUtf8(readAll(path)), QLatin1Char(';'));
    EXPECT_EQ(rows, fx.texts().mid(1));
}

TEST_F(ExportTest, HtmlTableRoundTrips) {
    const QString path = file(QStringLiteral("out.htm"));
    hostapp::SaveToHTML(fx.source, path);
    const QByteArray bytes = readAll(path);
    // The HTML must also parse as XML, so QXmlStreamReader can read it back below.
    EXPECT_TRUE(bytes.contains("<meta charset=\"utf-8\"/>"));

    QXmlStreamReader xml(bytes);
    QList<QStringList> rows;
    QString title;
    // Each tr starts a new list, and each th or td is appended to the latest one. readElementText
    // needs cells that hold plain text only; nested markup would stop the read with an error.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("title"))
            title = xml.readElementText();
        else if (xml.name() == QLatin1String("tr"))
            rows << QStringList();
        else if (xml.name() == QLatin1String("th") || xml.name() == QLatin1String("td"))
            rows.last() << xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(title, fx.source.title);
    // The th heading row and the td data rows are compared together against texts().
    EXPECT_EQ(rows, fx.texts());
}

TEST_F(ExportTest, XmlRoundTripsAndLeavesEmptyCellsOut) {
    const QString path = file(QStringLiteral("out.xml"));
    hostapp::SaveToXML(fx.source, path);
    // The expected shape: a grid element carrying the title, column elements carrying a name and a
    // caption, then row elements whose children are named after the columns.
    QXmlStreamReader xml(readAll(path));
    QHash<QString, int> columnOf;
    QStringList captions;
    QList<QStringList> rows;
    QString title;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("grid")) {
            title = xml.attributes().value(QLatin1String("title")).toString();
        } else if (name == QLatin1String("column")) {
            // Maps an element name to the column's position in document order; captions.size()
            // before the append gives the zero-based index.
            columnOf.insert(xml.attributes().value(QLatin1String("name")).toString(),
                            static_cast<int>(captions.size()));
            captions << xml.attributes().value(QLatin1String("caption")).toString();
        } else if (name == QLatin1String("row")) {
            // Each row starts with an empty string for every column seen so far, so a cell with no
            // element reads as empty, which is what GridCellText gives for a null cell.
            rows << QStringList(captions.size(), QString());
        } else if (columnOf.contains(name)) {
            const QString text = xml.readElementText();
            // Empty cells must be left out, not written as empty elements.
            EXPECT_FALSE(text.isEmpty()) << "an empty cell was written: " << name.toStdString();
            rows.last()[columnOf.value(name)] = text;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(title, fx.source.title);
    // Six distinct element names, one per column.
    EXPECT_EQ(columnOf.keys().size(), 6);
    EXPECT_TRUE(columnOf.contains(QStringLiteral("SALARY")));
    QList<QStringList> all = rows;
    all.prepend(captions);
    EXPECT_EQ(all, fx.texts());
}

// The expected names show the rules: a name starting with a digit gets a leading underscore and
// spaces become underscores, a name starting with xml gets an underscore, and a repeated name gets
// the suffix _2.
TEST(ExportNames, XmlElementNamesAreValidAndUnique) {
    QStandardItemModel model(1, 4);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("a")));
    // Four columns, each with a Chinese caption and width 0, and an empty title. Only cell (0,0)
    // has data.
    GridExportSource source{&model,
                            {{0, QStringLiteral("甲"), QStringLiteral("2ND COLUMN"), 0},
                             {1, QStringLiteral("乙"), QStringLiteral("xmlName"), 0},
                             {2, QStringLiteral("丙"), QStringLiteral("名称"), 0},
                             {3, QStringLiteral("丁"), QStringLiteral("名称"), 0}},
                            {}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.xml"));
    hostapp::SaveToXML(source, path);
    QXmlStreamReader xml(readAll(path));
    QStringList names;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("column"))
            names << xml.attributes().value(QLatin1String("name")).toString();
    }
    ASSERT_FALSE(xml.hasError());
    EXPECT_EQ(names, (QStringList{QStringLiteral("_2ND_COLUMN"), QStringLiteral("_xmlName"),
                                  QStringLiteral("名称"), QStringLiteral("名称_2")}));
}

// --- Spreadsheet -------------------------------------------------------------------------------

// Spreadsheet XML writes control characters as _xHHHH_.
QString excelUnescape(QString text) {
    // Replaces the first _xHHHH_ match with the character of that hex code, then searches again
    // from the start until none is left; for example, a_x000D_b becomes a, CR, b.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QRegularExpressionMatch m;
    while ((m = escape.match(text)).hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(),
                     QChar(m.captured(1).toUShort(nullptr, 16)));
    return text;
}

// unzip -p writes the member to standard output. readSheet treats empty output as a missing sheet.
QByteArray unzipMember(const QString& zip, const QString& member) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    // A timeout is recorded as a failure, but whatever output exists is still returned.
    EXPECT_TRUE(p.waitForFinished(30000));
    return p.readAllStandardOutput();
}

// Cells of the first sheet by "A1" reference: strings as QString, numbers as double.
QHash<QString, QVariant> readSheet(const QString& xlsx) {
    // Each si element starts a shared string. Every t element inside it is appended, so text split
    // across several runs is joined back together.
    QStringList shared;
    QXmlStreamReader strings(unzipMember(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == QLatin1String("si"))
            shared << QString();
        else if (strings.isStartElement() && strings.name() == QLatin1String("t"))
            shared.last() += excelUnescape(strings.readElementText());
    }
    QHash<QString, QVariant> cells;
    const QByteArray sheet = unzipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(sheet.isEmpty()) << "no sheet1.xml in the workbook";
    QXmlStreamReader xml(sheet);
    QString ref;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Each c element sets the reference and type used by the v or t element that follows it;
        // an empty type means the cell is a number.
        if (xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value(QLatin1String("r")).toString();
            type = xml.attributes().value(QLatin1String("t")).toString();
        } else if (xml.name() == QLatin1String("v")) {
            const QString v = xml.readElementText();
            // For s, v is an index into the shared strings, and an index out of range gives an
            // empty string. str holds the text directly, inlineStr keeps its text in t, and
            // anything else is read as a double.
            if (type == QLatin1String("s"))
                cells.insert(ref, shared.value(v.toInt()));
            else if (type == QLatin1String("str"))
                cells.insert(ref, excelUnescape(v));
            else
                cells.insert(ref, v.toDouble());
        } else if (xml.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            cells.insert(ref, excelUnescape(xml.readElementText()));
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return cells;
}

// Days counted from 1899-12-30, which gives the spreadsheet date serial: 1980-05-01 gives 29342.
double excelSerial(const QDate& d) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(d));
}

TEST_F(ExportTest, SpreadsheetKeepsNumbersDatesAndChineseText) {
    // A missing unzip tool fails the test rather than skipping it.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        << "the unzip tool is needed to read the workbook (scripts/packages.sh --tests)";
    const QString path = file(QStringLiteral("out.xlsx"));
    hostapp::SaveToExcel(fx.source, path);
    const QHash<QString, QVariant> cells = readSheet(path);

    const QStringList letters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                 QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    // Row 1 holds the captions in A1 to F1, and model row r is written to sheet row r+2.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(cells.value(letters.at(c) + QLatin1Char('1')).toString(),
                  fx.source.columns.at(c).caption);
    for (int r = 0; r < fx.model.rowCount(); ++r) {
        for (int c = 0; c < 6; ++c) {
            const QString ref = letters.at(c) + QString::number(r + 2);
            // The stored variant decides the expected cell: null means no cell, a QDate becomes
            // its serial number, a QString stays the same string (so 007 keeps its zeros), and any
            // other value becomes a double.
            const QVariant shown = fx.model.data(fx.model.index(r, c));
            SCOPED_TRACE(ref.toStdString());
            if (!shown.isValid()) {
                EXPECT_FALSE(cells.contains(ref));
            } else if (shown.metaType().id() == QMetaType::QDate) {
                EXPECT_EQ(cells.value(ref), QVariant(excelSerial(shown.toDate())));
            } else if (shown.metaType().id() == QMetaType::QString) {
                EXPECT_EQ(cells.value(ref), shown);
            } else {
                EXPECT_EQ(cells.value(ref), QVariant(shown.toDouble()));
            }
        }
    }
    // The four data rows fill sheet rows 2 to 5; a cell in A6 would mean an extra row.
    EXPECT_FALSE(cells.contains(QStringLiteral("A6")));
}

// --- DBF ---------------------------------------------------------------------------------------

struct Dbf {
    // Opens the file read-only through shapelib. h stays null if opening fails, which is why
    // callers ASSERT on it before reading anything.
    explicit Dbf(const QString& path) : h(DBFOpen(QFile::encodeName(path).constData(), "rb")) {}
    ~Dbf() {
        if (h)
            DBFClose(h);
    }
    // Reads a field's raw bytes and decodes them from GBK.
    QString text(int record, int field) const {
        return fromGbk(QByteArray(DBFReadStringAttribute(h, record, field)));
    }
    DBFHandle h;
};

TEST_F(ExportTest, DbfInGbkWithTypedFields) {
    const QString path = file(QStringLiteral("out.dbf"));
    hostapp::SaveToFoxDBF(fx.source, path);
    // Byte 29 of the DBF header holds the language driver id. 0x7A is 122, the same id shapelib
    // reports as LDID/122 below.
    EXPECT_EQ(static_cast<unsigned char>(readAll(path).at(29)), 0x7A);  // language driver

    Dbf dbf(path);
    ASSERT_TRUE(dbf.h);
    EXPECT_STREQ(DBFGetCodePage(dbf.h), "LDID/122");
    // Both counts are ASSERTed, because the checks below index six fixed fields and the fixture's
    // rows.
    ASSERT_EQ(DBFGetFieldCount(dbf.h), 6);
    ASSERT_EQ(DBFGetRecordCount(dbf.h), fx.model.rowCount());

    struct FieldCase {
        const char* name;
        char type;
        int decimals;
    };
    // SALARY needs two decimals for 1234.5 and -0.25, COUNT is an integer up to 100000, BIRTHDAY
    // is a date field, and CARD is character data so that 007 keeps its zeros.
    const FieldCase fields[] = {{"NAME", 'C', 0},  {"MEMO", 'C', 0},     {"SALARY", 'N', 2},
                                {"COUNT", 'N', 0}, {"BIRTHDAY", 'D', 0}, {"CARD", 'C', 0}};
    for (int f = 0; f < 6; ++f) {
        // The buffer holds shapelib's longest field name plus the terminator.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(dbf.h, f, name, &width, &decimals);
        EXPECT_STREQ(name, fields[f].name);
        EXPECT_EQ(DBFGetNativeFieldType(dbf.h, f), fields[f].type) << name;
        EXPECT_EQ(decimals, fields[f].decimals) << name;
    }

    EXPECT_EQ(dbf.text(0, 0), QStringLiteral("张三"));
    EXPECT_EQ(dbf.text(0, 1), QStringLiteral("含,逗号;分号\t制表 空格"));
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(dbf.h, 0, 2), 1234.5);
    EXPECT_EQ(DBFReadIntegerAttribute(dbf.h, 0, 3), 3);
    // Date fields store YYYYMMDD text, so 1980-05-01 reads back as 19800501.
    EXPECT_EQ(dbf.text(0, 4), QStringLiteral("19800501"));
    EXPECT_EQ(dbf.text(0, 5), QStringLiteral("007"));  // text stays text: no lost zeros

    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(dbf.h, 1, 2), -0.25);
    // Null cells become NULL attributes, not zero: row 1's birthday and row 2's salary.
    EXPECT_TRUE(DBFIsAttributeNULL(dbf.h, 1, 4));
    EXPECT_TRUE(DBFIsAttributeNULL(dbf.h, 2, 2));
    EXPECT_EQ(DBFReadIntegerAttribute(dbf.h, 3, 3), 100000);
    // 254 bytes hold 127 whole characters of the 200; none is cut in half.
    EXPECT_EQ(dbf.text(3, 1), longRemark().left(127));
}

// The expected names show the rules: names are cut to ten characters and upper-cased; a clash gets
// _2 while still fitting in ten; columns with only a Chinese caption become F and F_2; a name
// starting with a digit gets a leading F and loses its hyphen.
TEST(ExportNames, DbfFieldNamesAreShortAsciiAndUnique) {
    QStandardItemModel model(1, 5);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("x")));
    GridExportSource source{&model,
                            {{0, {}, QStringLiteral("EMPLOYEECARDNO"), 0},
                             {1, {}, QStringLiteral("employeecardnumber"), 0},
                             {2, QStringLiteral("姓名"), {}, 0},
                             {3, QStringLiteral("年龄"), {}, 0},
                             {4, {}, QStringLiteral("1st-term"), 0}},
                            {}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.dbf"));
    hostapp::SaveToFoxDBF(source, path);
    Dbf dbf(path);
    ASSERT_TRUE(dbf.h);
    QStringList names;
    for (int f = 0; f < DBFGetFieldCount(dbf.h); ++f) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(dbf.h, f, name, nullptr, nullptr);
        names << QString::fromLatin1(name);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("EMPLOYEECA"), QStringLiteral("EMPLOYEE_2"),
                                  QStringLiteral("F"), QStringLiteral("F_2"),
                                  QStringLiteral("F1STTERM")}));
}

// The parent folders do not exist, and each of the three writers must throw GridExportError
// instead of returning normally.
TEST_F(ExportTest, FilesThatCannotBeWrittenAreReported) {
    const QString missing = file(QStringLiteral("no/such/dir/out"));
    EXPECT_THROW(hostapp::SaveToText(fx.source, missing + QStringLiteral(".txt")),
                 host::GridExportError);
    EXPECT_THROW(hostapp::SaveToExcel(fx.source, missing + QStringLiteral(".xlsx")),
                 host::GridExportError);
    EXPECT_THROW(hostapp::SaveToFoxDBF(fx.source, missing + QStringLiteral(".dbf")),
                 host::GridExportError);
}

// --- Typed cell values ---------------------------------------------------------------------------

// One cell whose shown text and underlying value are given separately, as grids over datasets
// and coded columns have them.
class CellModel : public QAbstractTableModel {
public:
    // Holds one cell. DisplayRole returns the shown value, EditRole returns the underlying value,
    // and every other role gives an invalid QVariant.
    CellModel(QVariant shown, QVariant value)
        : shown_(std::move(shown)), value_(std::move(value)) {}
    int rowCount(const QModelIndex& = {}) const override { return 1; }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex&, int role) const override {
        return role == Qt::DisplayRole ? shown_ : role == Qt::EditRole ? value_ : QVariant();
    }

private:
    QVariant shown_, value_;
};

TEST(GridCellValue, KeepsTheTypeOnlyWhenTheTextIsTheValue) {
    const QDate day(2020, 1, 2);
    struct Case {
        const char* what;
        QVariant shown;
        QVariant value;
        QVariant expected;
    };
    // The expected results show the rule: the underlying value is kept when its shown text stands
    // for it; a coded value shown as a name gives the name; a bool gives the text 是; and an empty
    // string gives an invalid QVariant.
    const Case cases[] = {
        {"number shown as text", QStringLiteral("1234.5"), 1234.5, 1234.5},
        {"coded column shows a name", QStringLiteral("男"), qlonglong(1), QStringLiteral("男")},
        {"date shown as text", QStringLiteral("2020-01-02"), day, day},
        {"date and time shown as a date", QStringLiteral("2020-01-02"),
         QDateTime(day, QTime(8, 30)), QDateTime(day, QTime(8, 30))},
        {"text of digits stays text", QStringLiteral("007"), QStringLiteral("007"),
         QStringLiteral("007")},
        {"integer shown as itself", qlonglong(5), qlonglong(5), qlonglong(5)},
        {"empty", QVariant(), QVariant(), QVariant()},
        {"empty text", QString(), QString(), QVariant()},
        {"yes/no", true, true, QStringLiteral("是")},
    };
    for (const Case& c : cases) {
        CellModel m(c.shown, c.value);
        EXPECT_EQ(hostapp::GridCellValue(m, m.index(0, 0)), c.expected) << c.what;
    }
}

// --- Export through the dialog service ---------------------------------------------------------

TEST_F(ExportTest, ExportAsksForTheFileAndReportsFailures) {
    // Scripted answers are queued in order. pending() at the end must be 0, so every queued dialog
    // is actually used.
    test::ScriptedDialogs dialogs;
    const QString path = file(QStringLiteral("chosen"));
    dialogs.expectSaveFile(path, QStringLiteral("存为文本"));
    const auto written = hostapp::ExportGrid(fx.source, host::GridExportFormat::TabText, dialogs);
    ASSERT_TRUE(written.has_value());
    // The chosen name has no extension, so .txt is appended. The test then drops three leading
    // bytes before decoding, as it does for the byte-order mark in the first test.
    EXPECT_EQ(*written, path + QStringLiteral(".txt"));  // the format's extension is added
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Tab符分隔的文本文件 (*.txt)"));
    const QByteArray bytes = readAll(*written);
    EXPECT_EQ(splitDelimited(QString::fromUtf8(bytes.mid(3)), QLatin1Char('\t')), fx.texts());

    // Comma-separated text is proposed as .csv, the file type spreadsheets open.
    dialogs.expectSaveFile(file(QStringLiteral("名单")), QStringLiteral("存为文本"));
    const auto csv = hostapp::ExportGrid(fx.source, host::GridExportFormat::CommaText, dialogs);
    ASSERT_TRUE(csv.has_value());
    EXPECT_EQ(*csv, file(QStringLiteral("名单.csv")));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("逗号分隔的文本文件 (*.csv)"));
    EXPECT_EQ(dialogs.last().defaultExt, QStringLiteral("csv"));

    // A save dialog answered with nullopt acts as a cancel, and ExportGrid returns an empty
    // optional without writing.
    dialogs.expectSaveFile(std::nullopt);
    EXPECT_FALSE(hostapp::ExportGrid(fx.source, host::GridExportFormat::Html, dialogs));

    // For a path that cannot be written, the error is shown through the queued error dialog and
    // ExportGrid returns empty instead of throwing.
    dialogs.expectSaveFile(file(QStringLiteral("no/dir/out.dbf")));
    dialogs.expectError(QStringLiteral("无法写入文件"));
    EXPECT_FALSE(hostapp::ExportGrid(fx.source, host::GridExportFormat::Dbf, dialogs));
    EXPECT_EQ(dialogs.pending(), 0);
}

// --- Printing ----------------------------------------------------------------------------------

QString pdfText(const QString& pdf) {
    QProcess p;
    // -layout keeps the page layout, and - sends the extracted text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With 150 extra rows the grid has 154. At least three occurrences of the first caption means a
// heading row on at least three pages.
TEST_F(ExportTest, PrintingToPdfShowsTitleHeadingsAndEveryRowOnNumberedPages) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils) is needed to read the printout";
    // Enough rows for several pages.
    for (int i = 0; i < 150; ++i)
        fx.addRow({QStringLiteral("员工%1").arg(i), QStringLiteral("备注"), i, i, QDate(2000, 1, 1),
                   QString()});
    const QString path = file(QStringLiteral("grid.pdf"));
    // This call takes the model and the title directly rather than a GridExportSource.
    ASSERT_TRUE(hostapp::printGridToPdf(fx.model, QStringLiteral("人员花名册"), path));
    EXPECT_TRUE(readAll(path).startsWith("%PDF"));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("人员花名册")));
    EXPECT_TRUE(text.contains(QStringLiteral("出生日期")));
    EXPECT_TRUE(text.contains(QStringLiteral("张三")));
    EXPECT_TRUE(text.contains(QStringLiteral("员工0")));
    EXPECT_TRUE(text.contains(QStringLiteral("员工149")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 1 页")));
    EXPECT_GE(text.count(QStringLiteral("姓名")), 3) << "headings repeat on every page";
}

TEST_F(ExportTest, PrintingAGridWiderThanThePageLosesNoColumn) {
    // Forty columns at 150 each make a grid wider than the page, so the printout must carry every
    // column somewhere.
    QStandardItemModel wide(3, 40);
    GridExportSource source;
    source.model = &wide;
    for (int c = 0; c < 40; ++c) {
        // Two-digit padding gives captions 列01 to 列40, so the check for 列01 cannot be satisfied by
        // 列10 to 列19.
        const QString caption = QStringLiteral("列%1").arg(c + 1, 2, 10, QLatin1Char('0'));
        wide.setHorizontalHeaderItem(c, new QStandardItem(caption));
        for (int r = 0; r < 3; ++r)
            wide.setItem(r, c, new QStandardItem(QStringLiteral("值%1-%2").arg(r).arg(c + 1)));
        source.columns.append({c, caption, {}, 150});
    }
    const QString path = file(QStringLiteral("wide.pdf"));
    ASSERT_TRUE(hostapp::PrintGridToPdf(source, path));
    const QString text = pdfText(path);
    for (int c = 1; c <= 40; ++c) {
        EXPECT_TRUE(text.contains(QStringLiteral("列%1").arg(c, 2, 10, QLatin1Char('0')))) << c;
        EXPECT_TRUE(text.contains(QStringLiteral("值2-%1").arg(c))) << c;
    }
    // The printout must not report exactly one page in total.
    EXPECT_FALSE(text.contains(QStringLiteral("共 1 页")));
}

// Column widths of 20 and 30 are too small for these texts, yet the printout must show each text
// whole.
TEST_F(ExportTest, PrintingShowsTextsOfColumnsNarrowOnScreen) {
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("所在单位")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("胡一鸣")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("总公司人力资源部")));
    model.setItem(1, 0, new QStandardItem(QStringLiteral("欧阳明月")));
    GridExportSource source;
    source.model = &model;
    source.columns = {{0, QStringLiteral("姓名"), {}, 20}, {1, QStringLiteral("所在单位"), {}, 30}};
    const QString path = file(QStringLiteral("narrow.pdf"));
    ASSERT_TRUE(hostapp::PrintGridToPdf(source, path));
    const QString text = pdfText(path);
    for (const QString& whole : {QStringLiteral("胡一鸣"), QStringLiteral("欧阳明月"),
                                 QStringLiteral("总公司人力资源部"), QStringLiteral("所在单位")})
        EXPECT_TRUE(text.contains(whole)) << whole.toStdString() << "\n" << text.toStdString();
    // No horizontal ellipsis (U+2026) may appear, so no text was shortened to fit its column.
    EXPECT_FALSE(text.contains(QChar(0x2026)));
}

}  // namespace
}  // namespace vv
