// The host's windows on a small screen, Qt's own texts in Chinese, the questions' safe
// defaults, and quitting.

#include "TestDb.h"
#include "TestHost.h"

#include "db/Connection.h"
#include "hostapp/AdminWindow.h"
#include "hostapp/DialogService.h"
#include "hostapp/HostApp.h"
#include "hostapp/InboxWindow.h"
#include "hostapp/Localisation.h"
#include "hostapp/MainWindow.h"
#include "hostapp/WindowLayout.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>
#include <functional>

using namespace vv;
using vv::test::TestHost;

namespace {

// Every host window's least size and initial size must fit within these dimensions.
const QSize kSmallScreen(1366, 768);

}  // namespace

TEST(QtTexts, StandardButtonsAndTheCalendarSpeakChinese) {
    // The locale and the translator belong to the process: the tests that run after this one
    // in the same process get them back as they were.
    struct Restore {
        QLocale locale;
        QList<QTranslator*> translators = qApp->findChildren<QTranslator*>();
        ~Restore() {
            QLocale::setDefault(locale);
            for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
                // Only translators added during the test are removed and deleted; those present
                // before stay installed.
                if (!translators.contains(t)) {
                    QCoreApplication::removeTranslator(t);
                    delete t;
                }
            }
        }
    } restore;
    ASSERT_TRUE(hostapp::installChineseTranslations());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    // The third standalone month name comes from the Chinese default locale set by
    // installChineseTranslations.
    EXPECT_EQ(QLocale().standaloneMonthName(3), QStringLiteral("三月"));
}

TEST(Questions, NoIsTheDefaultAndTheEscapeAnswer) {
    const auto box = hostapp::DialogService::questionBox(
        QStringLiteral("确定要删除当前这条记录吗？"), QStringLiteral("删除"), nullptr);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("否(&N)"));
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));

    // Enter and Escape typed on the question answer No; a click on Yes answers Yes.
    hostapp::DialogService dialogs;
    // The modal hook receives the dialog in place of a blocking exec. It runs the given action,
    // checks that the question closed, and counts calls so exactly one question is proven.
    const auto answer = [&dialogs](std::function<void(QMessageBox&)> act) {
        int asked = 0;
        dialogs.setModalHook([&](QDialog& d) {
            ++asked;
            auto* question = qobject_cast<QMessageBox*>(&d);
            ASSERT_NE(question, nullptr);
            act(*question);
            EXPECT_FALSE(question->isVisible()) << "the question stayed open";
        });
        const bool yes = dialogs.yesNo(QStringLiteral("确定要删除当前这条记录吗？"), {});
        EXPECT_EQ(asked, 1);
        return yes;
    };
    // Return presses the default button, which is No, and Escape presses the escape button, also
    // No.
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        EXPECT_FALSE(answer([key](QMessageBox& q) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&q, &press);
            EXPECT_EQ(q.clickedButton(), q.button(QMessageBox::No));
        })) << key;
    }
    EXPECT_TRUE(answer([](QMessageBox& q) { q.button(QMessageBox::Yes)->click(); }));
}

class WindowFit : public vv::test::BackendTest {};

TEST_P(WindowFit, HostWindowsFitASmallScreen) {
    TestHost h(conn());
    hostapp::MainWindow& main = h.window();
    hostapp::AdminWindow admin(conn(), h.dialogs());
    hostapp::NewOperatorDialog newOperator(conn());
    const QList<QWidget*> windows = {&main, &admin, &newOperator};
    for (QWidget* w : windows) {
        // The least size is the larger of minimumSizeHint and minimumSize, so a window fails if
        // either exceeds the screen.
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(least.width(), kSmallScreen.width()) << w->metaObject()->className();
        EXPECT_LE(least.height(), kSmallScreen.height()) << w->metaObject()->className();
        EXPECT_LE(w->width(), kSmallScreen.width()) << w->metaObject()->className();
        EXPECT_LE(w->height(), kSmallScreen.height()) << w->metaObject()->className();
    }
}

TEST_P(WindowFit, ALargeChildScrollsInsideItsFrame) {
    TestHost h(conn());
    hostapp::MainWindow& w = h.window();
    // The main window is unmaximised at 1000x600 so a 1300x900 form cannot fit its MDI area.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1000, 600);
    w.show();
    QApplication::processEvents();

    auto* form = new QLabel(QStringLiteral("大窗口"));
    form->setMinimumSize(1300, 900);
    form->resize(1300, 900);
    h.app().addMdiChild(QStringLiteral("大窗口"), form);
    form->show();
    QApplication::processEvents();

    QMdiSubWindow* frame = hostapp::MdiFrameOf(form);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(hostapp::MainWindow::formOf(frame), form);
    const QSize room = w.mdiArea()->viewport()->size();
    EXPECT_LE(frame->width(), room.width());
    EXPECT_LE(frame->height(), room.height());
    // The frame wraps the form in a QScrollArea. Positive scroll ranges on both axes show the form
    // overflows the frame and must be scrolled.
    auto* scroller = qobject_cast<QScrollArea*>(frame->widget());
    ASSERT_NE(scroller, nullptr);
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(scroller->horizontalScrollBar()->maximum(), 0);
    // The form keeps its size; it does not squeeze into the frame.
    EXPECT_EQ(form->size(), QSize(1300, 900));

    // A form that closes itself takes its frame along; the Window menu keeps it for a reopen.
    form->close();
    EXPECT_FALSE(frame->isVisible());
    ASSERT_NE(w.windowMenuEntry(form), nullptr);
    w.windowMenuEntry(form)->trigger();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(form->isVisible());
}

TEST_P(WindowFit, AboutNamesTheDatabase) {
    TestHost h(conn());
    EXPECT_TRUE(h.window().aboutText().contains(conn().url().toString()));
}

TEST_P(WindowFit, ClosingTheMainWindowEndsTheApplicationWithItsOtherWindows) {
    TestHost h(conn());
    hostapp::MainWindow& w = h.window();
    w.show();
    // A window of its own outside the main window, as the reminders are.
    QWidget reminder(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    reminder.show();

    int code = -1;
    // The close is queued to run once exec has started the event loop.
    QTimer::singleShot(0, &w, [&w] { w.close(); });
    // Only a guard: without the quit the loop would never end.
    QTimer guard;
    // If the quit never comes, the guard ends the loop after 20 seconds with 99, and the check on
    // the code fails.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    code = QApplication::exec();
    guard.stop();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(reminder.isVisible());
}

TEST_P(WindowFit, AChildThatRefusesToCloseKeepsTheApplicationRunning) {
    TestHost h(conn());
    hostapp::MainWindow& w = h.window();
    w.show();
    // Stubborn ignores every close event, so close() on it never succeeds.
    struct Stubborn : QWidget {
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    auto* form = new Stubborn;
    h.app().addMdiChild(QStringLiteral("未保存"), form);
    form->show();
    QWidget reminder(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    reminder.show();
    QMdiSubWindow* frame = hostapp::MdiFrameOf(form);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    // One child refusing to close makes the main window's close fail, and the main window, the
    // reminder and the child all stay visible.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(reminder.isVisible());
    EXPECT_TRUE(form->isVisible());
    delete form;
}

VV_INSTANTIATE_BACKENDS(WindowFit);
