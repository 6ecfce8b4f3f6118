// The host's shared routines and services: add-in registry, settings, stored layouts, TCP
// messages, busy notice, caption catalogue, shared lookups and the scripted dialogs tests
// rely on.

#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "TestHost.h"

#include "dataset/Dataset.h"
#include "dataset/LookupSource.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/AddIn.h"
#include "host/AppManager.h"
#include "hostapp/BusyNotice.h"
#include "hostapp/DialogService.h"
#include "hostapp/HostApp.h"
#include "hostapp/WindowLayout.h"
#include "schema/CaptionCatalog.h"
#include "util/DateSerial.h"
#include "util/Settings.h"
#include "util/TcpMessage.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSplitter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace vv;
using vv::test::ScriptedDialogs;
using vv::test::TestHost;

namespace {

// Points the per-user data folder at a fresh temporary folder for one test.
class DataDirScope {
public:
    // The test's own folder is created first, because dir_ is declared before had_ and old_. The
    // variable's prior presence and bytes are then recorded before qputenv repoints it, so the
    // destructor can put back exactly what was there.
    DataDirScope() : had_(qEnvironmentVariableIsSet(kVar)), old_(qgetenv(kVar)) {
        qputenv(kVar, dir_.path().toLocal8Bit());
    }
    // This restores rather than always unsetting, so a variable that existed before the test, even
    // with empty bytes, comes back unchanged. It runs before the members are destroyed, so the
    // variable is reset while the temporary folder still exists; the folder is then deleted.
    ~DataDirScope() {
        if (had_)
            qputenv(kVar, old_);
        else
            qunsetenv(kVar);
    }
    // This matches the variable's value only until a test overrides it, as the data-folder test
    // does with a nested path.
    QString path() const { return dir_.path(); }

private:
    // This is the variable the settings and data-folder routines read, judging by the settings
    // file found in data.path() and by AppEnvironmentPath following it.
    static constexpr const char* kVar = "VAVAVARORI_DATA_DIR";
    // Its automatic removal when the scope ends deletes any settings.ini or nested folders the
    // test wrote.
    QTemporaryDir dir_;
    bool had_;
    QByteArray old_;
};

// A minimal add-in whose connect hooks do nothing; only tag differs between instances, so a test
// can tell which registered factory built it.
class NullAddIn : public host::IAddInsApp {
public:
    // Passing owner to the base sets the QObject parent, which the registry test checks through
    // parent().
    NullAddIn(QObject* owner, int tag) : host::IAddInsApp(owner), tag(tag) {}
    void IConnectTo(host::IMainApp*) override {}
    void IDisConnection() override {}
    int tag;
};

}  // namespace

// --- Add-in registry -----------------------------------------------------------------------

TEST(AddInRegistry, RegistrationsAreCountedAndTheFirstFactoryStays) {
    // The name is used by no other test, and the assert rejects registrations left over from
    // earlier tests in the same process, so the counts below start from zero.
    const QString name = QStringLiteral("TShellTestAddIn");
    ASSERT_EQ(host::RegisteredAddInCount(name), 0);
    // Registering the same name twice adds to a count instead of replacing. The two factories
    // differ only in tag, so the lookup below can show which one is kept.
    host::RegisterAddInClass(name, [](QObject* owner) { return new NullAddIn(owner, 1); });
    host::RegisterAddInClass(name, [](QObject* owner) { return new NullAddIn(owner, 2); });
    EXPECT_EQ(host::RegisteredAddInCount(name), 2);

    QObject owner;
    host::AddInFactory factory = host::FindAddInClass(name);
    ASSERT_TRUE(factory);
    // The static_cast holds only because every factory registered under this name builds a
    // NullAddIn.
    auto* made = static_cast<NullAddIn*>(factory(&owner));
    EXPECT_EQ(made->tag, 1);
    // The add-in is parented to owner, so it is deleted with owner when the test ends.
    EXPECT_EQ(made->parent(), &owner);

    // Each unregistration removes one registration. With one still left, the first factory remains
    // findable.
    host::UnRegisterAddInClass(name);
    EXPECT_EQ(host::RegisteredAddInCount(name), 1);
    EXPECT_TRUE(host::FindAddInClass(name));
    host::UnRegisterAddInClass(name);
    EXPECT_EQ(host::RegisteredAddInCount(name), 0);
    EXPECT_FALSE(host::FindAddInClass(name));
    // One unregistration too many is harmless and does not go negative.
    host::UnRegisterAddInClass(name);
    EXPECT_EQ(host::RegisteredAddInCount(name), 0);
    // Once the count is back at zero, registering starts afresh at one. The final unregistration
    // leaves the registry empty for later tests.
    host::RegisterAddInClass(name, [](QObject* owner) { return new NullAddIn(owner, 3); });
    EXPECT_EQ(host::RegisteredAddInCount(name), 1);
    host::UnRegisterAddInClass(name);
}

