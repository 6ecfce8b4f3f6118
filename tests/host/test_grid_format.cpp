// The formatted grid on a small table of its own: captions and edit styles come from catalogue
// rows the test writes, coded values from a dictionary category, a reference table and a
// fixed list.

#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "dataset/Dataset.h"
#include "hostapp/CodedValues.h"
#include "hostapp/FormatGridEdit.h"
#include "hostapp/GridExport.h"
#include "hostapp/GridLayoutStore.h"
#include "schema/CaptionCatalog.h"
#include "util/Settings.h"
#include "widgets/DateEdit.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QHeaderView>
#include <QLocale>
#include <QProcess>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>

// Lets GoogleTest print a QString as quoted UTF-8 text in failure messages, instead of as raw
// bytes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace vv {
namespace {

using TFormatGridEdit = hostapp::FormatGridEdit;

// Ordering by ID makes view row n the person with ID n+1 until a test sorts, groups or filters.
const QString kPersons = QStringLiteral("select * from GT_PERSON order by ID");

// The fixture's tables and catalogue rows are created in SetUp and dropped with the backend, so
// each test starts from the same four people.
class GridTest : public test::BackendTest {
protected:
    // BackendTest::SetUp must run first, because it provides the connection that every statement
    // below runs on.
    void SetUp() override {
        BackendTest::SetUp();
        // Texts sort by the user's locale: the application's, whatever the machine's is.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        // Column types come from the backend's dialect so the same DDL works on each backend the
        // fixture is instantiated for.
        const SqlDialect& d = conn().dialect();
        const QString integer = d.typeName(ColType::Integer, 0, 0);
        // QString::arg fills the lowest-numbered markers first, so every %1 becomes the integer
        // type, %2 the 30-character text, %3 the 10-character text, %4 the 2-character text, %5
        // the date-time and %6 numeric(10,2).
        conn().exec(QStringLiteral("create table GT_PERSON (ID %1 not null primary key, NAME %2, "
                                   "EDU %1, UNITCODE %3, FLAG %4, BIRTHDAY %5, SALARY %6, "
                                   "CREATEUSER %1, NOTE %2)")
                        .arg(integer, d.typeName(ColType::Text, 30, 0),
                             d.typeName(ColType::Text, 10, 0), d.typeName(ColType::Text, 2, 0),
                             d.typeName(ColType::DateTime, 0, 0),
                             d.typeName(ColType::Numeric, 10, 2)));
        conn().exec(QStringLiteral("create table GT_UNIT (UCODE %1 not null primary key, UNAME %2)")
                        .arg(d.typeName(ColType::Text, 10, 0), d.typeName(ColType::Text, 30, 0)));
        // Only U1 and U2 get names, so the U9 stored for person 3 has nothing to look up.
        conn().exec(QStringLiteral("insert into GT_UNIT values ('U1', '总公司')"));
        conn().exec(QStringLiteral("insert into GT_UNIT values ('U2', '分公司')"));

        // A dictionary category of our own; 9003 belongs to another category.
        const QString item = QStringLiteral(
            "insert into DA_DATADICTIONARY (ID, CODE, IDCODE, NAME, ISUSED) values (?, ?, ?, ?, "
            "'是')");
        // EDU stores the dictionary row's ID, not its IDCODE: person 1 holds 9001 and is expected
        // to show its NAME.
        conn().exec(item,
                    {9001, QStringLiteral("ZZ"), QStringLiteral("1"), QStringLiteral("本科")});
        conn().exec(item,
                    {9002, QStringLiteral("ZZ"), QStringLiteral("2"), QStringLiteral("硕士")});
        // Person 3 points at this ZY row, so its EDU must fall through to the raw 9003 even though
        // the ID exists in the table.
        conn().exec(item,
                    {9003, QStringLiteral("ZY"), QStringLiteral("3"), QStringLiteral("别类")});

        // Rows sharing a PBE_NAME form one edit style, read in PBE_SEQN order; for the two
        // reference styles the tests read them as the table, the stored column and the shown
        // column.
        const QString style = QStringLiteral(
            "insert into PBCATEDT (PBE_NAME, PBE_EDIT, PBE_TYPE, PBE_SEQN) values (?, ?, ?, ?)");
        // The dictionary style is named by its filter text, and the EDU caption row below uses
        // that same text as its edit style.
        const QString dict = QStringLiteral("WHERECODE=\"ZZ\"");
        conn().exec(style, {dict, QStringLiteral("DA_DATADICTIONARY"), 88, 1});
        conn().exec(style, {dict, QStringLiteral("id"), 88, 2});
        conn().exec(style, {dict, QStringLiteral("name"), 88, 3});
        conn().exec(style, {QStringLiteral("REF_GT_UNIT"), QStringLiteral("GT_UNIT"), 88, 1});
        conn().exec(style, {QStringLiteral("REF_GT_UNIT"), QStringLiteral("UCODE"), 88, 2});
        conn().exec(style, {QStringLiteral("REF_GT_UNIT"), QStringLiteral("UNAME"), 88, 3});
        // Each entry becomes its own PBCATEDT row, numbered from 1; the expectations below show
        // "1" as 有效 and "0" as 无效.
        const QStringList list = {QStringLiteral("0"), QStringLiteral("有效"), QStringLiteral("1"),
                                  QStringLiteral("无效"), QStringLiteral("0")};
        for (int i = 0; i < list.size(); ++i)
            conn().exec(style, {QStringLiteral("LIST_GT_FLAG"), list.at(i), 87, i + 1});

        // The owner column is fixed for every row; only the column name, label, heading and edit
        // style vary.
        const QString caption = QStringLiteral(
            "insert into PBCATCOL (PBC_TNAM, PBC_OWNR, PBC_CNAM, PBC_LABL, PBC_HDR, PBC_EDIT) "
            "values ('GT_PERSON', 'ZOMARWORK', ?, ?, ?, ?)");
        // Each entry is field, caption, edit style, and {} is an empty QString. NOTE is left out
        // on purpose so that its heading falls back to the field name.
        const QList<QStringList> columns = {
            {QStringLiteral("ID"), QStringLiteral("编号"), {}},
            {QStringLiteral("NAME"), QStringLiteral("姓名"), {}},
            {QStringLiteral("EDU"), QStringLiteral("学历"), dict},
            {QStringLiteral("UNITCODE"), QStringLiteral("所在单位"), QStringLiteral("REF_GT_UNIT")},
            {QStringLiteral("FLAG"), QStringLiteral("标志"), QStringLiteral("LIST_GT_FLAG")},
            {QStringLiteral("BIRTHDAY"), QStringLiteral("出生日期"), {}},
            {QStringLiteral("SALARY"), QStringLiteral("工资"), {}},
            {QStringLiteral("CREATEUSER"), QStringLiteral("创建人"), {}},
        };
        // An empty style is written as a SQL null rather than as an empty string.
        for (const QStringList& c : columns)
            conn().exec(caption, {c.at(0), c.at(1), c.at(1),
                                  c.at(2).isEmpty() ? QVariant() : QVariant(c.at(2))});

        const QString person = QStringLiteral(
            "insert into GT_PERSON (ID, NAME, EDU, UNITCODE, FLAG, BIRTHDAY, SALARY, CREATEUSER) "
            "values (?, ?, ?, ?, ?, ?, ?, 7)");
        // Person 1 fills every coded, date and number column; the others leave gaps: no birthday
        // for 2, an unknown category item, unit and null flag for 3, and a null EDU for 4.
        conn().exec(person,
                    {1, QStringLiteral("张三"), 9001, QStringLiteral("U1"), QStringLiteral("1"),
                     QDateTime(QDate(1980, 5, 1), QTime(0, 0)), 1234.5});
        conn().exec(person, {2, QStringLiteral("李四"), 9002, QStringLiteral("U2"),
                             QStringLiteral("0"), QVariant(), 800});
        conn().exec(person, {3, QStringLiteral("王五"), 9003, QStringLiteral("U9"), QVariant(),
                             QVariant(), QVariant()});
        conn().exec(person, {4, QStringLiteral("赵六"), QVariant(), QStringLiteral("U1"),
                             QStringLiteral("1"), QVariant(), 99});
        // The catalogue is loaded only after all rows are in; a test that adds rows must call load
        // again, as the join test does.
        catalog.load(conn());
    }
    void TearDown() override {
        // Clears anything CodedValues has kept for this connection, so code lists from this
        // fixture don't carry into the next test.
        hostapp::CodedValues::forget(conn());
        // Gives back the locale captured before SetUp set the Chinese default.
        QLocale::setDefault(locale_);
        BackendTest::TearDown();
    }

