// The data import window driven as an operator would: the sections filled in order, the
// messages for a section skipped, the dry run shown in the window, the import, taking it back,
// and a saved configuration that loads back to the same window.

#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "db/Connection.h"
#include "host/UnitInstitution.h"
#include "hostapp/Organisation.h"
#include "import/Exzomardataimportfrm.h"
#include "import/Fielddatareflectpanelfrm.h"
#include "import/ThirdDBConnect.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace vv::import {
namespace {

// Person A1 with TRYDAYS 90 exists before every test. The CSV gives A1 a new name and the gender
// text "男性", and adds B2. Import, dry-run and undo checks can then tell an update from an insert.
class ZdiWindowTest : public test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        conn().exec(QStringLiteral("insert into JC_EMPLOYEE (EMPID, NAME, EMPLOYEECARD, TRYDAYS, "
                                   "STATE) values (1, ?, 'A1', 90, 1)"),
                    {QStringLiteral("旧名")});
        QFile f(csvPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("员工编号,姓名,性别,出生日期\n"
                               "A1,张三,男性,1990/03/07\n"
                               "B2,李四,女,1985/11/20\n")
                    .toUtf8());
    }
    QString csvPath() const { return dir_.filePath(QStringLiteral("ry.csv")); }

    // Each call replaces units_, so a second window gets its own unit service. The first window
    // keeps the pointer it was given.
    std::unique_ptr<TexZomarDataImport> openWindow() {
        units_ = hostapp::UnitInstitution(conn(), dialogs);
        return std::make_unique<TexZomarDataImport>(&conn(), dialogs, units_.get(), 9);
    }
    // The source-column picker answered as a clerk would: the named columns ticked, or all of
    // them through "全选(&A)" when none are named, then "选择(&S)".
    void expectColumns(const QStringList& pick = {}) {
        // This answers the dialog titled "选择原始数据列". The answer runs when the window opens that
        // dialog modally.
        dialogs.expectModal(
            [pick](QDialog& d) {
                // Buttons are found by their caption, including the accelerator marker. A missing
                // one records a failure and returns null, so the click is skipped.
                const auto button = [&d](const QString& text) {
                    for (QPushButton* b : d.findChildren<QPushButton*>())
                        if (b->text() == text)
                            return b;
                    ADD_FAILURE() << text.toStdString();
                    return static_cast<QPushButton*>(nullptr);
                };
                auto* list = d.findChild<QListWidget*>();
                ASSERT_NE(list, nullptr);
                if (pick.isEmpty()) {
                    if (QPushButton* all = button(QStringLiteral("全选(&A)")))
                        all->click();
                }
                // Named columns are ticked on top of any "select all". When no columns are named,
                // nothing is matched here.
                for (int i = 0; i < list->count(); ++i)
                    if (pick.contains(list->item(i)->text()))
                        list->item(i)->setCheckState(Qt::Checked);
                if (QPushButton* choose = button(QStringLiteral("选择(&S)")))
                    choose->click();
            },
            QStringLiteral("选择原始数据列"));
    }
    // A failed lookup is reported as a test failure but still returns null to the caller.
    template <class T>
    static T* child(QWidget& w, const QString& name) {
        T* found = w.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // A disabled button fails the test. Otherwise click() would do nothing and a later check would
    // fail less clearly.
    static void click(QWidget& w, const char* name) {
        QPushButton* b = child<QPushButton>(w, QLatin1String(name));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // A cell with a combo box reports the combo's current text. A cell with no item reports an
    // empty string, so every row yields one entry.
    static QStringList column(QTableWidget* grid, int c) {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (auto* box = qobject_cast<QComboBox*>(grid->cellWidget(r, c)))
                out << box->currentText();
            else
                out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        }
        return out;
    }

    // Everything the sections show, in order: what "the same window" means.
    static QStringList windowState(TexZomarDataImport& w) {
        QStringList out;
        out << child<QLineEdit>(w, QStringLiteral("edConnection"))->text();
        out << child<QComboBox>(w, QStringLiteral("cbSourceTable"))->currentText();
        out << child<QComboBox>(w, QStringLiteral("cbTargetTable"))->currentText();
        // Every column of each pair grid is joined into one line, prefixed with the grid's name.
        for (const char* grid : {"grdKeyField", "grdMainKey", "grdTableReflect"}) {
            auto* g = child<QTableWidget>(w, QLatin1String(grid));
            for (int c = 0; c < g->columnCount(); ++c)
                out << QLatin1String(grid) + QLatin1Char(':') + column(g, c).join(QLatin1Char('|'));
        }
        // Each radio button is listed by its caption with "=on" or "=off". The clash choice is
        // then compared even where two captions match.
        for (QRadioButton* rb : w.findChildren<QRadioButton*>())
            out << rb->text() + (rb->isChecked() ? QStringLiteral("=on") : QStringLiteral("=off"));
        out << child<QComboBox>(w, QStringLiteral("cbState"))->currentText();
        out << child<QLineEdit>(w, QStringLiteral("edDateFormat"))->text();
        out << child<QComboBox>(w, QStringLiteral("cbJobBuild"))->currentText();
        QTabWidget* tabs = w.panelTabs();
        // Each manual panel contributes its tab caption and the first two columns of its source
        // grid.
        for (int i = 0; i < tabs->count(); ++i) {
            auto* panel = qobject_cast<TFieldDataReflect*>(tabs->widget(i));
            out << tabs->tabText(i);
            if (panel)
                out << column(panel->sourceGrid(), 0).join(QLatin1Char('|'))
                    << column(panel->sourceGrid(), 1).join(QLatin1Char('|'));
        }
        return out;
    }

    // Sections one to nine for the person table: the key by a pick, the correspondence by
    // captions, the gender through its value map.
    void setUpPersons(TexZomarDataImport& w) {
        ASSERT_TRUE(w.connectTo(QStringLiteral("file:") + csvPath()));
        auto* source = child<QComboBox>(w, QStringLiteral("cbSourceTable"));
        source->setCurrentIndex(source->findText(QStringLiteral("ry")));
        auto* target = child<QComboBox>(w, QStringLiteral("cbTargetTable"));
        target->setCurrentIndex(target->findData(QStringLiteral("JC_EMPLOYEE")));

        // The key is set by picking "员工编号" in the column dialog and then EMPLOYEECARD as its
        // destination.
        expectColumns({QStringLiteral("员工编号")});
        click(w, "btnAddKeyField");
        dialogs.expectPick(QStringLiteral("EMPLOYEECARD"), QStringLiteral("为 [员工编号]"));
        click(w, "btnChooseKeyField");
        EXPECT_EQ(column(w.pairGrid(fatKeyField)->grid(), 1),
                  QStringList{QStringLiteral("员工编号")});

        // All columns are taken for the correspondence, matched to destinations by caption, and
        // then given methods. Only the gender column comes out as manual.
        expectColumns();
        click(w, "btnAddTableReflect");
        click(w, "btnMatchTableReflect");
        EXPECT_EQ(column(w.pairGrid(fatTableReflect)->grid(), 1),
                  (QStringList{QStringLiteral("员工编号"), QStringLiteral("姓名"),
                               QStringLiteral("性别"), QStringLiteral("出生日期")}));
        click(w, "btnCalcMethods");
        EXPECT_EQ(column(w.pairGrid(fatTableReflect)->grid(), 2),
                  (QStringList{QStringLiteral("直接导入"), QStringLiteral("直接导入"),
                               QStringLiteral("手工对应"), QStringLiteral("直接导入")}));

        child<QRadioButton>(w, QStringLiteral("rbClash1"))->click();
        child<QLineEdit>(w, QStringLiteral("edDateFormat"))->setText(QStringLiteral("YYYY/MM/DD"));
        // Extracting builds one panel for each manual column, here only gender.
        click(w, "btnExtract");
        ASSERT_EQ(w.panelTabs()->count(), 1);
        EXPECT_EQ(w.panelTabs()->tabText(0), QStringLiteral("导入列：性别"));
        click(w, "btnFuzzyAll");  // level 1: "女" as it is
        click(w, "btnFuzzyAll");
        click(w, "btnFuzzyAll");  // level 3: "男性" holds every character of "男"
        auto* panel = qobject_cast<TFieldDataReflect*>(w.panelTabs()->widget(0));
        ASSERT_NE(panel, nullptr);
        // With no value left unmapped, the import button is enabled.
        EXPECT_EQ(panel->map().unmappedCount(), 0);
        EXPECT_TRUE(child<QPushButton>(w, QStringLiteral("btnImport"))->isEnabled());
    }

    // Rows are sorted by card and shown as card|name|gender|ISO birthday. A null birthday gives an
    // empty last field, as in "A1|旧名||".
    QStringList persons() {
        QStringList out;
        QSqlQuery q = conn().select(QStringLiteral(
            "select EMPLOYEECARD, NAME, GENDER, BIRTHDAY from JC_EMPLOYEE order by EMPLOYEECARD"));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toDate().toString(Qt::ISODate)}
                       .join(QLatin1Char('|'));
        return out;
    }

    test::ScriptedDialogs dialogs;
    QTemporaryDir dir_;
    std::unique_ptr<host::TUnitInstitution> units_;
};