// --- Data folder and settings ----------------------------------------------------------------

TEST(Registry, EverySpellingOfAKeyNamesTheSameValue) {
    // This gives the test its own settings file, so writes never touch a real user's data and
    // vanish with the scope.
    DataDirScope data;
    // The value holds non-text bytes to show that binary data survives storage and reading back.
    vv::Registry::setValue(QStringLiteral("VavavaRorirRestore"), QStringLiteral("Layout"),
                           QByteArray("\x01\x02grid"));
    // The spellings differ in letter case, the presence of the full root path, leading or trailing
    // separators, slash direction and a doubled separator. Each must resolve to the same short
    // key, and the value name is matched without regard to case ("layout" versus "Layout").
    const QString spellings[] = {
        QStringLiteral("VavavaRorirRestore"),
        QStringLiteral("VAVAVARORIRRESTORE"),
        QStringLiteral("\\Software\\ZOMAR\\Pavona\\CurrentVersion\\Runtime\\VavavaRorirRestore"),
        QStringLiteral("Software\\Zomar\\Pavona\\CurrentVersion\\Runtime\\VavavaRorirRestore\\"),
        QStringLiteral("/software/zomar/pavona/currentversion/runtime//vavavarorirrestore"),
    };
    for (const QString& key : spellings) {
        // The streamed key names the spelling that failed, since the loop otherwise reports only
        // the value.
        EXPECT_EQ(vv::Registry::value(key, QStringLiteral("layout")).toByteArray(),
                  QByteArray("\x01\x02grid"))
            << key.toStdString();
    }
    // A key that only shares a prefix, or the root itself, is another key.
    EXPECT_FALSE(
        vv::Registry::value(QStringLiteral("VavavaRorir"), QStringLiteral("Layout")).isValid());
    // Even the root path alone does not alias a key stored beneath it.
    EXPECT_FALSE(vv::Registry::value(vv::Registry::rootKey(), QStringLiteral("Layout")).isValid());
    // For a missing value, the third argument comes back as the default, 7 here.
    EXPECT_EQ(vv::Registry::value(QStringLiteral("Other"), QStringLiteral("Layout"), 7).toInt(), 7);

    // Nested keys under the removed one go with it; siblings stay.
    vv::Registry::setValue(QStringLiteral("VavavaRorirRestore\\Columns"), QStringLiteral("Width"),
                           80);
    vv::Registry::setValue(QStringLiteral("Sibling"), QStringLiteral("Width"), 90);
    // Removal is given the full, upper-case spelling to show that the same key normalisation
    // applies to removal too.
    vv::Registry::remove(
        QStringLiteral("\\Software\\ZOMAR\\Pavona\\CurrentVersion\\Runtime\\VAVAVARORIRRESTORE"));
    EXPECT_FALSE(vv::Registry::value(QStringLiteral("VavavaRorirRestore"), QStringLiteral("Layout"))
                     .isValid());
    // The nested key is read with a forward slash, so a value surviving under either separator
    // would be caught.
    EXPECT_FALSE(
        vv::Registry::value(QStringLiteral("VavavaRorirRestore/Columns"), QStringLiteral("Width"))
            .isValid());
    EXPECT_EQ(vv::Registry::value(QStringLiteral("Sibling"), QStringLiteral("Width")).toInt(), 90);

    // Kept in the data folder, where a later run reads it.
    EXPECT_TRUE(QFileInfo::exists(data.path() + QStringLiteral("/settings.ini")));
}