    // A grid over the fixture as the windows set one up.
    std::unique_ptr<TFormatGridEdit> grid(const QString& sql = kPersons, bool withCatalog = true) {
        // Makes a grid set up the same way each time, which tests then open with SetActive.
        auto g = std::make_unique<TFormatGridEdit>();
        g->SetADOConn(conn());
        g->SetSQL(sql);
        // The field names here use a different case from the table ("CreateUser", "salary"), and
        // CREATEUSER still ends up hidden and SALARY read-only, so the grid must match field names
        // regardless of case.
        g->DefaultInvisibleFields() << QStringLiteral("CreateUser");
        g->ReadOnlyFields() << QStringLiteral("ID") << QStringLiteral("salary");
        // Without a handed-over catalogue the grid has to read PBCATEDT and PBCATCOL itself; the
        // first test checks both ways.
        if (withCatalog)
            g->SETPBCATCOL(&catalog);
        // A real size gives the view a viewport, so it lays out a bounded set of visible rows and
        // columns.
        g->resize(900, 300);
        return g;
    }
    // A cell of the grid's own model by view row and field (columns follow the dataset's
    // fields, wherever the user moved them).
    static QModelIndex cell(const TFormatGridEdit& g, int viewRow, const QString& field) {
        // The column comes from the dataset's field index, not from header positions, so it stays
        // correct after MoveColumn.
        return g.Grid()->model()->index(viewRow, g.GetaqPreview()->fieldIndex(field));
    }
    // Dataset rows in the order the grid shows them (-1 for a group heading).
    static QList<int> shownRows(const TFormatGridEdit& g) {
        QList<int> rows;
        const QAbstractItemModel* m = g.Grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            rows << g.RowOfIndex(m->index(r, 0));
        return rows;
    }
    // Returns the first column of every result row joined with '|', e.g. "1" for a count, so
    // database state can be compared as one string.
    QString dump(const QString& sql) {
        QSqlQuery q = conn().select(sql);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out.join(QLatin1Char('|'));
    }

