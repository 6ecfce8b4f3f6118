// User-defined person tables and columns of jc_employee: names that are no plain, free
// identifiers are refused before anything is built; a table with every edit style is built
// with its catalogue rows and stores rows in the person window; a column added to
// jc_employee shows by caption and code in a grid and is edited there; a failure half-way
// leaves nothing behind.

#include "test_hub_fixture.h"

#include "dataset/Dataset.h"
#include "db/DbError.h"
#include "employee/PersonTableRules.h"
#include "employee/Persontable.h"
#include "employee/Vavavaroririnputfrm.h"
#include "host/AppManager.h"
#include "host/FormatGridEdit.h"
#include "hub/Personmdichildtempl.h"
#include "reports/grid/TEmployeeGirdFrm.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

namespace vv::test {
namespace {

using employee::PersonTableRules;

// Fixture for every test here: each starts from a hub with everything registered, no recorded
// dialogs, and one person, EMPID 501, in jc_employee with a matching JC_PROPERTY row; windows a
// test opens are collected in windows_ and deleted on tear-down.
class PersonTables : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        makeHub().RegAll();
        // Dialogs shown while registering are forgotten, so the expectMessage and pending() checks
        // of a test count only its own dialogs.
        host().dialogs().clearShown();
        // Person 501 is the row the person window and the employee grid open on; the birthday is
        // bound as a QDateTime.
        conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, STATE, "
                                   "CREATEUSER, BIRTHDAY, GENDER) values (501, '张三', '10101', "
                                   "2, 0, ?, '男')"),
                    {QDate(1980, 5, 4).startOfDay()});
        conn().exec(QStringLiteral("insert into JC_PROPERTY (EMPID) values (501)"));
    }
    void TearDown() override {
        // Released before the windows and before HubTest::TearDown, while the connection and
        // AppManager it was built from are still in place.
        rules_.reset();
        // QPointer turns null when a window was deleted earlier, as the grid test does with w, and
        // deleting null does nothing.
        for (const QPointer<QWidget>& w : std::as_const(windows_))
            delete w.data();
        HubTest::TearDown();
    }

    // Built on first use rather than in SetUp, so tests that never call it create no
    // PersonTableRules; later calls return the same object.
    PersonTableRules& rules() {
        if (!rules_)
            rules_ = std::make_unique<PersonTableRules>(conn(), hub().AppManager());
        return *rules_;
    }
    // A column definition written as a row of the definition table.
    void defineColumn(const QString& table, const QString& name, const QString& caption,
                      const QString& type, int length, int decimals, const QString& editType,
                      bool required = false) {
        // required goes into NotAllowNull as the text "1" or "0"; editType is the definition's
        // style string, such as "STANDARD|" or "LOOKUP|AE|民族".
        conn().exec(QStringLiteral("insert into JC_EmployeeTablesColumn (TableName, ColumnName, "
                                   "ColumnDes, ColumnType, ColumnLength, PrecisionLength, "
                                   "NotAllowNull, EditType) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {table, name, caption, type, length, decimals,
                     required ? QStringLiteral("1") : QStringLiteral("0"), editType});
    }
    bool tableExists(const QString& table) { return conn().dialect().tableExists(conn(), table); }
    // Upper-cased so the expectations (EMPID, ROW_KEY, COL_NATION) hold whatever case the backend
    // reports names in.
    QStringList columnsOf(const QString& table) {
        QStringList out;
        for (const ColumnInfo& c : conn().dialect().columns(conn(), table))
            out << c.name.toUpper();
        return out;
    }
    // Matches the table name without regard to case.
    int catalogueRows(const QString& table) {
        return conn()
            .scalar(QStringLiteral("select count(*) from PBCATCOL where Upper(PBC_TNAM) = "
                                   "Upper(?)"),
                    {table})
            .toInt();
    }
    // what is spliced in as the PBCATCOL column to read (PBC_HDR or PBC_EDIT here); with no
    // matching row the result is an empty string, which the tests use to prove a row is gone.
    QString catalogue(const QString& table, const QString& column, const char* what) {
        return conn()
            .scalar(QStringLiteral("select %1 from PBCATCOL where Upper(PBC_TNAM) = Upper(?) "
                                   "and Upper(PBC_CNAM) = Upper(?)")
                        .arg(QString::fromLatin1(what)),
                    {table, column})
            .toString();
    }
    // IsUsed is read back as text: "0" for a defined but unbuilt table, "1" once Build has run.
    QString isUsed(const QString& table) {
        return conn()
            .scalar(QStringLiteral("select IsUsed from JC_EmployeeTables where TableName = ?"),
                    {table})
            .toString();
    }

    QList<QPointer<QWidget>> windows_;