TEST_P(ZdiWindowTest, TheConnectionButtonOpensTheSourceItsDialogDescribes) {
    auto w = openWindow();
    const QString text = QStringLiteral("file:") + csvPath();
    // This answers the connection dialog by filling its text and accepting. The window then
    // connects with that text.
    dialogs.expectModal(
        [&text](QDialog& d) {
            dynamic_cast<TThirdDBConnect&>(d).setConnectionText(text);
            d.accept();
        },
        QStringLiteral("第三方数据库连接设置"));
    click(*w, "btnConnection");
    EXPECT_TRUE(child<QLineEdit>(*w, QStringLiteral("edConnection"))->text().contains(csvPath()));
    // The CSV file appears as source table "ry".
    EXPECT_GE(child<QComboBox>(*w, QStringLiteral("cbSourceTable"))->findText(QStringLiteral("ry")),
              0);
}

TEST_P(ZdiWindowTest, DryRunImportAndUndoThroughTheWindow) {
    auto w = openWindow();
    setUpPersons(*w);
    const QStringList before = persons();
    ASSERT_EQ(before, QStringList{QStringLiteral("A1|旧名||")});

    dialogs.expectMessage(QStringLiteral("试导入完成"));
    click(*w, "btnTryImport");
    // The dry run only fills the report grid. The database must be unchanged.
    EXPECT_EQ(persons(), before) << "a dry run keeps nothing";
    QTableWidget* report = w->reportGrid();
    bool renamed = false, added = false;
    // Report columns are the row number, the action, the column caption, the old value and the new
    // value. Row 2's birthday is shown as 1985-11-20, although the source wrote 1985/11/20.
    for (int r = 0; r < report->rowCount(); ++r) {
        const QString line = QStringList{report->item(r, 0)->text(), report->item(r, 1)->text(),
                                         report->item(r, 2)->text(), report->item(r, 3)->text(),
                                         report->item(r, 4)->text()}
                                 .join(QLatin1Char('|'));
        renamed = renamed || line == QStringLiteral("1|更新|姓名|旧名|张三");
        added = added || line == QStringLiteral("2|新增|出生日期||1985-11-20");
    }
    EXPECT_TRUE(renamed && added) << "the report lists each row's changed columns";

    // How the window looks with every section filled (for a person to look at).
    w->resize(900, 1400);
    w->grab().save(QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral("import_window_%1.png")
                                     .arg(QString::fromStdString(test::backendName(GetParam())))));

    dialogs.expectMessage(QStringLiteral("导入成功！"));
    click(*w, "btnImport");
    // A1's "男性" is stored as "男" through the gender panel. Both birthdays are read with
    // "YYYY/MM/DD".
    EXPECT_EQ(persons(), (QStringList{QStringLiteral("A1|张三|男|1990-03-07"),
                                      QStringLiteral("B2|李四|女|1985-11-20")}));
    ASSERT_GT(w->lastBatch(), 0);

    // Undoing asks for a batch number, then for confirmation, and then reports the result. The
    // expectations are queued in that order.
    dialogs.expectInput(QString::number(w->lastBatch()), QStringLiteral("导入批次号"))
        .expectYesNo(true, QStringLiteral("确定要撤销"))
        .expectMessage(QStringLiteral("已撤销"));
    click(*w, "btnUndoImport");
    // This checks that the number input box was prefilled with the latest batch.
    for (const auto& shown : dialogs.shown()) {
        if (shown.kind == test::ScriptedDialogs::Kind::Input) {
            EXPECT_EQ(shown.initial, QString::number(w->lastBatch()))
                << "the last import is offered";
        }
    }
    EXPECT_EQ(persons(), before);
}