    vv::TCaptionCatalog catalog;

private:
    // Default-constructed while the fixture is built, before SetUp changes the default, so it
    // holds the locale to restore.
    const QLocale locale_;  // the process's, given back after the test
};

TEST_P(GridTest, ShowsCaptionsCodedValuesHiddenAndReadOnlyColumns) {
    // With the catalogue handed over, and without it (the grid reads PBCATCOL itself).
    for (const bool handed : {true, false}) {
        SCOPED_TRACE(handed ? "catalogue handed over" : "catalogue read by the grid");
        auto g = grid(kPersons, handed);
        g->SetActive(true);

        EXPECT_EQ(g->ColumnCaption(QStringLiteral("NAME")), QStringLiteral("姓名"));
        EXPECT_EQ(g->ColumnCaption(QStringLiteral("UNITCODE")), QStringLiteral("所在单位"));
        // With no PBCATCOL row, the caption is the field name itself.
        EXPECT_EQ(g->ColumnCaption(QStringLiteral("NOTE")), QStringLiteral("NOTE"));
        // Every field except the default-invisible one, in table order.
        EXPECT_EQ(g->VisibleFields(), (QStringList{"ID", "NAME", "EDU", "UNITCODE", "FLAG",
                                                   "BIRTHDAY", "SALARY", "NOTE"}));
        EXPECT_FALSE(g->IsColumnVisible(QStringLiteral("CREATEUSER")));

        struct Shown {
            int row;
            const char* field;
            const char* text;
        };
        const Shown cells[] = {
            {0, "EDU", "本科"},
            {1, "EDU", "硕士"},
            {2, "EDU", "9003"},  // another category's item is not this column's code
            {3, "EDU", ""},
            {0, "UNITCODE", "总公司"},
            {1, "UNITCODE", "分公司"},
            {2, "UNITCODE", "U9"},  // unknown codes show as stored
            {0, "FLAG", "有效"},
            {1, "FLAG", "无效"},
            {2, "FLAG", ""},
            {0, "BIRTHDAY", "1980-05-01"},
            {0, "SALARY", "1234.5"},
        };
        for (const Shown& s : cells) {
            const QModelIndex index = cell(*g, s.row, QString::fromLatin1(s.field));
            // The exported cell text and the grid's own CellText must agree, since export and
            // display share these coded lookups.
            EXPECT_EQ(hostapp::GridCellText(*g->Grid()->model(), index), QString::fromUtf8(s.text))
                << s.field << " row " << s.row;
            EXPECT_EQ(g->CellText(s.row, QString::fromLatin1(s.field)), QString::fromUtf8(s.text));
        }

        const QColor readOnly(0xF5, 0xF5, 0xF0);
        // host::kReadOnlyColorBGR is stored in BGR order; the conversion must give the same light
        // colour the model returns.
        EXPECT_EQ(host::ColorFromBGR(host::kReadOnlyColorBGR), readOnly);
        const QAbstractItemModel* m = g->Grid()->model();
        for (const char* field : {"ID", "SALARY"}) {
            const QModelIndex index = cell(*g, 0, QString::fromLatin1(field));
            EXPECT_EQ(m->data(index, Qt::BackgroundRole).value<QColor>(), readOnly) << field;
            EXPECT_FALSE(m->flags(index) & Qt::ItemIsEditable) << field;
        }
        const QModelIndex name = cell(*g, 0, QStringLiteral("NAME"));
        // An editable column has no background role at all, not a white one.
        EXPECT_FALSE(m->data(name, Qt::BackgroundRole).isValid());
        EXPECT_TRUE(m->flags(name) & Qt::ItemIsEditable);
        // The footer counts dataset rows: 4 here, and 2 once a filter is applied in a later test.
        EXPECT_EQ(g->FooterText(), QStringLiteral("共 4 条记录"));
    }
}

TEST_P(GridTest, EditsGoThroughTheDatasetAndCodedColumnsStoreCodes) {
    auto g = grid();
    g->SetActive(true);
    QAbstractItemModel* m = g->Grid()->model();

    // View row 1 is ID 2; the edit lands in the dataset and the row is not yet posted.
    ASSERT_TRUE(m->setData(cell(*g, 1, QStringLiteral("NAME")), QStringLiteral("李思")));
    // The drop-down of a coded column offers the names and stores the chosen code.
    const QModelIndex edu = cell(*g, 1, QStringLiteral("EDU"));
    QAbstractItemDelegate* delegate = g->Grid()->itemDelegate();
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(g->Grid()->viewport(), QStyleOptionViewItem(), edu));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_TRUE(combo);
    // Three entries for the category's two items, with 本科 at index 1; the ZY item is not offered.
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("本科"));
    // Loading the editor from the stored 9002 selects its name.
    delegate->setEditorData(combo, edu);
    EXPECT_EQ(combo->currentText(), QStringLiteral("硕士"));
    combo->setCurrentIndex(1);
    // The model then shows the name while the dataset holds 9001, as the database check at 241
    // confirms.
    delegate->setModelData(combo, m, edu);
    EXPECT_EQ(m->data(edu).toString(), QStringLiteral("本科"));
    // The row stays in Edit until the cursor leaves it or post is called.
    EXPECT_EQ(g->GetaqPreview()->state(), DatasetState::Edit);

    // Read-only columns refuse; leaving the row posts it.
    EXPECT_FALSE(m->setData(cell(*g, 1, QStringLiteral("SALARY")), 1));
    // Moving the current index to another row posts the pending edit on row 1, which returns the
    // dataset to Browse.
    g->Grid()->setCurrentIndex(cell(*g, 3, QStringLiteral("NAME")));
    EXPECT_EQ(g->GetaqPreview()->state(), DatasetState::Browse);
    // || is SQL string concatenation, giving e.g. "李思:9001" for the name and stored code.
    EXPECT_EQ(dump(QStringLiteral("select NAME || ':' || EDU from GT_PERSON where ID = 2")),
              QStringLiteral("李思:9001"));

    // Dates edit in an editor that can be emptied, and empty stores null.
    const QModelIndex born = cell(*g, 0, QStringLiteral("BIRTHDAY"));
    std::unique_ptr<QWidget> dateEditor(
        delegate->createEditor(g->Grid()->viewport(), QStyleOptionViewItem(), born));
    // Date columns get DateEdit rather than a plain date editor, because it can hold an empty
    // date.
    auto* date = qobject_cast<DateEdit*>(dateEditor.get());
    ASSERT_TRUE(date);
    delegate->setEditorData(date, born);
    EXPECT_EQ(date->nullableDate(), QDate(1980, 5, 1));
    // A default QDate is invalid, which the editor treats as cleared.
    date->setNullableDate(QDate());
    delegate->setModelData(date, m, born);
    EXPECT_TRUE(g->GetaqPreview()->field(QStringLiteral("BIRTHDAY")).isNull());
    // The cursor stays on row 0 here, so the edit has to be posted explicitly.
    ASSERT_TRUE(g->GetaqPreview()->post());
    EXPECT_EQ(
        dump(QStringLiteral("select count(*) from GT_PERSON where ID = 1 and BIRTHDAY is null")),
        QStringLiteral("1"));

    // A read-only grid edits nothing; a column taken off the read-only list edits again.
    g->SetReadOnly(true);
    // SetReadOnly(true) overrides every column, including ones that are not in ReadOnlyFields.
    EXPECT_FALSE(m->flags(cell(*g, 0, QStringLiteral("NAME"))) & Qt::ItemIsEditable);
    g->SetReadOnly(false);
    // Editing the list changes nothing by itself; AdjustReadOnly reapplies it to the columns.
    g->ReadOnlyFields().removeAll(QStringLiteral("salary"));
    g->AdjustReadOnly();
    const QModelIndex salary = cell(*g, 0, QStringLiteral("SALARY"));
    EXPECT_TRUE(m->flags(salary) & Qt::ItemIsEditable);
    // Once editable, SALARY loses the read-only colour as well.
    EXPECT_FALSE(m->data(salary, Qt::BackgroundRole).isValid());
}

