// The reminder windows and the start-up checks through the hub.

#include "test_reminder_fixture.h"

#include "dataset/Dataset.h"
#include "db/ConnectionHelpers.h"
#include "hostapp/MainWindow.h"
#include "hub/Persondatamodule.h"
#include "reminders/Bornatsomedays.h"
#include "reminders/Futureleaveoffic.h"
#include "reminders/InstallReminders.h"
#include "reminders/Tryoutremind.h"
#include "util/Settings.h"
#include "widgets/DateEdit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QTimer>

namespace vv::test {
namespace {

using namespace vv::reminders;

void press(QWidget* w, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
}

template <class T>
QList<T*> windowsOf() {
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w))
            out << t;
    }
    return out;
}

// The captions the windows show around their date fields.
QStringList captions(QWidget* w) {
    QStringList out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->property("captionText").isValid())
            out << c->property("captionText").toString();
    }
    return out;
}

class ReminderWindows : public ReminderDbTest {
protected:
    QDate serverToday() { return vv::GetSysDatetime(conn()).date(); }
};

// Builds the birthday window straight from the queries without the hub, so only its own defaults,
// frame flags and first-show query are under test here.
TEST_P(ReminderWindows, FrameKeysAndRefresh) {
    const QDate today = serverToday();
    // The birthday falls two days after today's month and day, inside the default range of today
    // to today plus 7, so the first query finds exactly this person.
    addPerson(
        person(1, QStringLiteral("甲"), QStringLiteral("女"), today.addYears(-30).addDays(2)));
    // The same query object is passed to every window built below, and the window reads and
    // filters its rows through it.
    TReminderQueries& q = queries();
    TBornAtSomeDaysFrm w(q, &host_->mainApp());

    EXPECT_EQ(w.windowTitle(), QStringLiteral("近期生日员工列表"));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w.minimumSize(), QSize(615, 384));
    EXPECT_EQ(captions(&w),
              (QStringList{QStringLiteral("从               至              过生日的人员"),
                           QStringLiteral("在               之前不再提醒")}));
    // The range starts on the server's today and ends seven days later; both fields are filled
    // before the window is shown.
    EXPECT_EQ(w.deBegin->nullableDate(), today);
    EXPECT_EQ(w.deEnd->nullableDate(), today.addDays(7));

    // Opened by its command: the first show runs the query for its dates.
    w.show();
    // A count of 1 without any button press shows that show() itself ran the query for the preset
    // range.
    EXPECT_EQ(w.grid()->model()->rowCount(), 1);
    EXPECT_EQ(w.countLabel()->text(), QStringLiteral("共 1 人"));
    EXPECT_TRUE(w.grid()->isColumnHidden(0));  // the internal number
    EXPECT_EQ(w.grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));

    // F5 reads the list again; Esc hides the window, which stays for the next time.
    addPerson(
        person(2, QStringLiteral("乙"), QStringLiteral("男"), today.addYears(-40).addDays(5)));
    // Person 2's birthday is five days ahead, still inside the range, so a re-read on F5 must
    // raise the count from 1 to 2 without reopening.
    press(&w, Qt::Key_F5);
    EXPECT_EQ(w.grid()->model()->rowCount(), 2);
    EXPECT_EQ(w.countLabel()->text(), QStringLiteral("共 2 人"));
    // Escape only hides: the object w stays alive, and the next open of the same window reuses it.
    press(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// Uses the local date, not the server date, since these two windows fill an empty end date with
// today before they query.
TEST_P(ReminderWindows, RetirementAndProbationQueriesTakeTodayWhenTheDateIsEmpty) {
    const QDate today = QDate::currentDate();
    // A birth date seventy years back is old enough that the retirement query for today returns
    // this one person, as the row count below checks.
    addPerson(person(1, QStringLiteral("退休"), QStringLiteral("男"), today.addYears(-70)));
    // Without a state date the probation counts from the creation date.
    PersonRow p = person(2, QStringLiteral("试用"), QStringLiteral("女"), QDate(1999, 1, 1), 1,
                         QVariant(), 30);
    addPerson(p);
    // CREATEDATE is set after the insert, forty days back; with no state date the probation counts
    // from it, and column 7 later shows this same date.
    conn().exec(QStringLiteral("update jc_employee set CREATEDATE=? where EMPID=2"),
                {today.addDays(-40).startOfDay()});
    TReminderQueries& q = queries();

    TFutureLeaveOfficeFrm leave(q, &host_->mainApp());
    EXPECT_EQ(leave.windowTitle(), QStringLiteral("近期将要离职的人员"));
    EXPECT_TRUE(captions(&leave).contains(QStringLiteral("在              之前将要退休的员工")));
    // Unlike the birthday window, the leave window opens with an empty end date.
    EXPECT_FALSE(leave.deEnd->nullableDate().isValid());
    // The click fills the empty end date with today first and then queries with it, so one call
    // both sets the field and loads the grid.
    leave.SpeedButton1Click();
    EXPECT_EQ(leave.deEnd->nullableDate(), today);
    EXPECT_EQ(leave.grid()->model()->rowCount(), 1);

    TTryOutRemindFrm tryOut(q, &host_->mainApp());
    EXPECT_EQ(tryOut.windowTitle(), QStringLiteral("近期试用转正人员"));
    EXPECT_TRUE(
        captions(&tryOut).contains(QStringLiteral("在               之前试用期将要结束的员工")));
    tryOut.SpeedButton1Click();
    EXPECT_EQ(tryOut.deEnd->nullableDate(), today);
    ASSERT_EQ(tryOut.grid()->model()->rowCount(), 1);
    EXPECT_EQ(tryOut.grid()->model()->index(0, 6).data().toString(), QStringLiteral("财务部"));
    EXPECT_EQ(tryOut.grid()->model()->index(0, 7).data().toString(),
              today.addDays(-40).toString(QStringLiteral("yyyy-MM-dd")));

    // A later due date that finds nobody empties the list.
    tryOut.deEnd->setNullableDate(today.addDays(-20));
    // Moving the end date back to twenty days ago and querying again replaces the old rows, so the
    // model drops to zero instead of keeping the earlier one.
    tryOut.SpeedButton1Click();
    EXPECT_EQ(tryOut.grid()->model()->rowCount(), 0);
}

TEST_P(ReminderWindows, ColumnLayoutIsKeptUnderItsKey) {
    addPerson(person(1, QStringLiteral("退休"), QStringLiteral("男"), QDate(1940, 1, 1)));
    TReminderQueries& q = queries();
    {
        TFutureLeaveOfficeFrm w(q, &host_->mainApp());
        w.show();
        ASSERT_EQ(w.grid()->model()->rowCount(), 1);
        // Column 5 is hidden by hand while the window is open, so the saved layout must carry it
        // over.
        w.grid()->setColumnHidden(5, true);  // 工作证号
        // Moves logical section 3 to visual position 1; the reopened window is checked for the
        // same visual index.
        w.grid()->horizontalHeader()->moveSection(3, 1);
        // The layout is written when the window is hidden or destroyed at the end of this block,
        // before the registry is read below.
        w.hide();
    }
    EXPECT_TRUE(
        vv::Registry::value(
            QStringLiteral(
                "\\Software\\Zomar\\Pavona\\CurrentVersion\\Runtime\\FutureLeaveOfficRemaind"),
            QStringLiteral("Columns"))
            .isValid());
    // A new instance of the same class reads the layout stored under its key when it is shown.
    TFutureLeaveOfficeFrm again(q, &host_->mainApp());
    again.show();
    EXPECT_TRUE(again.grid()->isColumnHidden(5));
    // Column 0 is still hidden, because the window hides its internal number itself whatever
    // layout was saved.
    EXPECT_TRUE(again.grid()->isColumnHidden(0));
    EXPECT_EQ(again.grid()->horizontalHeader()->visualIndex(3), 1);
    // The other windows keep their own.
    TTryOutRemindFrm other(q, &host_->mainApp());
    other.show();
    EXPECT_FALSE(other.grid()->isColumnHidden(5));
}

TEST_P(ReminderWindows, TheThreeOpenCascadedAndKeepTheirPlace) {
    TReminderQueries& q = queries();
    {
        TBornAtSomeDaysFrm born(q, &host_->mainApp());
        TFutureLeaveOfficeFrm leave(q, &host_->mainApp());
        TTryOutRemindFrm tryOut(q, &host_->mainApp());
        const QList<QWidget*> windows = {&born, &leave, &tryOut};
        for (QWidget* w : windows)
            w->show();
        // Each window shown after the previous one must lie strictly down and to the right of it;
        // the test checks the direction, not a fixed step size.
        for (int i = 1; i < windows.size(); ++i) {
            const QPoint step = windows.at(i)->pos() - windows.at(i - 1)->pos();
            EXPECT_GT(step.x(), 0) << i;
            EXPECT_GT(step.y(), 0) << i;
        }
        // Position and size set on the leave window are saved when it is hidden and destroyed, and
        // the next instance opens with them.
        leave.move(40, 30);
        leave.resize(700, 450);
        leave.hide();
    }
    TFutureLeaveOfficeFrm again(q, &host_->mainApp());
    again.show();
    EXPECT_EQ(again.pos(), QPoint(40, 30));
    EXPECT_EQ(again.size(), QSize(700, 450));
}

TEST_P(ReminderWindows, QuittingTheMainWindowClosesAnOpenReminder) {
    hostapp::MainWindow& main = host_->window();
    main.show();
    TBornAtSomeDaysFrm born(queries(), &host_->mainApp());
    born.show();
    // A zero-delay timer runs only once exec() below has started the event loop, so the close
    // happens inside the running application.
    QTimer::singleShot(0, &main, [&main] { main.close(); });
    QTimer guard;  // only a guard: without the quit the loop would not end
    guard.setSingleShot(true);
    // Exit code 99 tells a timed-out loop apart from a normal quit, which makes exec() return 0.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    // exec() returns 0 only if closing the main window ended the loop, and by then the open
    // reminder has to be hidden too.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(born.isVisible());
}

// TEST_P cases run only once instantiated; this macro instantiates the ReminderWindows tests.
VV_INSTANTIATE_BACKENDS(ReminderWindows);

// --- Start-up through the hub ----------------------------------------------------------------

class ReminderStartup : public ReminderDbTest {
protected:
    // The hub is dropped before the base TearDown, so it and anything it built go away while the
    // connection and host still exist.
    void TearDown() override {
        hub_.reset();
        ReminderDbTest::TearDown();
    }
    // Any earlier hub is reset first, so only one exists at a time; installReminders must run
    // before the wrapping, since wrap replaces the runners it installed, and RegAll runs the
    // checks last.
    hub::TVavavaRoriDM& startHub(QStringList* order = nullptr) {
        hub_.reset();
        hub_ = std::make_unique<hub::TVavavaRoriDM>(nullptr, host_->mainApp());
        installReminders(*hub_);
        if (order) {
            // Record the order in which the hub runs the installed checks.
            auto wrap = [order](hub::TVavavaRoriDM::ReminderRunner& run, const char* name) {
                // The old runner is copied into inner before run is reassigned, so the new runner
                // calls the installed check instead of calling itself.
                run = [inner = run, order, name](const QDate& d) {
                    *order << QString::fromLatin1(name);
                    inner(d);
                };
            };
            // The wrapping order here does not decide anything; the recorded order comes from the
            // order in which RegAll calls the runners.
            wrap(hub_->RunBornReminder, "born");
            wrap(hub_->RunLeaveOfficeReminder, "leave");
            wrap(hub_->RunTryOutReminder, "tryout");
        }
        hub_->RegAll();
        return *hub_;
    }
    template <class T>
    T* visibleWindow() {
        for (T* w : windowsOf<T>()) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }

    std::unique_ptr<hub::TVavavaRoriDM> hub_;
};

TEST_P(ReminderStartup, ChecksRunInOrderAndShowWindowsThatFoundPersons) {
    const QDate today = vv::GetSysDatetime(conn()).date();
    // The birthday is three days ahead, inside the seven-day range the startup check uses, so its
    // window has one row.
    addPerson(
        person(1, QStringLiteral("生日"), QStringLiteral("女"), today.addYears(-33).addDays(3)));
    // A birth date 75 years and 30 days back is found by the leave check, whose end date at
    // start-up is today plus 30.
    addPerson(
        person(2, QStringLiteral("退休"), QStringLiteral("男"), today.addYears(-75).addDays(-30)));
    QStringList order;
    hub::TVavavaRoriDM& hub = startHub(&order);

    // The recorded order proves that all three checks ran and that they ran in this sequence.
    EXPECT_EQ(order, (QStringList{"born", "leave", "tryout"}));
    for (QAction* a : {hub.actBornAtSomeDays, hub.actFutrueLeaveOffice, hub.actTryOutRemind})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

    auto* born = visibleWindow<TBornAtSomeDaysFrm>();
    ASSERT_NE(born, nullptr);
    EXPECT_EQ(born->deBegin->nullableDate(), today);
    EXPECT_EQ(born->deEnd->nullableDate(), today.addDays(7));
    EXPECT_EQ(born->grid()->model()->rowCount(), 1);

    auto* leave = visibleWindow<TFutureLeaveOfficeFrm>();
    ASSERT_NE(leave, nullptr);
    // At start-up the leave window gets an end date of today plus 30, not the empty date it has
    // when opened by hand.
    EXPECT_EQ(leave->deEnd->nullableDate(), today.addDays(30));
    // The window shows what the check found on today's base date.
    EXPECT_EQ(leave->grid()->model()->rowCount(), 1);

    // Nobody in probation: no window until the command asks for it.
    EXPECT_TRUE(windowsOf<TTryOutRemindFrm>().isEmpty());
    // With no probation window yet, triggering the action creates it on demand and shows it, even
    // though the list stays empty.
    hub.actTryOutRemind->trigger();
    auto* tryOut = visibleWindow<TTryOutRemindFrm>();
    ASSERT_NE(tryOut, nullptr);
    EXPECT_EQ(tryOut->grid()->model()->rowCount(), 0);

    // The command shows the same window again.
    tryOut->close();
    // close() only hides the window; the second trigger shows the same instance again, so the
    // count of such windows stays at 1.
    hub.actTryOutRemind->trigger();
    EXPECT_EQ(windowsOf<TTryOutRemindFrm>().size(), 1);
    EXPECT_TRUE(tryOut->isVisible());
}

TEST_P(ReminderStartup, TheSavedNoNotifyDateSilencesTheStartupCheck) {
    const QDate today = vv::GetSysDatetime(conn()).date();
    addPerson(person(1, QStringLiteral("生日"), QStringLiteral("女"), today.addYears(-33)));
    // The no-notify date is saved to this file under the application environment path, and the
    // startup check reads it from there.
    const QString file = vv::AppEnvironmentPath() + QStringLiteral("/BornNoNotify.dat");

    // Each case pairs a saved date with whether start-up shows the window: an empty field or a
    // date before today still shows it, while today or later silences it.
    const struct {
        QDate saved;  // invalid: the field left empty
        bool shown;
    } cases[] = {
        {QDate(), true},
        {today.addDays(-1), true},
        {today, false},
        {today.addDays(10), false},
    };
    for (const auto& c : cases) {
        QFile::remove(file);
        {
            TBornAtSomeDaysFrm w(queries(), &host_->mainApp());
            w.deNoNotify->setNullableDate(c.saved);
            // Saving with an empty date writes no file; otherwise the date is written as
            // yyyy-MM-dd, as the check below compares.
            w.SpeedButton4Click();
        }
        EXPECT_EQ(fileText(file), c.saved.isValid() ? c.saved.toString(QStringLiteral("yyyy-MM-dd"))
                                                    : QStringLiteral("<none>"));
        // A fresh hub runs the startup checks again for each case, reading whatever file this case
        // left.
        startHub();
        EXPECT_EQ(visibleWindow<TBornAtSomeDaysFrm>() != nullptr, c.shown)
            << c.saved.toString().toStdString();
        // This case's hub is released before the next case builds its own.
        hub_.reset();
    }
}

VV_INSTANTIATE_BACKENDS(ReminderStartup);

}  // namespace
}  // namespace vv::test
