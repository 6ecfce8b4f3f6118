// External sources: the connection texts, and each kind of source read end to end from a
// small file or database the test writes first.

#include "TestDb.h"

#include "db/Connection.h"
#include "import/sources/ConnectionText.h"
#include "import/sources/FileSource.h"
#include "import/sources/SqlSource.h"
#include "util/Text.h"

#include <shapefil.h>
#include <xlsxwriter.h>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstring>

namespace vv::import {
namespace {

using C = FieldClass;

// One table's expectation for expectRows: its name, its columns in order with their classes, and
// its rows.
struct Expected {
    QString table;
    QList<SourceColumn> columns;
    QList<QVariantList> rows;
};

// Columns match only if both lists have the same length and, position by position, the same name
// and the same class.
bool sameColumns(const QList<SourceColumn>& a, const QList<SourceColumn>& b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).name != b.at(i).name || a.at(i).fieldClass != b.at(i).fieldClass)
            return false;
    }
    return true;
}

// Renders columns as space-separated name:class pairs for failure messages.
QString describe(const QList<SourceColumn>& cols) {
    QStringList out;
    for (const SourceColumn& c : cols)
        out << c.name + QLatin1Char(':') + QString::number(int(c.fieldClass));
    return out.join(QLatin1Char(' '));
}

// Cells compared by what they hold: numbers as numbers, dates as dates, the rest as text.
void expectRows(ExternalSource& source, const Expected& e) {
    // SCOPED_TRACE attaches the source description and table name to every failure below.
    SCOPED_TRACE(source.description().toStdString() + " / " + e.table.toStdString());
    ASSERT_TRUE(source.tables().contains(e.table)) << source.tables().join(',').toStdString();
    const QList<SourceColumn> cols = source.columns(e.table);
    EXPECT_TRUE(sameColumns(cols, e.columns)) << describe(cols).toStdString();
    QList<QVariantList> rows;
    // The callback returns true to keep reading, so every row is collected; rowCount must agree
    // with the rows actually read.
    source.readRows(e.table, [&](const QVariantList& r) {
        rows << r;
        return true;
    });
    ASSERT_EQ(rows.size(), e.rows.size());
    EXPECT_EQ(source.rowCount(e.table), e.rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        // Only the expected row's width is checked. value(c) yields an invalid QVariant for a
        // missing cell, which counts as null, and any extra cells read are ignored.
        for (int c = 0; c < e.rows.at(r).size(); ++c) {
            const QVariant& want = e.rows.at(r).at(c);
            const QVariant& got = rows.at(r).value(c);
            if (!want.isValid()) {
                EXPECT_TRUE(got.isNull())
                    << "row " << r << " col " << c << ": " << got.toString().toStdString();
            } else if (want.typeId() == QMetaType::Double || want.typeId() == QMetaType::Int) {
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble()) << "row " << r << " col " << c;
            } else if (want.typeId() == QMetaType::QDate) {
                EXPECT_EQ(got.toDate(), want.toDate()) << "row " << r << " col " << c;
            } else {
                // All other values compare as text, so an expected empty QString matches an empty
                // string read back.
                EXPECT_EQ(got.toString(), want.toString()) << "row " << r << " col " << c;
            }
        }
    }
}