TEST_P(GridTest, AColumnRepeatedByAJoinTakesTheCaptionOfItsOwnTable) {
    const SqlDialect& d = conn().dialect();
    // GT_CARD repeats both ID and NOTE, so headings can't be looked up by field name alone.
    conn().exec(QStringLiteral("create table GT_CARD (ID %1 not null primary key, NOTE %2)")
                    .arg(d.typeName(ColType::Integer, 0, 0), d.typeName(ColType::Text, 30, 0)));
    conn().exec(QStringLiteral("insert into GT_CARD values (1, '补办')"));
    const QString caption = QStringLiteral(
        "insert into PBCATCOL (PBC_TNAM, PBC_OWNR, PBC_CNAM, PBC_LABL, PBC_HDR) "
        "values ('GT_CARD', 'ZOMARWORK', ?, ?, ?)");
    conn().exec(caption, {QStringLiteral("ID"), QStringLiteral("卡号"), QStringLiteral("卡号")});
    conn().exec(caption,
                {QStringLiteral("NOTE"), QStringLiteral("卡备注"), QStringLiteral("卡备注")});
    // The new GT_CARD captions only exist after the catalogue is reloaded.
    catalog.load(conn());
    // The join keeps only ID 1, since only one card exists; both ID columns come back under the
    // same name.
    auto g =
        grid(QStringLiteral("select GT_PERSON.ID, GT_PERSON.UNITCODE, GT_CARD.ID, GT_CARD.NOTE "
                            "from GT_PERSON, GT_CARD where GT_CARD.ID = GT_PERSON.ID"));
    g->SetActive(true);
    QStringList headings;
    for (int c = 0; c < g->Grid()->model()->columnCount(); ++c)
        headings << g->Grid()->model()->headerData(c, Qt::Horizontal).toString();
    // GT_PERSON.ID gets GT_PERSON's caption and GT_CARD.ID gets GT_CARD's, so each caption is
    // taken from the column's source table.
    EXPECT_EQ(headings, (QStringList{QStringLiteral("编号"), QStringLiteral("所在单位"),
                                     QStringLiteral("卡号"), QStringLiteral("卡备注")}));
    // The unit is shown by name, as its own table's style says.
    EXPECT_EQ(g->Grid()->model()->index(0, 1).data().toString(), QStringLiteral("总公司"));
}

