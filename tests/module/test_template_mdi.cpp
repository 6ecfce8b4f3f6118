// The MDI child template and the hub's create-or-show routine: Window menu, help stubs,
// stored positions, reuse of an open window, and the look every child window starts with.

#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "TestHost.h"
#include "test_hub_fixture.h"

#include "host/MainApp.h"
#include "hostapp/WindowLayout.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "hub/Personmdichildtempl.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>

using namespace vv;
using hub::TPersonMDIChildTemplate;
using vv::test::ScopedFormClass;

namespace {

// Caption that TTemplateProbe takes when constructed; SetUp resets it, so a test that renames it
// does not carry the new caption into the next test.
QString g_probeCaption;

// Reads its title from g_probeCaption at construction, so a test can change the caption between
// two creations.
class TTemplateProbe : public TPersonMDIChildTemplate {
    Q_OBJECT
public:
    explicit TTemplateProbe(QWidget* parent = nullptr) : TPersonMDIChildTemplate(parent) {
        setWindowTitle(g_probeCaption);
    }
};

// A second class with a fixed title, used to show that a different class name gets its own window.
class TTemplateOther : public TPersonMDIChildTemplate {
    Q_OBJECT
public:
    explicit TTemplateOther(QWidget* parent = nullptr) : TPersonMDIChildTemplate(parent) {
        setWindowTitle(QStringLiteral("另一个窗口"));
    }
};

QString readAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
}

// Truncate makes shorter text replace all earlier content; a failing ASSERT here returns from this
// helper only, not from the calling test.
void writeAll(const QString& name, const QString& text) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Counts widgets whose class is meta or derives from it; inherits() is also true for the class
// itself.
int instancesOf(const QList<QWidget*>& widgets, const QMetaObject& meta) {
    int n = 0;
    for (QWidget* w : widgets)
        n += w->metaObject()->inherits(&meta) ? 1 : 0;
    return n;
}

}  // namespace

class TemplateTest : public ::testing::Test {
protected:
    // Each object is built on the one before it: the host on the database connection, the hub on
    // the host's main app.
    void SetUp() override {
        g_probeCaption = QStringLiteral("人员测试窗口");
        db_ = std::make_unique<test::TestDb>(test::Backend::Sqlite, true);
        host_ = std::make_unique<test::TestHost>(db_->conn());
        hub_ = std::make_unique<hub::TVavavaRoriDM>(nullptr, host_->mainApp());
    }
    // Releases in reverse of creation, so the hub goes before the host and the host before the
    // database.
    void TearDown() override {
        hub_.reset();
        host_.reset();
        db_.reset();
    }
    test::TestHost& host() { return *host_; }
    hub::TVavavaRoriDM& hub() { return *hub_; }
    // Shows the main window before returning; the tests that check visibility, active sub-windows
    // or Window menu entries call this first.
    hostapp::MainWindow& shownWindow() {
        hostapp::MainWindow& w = host_->window();
        w.show();
        return w;
    }

    std::unique_ptr<test::TestDb> db_;
    std::unique_ptr<test::TestHost> host_;
    std::unique_ptr<hub::TVavavaRoriDM> hub_;
};

// While TemplateProbe.Infor is missing, every Create overwrites _TemplateProbe.Infor with the
// current caption and a newline, replacing whatever was written there.
TEST_F(TemplateTest, HelpStubIsRewrittenOnEveryCreationWhileTheHelpFileIsMissing) {
    const QString stub = host().dataDir() + QStringLiteral("/_TemplateProbe.Infor");
    const QString help = host().dataDir() + QStringLiteral("/TemplateProbe.Infor");
    writeAll(stub, QStringLiteral("旧的说明\n"));

    // Deleting at once is enough, since the stub is written during creation.
    delete TPersonMDIChildTemplate::Create<TTemplateProbe>();
    EXPECT_EQ(readAll(stub), QStringLiteral("人员测试窗口\n"));
    g_probeCaption = QStringLiteral("改名后的窗口");
    delete TPersonMDIChildTemplate::Create<TTemplateProbe>();
    EXPECT_EQ(readAll(stub), QStringLiteral("改名后的窗口\n"));
    // With no help file yet, the help assistant has been given no file.
    EXPECT_TRUE(host().app().helperDemon().inforFile().isEmpty());

    // Once the help text is written it goes to the help assistant and the stub is left alone.
    writeAll(help, QStringLiteral("这是说明"));
    writeAll(stub, QStringLiteral("手写\n"));
    // Now that the help file exists, Create passes its path to the assistant and leaves the
    // hand-written stub untouched.
    delete TPersonMDIChildTemplate::Create<TTemplateProbe>();
    EXPECT_EQ(host().app().helperDemon().inforFile(), help);
    EXPECT_EQ(readAll(stub), QStringLiteral("手写\n"));
}