// Each text is parsed, rendered and parsed again. The rendered form is what gets stored, so it
// must drop passwords and survive the round trip unchanged.
TEST(ImportConnectionText, OneGrammarForEverySource) {
    using K = SourceSpec::Kind;
    struct Case {
        const char* text;
        K kind;
        const char* shown;  // toString(): what is stored, never a password
    };
    // MySQL gains port 3306 when none is given, file options are reordered by name, and ODBC keeps
    // everything but PWD. Older provider strings become ODBC or file texts without their passwords
    // and security flags.
    const Case cases[] = {
        {"sqlite:/data/old.db", K::Sqlite, "sqlite:/data/old.db"},
        {"postgresql://hr@db.example:5433/staff", K::Postgres,
         "postgresql://hr@db.example:5433/staff"},
        {"mysql://hr@10.0.0.5/staff", K::MySql, "mysql://hr@10.0.0.5:3306/staff"},
        {"odbc:DSN=payroll;UID=sa;PWD=secret", K::Odbc, "odbc:DSN=payroll;UID=sa"},
        {"odbc:Driver={SQLite3};Database=/tmp/a.db", K::Odbc,
         "odbc:Driver={SQLite3};Database=/tmp/a.db"},
        {"file:/tmp/人员.csv?encoding=gbk&delimiter=%7C", K::File,
         "file:/tmp/人员.csv?delimiter=%7C&encoding=gbk"},
        {"file:/tmp/a.XLSX", K::File, "file:/tmp/a.XLSX"},
        // Texts of older configuration files.
        {"Provider=SQLOLEDB.1;Password=x;Persist Security Info=True;User ID=sa;Initial Catalog=HR;"
         "Data Source=srv\\inst",
         K::Odbc, "odbc:Driver={FreeTDS};Server=srv\\inst;Database=HR;UID=sa"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\hr\\old.mdb;Persist Security Info=False",
         K::Odbc, "odbc:Driver={MDBTools};DBQ=C:\\hr\\old.mdb"},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/data/list.xls;Extended Properties=\"Excel "
         "8.0;HDR=Yes\"",
         K::File, "file:/data/list.xls"},
        {"Provider=MSDASQL.1;Persist Security Info=False;Data Source=payroll", K::Odbc,
         "odbc:DSN=payroll"},
    };
    for (const Case& c : cases) {
        const SourceSpec spec = SourceSpec::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(spec.kind, c.kind) << c.text;
        EXPECT_EQ(spec.toString(), QString::fromUtf8(c.shown)) << c.text;
        EXPECT_FALSE(spec.toString().contains(QLatin1String("secret")));
        EXPECT_EQ(SourceSpec::parse(spec.toString()).toString(), spec.toString()) << "round trip";
    }
    // The parsed fields of a MySQL text, with the default port filled in, and the Qt driver chosen
    // for that kind.
    const SourceSpec my = SourceSpec::parse(QStringLiteral("mysql://hr@10.0.0.5/staff"));
    EXPECT_EQ(SqlSource::driverName(my.kind), QStringLiteral("QMYSQL"));
    EXPECT_EQ(my.user, QStringLiteral("hr"));
    EXPECT_EQ(my.port, 3306);
    EXPECT_EQ(my.database, QStringLiteral("staff"));

    // Rejected texts: a password inside a URL, a URL without a database, an unknown provider, an
    // unsupported file type or encoding, an empty ODBC text, an unknown scheme and an unterminated
    // quote. Each throws DbError.
    for (const char* bad :
         {"mysql://hr:pw@host/db", "postgresql://u:pw@h/db", "mysql://host",
          "Provider=OraOLEDB.Oracle;Data Source=orcl", "file:/tmp/a.docx",
          "file:/tmp/a.csv?encoding=latin1", "odbc:", "http://x/y", "odbc:DSN=\"a"}) {
        EXPECT_THROW(SourceSpec::parse(QString::fromUtf8(bad)), DbError) << bad;
    }
    // The error for an unknown provider names that provider, so the operator sees what was not
    // understood.
    try {
        SourceSpec::parse(QStringLiteral("Provider=OraOLEDB.Oracle;Data Source=orcl"));
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("OraOLEDB.Oracle")));
    }
}