// DataDirScope is created first so that its destructor restores the variable after this test
// overrides it. The nested folder lies inside the temporary folder, so it is deleted along with
// it.
TEST(Registry, DataFolderFollowsTheEnvironmentAndIsCreated) {
    DataDirScope data;
    const QString nested = data.path() + QStringLiteral("/a/b");
    qputenv("VAVAVARORI_DATA_DIR", nested.toLocal8Bit());
    // The result is compared with the cleaned path, and the next check shows that both missing
    // levels, a and b, were created by the call.
    EXPECT_EQ(vv::AppEnvironmentPath(), QDir::cleanPath(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
}

// --- Stored layouts --------------------------------------------------------------------------

namespace {

// A window with a named and an unnamed splitter, as the layout routines see one.
struct SplitWindow {
    // The window owns every widget through the parent chain, so destroying a SplitWindow removes
    // the splitters and labels too.
    QWidget window;
    // This splitter has an object name; the inner one has none, which checks that unnamed
    // splitters also keep their sizes.
    QSplitter* outer;
    QSplitter* inner;
    SplitWindow() {
        auto* layout = new QVBoxLayout(&window);
        outer = new QSplitter(Qt::Horizontal, &window);
        outer->setObjectName(QStringLiteral("outerSplitter"));
        // addWidget reparents each label into the splitter, so none leaks.
        outer->addWidget(new QLabel(QStringLiteral("左")));
        // It is created without a parent; adding it to outer below gives it one.
        inner = new QSplitter(Qt::Vertical);
        inner->addWidget(new QLabel(QStringLiteral("上")));
        inner->addWidget(new QLabel(QStringLiteral("下")));
        outer->addWidget(inner);
        layout->addWidget(outer);
        window.resize(600, 400);
        // The window is shown so that layout gives the splitters real extents before their sizes
        // are set or read.
        window.show();
    }
};

}  // namespace

TEST(InterfaceLayout, RestoresGeometryAndSplitterSizes) {
    DataDirScope data;
    QRect savedGeometry;
    QList<int> outerSizes, innerSizes;
    {
        SplitWindow w;
        w.window.setGeometry(40, 50, 520, 380);
        w.outer->setSizes({100, 400});
        w.inner->setSizes({250, 90});
        // Geometry and sizes are read back after events are processed rather than taken from the
        // requested numbers, because a splitter may adjust requested sizes to the space it has.
        QApplication::processEvents();
        savedGeometry = w.window.geometry();
        outerSizes = w.outer->sizes();
        innerSizes = w.inner->sizes();
        hostapp::SaveInterfaceToINI(&w.window);
    }
    SplitWindow fresh;
    // A fresh window must start with other sizes; otherwise a restore that did nothing would still
    // pass.
    ASSERT_NE(fresh.outer->sizes(), outerSizes);
    hostapp::LoadInterfaceFromINI(&fresh.window);
    QApplication::processEvents();
    EXPECT_EQ(fresh.window.geometry(), savedGeometry);
    EXPECT_EQ(fresh.outer->sizes(), outerSizes);
    EXPECT_EQ(fresh.inner->sizes(), innerSizes);

    // Nothing stored for a window class leaves it as it is.
    QSplitter other;
    other.addWidget(new QLabel(QStringLiteral("x")));
    other.addWidget(new QLabel(QStringLiteral("y")));
    other.resize(300, 100);
    other.show();
    other.setSizes({30, 270});
    const QList<int> before = other.sizes();
    hostapp::LoadInterfaceFromINI(&other);
    EXPECT_EQ(other.sizes(), before);
}

// --- TCP messages ----------------------------------------------------------------------------

TEST(TcpMessage, TextArrivesAsUtf8AndEmptyHostSendsNothing) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Fields are separated by carriage returns and end in non-ASCII text, so a wrong encoding or a
    // dropped separator would change the received bytes.
    const QString text = QStringLiteral("LogJobCoHistory\rTRUE\r12\r3\r0\r人事");
    ASSERT_TRUE(vv::TCPIPMessage(QStringLiteral("127.0.0.1"), server.serverPort(), text));

    ASSERT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    // Bytes may arrive in several chunks. The loop reads until the sender disconnects or 5 seconds
    // pass with nothing new, and the final readAll collects anything that arrived together with
    // the disconnect.
    QByteArray received = peer->readAll();
    while (peer->state() == QAbstractSocket::ConnectedState && peer->waitForReadyRead(5000))
        received += peer->readAll();
    received += peer->readAll();
    EXPECT_EQ(received, text.toUtf8());

    // A blank or whitespace-only host counts as success but opens no connection, which the short
    // wait below confirms.
    EXPECT_TRUE(vv::TCPIPMessage(QString(), server.serverPort(), text));
    EXPECT_TRUE(vv::TCPIPMessage(QStringLiteral("  "), server.serverPort(), text));
    EXPECT_FALSE(server.waitForNewConnection(200));

    // Nobody listening: not delivered.
    const quint16 port = server.serverPort();
    server.close();
    EXPECT_FALSE(vv::TCPIPMessage(QStringLiteral("127.0.0.1"), port, text));
    // Port 0 cannot be connected to, so this send also reports failure.
    EXPECT_FALSE(vv::TCPIPMessage(QStringLiteral("127.0.0.1"), 0, text));
}

// --- Busy notice -----------------------------------------------------------------------------

namespace {
// The notice is found as a visible top-level widget with this object name; a hidden or absent
// notice gives null.
QWidget* busyNotice() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("vvBusyNotice") && w->isVisible())
            return w;
    }
    return nullptr;
}
}  // namespace

