// The guide commands that walk a page control step by step: on the first, a middle and the
// last page, for both kinds of page control.

#include "hub/C_guidebtnactn.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <memory>

using namespace vv::hub;

namespace {

// Three pages in a tab widget or a stacked widget, driven by the two guide commands.
class Guide {
public:
    // Builds three numbered pages inside host_ and points both commands at the same control, so a
    // move made by one command is seen by the other. Only one of tabs_ and stack_ is set; page()
    // and goTo() pick the control by whether tabs_ is null.
    explicit Guide(bool tabs) {
        if (tabs) {
            auto* t = new QTabWidget(&host_);
            for (int i = 0; i < 3; ++i)
                t->addTab(new QLabel(QString::number(i)), QString::number(i));
            tabs_ = t;
            next.SetPageControl(t);
            prior.SetPageControl(t);
        } else {
            auto* s = new QStackedWidget(&host_);
            for (int i = 0; i < 3; ++i)
                s->addWidget(new QLabel(QString::number(i)));
            stack_ = s;
            next.SetPageControl(s);
            prior.SetPageControl(s);
        }
        // The handler captures this and counts how often Next fires on the last page, so a Guide
        // must outlive every trigger of next.
        next.SetOnFinish([this] { ++finished; });
    }
    // Reads the index of whichever control the constructor built; stack_ is used whenever tabs_ is
    // null.
    int page() const { return tabs_ ? tabs_->currentIndex() : stack_->currentIndex(); }
    // Changes the page directly rather than through the commands, so the tests can check that both
    // commands follow page changes they did not make themselves.
    void goTo(int index) {
        if (tabs_)
            tabs_->setCurrentIndex(index);
        else
            stack_->setCurrentIndex(index);
    }

    TGuideNextBtnActn next;
    TGuidePriorBtnActn prior;
    int finished = 0;

private:
    // Declared after the commands, so it is destroyed before them, taking the page control and its
    // pages with it.
    QWidget host_;
    QTabWidget* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
};

}  // namespace

// The parameter goes to Guide: true builds a QTabWidget, false a QStackedWidget.
class GuideActions : public ::testing::TestWithParam<bool> {};

// On page 0, Prior is disabled and triggering it leaves the page alone; Next moves to page 1,
// enables Prior and does not call the finish handler.
TEST_P(GuideActions, FirstPage) {
    Guide g(GetParam());
    EXPECT_TRUE(g.next.HandlesTarget());
    EXPECT_EQ(g.page(), 0);
    EXPECT_FALSE(g.prior.isEnabled());
    EXPECT_EQ(g.prior.text(), QStringLiteral("上一步(&P)"));
    EXPECT_EQ(g.next.text(), QStringLiteral("下一步(&N)"));
    g.prior.trigger();
    EXPECT_EQ(g.page(), 0);
    g.next.trigger();
    EXPECT_EQ(g.page(), 1);
    EXPECT_TRUE(g.prior.isEnabled());
    EXPECT_EQ(g.finished, 0);
}

// Reaching page 2 through Next switches Next's caption to the finish caption before any finish
// happens.
TEST_P(GuideActions, MiddlePage) {
    Guide g(GetParam());
    g.goTo(1);
    EXPECT_TRUE(g.prior.isEnabled());
    EXPECT_EQ(g.next.text(), QStringLiteral("下一步(&N)"));
    g.prior.trigger();
    EXPECT_EQ(g.page(), 0);
    EXPECT_FALSE(g.prior.isEnabled());
    g.goTo(1);
    g.next.trigger();
    EXPECT_EQ(g.page(), 2);
    EXPECT_EQ(g.next.text(), QStringLiteral("结束(&F)"));
    EXPECT_EQ(g.finished, 0);
}

// On page 2, Next calls the finish handler once and stays on page 2.
TEST_P(GuideActions, LastPageFinishesInsteadOfMoving) {
    Guide g(GetParam());
    g.goTo(2);
    EXPECT_EQ(g.next.text(), QStringLiteral("结束(&F)"));
    g.next.trigger();
    EXPECT_EQ(g.finished, 1);
    EXPECT_EQ(g.page(), 2);

    // Without a finish handler Next does nothing there.
    g.next.SetOnFinish({});
    g.next.trigger();
    EXPECT_EQ(g.page(), 2);
    EXPECT_EQ(g.finished, 1);

    // Captions given later take effect at once; leaving the last page shows Next again.
    g.next.SetFinishCaption(QStringLiteral("完成(&F)"));
    // Both setters apply while still on page 2: only the finish caption shows now, and the next
    // caption appears once Prior moves back to page 1.
    g.next.SetNextCaption(QStringLiteral("继续(&C)"));
    EXPECT_EQ(g.next.text(), QStringLiteral("完成(&F)"));
    g.prior.trigger();
    EXPECT_EQ(g.page(), 1);
    EXPECT_EQ(g.next.text(), QStringLiteral("继续(&C)"));
}

// Names the instances after the parameter, TabWidget for true and StackedWidget for false.
INSTANTIATE_TEST_SUITE_P(PageControls, GuideActions, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "TabWidget" : "StackedWidget");
                         });

// Commands never given a page control report no target; triggering them moves nothing, never calls
// the finish handler, and Next keeps its default caption.
TEST(GuideActionsWithoutPages, DoNothing) {
    TGuideNextBtnActn next;
    TGuidePriorBtnActn prior;
    int finished = 0;
    next.SetOnFinish([&] { ++finished; });
    EXPECT_FALSE(next.HandlesTarget());
    EXPECT_FALSE(prior.HandlesTarget());
    next.trigger();
    prior.trigger();
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(next.text(), QStringLiteral("下一步(&N)"));
}