// Each test gets a fresh temporary directory; files are written there and opened by parsing a
// connection text, as the wizard does.
class ImportSourceFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // ASSERT in this void helper stops only the helper when the file cannot be created.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    std::unique_ptr<ExternalSource> open(const QString& text) {
        return openSource(SourceSpec::parse(text));
    }
    // A small SQLite file with the types another program would use.
    void writeSqliteFile(const QString& file) {
        // The connection name is unique per file. The scoped block destroys the database and query
        // handles before removeDatabase, which Qt expects before a named connection is removed.
        const QString name = QStringLiteral("fixture_") + file;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path(file));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            // The table name has a space and the columns have Chinese names, so the source must
            // quote identifiers. The dates are declared varchar, so they read back as text.
            ASSERT_TRUE(
                q.exec(QStringLiteral("create table \"员工 表\" (编号 integer, 姓名 varchar(20), "
                                      "工资 double, 生日 varchar(10))")));
            // Row 2 is null apart from its number, and row 3 has an empty date text.
            ASSERT_TRUE(
                q.exec(QStringLiteral("insert into \"员工 表\" values (1, '张三', 1500.5, "
                                      "'1980-01-02'), (2, NULL, NULL, NULL), (3, '李四', 2, '')")));
            // The view checks that views are listed among the tables too.
            ASSERT_TRUE(
                q.exec(QStringLiteral("create view v_staff as select 编号 from \"员工 表\"")));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    QTemporaryDir dir;
};

// Shared by the SQLite and ODBC tests: integer and double both count as numbers, and the varchar
// dates stay text.
const QList<SourceColumn> kStaffColumns = {{QStringLiteral("编号"), C::Number},
                                           {QStringLiteral("姓名"), C::Char},
                                           {QStringLiteral("工资"), C::Number},
                                           {QStringLiteral("生日"), C::Char}};
// Row 3's pay is written as int 2 but compared as a double; its empty date is compared as text.
const QList<QVariantList> kStaffRows = {
    {1, QStringLiteral("张三"), 1500.5, QStringLiteral("1980-01-02")},
    {2, QVariant(), QVariant(), QVariant()},
    {3, QStringLiteral("李四"), 2, QString()}};