TEST(BusyNotice, NestedCallsShowTheNewestTextUntilTheOutermostEnd) {
    // An end with no matching show is ignored and does not leave a negative depth. Otherwise the
    // later single show and end would not hide the notice.
    hostapp::ENDSHOWINFOR();  // unmatched: ignored
    EXPECT_EQ(busyNotice(), nullptr);
    hostapp::SHOWINFOR(QStringLiteral("正在统计，请稍候……"));
    // A nested show replaces the label with the newest text instead of stacking a second notice.
    hostapp::SHOWINFOR(QStringLiteral("正在导出"));
    ASSERT_NE(busyNotice(), nullptr);
    EXPECT_EQ(busyNotice()->findChild<QLabel*>()->text(), QStringLiteral("正在导出"));
    // Depth goes from two to one, so the notice stays up; only the outermost end hides it.
    hostapp::ENDSHOWINFOR();
    EXPECT_NE(busyNotice(), nullptr);
    hostapp::ENDSHOWINFOR();
    EXPECT_EQ(busyNotice(), nullptr);
    // After a full cycle, a new show works from a clean state.
    hostapp::SHOWINFOR(QStringLiteral("再来一次"));
    EXPECT_NE(busyNotice(), nullptr);
    hostapp::ENDSHOWINFOR();
    EXPECT_EQ(busyNotice(), nullptr);
}

// --- Dialog helpers --------------------------------------------------------------------------

TEST(DialogService, DefaultExtensionOnlyWhenTheNameHasNone) {
    // Cases, checked through the code: an extension is added only when the file name has none
    // after its last dot. A dot in a folder name such as v1.2 does not count. A trailing dot is
    // not doubled, a leading dot on the extension is dropped, and an empty extension or empty name
    // leaves the input unchanged.
    struct Case {
        const char* name;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/tmp/roster", "ZPF", "/tmp/roster.ZPF"},
        {"/tmp/roster.xml", "ZPF", "/tmp/roster.xml"},
        {"/tmp/v1.2/roster", "zdi", "/tmp/v1.2/roster.zdi"},
        {"/tmp/roster.", "txt", "/tmp/roster.txt"},
        {"/tmp/roster", ".xls", "/tmp/roster.xls"},
        {"/tmp/roster", "", "/tmp/roster"},
        {"", "txt", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hostapp::DialogService::withDefaultExtension(QString::fromUtf8(c.name),
                                                               QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.expected))
            << c.name << " + " << c.ext;
    }
}

// --- Scripted dialogs ------------------------------------------------------------------------

