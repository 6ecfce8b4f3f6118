// The pending message list of the management windows and its panel.

#include "common/PendingNotifications.h"
#include "host/ZomarMessage.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QSet>
#include <QTableView>

namespace vv::test {
namespace {

using common::PendingNotification;
using common::TPendingNotifications;
using common::TPendingPanel;
using Queued = TPendingNotifications::Queued;

// The host's message service as far as the list uses it.
class FakeMessages : public host::TZomarMessage {
public:
    // One recorded CreateZomarMessage call; operator== lets a whole vector of calls be compared
    // with EXPECT_EQ in the sending test.
    struct Sent {
        int type;
        QString content;
        int otherId;
        int empId;
        bool operator==(const Sent& o) const {
            return type == o.type && content == o.content && otherId == o.otherId &&
                   empId == o.empId;
        }
    };
    // Answers from held alone, so a test can mark a (type, otherId) pair as already present, as
    // AMessageTheHostHoldsIsNotQueued does with (7302, 11).
    bool MessageExist(int type, int otherId) override { return held.contains({type, otherId}); }
    // Each creation is logged in order and also marks its pair as held, so MessageExist reports it
    // from then on.
    void CreateZomarMessage(int type, const QString& content, int otherId, int empId) override {
        sent.push_back({type, content, otherId, empId});
        held.insert({type, otherId});
    }
    QSet<QPair<int, int>> held;
    std::vector<Sent> sent;
};

// Rows are keyed by OtherID: queuing for person 11 a second time replaces row 0's text and
// SysMsgID instead of adding a third row.
TEST(PendingNotifications, OneEntryPerRowWithTheNewestTextAndType) {
    FakeMessages host;
    TPendingNotifications list(200);
    // Counts firstAppended; two appends and one replacement raise it once, on the first append.
    int firsts = 0;
    QObject::connect(&list, &TPendingNotifications::firstAppended, [&] { ++firsts; });

    EXPECT_EQ(list.Queue(host, 7301, 11, QStringLiteral("甲\r进行试用；"), 5), Queued::Appended);
    EXPECT_EQ(list.Queue(host, 7301, 12, QStringLiteral("乙"), 6), Queued::Appended);
    // Sending is turned off for row 0 before the replacement, so the test can see that the flag is
    // kept.
    list.setSendIt(0, false);
    EXPECT_EQ(list.Queue(host, 7302, 11, QStringLiteral("甲\r转正；"), 5), Queued::Replaced);
    EXPECT_EQ(firsts, 1);

    ASSERT_EQ(list.count(), 2);
    const PendingNotification& n = list.rows()[0];
    EXPECT_EQ(n.OtherID, 11);
    EXPECT_EQ(n.Content, QStringLiteral("甲\r转正；"));
    EXPECT_EQ(n.SysMsgID, 7302);
    EXPECT_EQ(n.SendIt, 0);  // the user's choice survives a new text
    EXPECT_EQ(list.data(list.index(0, TPendingNotifications::SendItColumn)).toString(),
              QStringLiteral("不发送"));
}

// The host already holds (7302, 11), so that queue is refused outright, while 7301 for the same
// person is a different message and is appended.
TEST(PendingNotifications, AMessageTheHostHoldsIsNotQueued) {
    FakeMessages host;
    host.held.insert({7302, 11});
    TPendingNotifications list(200);
    EXPECT_EQ(list.Queue(host, 7302, 11, QStringLiteral("x"), 5), Queued::Suppressed);
    EXPECT_EQ(list.Queue(host, 7301, 11, QStringLiteral("x"), 5), Queued::Appended);
    EXPECT_EQ(list.count(), 1);
}

TEST(PendingNotifications, SendingHandsOverTheMarkedEntriesInOrderAndDropsAll) {
    FakeMessages host;
    TPendingNotifications list(200);
    for (int id : {1, 2, 3})
        list.Queue(host, 7300 + id, id, QStringLiteral("m%1").arg(id), 40 + id);
    // Switched off in the grid as the user does it.
    ASSERT_TRUE(
        list.setData(list.index(1, TPendingNotifications::SendItColumn), QStringLiteral("不发送")));
    // Row 1 was switched off, so two of three go out, in queue order, each carrying the empId
    // given to Queue (41 and 43).
    EXPECT_EQ(list.SendAll(host), 2);
    EXPECT_EQ(host.sent, (std::vector<FakeMessages::Sent>{{7301, QStringLiteral("m1"), 1, 41},
                                                          {7303, QStringLiteral("m3"), 3, 43}}));
    // The unsent row is dropped as well; a second SendAll finds nothing and returns 0.
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.SendAll(host), 0);
}

TEST(PendingNotifications, TextsAreCutToTheCapacity) {
    FakeMessages host;
    TPendingNotifications list(200);
    // 250 characters against the capacity of 200 given to the constructor are cut to 200.
    list.Queue(host, 7301, 1, QString(250, QChar(0x4E2D)), 1);
    EXPECT_EQ(list.rows()[0].Content.size(), 200);
}

TEST(PendingPanel, ShowsWithTheFirstMessageAndHidesAfterSending) {
    FakeMessages host;
    // The panel holds its own list with the same capacity and sends through the service set on the
    // next line.
    TPendingPanel panel(200);
    panel.SetMessageService(&host);
    // Shown and then hidden, so the panel starts hidden after having been on screen; the first
    // Queue must bring it back.
    panel.show();
    panel.hide();
    EXPECT_TRUE(panel.isHidden());
    panel.Queue(7301, 1, QStringLiteral("a"), 9);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.grid()->model()->rowCount(), 1);
    // Sending from the button passes the one entry to host, empties the list and hides the panel
    // again.
    panel.sendButton()->click();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(panel.list().count(), 0);
}

}  // namespace
}  // namespace vv::test