TEST_F(ImportSourceFiles, SqliteFileReadOnly) {
    writeSqliteFile(QStringLiteral("old.db"));
    auto source = open(QStringLiteral("sqlite:") + path(QStringLiteral("old.db")));
    EXPECT_TRUE(source->tables().contains(QStringLiteral("v_staff")));
    expectRows(*source, {QStringLiteral("员工 表"), kStaffColumns, kStaffRows});
    // The distinct names leave out row 2's null name.
    EXPECT_EQ(source->distinctTexts(QStringLiteral("员工 表"), QStringLiteral("姓名")),
              (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_THROW(source->columns(QStringLiteral("nosuch")), DbError);
    // A missing file throws rather than being created empty by the open.
    EXPECT_THROW(open(QStringLiteral("sqlite:") + path(QStringLiteral("missing.db"))), DbError);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.db")))) << "never created";
}

TEST_F(ImportSourceFiles, OdbcThroughTheSqliteDriver) {
    writeSqliteFile(QStringLiteral("odbc.db"));
    auto source =
        open(QStringLiteral("odbc:Driver=SQLite3;Database=") + path(QStringLiteral("odbc.db")));
    // The SQLite ODBC driver reports declared types, so the classes follow the declaration.
    QList<SourceColumn> columns = kStaffColumns;
    expectRows(*source, {QStringLiteral("员工 表"), columns, kStaffRows});
    // An unknown ODBC driver throws DbError when opening, not later while reading.
    EXPECT_THROW(open(QStringLiteral("odbc:Driver=NoSuchDriver;Database=x")), DbError);
}

TEST_F(ImportSourceFiles, DelimitedTextInUtf8AndGbk) {
    // UTF-8 with a byte-order mark, quoted delimiters and line breaks, a blank cell.
    write(QStringLiteral("utf8.csv"),
          QByteArray("\xEF\xBB\xBF") + QStringLiteral("姓名,证件号,工号,备注\n"
                                                      "张三,110101199003070035,1001,\"甲,乙\"\n"
                                                      "李四,0123,1002,\"两\n行\"\n"
                                                      "王五,,1003,\n")
                                           .toUtf8());
    // The table takes the file's base name, and the byte-order mark does not end up in the first
    // header.
    auto utf8 = open(QStringLiteral("file:") + path(QStringLiteral("utf8.csv")));
    // The leading zero of "0123" survives because the column stays text. Quoted cells keep their
    // comma and line break, so the second data row spans two lines of the file. Blank cells read
    // null.
    expectRows(*utf8,
               {QStringLiteral("utf8"),
                {{QStringLiteral("姓名"), C::Char},
                 {QStringLiteral("证件号"), C::Char},  // long digit strings stay texts
                 {QStringLiteral("工号"), C::Number},
                 {QStringLiteral("备注"), C::Char}},
                {{QStringLiteral("张三"), QStringLiteral("110101199003070035"), 1001,
                  QStringLiteral("甲,乙")},
                 {QStringLiteral("李四"), QStringLiteral("0123"), 1002, QStringLiteral("两\n行")},
                 {QStringLiteral("王五"), QVariant(), 1003, QVariant()}}});

    // GBK with "|": the second byte of 亅 is '|' itself, so the text is decoded before parsing.
    write(QStringLiteral("gbk.txt"),
          toGbk(QStringLiteral("名称|单位\n亅号|一车间\n乗务|二车间\n")));
    auto gbk = open(QStringLiteral("file:") + path(QStringLiteral("gbk.txt")) +
                    QStringLiteral("?encoding=gbk&delimiter=%7C"));
    expectRows(*gbk, {QStringLiteral("gbk"),
                      {{QStringLiteral("名称"), C::Char}, {QStringLiteral("单位"), C::Char}},
                      {{QStringLiteral("亅号"), QStringLiteral("一车间")},
                       {QStringLiteral("乗务"), QStringLiteral("二车间")}}});

    // Without a header the columns are numbered; a tab delimiter.
    write(QStringLiteral("plain.csv"), QByteArray("a\t1\nb\t2\n"));
    // header=no numbers the columns from 列1, and "tab" names the tab delimiter. The second column
    // holds only digits and so becomes a number.
    auto plain = open(QStringLiteral("file:") + path(QStringLiteral("plain.csv")) +
                      QStringLiteral("?header=no&delimiter=tab"));
    expectRows(*plain, {QStringLiteral("plain"),
                        {{QStringLiteral("列1"), C::Char}, {QStringLiteral("列2"), C::Number}},
                        {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}});
}

TEST_F(ImportSourceFiles, XlsxSheetsWithTypedCells) {
    const QByteArray file = path(QStringLiteral("book.xlsx")).toLocal8Bit();
    lxw_workbook* wb = workbook_new(file.constData());
    // The date cells are written as numbers with this custom format, and the reader must still
    // recognise them as dates.
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_worksheet* ws = workbook_add_worksheet(wb, "人员");
    worksheet_write_string(ws, 0, 0, "姓名", nullptr);
    worksheet_write_string(ws, 0, 1, "入职", nullptr);
    worksheet_write_string(ws, 0, 2, "工资", nullptr);
    worksheet_write_string(ws, 0, 3, "工号", nullptr);
    worksheet_write_string(ws, 1, 0, "张三", nullptr);
    lxw_datetime d1 = {2005, 3, 1, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 1, &d1, dateFormat);
    worksheet_write_number(ws, 1, 2, 1500.5, nullptr);
    worksheet_write_string(ws, 1, 3, "A01", nullptr);
    worksheet_write_string(ws, 2, 0, "李四", nullptr);
    worksheet_write_number(ws, 2, 3, 102, nullptr);  // a number among texts: its text
    // row 3 left empty; row 4 has a value far to the right of nothing
    worksheet_write_string(ws, 4, 0, "王五", nullptr);
    lxw_datetime d2 = {1999, 12, 31, 0, 0, 0};
    worksheet_write_datetime(ws, 4, 1, &d2, dateFormat);
    worksheet_write_number(ws, 4, 2, 7, nullptr);
    // Sheet2 repeats the header "x", and the reader renames the second one "x_2". Its only data
    // row has 1 in column 0 and nothing in column 1, so that column has no values and is text.
    lxw_worksheet* second = workbook_add_worksheet(wb, "Sheet2");
    worksheet_write_string(second, 0, 0, "x", nullptr);
    worksheet_write_string(second, 0, 1, "x", nullptr);
    worksheet_write_number(second, 1, 0, 1, nullptr);
    // workbook_close writes the file, so the source is opened only after it succeeds.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    auto source = open(QStringLiteral("file:") + path(QStringLiteral("book.xlsx")));
    // Sheets are listed in workbook order.
    EXPECT_EQ(source->tables(), (QStringList{QStringLiteral("人员"), QStringLiteral("Sheet2")}));
    // 入职 holds only date cells and so is Date. 工号 mixes "A01" with the number 102, so it is text
    // and the number reads as "102". The empty row 3 is skipped, leaving three rows, and absent
    // cells read null.
    expectRows(*source,
               {QStringLiteral("人员"),
                {{QStringLiteral("姓名"), C::Char},
                 {QStringLiteral("入职"), C::Date},
                 {QStringLiteral("工资"), C::Number},
                 {QStringLiteral("工号"), C::Char}},
                {{QStringLiteral("张三"), QDate(2005, 3, 1), 1500.5, QStringLiteral("A01")},
                 {QStringLiteral("李四"), QVariant(), QVariant(), QStringLiteral("102")},
                 {QStringLiteral("王五"), QDate(1999, 12, 31), 7, QVariant()}}});
    expectRows(*source, {QStringLiteral("Sheet2"),
                         {{QStringLiteral("x"), C::Number}, {QStringLiteral("x_2"), C::Char}},
                         {{1, QVariant()}}});

    // A file with the xlsx extension that is not a zip archive throws instead of yielding an empty
    // source.
    write(QStringLiteral("fake.xlsx"), QByteArray("not a zip"));
    EXPECT_THROW(open(QStringLiteral("file:") + path(QStringLiteral("fake.xlsx"))), DbError);
}

TEST_F(ImportSourceFiles, DbfWithGbkTexts) {
    const QByteArray file = path(QStringLiteral("staff.dbf")).toLocal8Bit();
    DBFHandle dbf = DBFCreateEx(file.constData(), "LDID/77");
    ASSERT_NE(dbf, nullptr);
    // Fields get indices 0 to 3 in the order they are added; the ASSERTs check this and the writes
    // below use those indices.
    ASSERT_EQ(DBFAddField(dbf, "NAME", FTString, 20, 0), 0);
    ASSERT_EQ(DBFAddField(dbf, "NO", FTInteger, 6, 0), 1);
    ASSERT_EQ(DBFAddField(dbf, "PAY", FTDouble, 10, 2), 2);
    // BORN is added by its native type letter 'D' with width 8, to hold an eight-digit date.
    ASSERT_EQ(DBFAddNativeFieldType(dbf, "BORN", 'D', 8, 0), 3);
    const QByteArray zhang = toGbk(QStringLiteral("张三"));
    DBFWriteStringAttribute(dbf, 0, 0, zhang.constData());
    DBFWriteIntegerAttribute(dbf, 0, 1, 12);
    DBFWriteDoubleAttribute(dbf, 0, 2, 1500.25);
    char born[] = "19800102";  // dates are written as they are stored
    DBFWriteAttributeDirectly(dbf, 0, 3, born);
    // The second name ends in 乗, so the reader must decode the GBK bytes of the whole field.
    const QByteArray li = toGbk(QStringLiteral("李四乗"));
    DBFWriteStringAttribute(dbf, 1, 0, li.constData());
    // Every field of row 1 except NAME is written as null and must read back null, the date
    // included.
    DBFWriteNULLAttribute(dbf, 1, 1);
    DBFWriteNULLAttribute(dbf, 1, 2);
    DBFWriteNULLAttribute(dbf, 1, 3);
    DBFClose(dbf);

    auto source = open(QStringLiteral("file:") + path(QStringLiteral("staff.dbf")));
    // The table takes the file's base name, and the D field reads back as a QDate.
    expectRows(*source, {QStringLiteral("staff"),
                         {{QStringLiteral("NAME"), C::Char},
                          {QStringLiteral("NO"), C::Number},
                          {QStringLiteral("PAY"), C::Number},
                          {QStringLiteral("BORN"), C::Date}},
                         {{QStringLiteral("张三"), 12, 1500.25, QDate(1980, 1, 2)},
                          {QStringLiteral("李四乗"), QVariant(), QVariant(), QVariant()}}});
}

// A small BIFF8 workbook in its compound-file container, written record by record: one sheet
// "名单" with a header row, texts and numbers. No Debian library writes .xls.
class XlsWriter {
public:
    // Appends a text cell record. Its body is the row/column prefix from cell, the length in
    // characters, a flag byte and the text as 16-bit units; for 姓名 that is 6+2+1+4 = 13 bytes.
    // grow then widens the sheet's bounds to cover the cell.
    void label(int row, int col, const QString& text) {
        QByteArray r = cell(row, col);
        put16(r, static_cast<quint16>(text.size()));
        r.append(char(1));  // UTF-16
        for (const QChar c : text)
            put16(r, c.unicode());
        cells_.append(record(0x0204, r));
        grow(row, col);
    }
    // Appends a number cell record: the same row/column prefix, followed by the 8 raw bytes of the
    // double.
    void number(int row, int col, double value) {
        QByteArray r = cell(row, col);
        r.append(reinterpret_cast<const char*>(&value), 8);
        cells_.append(record(0x0203, r));
        grow(row, col);
    }
    // The stream is a globals part followed by a sheet part. Globals holds a start record, a
    // record carrying 1200, one sheet-entry record and an end record. The sheet part holds a start
    // record, the bounds, the collected cells and an end record.
    QByteArray file(const QString& sheetName) const {
        QByteArray globals = record(0x0809, bof(0x0005));
        QByteArray codepage;
        put16(codepage, 1200);
        globals += record(0x0042, codepage);
        QByteArray sheetRecord;
        // The first four bytes of the sheet entry's body hold the sheet part's offset in the
        // stream, which is not known until globals is complete.
        put32(sheetRecord, 0);  // patched below
        put16(sheetRecord, 0);
        sheetRecord.append(char(sheetName.size()));
        sheetRecord.append(char(1));
        for (const QChar c : sheetName)
            put16(sheetRecord, c.unicode());
        // patchAt skips the 4-byte type and length header of the entry about to be appended,
        // landing on its placeholder offset.
        const int patchAt = static_cast<int>(globals.size()) + 4;
        globals += record(0x0085, sheetRecord) + record(0x000A, {});
        QByteArray sheet = record(0x0809, bof(0x0010));
        QByteArray dim;
        put32(dim, 0);
        // The bounds hold one past the last row and column used; the test's three rows of three
        // cells give 3 and 3.
        put32(dim, static_cast<quint32>(rows_));
        put16(dim, 0);
        put16(dim, static_cast<quint16>(cols_));
        put16(dim, 0);
        sheet += record(0x0200, dim) + cells_ + record(0x000A, {});
        // The sheet part starts right after globals, so globals' final size is the offset written
        // into the placeholder.
        const quint32 offset = static_cast<quint32>(globals.size());
        memcpy(globals.data() + patchAt, &offset, 4);
        QByteArray stream = globals + sheet;
        if (stream.size() < 4096)  // below this size a stream would live in the mini stream
            stream.append(QByteArray(4096 - stream.size(), '\0'));
        return container(stream);
    }

private:
    // Values are appended in the host's byte order.
    static void put16(QByteArray& b, quint16 v) { b.append(reinterpret_cast<const char*>(&v), 2); }
    static void put32(QByteArray& b, quint32 v) { b.append(reinterpret_cast<const char*>(&v), 4); }
    // Every record is a 16-bit type, a 16-bit body length and the body, so a body must stay within
    // 65535 bytes.
    static QByteArray record(quint16 type, const QByteArray& body) {
        QByteArray r;
        put16(r, type);
        put16(r, static_cast<quint16>(body.size()));
        return r + body;
    }
    // Both start records share this layout and differ only in the kind passed in.
    static QByteArray bof(quint16 kind) {
        QByteArray b;
        put16(b, 0x0600);
        put16(b, kind);
        put16(b, 0x0DBB);
        put16(b, 0x07CC);
        put32(b, 0);
        put32(b, 0x06);
        return b;
    }
    static QByteArray cell(int row, int col) {
        QByteArray r;
        put16(r, static_cast<quint16>(row));
        put16(r, static_cast<quint16>(col));
        put16(r, 0);
        return r;
    }
    // Keeps one past the highest row and column seen, for the bounds record.
    void grow(int row, int col) {
        rows_ = std::max(rows_, row + 1);
        cols_ = std::max(cols_, col + 1);
    }
    // Header, one FAT sector, one directory sector, then the stream's sectors.
    static QByteArray container(QByteArray stream) {
        // Rounds the stream up to whole 512-byte sectors; the padded 4096-byte stream needs
        // exactly 8.
        const int sectors = static_cast<int>((stream.size() + 511) / 512);
        stream.append(QByteArray(sectors * 512 - stream.size(), '\0'));
        QByteArray header;
        header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        header.append(QByteArray(16, '\0'));
        put16(header, 0x003E);
        put16(header, 0x0003);
        put16(header, 0xFFFE);
        put16(header, 9);
        put16(header, 6);
        header.append(QByteArray(6, '\0'));
        put32(header, 0);           // directory sectors (v3: 0)
        put32(header, 1);           // FAT sectors
        put32(header, 1);           // first directory sector
        put32(header, 0);           // transaction
        put32(header, 4096);        // mini stream cut-off
        put32(header, 0xFFFFFFFE);  // no mini FAT
        put32(header, 0);
        put32(header, 0xFFFFFFFE);  // no DIFAT sectors
        put32(header, 0);
        put32(header, 0);  // the FAT is sector 0
        // The rest of the 512-byte header is filled with 0xFFFFFFFF entries.
        while (header.size() < 512)
            put32(header, 0xFFFFFFFF);
        // Sector 0 holds the FAT and sector 1 the directory, so their entries come first. The
        // stream takes sectors 2 onward, each entry naming the next sector and the last holding
        // 0xFFFFFFFE. With 8 sectors, sectors 2 to 8 point to 3 to 9 and sector 9 closes the
        // chain.
        QByteArray fat;
        put32(fat, 0xFFFFFFFD);
        put32(fat, 0xFFFFFFFE);
        for (int i = 0; i < sectors; ++i)
            put32(fat, i + 1 < sectors ? quint32(3 + i) : 0xFFFFFFFE);
        while (fat.size() < 512)
            put32(fat, 0xFFFFFFFF);
        // Builds one 128-byte directory entry. It holds the name as 16-bit units padded to 64
        // bytes and its byte length with a terminating unit ("Workbook" gives 18). Then come type,
        // colour, two sibling links, the child link, zeroed fields, the start sector, the size and
        // a zero.
        const auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start,
                              quint32 size) {
            QByteArray e;
            for (const QChar c : name)
                put16(e, c.unicode());
            e.append(QByteArray(64 - e.size(), '\0'));
            put16(e, name.isEmpty() ? 0 : static_cast<quint16>((name.size() + 1) * 2));
            e.append(char(type));
            e.append(char(1));  // black
            put32(e, 0xFFFFFFFF);
            put32(e, 0xFFFFFFFF);
            put32(e, child);
            e.append(QByteArray(16 + 4 + 16, '\0'));
            put32(e, start);
            put32(e, size);
            put32(e, 0);
            return e;
        };
        // The root's child is entry 1, the Workbook stream starting at sector 2 with the padded
        // size; two empty entries fill the 512-byte directory sector.
        QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0) +
                         entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2,
                               static_cast<quint32>(stream.size())) +
                         entry({}, 0, 0xFFFFFFFF, 0, 0) + entry({}, 0, 0xFFFFFFFF, 0, 0);
        // The file is the 512-byte header followed by sector 0 (FAT), sector 1 (directory) and the
        // stream from sector 2.
        return header + fat + dir + stream;
    }

    // Cell records in the order label and number were called, placed verbatim into the sheet part.
    QByteArray cells_;
    int rows_ = 0;
    int cols_ = 0;
};