TEST_P(GridTest, ColumnLayoutSurvivesClosingAndReopening) {
    QTemporaryDir dir;
    // Points the data directory at a fresh temporary one for the layouts this test stores; it is
    // unset at the end so later tests don't inherit it.
    qputenv("VAVAVARORI_DATA_DIR", dir.path().toLocal8Bit());
    // Full path form; the second grid names only its last part and must reach the same stored
    // layout.
    const QString key =
        QStringLiteral("\\Software\\ZOMAR\\Pavona\\CurrentVersion\\Runtime\\GridTest");
    {
        auto g = grid();
        g->SetRegistryKey(key);
        g->SetActive(true);
        // Moves NOTE to the first position, shows a default-hidden column, hides a visible one and
        // sets a width: every kind of change the store keeps.
        g->MoveColumn(QStringLiteral("NOTE"), 0);
        g->SetColumnVisible(QStringLiteral("CREATEUSER"), true);
        g->SetColumnVisible(QStringLiteral("FLAG"), false);
        g->SetColumnWidth(QStringLiteral("NAME"), 177);
        // Refreshing the rows keeps the layout.
        ASSERT_TRUE(g->GetaqPreview()->refresh());
        EXPECT_EQ(g->ColumnWidth(QStringLiteral("NAME")), 177);
        EXPECT_FALSE(g->IsColumnVisible(QStringLiteral("FLAG")));
        // Closing and opening the same grid keeps what the user did.
        g->SetActive(false);
        g->SetActive(true);
        // Reopening must restore the column order, not rebuild it from the query's field order.
        EXPECT_EQ(g->Fields().first(), QStringLiteral("NOTE"));
        EXPECT_EQ(g->ColumnWidth(QStringLiteral("NAME")), 177);
    }
    // The layout is read back under the short key, so the grid stores it under the last part of
    // the path.
    EXPECT_FALSE(vv::Registry::value(QStringLiteral("GridTest"), QStringLiteral("Columns"))
                     .toStringList()
                     .isEmpty());
    {
        auto g = grid();
        g->SetRegistryKey(QStringLiteral("GridTest"));  // the same key, written short
        g->SetActive(true);
        // Fields lists every column in the order the user left, hidden ones included.
        EXPECT_EQ(g->Fields(), (QStringList{"NOTE", "ID", "NAME", "EDU", "UNITCODE", "FLAG",
                                            "BIRTHDAY", "SALARY", "CREATEUSER"}));
        EXPECT_TRUE(g->IsColumnVisible(QStringLiteral("CREATEUSER")));
        EXPECT_FALSE(g->IsColumnVisible(QStringLiteral("FLAG")));
        EXPECT_EQ(g->ColumnWidth(QStringLiteral("NAME")), 177);
        // A hidden column comes back with the width it had.
        const int flagWidth = g->ColumnWidth(QStringLiteral("FLAG"));
        // A hidden column reports width 0; showing it again must give back a real width.
        EXPECT_EQ(flagWidth, 0);
        g->SetColumnVisible(QStringLiteral("FLAG"), true);
        EXPECT_GT(g->ColumnWidth(QStringLiteral("FLAG")), 0);
    }
    {
        auto g = grid();
        g->SetRegistryKey(QStringLiteral("AnotherGrid"));
        g->SetActive(true);
        // A different key has nothing stored, so defaults return: table order and CREATEUSER
        // hidden.
        EXPECT_EQ(g->Fields().first(), QStringLiteral("ID"));
        EXPECT_FALSE(g->IsColumnVisible(QStringLiteral("CREATEUSER")));
    }
    qunsetenv("VAVAVARORI_DATA_DIR");
}

TEST_P(GridTest, ColumnsFitTheirContentsUntilTheUserArrangesThem) {
    QTemporaryDir dir;
    qputenv("VAVAVARORI_DATA_DIR", dir.path().toLocal8Bit());
    const QString longNote = QStringLiteral("这是一条很长很长的备注，列宽应当容得下它");
    auto g = grid();
    g->SetRegistryKey(QStringLiteral("FitGrid"));
    g->SetActive(true);
    const int before = g->ColumnWidth(QStringLiteral("NOTE"));
    // New rows: the column grows to show them; nothing was stored on the way.
    conn().exec(QStringLiteral("update GT_PERSON set NOTE = ? where ID = 1"), {longNote});
    ASSERT_TRUE(g->GetaqPreview()->refresh());
    const int fitted = g->ColumnWidth(QStringLiteral("NOTE"));
    EXPECT_GT(fitted, before);
    // The fitted width has to hold the whole note in the grid's font.
    EXPECT_GE(fitted, g->Grid()->fontMetrics().horizontalAdvance(longNote));
    EXPECT_TRUE(vv::Registry::value(QStringLiteral("FitGrid"), QStringLiteral("Columns"))
                    .toStringList()
                    .isEmpty());
    g->SetActive(false);
    // Destroying the grid is where anything unsaved would be written; there is still nothing to
    // write.
    g.reset();

    // A layout the user made is kept, also when the contents would want another width.
    g = grid();
    g->SetRegistryKey(QStringLiteral("FitGrid"));
    g->SetActive(true);
    // Nothing was stored, so this width comes from fitting the same long note again.
    EXPECT_EQ(g->ColumnWidth(QStringLiteral("NOTE")), fitted);
    g->SetColumnWidth(QStringLiteral("NOTE"), 60);
    // The user width is kept without an explicit close; destruction alone must store it.
    g.reset();
    g = grid();
    g->SetRegistryKey(QStringLiteral("FitGrid"));
    g->SetActive(true);
    // Reopening gives 60 even though the note would want more, because a user layout beats
    // fitting.
    EXPECT_EQ(g->ColumnWidth(QStringLiteral("NOTE")), 60);
    qunsetenv("VAVAVARORI_DATA_DIR");
}

TEST_P(GridTest, SortsAndGroupsByWhatIsShownAndFollowsTheCursor) {
    auto g = grid();
    g->SetActive(true);
    Dataset* ds = g->GetaqPreview();

    // By the unit names, not the codes: 分公司, 总公司 twice, then U9 (no name; Chinese
    // collation puts Han characters before Latin letters).
    g->SortBy(QStringLiteral("UNITCODE"));
    // Rows 0 and 3 share 总公司 and stay in dataset order, so the sort is stable.
    EXPECT_EQ(shownRows(*g), (QList<int>{1, 0, 3, 2}));
    // Dataset row 0 sits at view row 1 after the sort, so the view's cursor must follow the
    // dataset to there.
    ds->moveTo(0);
    EXPECT_EQ(g->Grid()->currentIndex().row(), 1);
    g->Grid()->setCurrentIndex(cell(*g, 0, QStringLiteral("NAME")));
    // The other way round: selecting view row 0 moves the dataset to row 1.
    EXPECT_EQ(ds->recNo(), 1);

    g->SortBy(QStringLiteral("NAME"), Qt::DescendingOrder);
    // Kept to check that ungrouping brings back this exact order.
    const QList<int> byName = shownRows(*g);
    g->GroupBy({QStringLiteral("UNITCODE")});
    EXPECT_EQ(g->GroupFields(), QStringList{QStringLiteral("UNITCODE")});
    const QAbstractItemModel* m = g->Grid()->model();
    QStringList headings;
    // Group headings are marked by host::kGroupHeaderRole; their text is the caption, the shown
    // value and the count.
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->data(m->index(r, 0), host::kGroupHeaderRole).toBool())
            headings << m->data(m->index(r, 0)).toString();
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("所在单位：分公司 (1)"),
                                     QStringLiteral("所在单位：总公司 (2)"),
                                     QStringLiteral("所在单位：U9 (1)")}));
    // Within a group the sort still holds: 赵六 before 张三 descending.
    EXPECT_EQ(shownRows(*g), (QList<int>{-1, 1, -1, 3, 0, -1, 2}));
    ds->moveTo(0);
    // Dataset row 0 is now at view row 4, inside the second group; RowOfIndex maps it back to 0.
    EXPECT_EQ(g->RowOfIndex(g->Grid()->currentIndex()), 0);

    g->FullCollapse();
    EXPECT_EQ(shownRows(*g), (QList<int>{-1, -1, -1}));
    // Collapsing affects only the view; the export source still has all four data rows and no
    // headings.
    EXPECT_EQ(hostapp::GridSourceOf(*g).model->rowCount(), 4);  // exports still see every row
    g->FullExpand();
    // 3 headings plus 4 rows.
    EXPECT_EQ(m->rowCount(), 7);
    g->GroupBy({});
    EXPECT_EQ(shownRows(*g), byName);
}