TEST(ScriptedDialogs, AnswersInOrderAndRecordsWhatWasShown) {
    // Expectations are queued in call order, and each returns the service so they chain. The
    // second argument is a fragment found in the matching dialog below, in the text for the yes/no
    // and message calls and in the title for the save call.
    ScriptedDialogs d;
    d.expectYesNo(true, QStringLiteral("覆盖"))
        .expectInput(QStringLiteral("新表"))
        .expectInput(std::nullopt)
        .expectSaveFile(QStringLiteral("/tmp/a.zpf"), QStringLiteral("保存"))
        .expectPick(QStringLiteral("0102"))
        .expectMessage(QStringLiteral("完成"));

    EXPECT_TRUE(d.yesNo(QStringLiteral("是否确定要以此条记录覆盖？"), QStringLiteral("恢复提示")));
    EXPECT_EQ(d.inputBox(QStringLiteral("表名"), QStringLiteral("请输入表名"), QStringLiteral("T")),
              QStringLiteral("新表"));
    EXPECT_EQ(d.inputBox(QStringLiteral("表名"), QStringLiteral("请输入表名")), std::nullopt);
    EXPECT_EQ(d.saveFile(QStringLiteral("保存花名册"), QStringLiteral("花名册 (*.ZPF)"),
                         QStringLiteral("ZPF")),
              QStringLiteral("/tmp/a.zpf"));
    // The second item names "01" as its parent key, so with asTree set the candidates form a
    // two-level tree.
    const QList<host::PickItem> units = {
        {QStringLiteral("01"), QStringLiteral("公司"), {}, {}},
        {QStringLiteral("0102"), QStringLiteral("财务部"), QStringLiteral("01"), {}}};
    EXPECT_EQ(d.pick(QStringLiteral("选择单位"), units, true), QStringLiteral("0102"));
    d.message(QStringLiteral("导出完成"));

    // A pending count of zero means every scripted answer was used. The shown list keeps one
    // record per dialog, in order, with its title, initial text, default extension, candidates and
    // tree flag.
    EXPECT_EQ(d.pending(), 0);
    ASSERT_EQ(d.shown().size(), 6);
    EXPECT_EQ(d.shown().at(0).title, QStringLiteral("恢复提示"));
    EXPECT_EQ(d.shown().at(1).initial, QStringLiteral("T"));
    EXPECT_EQ(d.shown().at(3).defaultExt, QStringLiteral("ZPF"));
    EXPECT_EQ(d.shown().at(4).candidates.size(), 2);
    EXPECT_EQ(d.shown().at(4).candidates.at(1).parentKey, QStringLiteral("01"));
    EXPECT_TRUE(d.shown().at(4).asTree);
    EXPECT_EQ(d.last().text, QStringLiteral("导出完成"));
}

TEST(ScriptedDialogs, AnythingUnscriptedFailsTheTestAndGetsTheSafeAnswer) {
    ScriptedDialogs d;
    // The answer starts as true, so the check below proves the unscripted call really returned
    // false instead of leaving it untouched.
    bool answer = true;
    EXPECT_NONFATAL_FAILURE(
        answer = d.yesNo(QStringLiteral("确定删除吗？"), QStringLiteral("提示")), "确定删除吗？");
    EXPECT_FALSE(answer);
    // The record of an unscripted dialog is marked as not expected, so it can be told apart from
    // scripted ones.
    EXPECT_FALSE(d.shown().constLast().expected);

    // Another kind than the one scripted next: fails, and the scripted step stays.
    d.expectYesNo(true);
    // A dialog of another kind fails but does not use up the scripted step, which the pending
    // count and the following yes/no call confirm.
    EXPECT_NONFATAL_FAILURE(d.message(QStringLiteral("已保存")), "已保存");
    EXPECT_EQ(d.pending(), 1);
    EXPECT_TRUE(d.yesNo(QStringLiteral("继续吗？"), QString()));

    // The right kind with another text.
    d.expectMessage(QStringLiteral("保存成功"));
    // The failure for a wrong text quotes the expected fragment, not the shown one.
    EXPECT_NONFATAL_FAILURE(d.message(QStringLiteral("保存失败")), "保存成功");
    // It starts non-null, so the nullopt checks below prove that the failing pick and open calls
    // overwrote it.
    std::optional<QString> picked = QStringLiteral("x");
    d.expectPick(QStringLiteral("99"));
    // The scripted key "99" is not among the single candidate's keys. The call fails with a
    // message giving the candidate count and returns no choice.
    EXPECT_NONFATAL_FAILURE(
        picked = d.pick(QStringLiteral("选择人员"),
                        {{QStringLiteral("1"), QStringLiteral("张三"), {}, {}}}, false),
        "not among the 1 candidates");
    EXPECT_EQ(picked, std::nullopt);
    EXPECT_NONFATAL_FAILURE(
        picked = d.openFile(QStringLiteral("打开配置"), {}, QStringLiteral("zdi")), "打开配置");
    EXPECT_EQ(picked, std::nullopt);

    // An answer scripted but never asked for fails when the service goes.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs left;
            left.expectYesNo(true, QStringLiteral("恢复"));
        },
        "never shown");
}

// --- Services on a database ------------------------------------------------------------------

class Shell : public vv::test::BackendTest {};