TEST_P(ZdiWindowTest, SavedConfigurationLoadsBackToTheSameWindow) {
    auto w = openWindow();
    setUpPersons(*w);
    // The job setting is moved off its default, so the saved file carries a value the load must
    // restore.
    child<QComboBox>(*w, QStringLiteral("cbJobBuild"))->setCurrentIndex(1);
    const QString file = dir_.filePath(QStringLiteral("ry.zdi"));
    dialogs.expectSaveFile(file, QStringLiteral("保存配置"));
    click(*w, "btnSave");
    const ZdiConfig saved = w->config();

    auto again = openWindow();
    dialogs.expectOpenFile(file, QStringLiteral("载入配置"));
    click(*again, "btnLoad");
    // The new window must show every section exactly as the window that saved the file.
    EXPECT_EQ(windowState(*again), windowState(*w));
    EXPECT_TRUE(again->config() == saved);
    EXPECT_TRUE(child<QPushButton>(*again, QStringLiteral("btnImport"))->isEnabled());

    // The loaded window imports as the one that saved it.
    dialogs.expectMessage(QStringLiteral("导入成功！"));
    click(*again, "btnImport");
    EXPECT_EQ(persons().size(), 2);
}

TEST_P(ZdiWindowTest, SectionsSkippedAreNamedInTheirMessages) {
    auto w = openWindow();
    struct Case {
        const char* button;
        const char* message;
    };
    // Before any connection, each button names the step that has to be done first: step one for
    // the connection, step two for the tables.
    const Case noConnection[] = {
        {"btnPreview", "请先在第一步设置原始数据库连接。"},
        {"btnExtract", "请先在第一步设置原始数据库连接。"},
        {"btnAddKeyField", "请先在第二步选择原始数据库中要导入的表。"},
        {"btnChooseTableReflect", "请先在第二步选择将要把数据导入到本系统哪个表中。"},
        {"btnMatchKeyField", "请先在第二步选择将要把数据导入到本系统哪个表中。"},
    };
    for (const Case& c : noConnection) {
        dialogs.expectMessage(QString::fromUtf8(c.message));
        click(*w, c.button);
        // No expected message is left pending, so the message was shown for this button.
        EXPECT_EQ(dialogs.pending(), 0) << c.button;
    }
    EXPECT_FALSE(child<QPushButton>(*w, QStringLiteral("btnImport"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, QStringLiteral("btnTryImport"))->isEnabled());

    ASSERT_TRUE(w->connectTo(QStringLiteral("file:") + csvPath()));
    auto* source = child<QComboBox>(*w, QStringLiteral("cbSourceTable"));
    source->setCurrentIndex(source->findText(QStringLiteral("ry")));
    expectColumns();
    click(*w, "btnAddTableReflect");
    // A second add finds every column already chosen.
    dialogs.expectMessage(QStringLiteral("所有的列都已经被选择了。"));
    click(*w, "btnAddTableReflect");
    auto* target = child<QComboBox>(*w, QStringLiteral("cbTargetTable"));
    target->setCurrentIndex(target->findData(QStringLiteral("JC_EMPLOYEE")));
    click(*w, "btnMatchTableReflect");
    // With no manual column there is nothing to extract, and a message says so.
    dialogs.expectMessage(QStringLiteral("没有可以进行手工对照的列"));
    click(*w, "btnExtract");  // every method is still direct
    click(*w, "btnPreview");
    EXPECT_EQ(child<QLabel>(*w, QStringLiteral("lblPreview"))->text(),
              QStringLiteral("导入数据来源表【ry】的数据："));
    // The preview shows the source table's two data rows.
    EXPECT_EQ(child<QTableWidget>(*w, QStringLiteral("grdPreview"))->rowCount(), 2);
}

TEST_P(ZdiWindowTest, PersonRowsWithoutALinkAskFirstAndFindNoPerson) {
    auto w = openWindow();
    ASSERT_TRUE(w->connectTo(QStringLiteral("file:") + csvPath()));
    auto* source = child<QComboBox>(*w, QStringLiteral("cbSourceTable"));
    source->setCurrentIndex(source->findText(QStringLiteral("ry")));
    auto* target = child<QComboBox>(*w, QStringLiteral("cbTargetTable"));
    target->setCurrentIndex(target->findData(QStringLiteral("JC_URGENCYLINKMAN")));
    expectColumns({QStringLiteral("姓名")});
    click(*w, "btnAddTableReflect");
    dialogs.expectPick(QStringLiteral("URGENCYLINKMAN"));
    click(*w, "btnChooseTableReflect");
    const auto count = [this] {
        return conn().scalar(QStringLiteral("select count(*) from JC_URGENCYLINKMAN")).toInt();
    };
    const int before = count();

    // The question is asked because rows for JC_URGENCYLINKMAN need a person, and no person link
    // is set.
    const QString question = QStringLiteral("您没有设置导入数据与人员数据的对应关系");
    dialogs.expectYesNo(false, question);
    // Answering No aborts the dry run before any row is reported.
    click(*w, "btnTryImport");
    EXPECT_EQ(w->reportGrid()->rowCount(), 0) << "answering No runs nothing";

    dialogs.expectYesNo(true, question).expectMessage(QStringLiteral("导入成功！"));
    click(*w, "btnImport");
    EXPECT_EQ(count(), before);
    // With Yes the import runs. Each row is reported as having no person and is skipped, so the
    // table keeps its count.
    EXPECT_EQ(column(w->reportGrid(), 1), (QStringList{QStringLiteral("无对应人员，跳过"),
                                                       QStringLiteral("无对应人员，跳过")}));
}

// This instantiates the window tests for each backend.
VV_INSTANTIATE_BACKENDS(ZdiWindowTest);

}  // namespace
}  // namespace vv::import