TEST_F(ImportSourceFiles, XlsSheetThroughFreeXl) {
    XlsWriter xls;
    xls.label(0, 0, QStringLiteral("姓名"));
    xls.label(0, 1, QStringLiteral("工号"));
    xls.label(0, 2, QStringLiteral("备注"));
    xls.label(1, 0, QStringLiteral("张三"));
    // 工号 holds only numbers, so 1001 and the fractional 1002.5 read as numbers; 备注 mixes a text
    // with 7, which reads as the text "7".
    xls.number(1, 1, 1001);
    xls.label(1, 2, QStringLiteral("甲"));
    xls.label(2, 0, QStringLiteral("李四"));
    xls.number(2, 1, 1002.5);
    xls.number(2, 2, 7);
    write(QStringLiteral("old.xls"), xls.file(QStringLiteral("名单")));
    auto source = open(QStringLiteral("file:") + path(QStringLiteral("old.xls")));
    expectRows(*source, {QStringLiteral("名单"),
                         {{QStringLiteral("姓名"), C::Char},
                          {QStringLiteral("工号"), C::Number},
                          {QStringLiteral("备注"), C::Char}},
                         {{QStringLiteral("张三"), 1001, QStringLiteral("甲")},
                          {QStringLiteral("李四"), 1002.5, QStringLiteral("7")}}});
    // 600 bytes without the container signature must be rejected with DbError.
    write(QStringLiteral("fake.xls"), QByteArray(600, 'x'));
    EXPECT_THROW(open(QStringLiteral("file:") + path(QStringLiteral("fake.xls"))), DbError);
}