private:
    std::unique_ptr<PersonTableRules> rules_;
};

// Each case defines one bad column beside a good one and expects Build to throw a DbError whose
// message holds the case's fragment, with no table, catalogue row or jc_employee column left
// afterwards.
TEST_P(PersonTables, HostileAndCollidingNamesAreRefusedBeforeAnyStatement) {
    struct Case {
        const char* what;
        QString table;  // "JC_EMPLOYEE": a column of the person's record
        QString column;
        const char* refused;
    } cases[] = {
        {"quote", QStringLiteral("JC_EXEMP90"), QStringLiteral("Col_1'); drop table jc_unit;--"),
         "不合法"},
        {"space", QStringLiteral("JC_EXEMP90"), QStringLiteral("Col 1"), "不合法"},
        {"reserved word", QStringLiteral("JC_EXEMP90"), QStringLiteral("select"), "保留字"},
        {"person column", QStringLiteral("JC_EXEMP90"), QStringLiteral("EMPID"), "重名"},
        {"row key", QStringLiteral("JC_EXEMP90"), QStringLiteral("row_key"), "重名"},
        {"non-ASCII", QStringLiteral("JC_EXEMP90"), QStringLiteral("Col_证书"), "不合法"},
        {"table with a quote", QStringLiteral("JC_EXEMP90\""), QStringLiteral("Col_1"), "不合法"},
        {"reserved table", QStringLiteral("user"), QStringLiteral("Col_1"), "保留字"},
        {"schema table", QStringLiteral("JC_UNIT"), QStringLiteral("Col_1"), "重名"},
        {"existing column of jc_employee", PersonTableRules::kMainTable, QStringLiteral("NAME"),
         "COL_"},
        {"main column without the prefix", PersonTableRules::kMainTable, QStringLiteral("CERTNO"),
         "COL_"},
    };
    // Snapshots taken before the loop; jc_employee's columns and jc_unit's row count must come out
    // unchanged, so the quote case ran no statement of its own.
    const QStringList employeeColumns = columnsOf(QStringLiteral("jc_employee"));
    const int unitRows = conn().scalar(QStringLiteral("select count(*) from jc_unit")).toInt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // jc_employee gets no JC_EmployeeTables row and no table or IsUsed checks, since it exists
        // either way.
        const bool main = c.table == PersonTableRules::kMainTable;
        const int catalogueBefore = catalogueRows(c.table);
        if (!main)
            conn().exec(QStringLiteral("insert into JC_EmployeeTables (TableName, Des, IsUsed) "
                                       "values (?, '证书', '0')"),
                        {c.table});
        // Col_ok is valid and defined first, so the refusal must come from the second column, and
        // Col_ok must leave no trace either.
        defineColumn(c.table, QStringLiteral("Col_ok"), QStringLiteral("正常"),
                     QStringLiteral("Varchar"), 10, 0, QStringLiteral("STANDARD|"));
        defineColumn(c.table, c.column, QStringLiteral("证书"), QStringLiteral("Varchar"), 10, 0,
                     QStringLiteral("STANDARD|"));
        try {
            // A build that succeeds fails the case through ADD_FAILURE; the DbError branch checks
            // only the message text.
            rules().Build(c.table, true);
            ADD_FAILURE() << "built";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refused)))
                << e.message().toStdString();
        }
        if (!main) {
            // Only JC_UNIT is expected to exist, as a table of the schema itself; for every other
            // case the refused build created nothing.
            EXPECT_EQ(tableExists(c.table), c.table == QLatin1String("JC_UNIT"));
            EXPECT_EQ(isUsed(c.table), QStringLiteral("0"));
        }
        // Compared with the count taken before the case, since JC_UNIT or jc_employee may already
        // have catalogue rows.
        EXPECT_EQ(catalogueRows(c.table), catalogueBefore);
        EXPECT_EQ(catalogue(PersonTableRules::kMainTable, QStringLiteral("Col_ok"), "PBC_HDR"),
                  QString());
        EXPECT_EQ(columnsOf(QStringLiteral("jc_employee")), employeeColumns);
        // Definitions are wiped after each case so the next one builds only its own two columns.
        conn().exec(QStringLiteral("delete from JC_EmployeeTablesColumn"));
        conn().exec(QStringLiteral("delete from JC_EmployeeTables"));
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from jc_unit")).toInt(), unitRows);

    // Longer names than the definition tables hold (SQLite keeps them anyway).
    using C = employee::UserColumn;
    // Name length limits: "Col_" plus 26 letters is 30 characters and passes, 31 fails, and a
    // table name of 9 + 22 = 31 characters fails too.
    const QString longest = QStringLiteral("Col_") + QString(26, QLatin1Char('x'));
    EXPECT_EQ(rules().CheckNames(QStringLiteral("JC_EXEMP90"), {C{longest, {}, {}, 1, 0, {}, {}}}),
              QString());
    EXPECT_NE(rules().CheckNames(QStringLiteral("JC_EXEMP90"),
                                 {C{longest + QLatin1Char('x'), {}, {}, 1, 0, {}, {}}}),
              QString());
    EXPECT_NE(rules().CheckNames(QStringLiteral("JC_EXEMP9") + QString(22, QLatin1Char('0')), {}),
              QString());
}