TEST_P(Shell, CaptionCatalogFallsBackFromTableToColumnToName) {
    // Three rows: VVQCOL has captions in two tables, with an edit style only in VV_T2, and VVRCOL
    // has an empty caption. This gives the fallbacks in the cases below something to choose
    // between.
    const QString insert = QStringLiteral(
        "insert into PBCATCOL (PBC_TNAM, PBC_OWNR, PBC_CNAM, PBC_LABL, PBC_EDIT) values (?, ?, ?, "
        "?, ?)");
    const QString owner = QStringLiteral("ZOMARWORK");
    conn().exec(insert, {QStringLiteral("VV_T1"), owner, QStringLiteral("VVQCOL"),
                         QStringLiteral("甲"), QVariant()});
    conn().exec(insert, {QStringLiteral("VV_T2"), owner, QStringLiteral("VVQCOL"),
                         QStringLiteral("乙"), QStringLiteral("DDDW_UNIT")});
    conn().exec(insert,
                {QStringLiteral("VV_T2"), owner, QStringLiteral("VVRCOL"), QString(), QVariant()});

    TestHost h(conn());
    // The host hands out the caption catalogue under the list name PBCATCOL. A repeated request
    // returns the same object, and an unknown name gives an empty list.
    const QList<QObject*> objs = h.app().GetObjList(QStringLiteral("PBCATCOL"));
    ASSERT_EQ(objs.size(), 1);
    auto* catalog = qobject_cast<vv::TCaptionCatalog*>(objs.first());
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(h.app().GetObjList(QStringLiteral("PBCATCOL")).first(), catalog);
    EXPECT_TRUE(h.app().GetObjList(QStringLiteral("NOSUCHLIST")).isEmpty());

    // Traces: VV_T2.VVQCOL matches directly and without regard to case. VV_T9 is unknown, so the
    // column's first caption, from VV_T1, is used. VVRCOL's caption is empty, so its name is
    // returned. An unknown column comes back spelled as it was asked.
    struct Case {
        const char* table;
        const char* column;
        const char* expected;
    } cases[] = {
        {"VV_T2", "VVQCOL", "乙"},           {"vv_t2", "vvqcol", "乙"},
        {"VV_T9", "VVQCOL", "甲"},      // unknown table: the column's first caption
        {"VV_T2", "VVRCOL", "VVRCOL"},  // empty caption: the name
        {"VV_T1", "NoSuchCol", "NoSuchCol"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(catalog->caption(QString::fromUtf8(c.table), QString::fromUtf8(c.column)),
                  QString::fromUtf8(c.expected))
            << c.table << "." << c.column;
    }
    // The one-argument form splits table and column at the dot. A bare column takes the column
    // fallback, and an unknown table with an unknown column gives the column part.
    EXPECT_EQ(catalog->caption(QStringLiteral("VV_T2.VVQCOL")), QStringLiteral("乙"));
    EXPECT_EQ(catalog->caption(QStringLiteral("VVQCOL")), QStringLiteral("甲"));
    EXPECT_EQ(catalog->caption(QStringLiteral("VV_T9.OTHER")), QStringLiteral("OTHER"));
    EXPECT_EQ(catalog->editStyle(QStringLiteral("vv_t2"), QStringLiteral("VVQCOL")),
              QStringLiteral("DDDW_UNIT"));
    // A null edit style reads as an empty string, not as another table's style.
    EXPECT_EQ(catalog->editStyle(QStringLiteral("VV_T1"), QStringLiteral("VVQCOL")), QString());
    // The delivered catalogue is there too.
    const QString name =
        conn()
            .scalar(QStringLiteral(
                "select PBC_LABL from PBCATCOL where PBC_TNAM='JC_EMPLOYEE' and PBC_CNAM='NAME'"))
            .toString();
    // The row must exist and carry a label; otherwise the comparison below could pass with two
    // empty strings.
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(catalog->caption(QStringLiteral("jc_employee"), QStringLiteral("name")), name);
}

TEST_P(Shell, SharedLookupReadsTableAndCheckedCondition) {
    // The table is emptied first so that each count below follows only from the five rows inserted
    // here.
    conn().exec(QStringLiteral("delete from DA_PROVINCEANDCITY"));
    const QString insert =
        QStringLiteral("insert into DA_PROVINCEANDCITY (IDCODE, NAME, PARENTID) values (?, ?, ?)");
    conn().exec(insert, {QStringLiteral("11"), QStringLiteral("北京"), QStringLiteral("11")});
    conn().exec(insert, {QStringLiteral("54"), QStringLiteral("西藏"), QStringLiteral("54")});
    conn().exec(insert, {QStringLiteral("5401"), QStringLiteral("拉萨"), QStringLiteral("54")});
    conn().exec(insert, {QStringLiteral("5402"), QStringLiteral("日喀则"), QStringLiteral("54")});
    conn().exec(insert, {QStringLiteral("1101"), QStringLiteral("东城"), QStringLiteral("11")});

    TestHost h(conn());
    host::IDataServices& data = h.mainApp().dataServices();
    // Counts from the five rows: IDCODE=PARENTID matches 11 and 54; the opposite matches 5401,
    // 5402 and 1101. PARENTID '54' without 54 itself gives 5401 and 5402, and IDCODE>=5401 gives
    // the same two. Spaces around the bar and the case of the table name are accepted.
    struct Case {
        const char* key;
        int rows;
    } cases[] = {
        {"DA_PROVINCEANDCITY", 5},
        {"DA_PROVINCEANDCITY|IDCODE=PARENTID", 2},
        {"da_provinceandcity | idcode <> parentid", 3},
        {"DA_PROVINCEANDCITY|PARENTID='54' and IDCODE<>PARENTID", 2},
        {"DA_PROVINCEANDCITY|IDCODE>=5401", 2},
    };
    for (const Case& c : cases) {
        Dataset* d = data.sharedLookup(QString::fromUtf8(c.key));
        ASSERT_NE(d, nullptr) << c.key;
        EXPECT_TRUE(d->isOpen()) << c.key;
        EXPECT_EQ(d->recordCount(), c.rows) << c.key;
    }
    // One dataset per key, whatever the spelling of the table.
    Dataset* provinces = data.sharedLookup(QStringLiteral("DA_PROVINCEANDCITY|IDCODE=PARENTID"));
    // Keys differing only in the table's case share one dataset, while a key with no condition
    // gets its own.
    EXPECT_EQ(data.sharedLookup(QStringLiteral("da_provinceandcity|IDCODE=PARENTID")), provinces);
    EXPECT_NE(data.sharedLookup(QStringLiteral("DA_PROVINCEANDCITY")), provinces);
    EXPECT_EQ(
        provinces->lookup(QStringLiteral("IDCODE"), QStringLiteral("54"), QStringLiteral("NAME"))
            .toString(),
        QStringLiteral("西藏"));

    // An unknown table gives null rather than an error.
    EXPECT_EQ(data.sharedLookup(QStringLiteral("DA_NOSUCHTABLE")), nullptr);
    // Nothing of a condition reaches the SQL unchecked.
    const char* bad[] = {
        "DA_PROVINCEANDCITY|NOSUCHCOL=1",
        "DA_PROVINCEANDCITY|IDCODE=PARENTID; delete from DA_PROVINCEANDCITY",
        "DA_PROVINCEANDCITY|IDCODE='1' or 1=1",
        "DA_PROVINCEANDCITY|IDCODE=NOSUCHCOL",
    };
    for (const char* key : bad)
        EXPECT_THROW(data.sharedLookup(QString::fromUtf8(key)), DbError) << key;
    // A count still at five shows that the appended delete statement never ran.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from DA_PROVINCEANDCITY")).toInt(), 5);
}

TEST_P(Shell, UpdateLookupDataSetRepointsLookupsOfTheOwnersDatasets) {
    // This row guarantees that the table is not empty, so persons has a current record whatever
    // rows the backend starts with.
    conn().exec(
        QStringLiteral("insert into DA_PROVINCEANDCITY (IDCODE, NAME, PARENTID) values (?, ?, ?)"),
        {QStringLiteral("99"), QStringLiteral("测试省"), QStringLiteral("99")});
    TestHost h(conn());
    Dataset* shared = h.app().sharedLookup(QStringLiteral("DA_PROVINCEANDCITY"));
    ASSERT_NE(shared, nullptr);
    // Both datasets are children of hub, which is how UpdateLookupDataSet finds them, and both are
    // deleted with it.
    QObject hub;
    auto* own = new Dataset(conn(), &hub);
    // The one-row source holds the key 'own', which matches no PLACE, so PLACENAME starts out
    // null.
    own->setSql(QStringLiteral("select 'own' as IDCODE, '旧的' as NAME"));
    own->open();
    auto* persons = new Dataset(conn(), &hub);
    persons->setSql(QStringLiteral("select IDCODE as PLACE from DA_PROVINCEANDCITY"));
    persons->addLookupField(QStringLiteral("PLACENAME"), QStringLiteral("PLACE"), *own,
                            QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    persons->open();
    ASSERT_FALSE(persons->isEmpty());
    EXPECT_TRUE(persons->field(QStringLiteral("PLACENAME")).isNull());

    // Lookup fields of hub's datasets that read from own are repointed to shared. PLACENAME then
    // equals what shared returns for the current PLACE, and is not empty.
    vv::UpdateLookupDataSet(&hub, shared, own);
    const QString place = persons->field(QStringLiteral("PLACE")).asString();
    EXPECT_EQ(persons->field(QStringLiteral("PLACENAME")).asString(),
              shared->lookup(QStringLiteral("IDCODE"), place, QStringLiteral("NAME")).toString());
    EXPECT_FALSE(persons->field(QStringLiteral("PLACENAME")).asString().isEmpty());
}

TEST_P(Shell, CommonRoutinesAnswerFromTheDatabase) {
    // Table names match regardless of case.
    EXPECT_TRUE(vv::TableExist(conn(), QStringLiteral("jc_employee")));
    EXPECT_TRUE(vv::TableExist(conn(), QStringLiteral("JC_EMPLOYEE")));
    EXPECT_FALSE(vv::TableExist(conn(), QStringLiteral("JC_EMPLOYEECHANGES_NONE")));

    // A leap day with nonzero seconds checks that the date expression the database evaluates
    // round-trips with no loss of day or time.
    const QDateTime when(QDate(2024, 2, 29), QTime(8, 30, 5));
    const QVariant back =
        conn().scalar(QStringLiteral("select ") + vv::GetDateStringVIADataBase(conn(), when));
    EXPECT_EQ(DateSerial::parseDbValue(back), when);
    EXPECT_TRUE(vv::GetSysDatetime(conn()).isValid());

    QStringList fields{QStringLiteral("KEPT")};
    // Only the columns are needed, so where 1=2 returns no rows. The existing entry is kept, names
    // come back in upper case, and the second NAME, from the alias, becomes NAME_1.
    vv::AddDefToList(conn(),
                     QStringLiteral("select e.empid, e.Name, u.unitname as name, u.UNITCODE from "
                                    "jc_employee e, jc_unit u where 1=2"),
                     fields);
    EXPECT_EQ(fields,
              (QStringList{QStringLiteral("KEPT"), QStringLiteral("EMPID"), QStringLiteral("NAME"),
                           QStringLiteral("NAME_1"), QStringLiteral("UNITCODE")}));
    QStringList none;
    // An unknown table raises DbError.
    EXPECT_THROW(
        vv::AddDefToList(conn(), QStringLiteral("select * from NO_SUCH_TABLE where 1=2"), none),
        DbError);
}

TEST_P(Shell, AppManagerReachesTheHostServices) {
    TestHost h(conn());
    host::TAppManager manager(h.mainApp());

    QString server;
    int port = -1;
    // With no Server settings stored, this reports failure. Once Host and Port are written, it
    // fills both outputs.
    EXPECT_FALSE(manager.GetServerInfor(server, port));
    vv::Registry::setValue(QStringLiteral("Server"), QStringLiteral("Host"),
                           QStringLiteral("10.1.2.3"));
    vv::Registry::setValue(QStringLiteral("Server"), QStringLiteral("Port"), 7301);
    EXPECT_TRUE(manager.GetServerInfor(server, port));
    EXPECT_EQ(server, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(port, 7301);

    // Successive calls for the same table give increasing numbers.
    const int first = manager.GetNextID(QStringLiteral("JC_EDUCATE"));
    EXPECT_GT(manager.GetNextID(QStringLiteral("JC_EDUCATE")), first);

    // Each call reaches the application once, in order and with the same arguments, as the
    // recorded list shows.
    manager.SendZomarConvertMsg(true, 0, 17, -1);
    manager.SendZomarConvertMsg(false, 4, 17, 230);
    EXPECT_EQ(h.app().convertCalls(),
              (QList<hostapp::ConvertCall>{{true, 0, 17, -1}, {false, 4, 17, 230}}));

    // The file set through the manager is the one the shell's helper reports, so both reach the
    // same helper.
    manager.GetHelperDemon().SetInforFile(h.dataDir() + QStringLiteral("/JobManage.Infor"));
    EXPECT_EQ(h.mainApp().shell().helperDemon().inforFile(),
              h.dataDir() + QStringLiteral("/JobManage.Infor"));
    EXPECT_EQ(h.mainApp().currentOperator().id, 0);
    EXPECT_EQ(&h.mainApp().dataServices().connection(), &conn());
}

// Instantiates every Shell test once for each backend that the macro provides.
VV_INSTANTIATE_BACKENDS(Shell);