// The throwaway PostgreSQL server of the test run as an import source.
TEST(ImportPostgresSource, ReadsTablesOfAServer) {
    if (test::postgresSwitchedOff())
        GTEST_SKIP() << "PostgreSQL run switched off by VAVAVARORI_TEST_NO_PG=1";
    test::TestDb db(test::Backend::Postgres, false);
    // The quoted table name has a space and capitals, so the source must quote identifiers when
    // reading.
    db.conn().exec(
        QStringLiteral("create table \"Staff List\" (no integer, name varchar(20), "
                       "born date, pay numeric(10,2))"));
    db.conn().exec(
        QStringLiteral("insert into \"Staff List\" values (1, '张三', '1980-01-02', 1500.5), "
                       "(2, null, null, null)"));
    // The test server's own URL is parsed as a source text, so one grammar serves the system's
    // connection and import sources.
    auto source = openSource(SourceSpec::parse(db.conn().url().toString()));
    // numeric(10,2) reads as a number and date as a QDate.
    expectRows(*source, {QStringLiteral("Staff List"),
                         {{QStringLiteral("no"), C::Number},
                          {QStringLiteral("name"), C::Char},
                          {QStringLiteral("born"), C::Date},
                          {QStringLiteral("pay"), C::Number}},
                         {{1, QStringLiteral("张三"), QDate(1980, 1, 2), 1500.5},
                          {2, QVariant(), QVariant(), QVariant()}}});
}

}  // namespace
}  // namespace vv::import