// AddTable makes a JC_EXEMP name for a caption and leaves it unbuilt; CheckNewTable trims the
// caption before looking for duplicates; CheckColumns judges lengths per type.
TEST_P(PersonTables, NewTableNamesAndColumnChecks) {
    EXPECT_EQ(rules().CheckNewTable(QStringLiteral("  ")), QStringLiteral("表名称不能为空。"));
    const QString table = rules().AddTable(QStringLiteral("资格证书"));
    EXPECT_TRUE(table.startsWith(QLatin1String("JC_EXEMP")));
    EXPECT_EQ(isUsed(table), QStringLiteral("0"));
    // Blanks around the name do not make another table.
    EXPECT_EQ(rules().CheckNewTable(QStringLiteral(" 资格证书 ")),
              QStringLiteral("表\"资格证书\"已经存在，不必再建立"));

    using C = employee::UserColumn;
    // An empty list is refused for a user table but allowed for jc_employee (main true); DATE
    // needs no length, VARCHAR with length 0 is refused, NUMERIC with 6 decimals in a length of 4
    // is refused while 10 with 2 passes; the message names the column by caption.
    struct Case {
        QList<C> columns;
        bool main;
        QString refused;
    } cases[] = {
        {{}, false, QStringLiteral("必须首先定义列！")},
        {{}, true, {}},
        {{C{"Col_1", "日期", "DATE", 0, 0, false, {}}}, false, {}},
        {{C{"Col_1", "名称", "VARCHAR", 0, 0, false, {}}},
         false,
         QStringLiteral("名称列长度定义不正确！")},
        {{C{"Col_1", "金额", "NUMERIC", 4, 6, false, {}}},
         false,
         QStringLiteral("金额列长度定义不正确！")},
        {{C{"Col_1", "金额", "NUMERIC", 10, 2, false, {}}}, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PersonTableRules::CheckColumns(c.columns, c.main), c.refused);
}

// Nine columns, one per edit style, each with the PBC_EDIT value Build must write: STANDARD writes
// nothing, CHECK, LISTBOX and EDITMASK keep the text after the bar, CURRENCY and BP keep the
// keyword, PASSWORD becomes PASS, and LOOKUP|AE|... becomes WHERECODE="AE".
TEST_P(PersonTables, ATableWithEveryEditStyleIsBuiltAndStoresRowsInThePersonWindow) {
    const QString table = rules().AddTable(QStringLiteral("资格证书"));
    struct Col {
        const char* name;
        const char* caption;
        const char* type;
        int length, decimals;
        const char* editType;
        const char* style;  // PBC_EDIT written
    } cols[] = {
        {"Col_a", "证书名称", "Varchar", 40, 0, "STANDARD|", ""},
        {"Col_b", "是否有效", "Char", 1, 0, "CHECK|是否", "是否"},
        {"Col_c", "补贴", "NUMERIC", 10, 2, "CURRENCY|金额", "CURRENCY"},
        {"Col_d", "取得日期", "Date", 0, 0, "STANDARD|", ""},
        {"Col_e", "民族", "Varchar", 10, 0, "LOOKUP|AE|民族", "WHERECODE=\"AE\""},
        {"Col_f", "等级", "Varchar", 10, 0, "LISTBOX|证书等级", "证书等级"},
        {"Col_g", "编号", "Varchar", 10, 0, "EDITMASK|编号", "编号"},
        {"Col_h", "密码", "Varchar", 10, 0, "PASSWORD|密码", "PASS"},
        {"Col_i", "备用", "Varchar", 10, 0, "BP|隐藏列", "BP"},
    };
    for (const Col& c : cols)
        defineColumn(table, QString::fromLatin1(c.name), QString::fromUtf8(c.caption),
                     QString::fromLatin1(c.type), c.length, c.decimals,
                     QString::fromUtf8(c.editType));
    // Existing PBCATEDT rows of the AE lookup are removed first, so the three rows counted further
    // down must be written by this Build.
    conn().exec(QStringLiteral("delete from PBCATEDT where PBE_NAME = 'WHERECODE=\"AE\"'"));
    rules().Build(table, true);
    // Raised after Build and before the person window below is created.
    host().app().catalogueChanged();

    EXPECT_EQ(isUsed(table), QStringLiteral("1"));
    const QStringList columns = columnsOf(table);
    // Build puts EMPID first and adds ROW_KEY, neither of them a defined column; EMPID is
    // catalogued with a fixed caption and the BP style.
    EXPECT_EQ(columns.first(), QStringLiteral("EMPID"));
    EXPECT_TRUE(columns.contains(QStringLiteral("ROW_KEY")));
    EXPECT_EQ(catalogue(table, QStringLiteral("EMPID"), "PBC_HDR"), QStringLiteral("人员ID"));
    EXPECT_EQ(catalogue(table, QStringLiteral("EMPID"), "PBC_EDIT"), QStringLiteral("BP"));
    for (const Col& c : cols) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(columns.contains(QString::fromLatin1(c.name).toUpper()));
        EXPECT_EQ(catalogue(table, QString::fromLatin1(c.name), "PBC_HDR"),
                  QString::fromUtf8(c.caption));
        EXPECT_EQ(catalogue(table, QString::fromLatin1(c.name), "PBC_EDIT"),
                  QString::fromUtf8(c.style));
    }
    // The lookup style produced three PBCATEDT rows of type 88 under the WHERECODE="AE" name.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from PBCATEDT where PBE_NAME = "
                                         "'WHERECODE=\"AE\"' and PBE_TYPE = 88"))
                  .toInt(),
              3);

    // The person window lists the table and stores a row of the person in it.
    auto* w = hub::TPersonMDIChildTemplate::Create<employee::TVavavaRorirInput>(nullptr);
    windows_ << w;
    // Opens person 501; index 0 of ShowUserTable is the only user table built here.
    ASSERT_TRUE(w->PersonChanged(501));
    w->ShowUserTable(0);
    Dataset* rows = w->userTableGrid()->GetaqPreview();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(w->userTableGrid()->ColumnCaption(QStringLiteral("Col_a")),
              QStringLiteral("证书名称"));
    // The added row is posted without setting EMPID; the select below proves the window filled in
    // 501.
    w->actAddUserRow->trigger();
    rows->field(QStringLiteral("Col_a")).setValue(QStringLiteral("软件设计师"));
    rows->field(QStringLiteral("Col_c")).setValue(1200.5);
    rows->field(QStringLiteral("Col_d")).setValue(QDate(2024, 5, 1).startOfDay());
    ASSERT_TRUE(rows->post());
    QSqlQuery q = conn().select(QStringLiteral("select EMPID, Col_a, Col_c from %1").arg(table));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 501);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("软件设计师"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1200.5);

    // Changing only an edit style keeps the rows; a changed structure builds the table anew.
    conn().exec(
        QStringLiteral("update JC_EmployeeTablesColumn set EditType = 'BP|隐藏列' "
                       "where ColumnName = 'Col_a'"));
    // Only Col_a's EditType differs from the last build; called with false, the stored row
    // survives and PBC_EDIT switches to BP.
    rules().Build(table, false);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 1);
    EXPECT_EQ(catalogue(table, QStringLiteral("Col_a"), "PBC_EDIT"), QStringLiteral("BP"));
}