// A member of a zip file, read with the unzip tool.
QByteArray unzipped(const QString& zip, const QString& member) {
    // Needs an unzip program on the PATH; -p writes the member to stdout. If it fails or times out
    // the result is empty, and the parsers below find nothing.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    EXPECT_TRUE(p.waitForFinished(30000));
    return p.readAllStandardOutput();
}

// How a workbook's cell is stored: "n" number, "s"/"str"/"inlineStr" text, with "date"
// added when its style shows a date.
QHash<QString, QString> cellKinds(const QString& xlsx) {
    // The number formats of the cell styles, in style order.
    QHash<int, QString> formatCodes = {{14, QStringLiteral("m/d/yyyy")},
                                       {22, QStringLiteral("m/d/yyyy h:mm")}};
    QList<int> styleFormats;
    QXmlStreamReader styles(unzipped(xlsx, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        // numFmt entries may come before or after cellXfs; all are read before any cell is looked
        // at.
        if (styles.isStartElement() && styles.name() == QLatin1String("numFmt"))
            formatCodes.insert(styles.attributes().value(QLatin1String("numFmtId")).toInt(),
                               styles.attributes().value(QLatin1String("formatCode")).toString());
        else if (styles.isStartElement() && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (styles.isEndElement() && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && styles.isStartElement() && styles.name() == QLatin1String("xf"))
            styleFormats << styles.attributes().value(QLatin1String("numFmtId")).toInt();
    }
    QHash<QString, QString> kinds;
    QXmlStreamReader sheet(unzipped(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!sheet.atEnd()) {
        sheet.readNext();
        // Only <c> cells are recorded; a cell left out of the sheet is absent from the map.
        if (!sheet.isStartElement() || sheet.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = sheet.attributes();
        // A cell with no t attribute is a number.
        QString kind = a.value(QLatin1String("t")).toString();
        if (kind.isEmpty())
            kind = QStringLiteral("n");
        // A missing s reads as 0, the first cell style. Example: s="3" with numFmtId 14 gives
        // "m/d/yyyy", which contains "yy", so the kind is "n date".
        const QString code =
            formatCodes.value(styleFormats.value(a.value(QLatin1String("s")).toInt()));
        if (kind == QLatin1String("n") && code.contains(QLatin1String("yy")))
            kind += QStringLiteral(" date");
        kinds.insert(a.value(QLatin1String("r")).toString(), kind);
    }
    return kinds;
}

TEST_P(GridTest, SpreadsheetExportKeepsDatesAndNumbersOfTheDatabase) {
    QTemporaryDir dir;
    // The selected columns map to A to E, and row 1 of the sheet holds the headings.
    auto g =
        grid(QStringLiteral("select ID, NAME, EDU, BIRTHDAY, SALARY from GT_PERSON order by ID"));
    g->SetActive(true);
    const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
    // GridSourceOf gives the export the dataset's rows with their types, not only the grid's
    // texts.
    hostapp::SaveToExcel(hostapp::GridSourceOf(*g), path);
    const QHash<QString, QString> kinds = cellKinds(path);
    // Row 2 is 张三: number, text, coded name, date, number.
    EXPECT_EQ(kinds.value(QStringLiteral("A2")), QStringLiteral("n"));
    EXPECT_NE(kinds.value(QStringLiteral("B2")), QStringLiteral("n"));
    // EDU stores numbers, but its name is exported, so the cell must be text.
    EXPECT_NE(kinds.value(QStringLiteral("C2")), QStringLiteral("n"));
    // The birthday is a real number with a date style, not formatted text.
    EXPECT_EQ(kinds.value(QStringLiteral("D2")), QStringLiteral("n date"));
    EXPECT_EQ(kinds.value(QStringLiteral("E2")), QStringLiteral("n"));
    EXPECT_EQ(kinds.value(QStringLiteral("E3")), QStringLiteral("n"));  // 800, stored whole
    // A null value is written as no cell at all.
    EXPECT_FALSE(kinds.contains(QStringLiteral("D3")));                 // no birthday
}

TEST_P(GridTest, FiltersRowsAndStylesThem) {
    auto g = grid();
    g->SetActive(true);
    // The filter gets dataset rows and judges them by shown text: it compares unit names, not
    // codes.
    g->SetRowFilter([&g](int row) {
        return g->CellText(row, QStringLiteral("UNITCODE")) == QStringLiteral("总公司");
    });
    EXPECT_EQ(shownRows(*g), (QList<int>{0, 3}));
    EXPECT_EQ(g->FooterText(), QStringLiteral("共 2 条记录"));
    // nullptr removes the filter and restores all four rows.
    g->SetRowFilter(nullptr);
    EXPECT_EQ(g->RowCount(), 4);

    const QColor current = host::ColorFromBGR(15780518);
    // The callback is asked per dataset row; a default RowLook leaves the roles unset.
    g->SetRowStyle([current](int row) {
        TFormatGridEdit::RowLook look;
        if (row == 1)
            look.background = current;
        look.italic = row == 2;
        return look;
    });
    const QAbstractItemModel* m = g->Grid()->model();
    // The row's colour wins over the read-only column colour.
    EXPECT_EQ(m->data(cell(*g, 1, QStringLiteral("SALARY")), Qt::BackgroundRole).value<QColor>(),
              current);
    EXPECT_TRUE(m->data(cell(*g, 2, QStringLiteral("NAME")), Qt::FontRole).value<QFont>().italic());
    // No italic was set for row 0, so FontRole returns no font at all.
    EXPECT_FALSE(m->data(cell(*g, 0, QStringLiteral("NAME")), Qt::FontRole).isValid());
}

// The find takes short cuts past the models (stored values, code lists); what it matches
// must still be the text each cell shows.
TEST_P(GridTest, QuickFindMatchesWhatTheCellsShowNotWhatTheyStore) {
    auto g = grid();
    g->SetActive(true);
    // Each case gives the fields to search, the text, and the expected hits as row:field:shown
    // text.
    const struct {
        QStringList fields;
        const char* text;
        const char* hits;  // row:field:shown, in the order of the rows
    } cases[] = {
        {{"EDU"}, "本", "0:EDU:本科"},
        // Codes show their names; a value that is none of the codes shows as stored.
        {{"EDU"}, "900", "2:EDU:9003"},
        {{"UNITCODE"}, "U", "2:UNITCODE:U9"},
        {{"UNITCODE"}, "公司", "0:UNITCODE:总公司 1:UNITCODE:分公司 3:UNITCODE:总公司"},
        {{"FLAG"}, "1", ""},
        {{"FLAG"}, "无效", "1:FLAG:无效"},
        {{"BIRTHDAY"}, "1980-05", "0:BIRTHDAY:1980-05-01"},
        {{"BIRTHDAY"}, "年", ""},
        {{"ID"}, "3", "2:ID:3"},
        {{"SALARY"}, "34.5", "0:SALARY:1234.5"},
        {{"SALARY"}, "公", ""},
        // Each row once, with the first of the fields given that shows the text.
        {{"EDU", "UNITCODE"}, "9", "2:EDU:9003"},
        {{"NAME", "UNITCODE"}, "分", "1:UNITCODE:分公司"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.fields.join(',').toStdString() + " / " + c.text);
        QStringList hits;
        // FindText returns the number of hits, which must equal the callback calls.
        const int found =
            g->FindText(text, c.fields, [&](int row, const QString& field, const QString& shown) {
                hits << QStringLiteral("%1:%2:%3").arg(row).arg(field, shown);
            });
        // A FLAG search for "1" finds nothing because the cells show 有效 and 无效. A search for "900"
        // finds only row 2, because rows 0 and 1 store 9001 and 9002 but show names.
        EXPECT_EQ(hits.join(' ').toStdString(), c.hits);
        EXPECT_EQ(found, hits.size());
    }
}

TEST_P(GridTest, CallsTheOpeningHooksOnEveryOpen) {
    auto g = grid(QStringLiteral("select ID, NAME, BIRTHDAY from GT_PERSON order by ID"));
    int opened = 0;
    // This runs before each open. The hasField check stops a second open from adding the
    // calculated field twice.
    g->SetOnBeforeOpen([&opened](Dataset& ds) {
        ++opened;
        if (!ds.hasField(QStringLiteral("年龄")))
            ds.addCalcField(
                QStringLiteral("年龄"),
                [](const Dataset& d) {
                    const QDate born = d.field(QStringLiteral("BIRTHDAY")).asDate();
                    // 2020 minus the year; for a 1980 birthday that is 40, and a null birthday
                    // gives null.
                    return born.isValid() ? QVariant(2020 - born.year()) : QVariant();
                },
                FieldType::Integer);
    });
    // Runs after the columns are built, so hiding here takes effect and the calculated field is
    // last in VisibleFields.
    g->SetOnCreateColumns([](host::TFormatGridEdit& grid) {
        grid.SetColumnVisible(QStringLiteral("BIRTHDAY"), false);
    });
    g->SetActive(true);
    EXPECT_EQ(g->VisibleFields(), (QStringList{"ID", "NAME", "年龄"}));
    EXPECT_EQ(g->CellText(0, QStringLiteral("年龄")), QStringLiteral("40"));
    g->SetActive(false);
    g->SetActive(true);
    // Two opens, so two calls; the close in between does not call the hook.
    EXPECT_EQ(opened, 2);
}

TEST_P(GridTest, ARejectedQueryRaisesTheDatabaseError) {
    auto g = grid(QStringLiteral("select * from GT_NO_SUCH_TABLE"));
    // The database error propagates out of SetActive, and the grid is left inactive.
    EXPECT_THROW(g->SetActive(true), DbError);
    EXPECT_FALSE(g->Active());
}

// Opening a large query and showing it reads the rows in sight, not every row: a calculated
// field counts how often it is read.
TEST_P(GridTest, ALargeQueryIsShownWithoutReadingEveryRow) {
    constexpr int kRows = 100000;
    conn().exec(QStringLiteral("create table GT_BIG (ID %1 not null primary key, NAME %2)")
                    .arg(conn().dialect().typeName(ColType::Integer, 0, 0),
                         conn().dialect().typeName(ColType::Text, 20, 0)));
    // A recursive CTE generates IDs 1 to kRows in a single insert, with names like 'N1'.
    conn().exec(QStringLiteral("insert into GT_BIG (ID, NAME) with recursive n(i) as (select 1 "
                               "union all select i + 1 from n where i < %1) select i, 'N' || i "
                               "from n")
                    .arg(kRows));
    auto g = grid(QStringLiteral("select * from GT_BIG order by ID"));
    int reads = 0;
    // TAG is computed on each read, so the reads count how many rows were touched.
    g->SetOnBeforeOpen([&reads](Dataset& ds) {
        if (!ds.hasField(QStringLiteral("TAG")))
            ds.addCalcField(QStringLiteral("TAG"), [&reads](const Dataset&) {
                ++reads;
                return QVariant(QStringLiteral("t"));
            });
    });
    g->SetActive(true);
    g->show();
    // grab forces the grid to paint, which reads the rows in view.
    const QImage shot = g->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The full count is known without computing TAG for each row.
    EXPECT_EQ(g->FooterText(), QStringLiteral("共 100000 条记录"));
    EXPECT_GT(reads, 0);
    // 2000 leaves room for buffering beyond the visible rows while staying far below 100000.
    EXPECT_LT(reads, 2000);
    // Fitting widths reads more rows, but it must still sample rather than scan all of them.
    g->FitColumnWidths();
    EXPECT_LT(reads, 4000);
}

// Runs every GridTest TEST_P once for each backend this macro instantiates.
VV_INSTANTIATE_BACKENDS(GridTest);

}  // namespace
}  // namespace vv

// Stored codes compare by value whatever type the database gave them.
TEST(CodeMap, ValuesFindTheirCodeWhateverTheirType) {
    vv::hostapp::CodeMap map;
    // Codes of mixed types: an int, text with a leading zero, numeric text, a double and zero.
    map.add(5, QStringLiteral("五"));
    map.add(QStringLiteral("07"), QStringLiteral("零七"));
    map.add(QStringLiteral("8"), QStringLiteral("八"));
    map.add(2.0, QStringLiteral("二"));
    map.add(0, QStringLiteral("零"));
    const struct {
        QVariant stored;
        const char* shown;  // nullptr: no code
    } cases[] = {
        {QVariant::fromValue<qlonglong>(5), "五"},
        {5, "五"},
        {5.0, "五"},
        {QStringLiteral(" 5 "), "五"},
        {QStringLiteral("5.0"), "五"},
        {QVariant::fromValue<qlonglong>(7), nullptr},  // the code is the text "07"
        {QStringLiteral("07"), "零七"},
        {QVariant::fromValue<qlonglong>(8), "八"},
        {2, "二"},
        {2.5, nullptr},
        {QVariant(), nullptr},
        {QVariant(QMetaType::fromType<int>()), nullptr},  // a null number is not code 0
        {0, "零"},
    };
    for (const auto& c : cases) {
        const std::optional<QString> shown = map.display(c.stored);
        EXPECT_EQ(shown.has_value(), c.shown != nullptr) << c.stored.toString().toStdString();
        if (shown && c.shown) {
            EXPECT_EQ(*shown, QString::fromUtf8(c.shown));
        }
        // indexOf must agree with display on whether the stored value is a code.
        EXPECT_EQ(map.indexOf(c.stored) >= 0, c.shown != nullptr);
    }
}

// One settings key serves every statement a grid shows (the user tables of one grid): the
// columns of one statement must not wipe out the arrangement of another.
TEST(GridLayoutStore, StatementsSharingAKeyKeepEachOthersColumns) {
    using vv::hostapp::GridColumnLayout;
    using vv::hostapp::GridLayoutStore;
    QTemporaryDir dir;
    qputenv("VAVAVARORI_DATA_DIR", dir.path().toLocal8Bit());
    const QString key = QStringLiteral("SharedGrid");
    // Writes each column as field:width:visible, for example "A:90:1".
    const auto text = [](const QList<GridColumnLayout>& columns) {
        QStringList out;
        for (const GridColumnLayout& c : columns)
            out << QStringLiteral("%1:%2:%3").arg(c.field).arg(c.width).arg(c.visible ? 1 : 0);
        return out.join(QLatin1Char(','));
    };

    GridLayoutStore store;
    store.load(key);
    // Widths the grid fitted are not the user's: nothing is stored.
    store.update({{QStringLiteral("A"), 80, true}, {QStringLiteral("B"), 60, true}}, false);
    store.save(key);
    EXPECT_TRUE(vv::Registry::value(key, QStringLiteral("Columns")).toStringList().isEmpty());

    // The user hides B (a hidden column reports no width) and puts it first; then the grid
    // shows another statement under the same key.
    EXPECT_TRUE(
        store.update({{QStringLiteral("B"), 0, false}, {QStringLiteral("A"), 90, true}}, true));
    // Another statement's columns under the same key are added without dropping A and B.
    EXPECT_TRUE(store.update({{QStringLiteral("C"), 50, true}}, true));
    store.save(key);

    GridLayoutStore again;
    again.load(key);
    EXPECT_TRUE(again.isFromUser());
    // The most recent statement's columns come first, then the earlier ones; B keeps width 60
    // while hidden.
    EXPECT_EQ(text(again.columns()).toStdString(), "C:50:1,B:60:0,A:90:1");
    // Sending the same columns again changes nothing, so update returns false.
    EXPECT_FALSE(again.update({{QStringLiteral("C"), 50, true}}, true));
    qunsetenv("VAVAVARORI_DATA_DIR");
}