TEST_F(TemplateTest, CreateOrDisplayChildBringsAHiddenWindowBackInsteadOfMakingAnother) {
    ScopedFormClass probe(QStringLiteral("TTemplateProbe"), &TTemplateProbe::staticMetaObject,
                          &hub::MakeForm<TTemplateProbe>);
    ScopedFormClass other(QStringLiteral("TTemplateOther"), &TTemplateOther::staticMetaObject,
                          &hub::MakeForm<TTemplateOther>);
    hostapp::MainWindow& main = shownWindow();

    // actStat is passed as the owning command; later calls with the same name must return this
    // same widget.
    QWidget* first = hub().CreateOrDisplayChild(QStringLiteral("TTemplateProbe"), hub().actStat);
    ASSERT_NE(first, nullptr);
    auto* frame = hostapp::MdiFrameOf(first);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(first->isVisible());
    ASSERT_NE(main.windowMenuEntry(first), nullptr);
    EXPECT_EQ(main.windowMenuEntry(first)->text(), QStringLiteral("人员测试窗口"));

    // Hidden as a whole frame, or only the form inside it.
    for (QWidget* hidden : {static_cast<QWidget*>(frame), first}) {
        hidden->hide();
        ASSERT_FALSE(first->isVisible());
        EXPECT_EQ(hub().CreateOrDisplayChild(QStringLiteral("TTemplateProbe"), hub().actStat),
                  first);
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(main.mdiArea()->activeSubWindow(), frame);
    }
    // Both re-displays reused the window, so exactly one TTemplateProbe is among the MDI children.
    EXPECT_EQ(instancesOf(host().app().mdiChildren(), TTemplateProbe::staticMetaObject), 1);

    // Another class gets a window of its own; an unknown class none.
    QWidget* second = hub().CreateOrDisplayChild(QStringLiteral("TTemplateOther"), nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(host().app().mdiChildren().size(), 2);
    // A name with no registered class returns nullptr instead of creating anything.
    EXPECT_EQ(hub().CreateOrDisplayChild(QStringLiteral("TNoSuchWindow"), nullptr), nullptr);
}

TEST_F(TemplateTest, AWindowGoesWithTheCommandThatOwnsItAndLeavesTheWindowMenu) {
    ScopedFormClass probe(QStringLiteral("TTemplateProbe"), &TTemplateProbe::staticMetaObject,
                          &hub::MakeForm<TTemplateProbe>);
    hostapp::MainWindow& main = shownWindow();
    auto command = std::make_unique<QAction>();
    QPointer<QWidget> w =
        hub().CreateOrDisplayChild(QStringLiteral("TTemplateProbe"), command.get());
    ASSERT_TRUE(w);
    ASSERT_NE(main.windowMenuEntry(w), nullptr);
    // Keeps the address so the Window menu can still be asked about it after the QPointer is
    // cleared.
    QWidget* raw = w.data();
    // Destroying the owning command deletes the window, which clears the QPointer, drops its
    // Window menu entry and empties the MDI child list.
    command.reset();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(main.windowMenuEntry(raw), nullptr);
    EXPECT_TRUE(host().app().mdiChildren().isEmpty());
}

TEST_F(TemplateTest, PositionAdjustStoresTheFrameForTheNextCreation) {
    shownWindow();
    auto* w = TPersonMDIChildTemplate::Create<TTemplateProbe>();
    auto* frame = hostapp::MdiFrameOf(w);
    ASSERT_NE(frame, nullptr);
    const QRect placed(30, 40, 820, 560);
    frame->setGeometry(placed);

    // The first trigger starts adjusting and shows the hint label; the second ends it and hides
    // the label, and the frame geometry at that point is what the next Create uses.
    w->actPositionAdjust->trigger();
    EXPECT_TRUE(w->isPositionAdjusting());
    auto* hint = w->findChild<QLabel*>(QStringLiteral("positionAdjustHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    w->actPositionAdjust->trigger();
    EXPECT_FALSE(w->isPositionAdjusting());
    EXPECT_FALSE(hint->isVisible());
    // The stored position outlives the window: the next Create places its frame at exactly 30, 40
    // with size 820 by 560.
    delete w;

    auto* again = TPersonMDIChildTemplate::Create<TTemplateProbe>();
    EXPECT_EQ(hostapp::MdiFrameOf(again)->geometry(), placed);
    delete again;
}

TEST_F(TemplateTest, ChildWindowsStartWithTheTemplateLook) {
    std::unique_ptr<TTemplateProbe> w(TPersonMDIChildTemplate::Create<TTemplateProbe>());
    // The starting size of 750 by 500 is also the minimum, so the window cannot be shrunk below
    // it.
    EXPECT_EQ(w->size(), QSize(750, 500));
    EXPECT_EQ(w->minimumSize(), QSize(750, 500));
    // 15522258 is stored blue-green-red.
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(210, 217, 236));
    // Takes the lowest byte as red: 0x0000FF gives (255, 0, 0).
    EXPECT_EQ(TPersonMDIChildTemplate::colorFromBgr(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(w->font().pointSize(), 9);
    // A Chinese typeface whenever the system has one.
    EXPECT_TRUE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty() ||
                QFontDatabase::writingSystems(w->font().family())
                    .contains(QFontDatabase::SimplifiedChinese))
        << w->font().family().toStdString();
    EXPECT_EQ(w->actPositionAdjust->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
}

// Closing only hides the dialog: the QPointer stays set, it can be shown again, and it has no
// close button hint.
TEST_F(TemplateTest, DialogMainHidesOnCloseAndCanBeShownAgain) {
    QPointer<hub::TDialogMain> dialog = new hub::TDialogMain;
    dialog->show();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    dialog->close();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());
    dialog->show();
    EXPECT_TRUE(dialog->isVisible());
    // Created without a parent argument, so the test deletes it itself.
    delete dialog.data();
}

#include "test_template_mdi.moc"