// Two grids: one created before the columns exist and kept open across the rebuild of jc_employee,
// and one created afterwards whose captions and cells are checked.
TEST_P(PersonTables, AColumnAddedToThePersonsRecordShowsAndIsEditedInAGrid) {
    // A grid open before the change has read the captions and the edit styles there were.
    auto* before = hub::TPersonMDIChildTemplate::Create<reports::TEmployeeGirdFrm>(nullptr);
    windows_ << before;
    // Creates the list that COL_LEVEL's LISTBOX style names; each pair is a shown text and its
    // stored code, so the stored "2" later displays as the second text.
    rules().SaveList(QStringLiteral("证书等级"), {{QStringLiteral("初级"), QStringLiteral("1")},
                                                  {QStringLiteral("中级"), QStringLiteral("2")}});
    defineColumn(PersonTableRules::kMainTable, QStringLiteral("COL_NATION"),
                 QStringLiteral("籍贯民族"), QStringLiteral("Varchar"), 10, 0,
                 QStringLiteral("LOOKUP|AE|民族"));
    defineColumn(PersonTableRules::kMainTable, QStringLiteral("COL_LEVEL"),
                 QStringLiteral("证书等级"), QStringLiteral("Varchar"), 10, 0,
                 QStringLiteral("LISTBOX|证书等级"));
    rules().Build(PersonTableRules::kMainTable, true);
    host().app().catalogueChanged();
    ASSERT_TRUE(columnsOf(QStringLiteral("jc_employee")).contains(QStringLiteral("COL_NATION")));

    // COL_NATION's LOOKUP|AE style stores a DA_DATADICTIONARY ID; this is the ID of one AE entry,
    // and the grid must show its NAME.
    const QVariant han =
        conn().scalar(QStringLiteral("select ID from DA_DATADICTIONARY where CODE = 'AE' and "
                                     "NAME = '汉族'"));
    ASSERT_FALSE(han.isNull());
    // The employee grid shows the new columns by their captions and their codes by name, and
    // edits them.
    auto* w = hub::TPersonMDIChildTemplate::Create<reports::TEmployeeGirdFrm>(nullptr);
    windows_ << w;
    host::TFormatGridEdit& grid = *w->fgePersonBase;
    EXPECT_EQ(grid.ColumnCaption(QStringLiteral("COL_NATION")), QStringLiteral("籍贯民族"));
    EXPECT_EQ(grid.ColumnCaption(QStringLiteral("COL_LEVEL")), QStringLiteral("证书等级"));
    Dataset& rows = *w->aqPersonBase();
    // Only person 501 exists, so the grid holds exactly one record.
    ASSERT_EQ(rows.recordCount(), 1);
    rows.first();
    rows.edit();
    rows.field(QStringLiteral("COL_NATION")).setValue(han);
    rows.field(QStringLiteral("COL_LEVEL")).setValue(QStringLiteral("2"));
    ASSERT_TRUE(rows.post());
    EXPECT_EQ(grid.CellText(0, QStringLiteral("COL_NATION")), QStringLiteral("汉族"));
    EXPECT_EQ(grid.CellText(0, QStringLiteral("COL_LEVEL")), QStringLiteral("中级"));
    QSqlQuery stored = conn().select(
        QStringLiteral("select COL_NATION, COL_LEVEL from jc_employee where EMPID = 501"));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toInt(), han.toInt());
    EXPECT_EQ(stored.value(1).toString(), QStringLiteral("2"));
    // Deleted before jc_employee is rebuilt below; its QPointer in windows_ becomes null.
    delete w;

    // Dropped when no longer defined; columns of the record itself never are.
    conn().exec(QStringLiteral("delete from JC_EmployeeTablesColumn"));
    // With no definitions left, Build drops COL_NATION and its catalogue row but keeps NAME, a
    // column of the record itself.
    rules().Build(PersonTableRules::kMainTable, true);
    EXPECT_FALSE(columnsOf(QStringLiteral("jc_employee")).contains(QStringLiteral("COL_NATION")));
    EXPECT_TRUE(columnsOf(QStringLiteral("jc_employee")).contains(QStringLiteral("NAME")));
    EXPECT_EQ(catalogue(PersonTableRules::kMainTable, QStringLiteral("COL_NATION"), "PBC_HDR"),
              QString());
}

