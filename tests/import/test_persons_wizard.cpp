// The mapping wizard driven as an operator would: pages, the connection failure, value maps,
// the import with its progress, finishing (commit) and cancelling (rollback).

#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "TestHost.h"

#include "db/Connection.h"
#include "hostapp/MainWindow.h"
#include "import/Fielddatareflectpanelfrm.h"
#include "import/ImportProgress.h"
#include "import/Personsdataimportfrm.h"
#include "import/ThirdDBConnect.h"
#include "schema/Setup.h"

#include <QComboBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace vv::import {
namespace {

using C = FieldClass;

class PersonsWizardTest : public test::BackendTest {
protected:
    // Builds a wizard over an in-memory source, so no external database is needed. The source has
    // one table with four text columns and two rows: the first person's gender carries a trailing
    // space and the nationality column holds dictionary codes. The operator number 9 passed here
    // is what the finishing test later finds in CREATEUSER.
    std::unique_ptr<TPersonsDataImport> openWizard() {
        auto wizard = std::make_unique<TPersonsDataImport>(
            conn(), dialogs, host::OperatorInfo{QStringLiteral("操作员"), 9, false});
        auto source = std::make_unique<MemorySource>(QStringLiteral("test"));
        source->addTable({QStringLiteral("人员"),
                          {{QStringLiteral("姓名"), C::Char},
                           {QStringLiteral("身份证"), C::Char},
                           {QStringLiteral("性别"), C::Char},
                           {QStringLiteral("民族"), C::Char}},
                          {{QStringLiteral("甲"), QStringLiteral("110101199003070035"),
                            QStringLiteral("男 "), QStringLiteral("01")},
                           {QStringLiteral("乙"), QStringLiteral("110101199003070043"),
                            QStringLiteral("女"), QStringLiteral("02")}}});
        // The connection text only labels the source; the rows come from the MemorySource handed
        // over with it.
        wizard->setSource(std::move(source), QStringLiteral("file:/tmp/test.csv"));
        return wizard;
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
    // returning void, so a missing widget is reported by its name and null comes back to the
    // caller.
    template <class T>
    static T* child(QWidget& w, const char* name) {
        T* found = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Picks the target column of a mapping row by its caption.
    static void mapRow(QTableWidget* grid, int row, const QString& caption) {
        // Column 2 of each mapping row holds a combo box of target captions. ASSERT here returns
        // only from this helper, so a missing caption fails the test but the caller carries on.
        auto* box = qobject_cast<QComboBox*>(grid->cellWidget(row, 2));
        ASSERT_NE(box, nullptr);
        const int i = box->findText(caption);
        ASSERT_GE(i, 0) << caption.toStdString();
        box->setCurrentIndex(i);
    }
    // Counted before and after an import to tell a commit from a rollback.
    int persons() {
        return conn().scalar(QStringLiteral("select count(*) from JC_EMPLOYEE")).toInt();
    }

    // Runs the pages up to the import; the wizard stands on page 5 afterwards.
    void importUpToFinish(TPersonsDataImport& w) {
        // Rows of the mapping grid follow the source column order: 0 name, 1 identity number, 2
        // gender, 3 nationality.
        EXPECT_EQ(w.step(), 0);
        w.NextStepClicked();
        ASSERT_EQ(w.step(), 1);
        auto* tables = child<QComboBox>(w, "cbSourceTable");
        tables->setCurrentIndex(0);
        auto* key = child<QComboBox>(w, "cbSourceKey");
        // Choosing the identity column as the source key presets row 1 to the system key column,
        // which the next check relies on.
        key->setCurrentIndex(key->findText(QStringLiteral("身份证")));
        auto* grid = child<QTableWidget>(w, "grdMapping");
        ASSERT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(qobject_cast<QComboBox*>(grid->cellWidget(1, 2))->currentText(),
                  QStringLiteral("证件号码"))
            << "the source key maps to the system key";
        mapRow(grid, 0, QStringLiteral("姓名"));
        mapRow(grid, 2, QStringLiteral("性别"));
        mapRow(grid, 3, QStringLiteral("民族"));

        w.NextStepClicked();  // the nationality is a dictionary: direct or manual
        ASSERT_EQ(w.step(), 2);
        auto* maybe = child<QTableWidget>(w, "grdMaybeManual");
        // Only the nationality column is offered for direct or manual mapping, so exactly one row
        // is expected.
        ASSERT_EQ(maybe->rowCount(), 1);
        EXPECT_EQ(maybe->item(0, 1)->text(), QStringLiteral("民族"));

        w.NextStepClicked();  // the gender is a code list: its value map
        ASSERT_EQ(w.step(), 3);
        auto* tabs = child<QTabWidget>(w, "pcManual");
        ASSERT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("导入列：性别"));
        // The tab's object name is a fixed prefix followed by the decimal code of 别, so this check
        // follows any change in how panels are named.
        EXPECT_EQ(tabs->widget(0)->objectName(),
                  QStringLiteral("TAB_24615%1").arg(int(QChar(u'别').unicode())));
        child<QPushButton>(w, "btnFuzzyAll")->click();  // level 1: "女"; " 男 " needs the trim
        // After fuzzy matching, every distinct source gender has a stored value, so the map
        // reports none unmapped.
        auto* panel = qobject_cast<TFieldDataReflect*>(tabs->widget(0));
        EXPECT_EQ(panel->map().unmappedCount(), 0);

        w.NextStepClicked();
        ASSERT_EQ(w.step(), 4);
        EXPECT_EQ(child<QPushButton>(w, "btnNext")->text(), QStringLiteral("导入(&E)"));
        // The summary counts the four mapped columns and the two source rows; only its start is
        // compared because further lines follow.
        EXPECT_TRUE(w.summaryText().startsWith(
            QStringLiteral("共导入4列，2条记录\n追加记录方式导入到本系统表基本信息表中")))
            << w.summaryText().toStdString();
        EXPECT_EQ(child<QTableWidget>(w, "grdImported")->rowCount(), 4);

        // This click runs the import, which stays uncommitted on page 5; Prior is disabled so the
        // operator can only finish or cancel.
        w.NextStepClicked();
        ASSERT_EQ(w.step(), 5);
        EXPECT_EQ(w.result().inserted, 2);
        EXPECT_EQ(child<QPushButton>(w, "btnNext")->text(), QStringLiteral("结束(&F)"));
        EXPECT_FALSE(child<QPushButton>(w, "btnPrior")->isEnabled());
    }

    test::ScriptedDialogs dialogs;
};

TEST_P(PersonsWizardTest, FinishingKeepsTheImportedPersons) {
    const int before = persons();
    auto w = openWizard();
    importUpToFinish(*w);
    // On page 5 Next finishes and commits, so the two new persons must then be seen by the count.
    w->NextStepClicked();
    EXPECT_EQ(w->result().read, 2);
    EXPECT_EQ(persons(), before + 2);
    QSqlQuery q = conn().select(
        QStringLiteral("select GENDER, NATIONALITY, CREATEUSER from JC_EMPLOYEE where NAME = ?"),
        {QStringLiteral("甲")});
    ASSERT_TRUE(q.next());
    // The stored gender has lost the trailing space of the source value "男 ".
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("男"));
    // The nationality is stored as the dictionary row's ID, looked up here by the source code
    // "01", not as the code itself.
    EXPECT_EQ(q.value(1),
              conn().scalar(QStringLiteral(
                  "select ID from DA_DATADICTIONARY where CODE = 'AE' and IDCODE = '01'")));
    EXPECT_EQ(q.value(2).toInt(), 9);
}

TEST_P(PersonsWizardTest, CancellingAfterTheImportRollsItBack) {
    const int before = persons();
    auto w = openWizard();
    importUpToFinish(*w);
    // Each cancel asks for confirmation; the scripted No must leave the wizard on page 5 with the
    // import still pending.
    dialogs.expectYesNo(false, QStringLiteral("您确定要退出导出功能吗？"));
    w->CancelClicked();
    EXPECT_EQ(w->step(), 5) << "No keeps the wizard open";
    dialogs.expectYesNo(true, QStringLiteral("您确定要退出导出功能吗？"));
    w->CancelClicked();
    // After Yes the wizard shows a reminder with this title, and the person count is back to its
    // value before the import.
    EXPECT_EQ(dialogs.last().title, QStringLiteral("取消提醒"));
    EXPECT_EQ(persons(), before);
}

TEST_P(PersonsWizardTest, PagesRefuseWhatCannotWork) {
    // A wizard without any source refuses to leave page 0 and asks for a third-party connection
    // first.
    auto w = std::make_unique<TPersonsDataImport>(conn(), dialogs, host::OperatorInfo{});
    dialogs.expectMessage(QStringLiteral("请先设置第三方数据库连接"));
    w->NextStepClicked();
    EXPECT_EQ(w->step(), 0);

    dialogs.expectMessage(TThirdDBConnect::failureText());
    // A failed connection returns false and its message includes the path tried.
    EXPECT_FALSE(w->connectTo(QStringLiteral("sqlite:/nonexistent/old.db")));
    EXPECT_TRUE(dialogs.last().text.contains(QLatin1String("/nonexistent/old.db")));

    w = openWizard();
    w->NextStepClicked();
    // Page 1 without a chosen source table refuses to advance.
    dialogs.expectMessage(QStringLiteral("请选择预导入表"));
    w->NextStepClicked();
    EXPECT_EQ(w->step(), 1);
    child<QComboBox>(*w, "cbSourceTable")->setCurrentIndex(0);
    auto* systemKey = child<QComboBox>(*w, "cbSystemKey");
    // The internal-number system key and the text name column differ in type, so the wizard stays
    // on page 1.
    systemKey->setCurrentIndex(systemKey->findText(QStringLiteral("本系统内部编号")));
    auto* key = child<QComboBox>(*w, "cbSourceKey");
    key->setCurrentIndex(key->findText(QStringLiteral("姓名")));
    dialogs.expectMessage(QStringLiteral("导入表主键列与本系统表主键列数据类型不匹配。"));
    w->NextStepClicked();
    EXPECT_EQ(w->step(), 1);
    // Without manual or dictionary columns the wizard goes straight to the summary, and back.
    key->setCurrentIndex(0);
    // With nothing mapped that needs a dictionary or manual choice, pages 2 and 3 are skipped both
    // forward and back.
    w->NextStepClicked();
    EXPECT_EQ(w->step(), 4);
    w->PriorStepClicked();
    EXPECT_EQ(w->step(), 1);
}

TEST_P(PersonsWizardTest, AnotherTargetTableDropsTheColumnsItLacks) {
    auto w = openWizard();
    w->NextStepClicked();
    child<QComboBox>(*w, "cbSourceTable")->setCurrentIndex(0);
    auto* key = child<QComboBox>(*w, "cbSourceKey");
    key->setCurrentIndex(key->findText(QStringLiteral("身份证")));
    auto* grid = child<QTableWidget>(*w, "grdMapping");
    mapRow(grid, 0, QStringLiteral("姓名"));
    auto* target = child<QComboBox>(*w, "cbTargetTable");
    // Switching the target table empties every mapping whose column the new table lacks.
    target->setCurrentIndex(target->findText(QStringLiteral("联系人信息表")));
    // The reference is held across the later changes, so these checks see the importer's mapping
    // list as the combo boxes update it.
    const QList<MappingRow>& rows = w->importer()->mapping();
    EXPECT_TRUE(rows.at(0).ReflectFiledName.isEmpty()) << "contacts have no NAME column";
    EXPECT_TRUE(rows.at(1).ReflectFiledName.isEmpty()) << "nor the identity number";
    mapRow(grid, 0, QStringLiteral("联系人姓名"));
    EXPECT_EQ(rows.at(0).ReflectFiledName, QStringLiteral("URGENCYLINKMAN"));
    // Leaving and reselecting the identity column triggers the key preset again, which must skip
    // row 1 because contacts cannot store it.
    key->setCurrentIndex(0);
    key->setCurrentIndex(key->findText(QStringLiteral("身份证")));
    EXPECT_TRUE(rows.at(1).ReflectFiledName.isEmpty())
        << "the key is not preset where it cannot be stored";
}

VV_INSTANTIATE_BACKENDS(PersonsWizardTest);

TEST(PersonsWizardCommand, TheHostsToolsMenuOpensTheWizard) {
    // Runs against a SQLite test database only; the host builds its main window with its menus.
    test::TestDb db(test::Backend::Sqlite, true);
    test::TestHost host(db.conn());
    QMenu* tools = nullptr;
    // Menus and commands are found by their captions including the mnemonic marker, so a changed
    // caption fails the ASSERTs below.
    for (QAction* a : host.window().menuBar()->actions()) {
        if (a->text() == QStringLiteral("工具(&T)"))
            tools = a->menu();
    }
    ASSERT_NE(tools, nullptr);
    QAction* command = nullptr;
    for (QAction* a : tools->actions()) {
        if (a->text() == QStringLiteral("人员数据导入(&D)..."))
            command = a;
    }
    ASSERT_NE(command, nullptr);
    bool shown = false;
    // The scripted callback runs while the wizard is shown modally. It checks that each of the
    // three selection buttons carries the host's key property equal to its object name, then
    // rejects the dialog.
    host.dialogs().expectModal(
        [&shown](QDialog& wizard) {
            shown = true;
            for (const char* key : {"SELECTALL", "SELECTNONE", "SELECTREVERSE"}) {
                auto* button = wizard.findChild<QPushButton*>(QLatin1String(key));
                ASSERT_NE(button, nullptr) << key;
                EXPECT_EQ(button->property("hostButtonKey").toString(), QLatin1String(key))
                    << "styled by the host";
            }
            wizard.reject();
        },
        QStringLiteral("人员数据导入"));
    // Rejecting the wizard asks for exit confirmation; Yes lets the close complete.
    host.dialogs().expectYesNo(true, QStringLiteral("您确定要退出导出功能吗？"));  // on closing
    command->trigger();
    // shown proves the callback ran; a command that opened nothing would otherwise pass unnoticed.
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace vv::import

namespace vv::import {
namespace {

TEST(ImportProgressText, TimeLeftFromTheRowsSoFar) {
    struct Case {
        qint64 elapsedMs;
        int done;
        int total;
        const char* expected;
    };
    // Worked cases, where time left is elapsed divided by done times the rows remaining. 1000 ms
    // for 10 rows is 100 ms a row, times 90 gives 9 s. 10000 ms for 10 rows gives 90 s, shown as 1
    // min 30 s. 1000 ms for 1 of 7201 gives 7200 s, shown as 2 h 0 min with no seconds. No rows
    // done gives the estimating text, and all rows done gives 0 s.
    const Case cases[] = {
        {0, 0, 100, "正在估算"},           {1000, 10, 100, "约 9 秒"},
        {10000, 10, 100, "约 1 分 30 秒"}, {1000, 1, 7201, "约 2 小时 0 分"},
        {5000, 100, 100, "0 秒"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TImportProgress::timeLeft(c.elapsedMs, c.done, c.total),
                  QString::fromUtf8(c.expected))
            << c.elapsedMs << " " << c.done << "/" << c.total;
    // update returns true while the import may go on; once the cancel button is clicked, the next
    // update returns false.
    TImportProgress progress;
    EXPECT_TRUE(progress.update(3, 10));
    EXPECT_TRUE(progress.text().startsWith(QStringLiteral("已导入 3/10 条记录")));
    progress.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_FALSE(progress.update(4, 10)) << "a cancelled import stops at the next row";
}

TEST(ImportValuePanel, MappingByHandMovesBothListsOn) {
    test::ScriptedDialogs dialogs;
    // Two system values and three source codes, of which "?" has no counterpart.
    ValueMap map(QStringLiteral("xb"), QStringLiteral("LIST_GENDER"));
    map.setSystemValues(
        {{QStringLiteral("男"), QStringLiteral("1")}, {QStringLiteral("女"), QStringLiteral("2")}});
    map.setSourceValues({QStringLiteral("M"), QStringLiteral("F"), QStringLiteral("?")});
    TFieldDataReflect panel(map, dialogs);
    // Mapping the current source row moves both grids on by one row, so pairs can be mapped in
    // order. M takes 男 (1), then F takes the now current 女 (2).
    panel.sourceGrid()->setCurrentCell(0, 0);
    panel.mapCurrentTo(0);
    EXPECT_EQ(panel.sourceGrid()->currentRow(), 1);
    EXPECT_EQ(panel.systemGrid()->currentRow(), 1);
    panel.mapCurrentTo(panel.systemGrid()->currentRow());
    EXPECT_EQ(map.storedFor(QStringLiteral("M")).toString(), QStringLiteral("1"));
    EXPECT_EQ(map.storedFor(QStringLiteral("F")).toString(), QStringLiteral("2"));
    // Column 1 of the source grid shows the caption of the mapped system value, not its stored
    // code.
    EXPECT_EQ(panel.sourceGrid()->item(1, 1)->text(), QStringLiteral("女"));
    // Unmapped source values are stored as themselves, so "?" keeps "?".
    panel.fillUnmappedWithSelf();
    EXPECT_EQ(map.storedFor(QStringLiteral("?")).toString(), QStringLiteral("?"));
    // Clearing drops every mapping, including the self-mapping, so all three source values count
    // as unmapped again and the shown captions are emptied.
    panel.clearAll();
    EXPECT_EQ(map.unmappedCount(), 3);
    EXPECT_EQ(panel.sourceGrid()->item(0, 1)->text(), QString());
}

}  // namespace
}  // namespace vv::import

namespace vv::import {
namespace {

TEST(ImportOwnDatabase, TheSystemsOwnFileIsNoSource) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hr.db"));
    auto conn = Connection::open(QStringLiteral("sqlite:") + file);
    // The system database lives in a temporary file, so its path can be given back to the wizard
    // as a source.
    initializeDatabase(*conn);
    test::ScriptedDialogs dialogs;
    TPersonsDataImport wizard(*conn, dialogs, host::OperatorInfo{});
    // The source path differs from the system's file only by a "/./" segment, yet it is still
    // refused, and the refused connection leaves no importer.
    dialogs.expectMessage(QStringLiteral("不能从本系统自己的数据库导入"));
    EXPECT_FALSE(
        wizard.connectTo(QStringLiteral("sqlite:") + dir.path() + QStringLiteral("/./hr.db")));
    EXPECT_EQ(wizard.importer(), nullptr);
}

TEST(ImportConnectionDialog, FieldsBecomeOneTextWithoutAPassword) {
    test::ScriptedDialogs dialogs;
    TThirdDBConnect dialog(dialogs, QStringLiteral("odbc:DSN=payroll;UID=sa;PWD=secret"));
    // Given an ODBC text, the kind box selects entry 3, and the password part is dropped from the
    // text the dialog gives back.
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("cbKind"))->currentIndex(), 3);
    EXPECT_EQ(dialog.connectionText(), QStringLiteral("odbc:DSN=payroll;UID=sa"));

    dialog.setConnectionText(
        QStringLiteral("file:/data/人员.txt?encoding=gbk&delimiter=%7C&header=no"));
    // File options come back sorted by name (delimiter, encoding, header), whatever order they
    // were given in.
    EXPECT_EQ(dialog.connectionText(),
              QStringLiteral("file:/data/人员.txt?delimiter=%7C&encoding=gbk&header=no"));

    dialog.setConnectionText(QStringLiteral("mysql://hr@db:3307/staff"));
    // A MySQL text with an explicit port comes back unchanged.
    EXPECT_EQ(dialog.connectionText(), QStringLiteral("mysql://hr@db:3307/staff"));

    dialog.setConnectionText(QStringLiteral("sqlite:/nonexistent/old.db"));
    dialogs.expectMessage(TThirdDBConnect::failureText());
    // The dialog's test button reports the failing path the same way the wizard does.
    dialog.findChild<QPushButton*>(QStringLiteral("btnTest"))->click();
    EXPECT_TRUE(dialogs.last().text.contains(QLatin1String("/nonexistent/old.db")));
}

}  // namespace
}  // namespace vv::import