// A trigger makes the catalogue insert for Col_boom fail during Build, on SQLite with RAISE(ABORT)
// and on PostgreSQL through a plpgsql trigger function.
TEST_P(PersonTables, AFailureHalfWayLeavesNeitherTableNorCatalogueRows) {
    // The catalogue refuses one column's row, after the table was created.
    if (GetParam() == Backend::Sqlite) {
        conn().exec(
            QStringLiteral("create trigger refuse_boom before insert on PBCATCOL when "
                           "new.PBC_CNAM = 'Col_boom' begin select raise(abort, "
                           "'refused'); end"));
    } else {
        conn().exec(
            QStringLiteral("create function refuse_boom() returns trigger as $$ begin "
                           "if new.PBC_CNAM = 'Col_boom' then raise exception "
                           "'refused'; end if; return new; end $$ language plpgsql"));
        conn().exec(
            QStringLiteral("create trigger refuse_boom before insert on PBCATCOL for "
                           "each row execute function refuse_boom()"));
    }
    // Col_a uses a lookup on the new code ZZ, so Build has PBCATEDT rows to write as well, and
    // none of them may remain.
    const QString table = rules().AddTable(QStringLiteral("资格证书"));
    defineColumn(table, QStringLiteral("Col_a"), QStringLiteral("名称"), QStringLiteral("Varchar"),
                 10, 0, QStringLiteral("LOOKUP|ZZ|新类别"));
    defineColumn(table, QStringLiteral("Col_boom"), QStringLiteral("坏列"),
                 QStringLiteral("Varchar"), 10, 0, QStringLiteral("STANDARD|"));
    // After the throw, the table, its catalogue rows, the IsUsed flag and the ZZ style rows are
    // all as they were before Build.
    EXPECT_THROW(rules().Build(table, true), DbError);
    EXPECT_FALSE(tableExists(table));
    EXPECT_EQ(catalogueRows(table), 0);
    EXPECT_EQ(isUsed(table), QStringLiteral("0"));
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from PBCATEDT where PBE_NAME = "
                                         "'WHERECODE=\"ZZ\"'"))
                  .toInt(),
              0);
}

// The guide as a clerk walks it: a new table, a column typed into the editors, a style
// chosen, finished; then a column of the person's record, added and dropped again.
TEST_P(PersonTables, TheGuideDefinesAndBuildsATableAndAColumnOfThePersonsRecord) {
    // Dialogs are scripted: each expect call is queued before the click that must raise that
    // dialog, and pending() at the end proves every one was shown.
    auto* w = hub::TPersonMDIChildTemplate::Create<employee::TCreatePersonTable>(nullptr);
    windows_ << w;
    ScriptedDialogs& dialogs = host().dialogs();
    EXPECT_EQ(w->lbTitle->text(), QStringLiteral("第一步：输入新表名或选择未建立的表"));

    // Next with no table chosen is refused and the guide stays on step 0.
    dialogs.expectMessage(QStringLiteral("请选择其他表或新建表后继续。"));
    w->sbNext->click();
    EXPECT_EQ(w->Step(), 0);
    w->edTableName->setText(QStringLiteral(" 资格证书 "));
    // The caption is trimmed, so this adds the table; the same caption without blanks is then
    // refused as a duplicate, and the grid still lists one table.
    w->btnAddTable->click();
    dialogs.expectMessage(QStringLiteral("已经存在，不必再建立"));
    w->edTableName->setText(QStringLiteral("资格证书"));
    w->btnAddTable->click();
    EXPECT_EQ(w->gridTables->model()->rowCount(), 1);
    // Column 1 of the table grid shows the build state, read again after finishing.
    EXPECT_EQ(w->gridTables->model()->index(0, 1).data().toString(), QStringLiteral("未建立"));

    w->sbNext->click();
    ASSERT_EQ(w->Step(), 1);
    EXPECT_EQ(w->lbTitle->text(), QStringLiteral("第二步：为表\"资格证书\"建立列"));
    // Step 1 without any column refuses Next.
    dialogs.expectMessage(QStringLiteral("必须首先定义列！"));
    w->sbNext->click();
    EXPECT_EQ(w->Step(), 1);
    w->btnAddColumn->click();
    w->edColumnDes->setText(QStringLiteral("是否有效"));
    // setText does not emit textEdited, so the signal is raised by hand as typing would; the
    // handler fills in the column name from the caption.
    emit w->edColumnDes->textEdited(w->edColumnDes->text());
    // activated is likewise only emitted for user choices, so it is raised by hand; the chosen
    // type sets the length spin box to 1.
    emit w->cbColumnType->activated(1);  // 单个字符: one long
    EXPECT_EQ(w->seColumnLength->value(), 1);
    w->sbNext->click();
    ASSERT_EQ(w->Step(), 2);

    // Item 1 of this style kind is the currency style; double-clicking it writes KIND|name into
    // the column's EDITTYPE.
    w->ShowStyleKind(4);
    ASSERT_EQ(w->lbStyles->item(1)->text(), QStringLiteral("金额"));
    emit w->lbStyles->itemDoubleClicked(w->lbStyles->item(1));
    EXPECT_EQ(w->columns().field(QStringLiteral("EDITTYPE")).asString(),
              QStringLiteral("CURRENCY|金额"));
    w->sbNext->click();
    ASSERT_EQ(w->Step(), 3);
    // On the last step Next becomes the finish button; finishing builds the table and returns the
    // guide to step 0.
    EXPECT_EQ(w->sbNext->text(), QStringLiteral("结束(&F)"));
    dialogs.expectMessage(QStringLiteral("表已经被建立到数据库中"));
    w->sbNext->click();
    EXPECT_EQ(w->Step(), 0);
    // The generated table name is found through its caption in Des.
    const QString table = conn()
                              .scalar(QStringLiteral("select TableName from JC_EmployeeTables "
                                                     "where Des = '资格证书'"))
                              .toString();
    ASSERT_TRUE(tableExists(table));
    EXPECT_EQ(isUsed(table), QStringLiteral("1"));
    EXPECT_EQ(w->gridTables->model()->index(0, 1).data().toString(), QStringLiteral("已建立"));
    const QStringList columns = columnsOf(table);
    // EMPID, the one defined column and ROW_KEY; the defined column sits second, which the
    // catalogue checks rely on.
    ASSERT_EQ(columns.size(), 3) << columns.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(catalogue(table, columns[1], "PBC_HDR"), QStringLiteral("是否有效"));
    // The CURRENCY|金额 choice is catalogued as CURRENCY, the same as in the edit-style test.
    EXPECT_EQ(catalogue(table, columns[1], "PBC_EDIT"), QStringLiteral("CURRENCY"));

    // A column of the person's record: added at the finish, dropped at once when deleted.
    w->btnMainTable->click();
    ASSERT_EQ(w->Step(), 1);
    EXPECT_EQ(w->lbTitle->text(), QStringLiteral("第二步：为表\"人员基本信息\"建立列"));
    w->btnAddColumn->click();
    w->edColumnDes->setText(QStringLiteral("工号"));
    emit w->edColumnDes->textEdited(w->edColumnDes->text());
    // The column name made from the caption is read before finishing, upper-cased to match
    // columnsOf.
    const QString column = w->columns().field(QStringLiteral("COLUMNNAME")).asString().toUpper();
    // Three presses: past the columns, past the styles, and finish, which adds the column to
    // jc_employee.
    w->sbNext->click();
    w->sbNext->click();
    dialogs.expectMessage(QStringLiteral("主表已经修改"));
    w->sbNext->click();
    ASSERT_TRUE(columnsOf(QStringLiteral("jc_employee")).contains(column));
    EXPECT_EQ(catalogue(PersonTableRules::kMainTable, column, "PBC_HDR"), QStringLiteral("工号"));

    w->btnMainTable->click();
    // Answered no, the column stays; the same question answered yes drops it at once, with no
    // finish needed, and clears its catalogue row and the editor's rows.
    dialogs.expectYesNo(false, QStringLiteral("本操作将直接删除主表中的自建列，是否确定？"));
    w->btnDeleteColumn->click();
    EXPECT_TRUE(columnsOf(QStringLiteral("jc_employee")).contains(column));
    dialogs.expectYesNo(true, QStringLiteral("本操作将直接删除主表中的自建列，是否确定？"));
    w->btnDeleteColumn->click();
    EXPECT_FALSE(columnsOf(QStringLiteral("jc_employee")).contains(column));
    EXPECT_EQ(catalogue(PersonTableRules::kMainTable, column, "PBC_HDR"), QString());
    EXPECT_EQ(w->columns().recordCount(), 0);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_P(PersonTables, ListsAndMasksAreMadeAndDeletedOnTheStylePage) {
    auto* w = hub::TPersonMDIChildTemplate::Create<employee::TCreatePersonTable>(nullptr);
    windows_ << w;
    ScriptedDialogs& dialogs = host().dialogs();
    // Lists a style's PBCATEDT rows as edit/type/sequence, in sequence order.
    const auto rows = [this](const QString& name) {
        QStringList out;
        QSqlQuery q = conn().select(QStringLiteral("select PBE_EDIT, PBE_TYPE, PBE_SEQN from "
                                                   "PBCATEDT where PBE_NAME = ? order by PBE_SEQN"),
                                    {name});
        while (q.next())
            out << QStringLiteral("%1/%2/%3")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    };
    const auto listed = [w] {
        QStringList out;
        for (int i = 0; i < w->lbStyles->count(); ++i)
            out << w->lbStyles->item(i)->text();
        return out;
    };
    // Writes a cell of the new list's value grid: column 0 is the shown text, column 1 the stored
    // code.
    const auto cell = [w](int r, int c, const char* text) {
        w->gridListValues->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(text)));
    };

    w->ShowStyleKind(1);
    cell(0, 0, "初级");
    cell(0, 1, "1");
    // Saving without a list name is refused; with a name but a row lacking its code it is refused
    // too, and nothing is written.
    dialogs.expectMessage(QStringLiteral("请给出列表名称。"));
    w->SpeedButton3Click();
    w->edListName->setText(QStringLiteral("证书等级"));
    cell(1, 0, "中级");
    dialogs.expectMessage(QStringLiteral("数据不完整，请填写完整后建立。"));
    w->SpeedButton3Click();
    EXPECT_TRUE(rows(QStringLiteral("证书等级")).isEmpty());
    cell(1, 1, "2");
    w->SpeedButton3Click();
    // A saved list is one row 0 followed by text and code for each entry, all of type 87, numbered
    // 1 to 5 for two entries.
    EXPECT_EQ(rows(QStringLiteral("证书等级")),
              QStringList({"0/87/1", "初级/87/2", "1/87/3", "中级/87/4", "2/87/5"}));
    ASSERT_TRUE(listed().contains(QStringLiteral("证书等级")));
    w->lbStyles->setCurrentRow(int(listed().indexOf(QStringLiteral("证书等级"))));
    // Deletes the selected list, both its rows and its entry in lbStyles.
    w->RzBmpButton2Click();
    EXPECT_TRUE(rows(QStringLiteral("证书等级")).isEmpty());
    EXPECT_FALSE(listed().contains(QStringLiteral("证书等级")));

    // The system's own lists read by what they offer and stay as they are.
    EXPECT_FALSE(listed().join(QLatin1Char(',')).contains(QLatin1String("LIST_")));
    const int gender = int(listed().indexOf(QStringLiteral("未知、男、女、未指定")));
    ASSERT_GE(gender, 0) << listed().join(QLatin1Char(',')).toStdString();
    w->lbStyles->setCurrentRow(gender);
    // Deleting a system list is refused with an error, and LIST_GENDER keeps its 9 rows: 1 leading
    // row plus text and code for each of its four entries.
    dialogs.expectError(QStringLiteral("是系统自带的编辑方式，不能修改或删除。"));
    w->findChild<QPushButton*>(QStringLiteral("btnDeleteList"))->click();
    EXPECT_EQ(rows(QStringLiteral("LIST_GENDER")).size(), 9);

    // On the mask page the mask editors show and the list editors hide.
    w->ShowStyleKind(3);
    EXPECT_FALSE(w->gbMasks->isHidden());
    EXPECT_TRUE(w->gbNewList->isHidden());
    w->edMaskName->setText(QStringLiteral("电话"));
    // A mask needs both a name and a mask text; once both are given it is stored as a single row
    // of type 90.
    dialogs.expectMessage(QStringLiteral("请给出掩码名称和掩码。"));
    w->AddMaskClick();
    w->edMask->setText(QStringLiteral("###-########"));
    w->AddMaskClick();
    EXPECT_EQ(rows(QStringLiteral("电话")), QStringList({"###-########/90/1"}));
    ASSERT_TRUE(listed().contains(QStringLiteral("电话")));
    w->lbStyles->setCurrentRow(int(listed().indexOf(QStringLiteral("电话"))));
    w->DeleteMaskClick();
    EXPECT_TRUE(rows(QStringLiteral("电话")).isEmpty());
    EXPECT_FALSE(listed().contains(QStringLiteral("电话")));
    EXPECT_EQ(dialogs.pending(), 0);
}

// Instantiates each TEST_P of PersonTables per backend; GetParam() then yields the Backend, as the
// trigger test uses.
VV_INSTANTIATE_BACKENDS(PersonTables);

}  // namespace
}  // namespace vv::test
