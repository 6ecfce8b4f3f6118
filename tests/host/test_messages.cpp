// Host messages: created with generated keys and the server clock, found again by type and
// record, listed and marked read in the inbox.

#include "TestDb.h"

#include "db/Connection.h"
#include "host/ZomarMessage.h"
#include "hostapp/InboxWindow.h"
#include "hostapp/Messages.h"
#include "util/DateSerial.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vv {
namespace {

// Adds employee 3 and operator 5 before each test, so a message can show a person name and a
// sender name. VV_INSTANTIATE_BACKENDS runs each test once per backend.
class MessagesTest : public test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        conn().exec(QStringLiteral("insert into JC_EMPLOYEE (EMPID, NAME) values (3, '赵六')"));
        conn().exec(QStringLiteral(
            "insert into HOST_OPERATOR (ID, LOGINNAME, DISPLAYNAME) values (5, 'qian', '钱七')"));
    }
};

// MessageExist must match on both the type and the record id, and on nothing else. The operator
// passed to ZomarMessage does not narrow the lookup.
TEST_P(MessagesTest, MessageExistsAfterItWasCreatedForThatTypeAndRecordOnly) {
    auto messages = hostapp::ZomarMessage(conn(), 5);
    EXPECT_FALSE(messages->MessageExist(7302, 15));
    // Two server-clock readings taken around the create call bound the stored CREATEDATE, so the
    // timestamp has to come from the server clock.
    const QDateTime before = conn().serverNow();
    messages->CreateZomarMessage(7302, QStringLiteral("赵六\n转正；"), 15, 3);
    const QDateTime after = conn().serverNow();

    EXPECT_TRUE(messages->MessageExist(7302, 15));
    EXPECT_TRUE(hostapp::ZomarMessage(conn(), 0)->MessageExist(7302, 15));  // any operator sees it
    EXPECT_FALSE(messages->MessageExist(7301, 15));
    EXPECT_FALSE(messages->MessageExist(7302, 16));

    // Exactly one row is expected, and its columns are read by position in the order of this
    // select list.
    QSqlQuery q =
        conn().select(QStringLiteral("select ID, MSGTYPE, OTHERID, EMPID, CONTENT, CREATEDATE, "
                                     "CREATEUSER, STATUS from HOST_MESSAGE"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toInt(), 7302);
    EXPECT_EQ(q.value(2).toInt(), 15);
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("赵六\n转正；"));
    // CREATEDATE is read through DateSerial::parseDbValue before it is compared with the two
    // server-clock readings.
    const QDateTime created = DateSerial::parseDbValue(q.value(5));
    EXPECT_TRUE(created >= before && created <= after) << created.toString().toStdString();
    EXPECT_EQ(q.value(6).toInt(), 5);
    EXPECT_EQ(q.value(7).toInt(), hostapp::kMessageUnread);
    // The first key is kept so the next create can be checked against it.
    const int firstId = q.value(0).toInt();
    EXPECT_FALSE(q.next());

    // The next message takes the next key of the generator.
    messages->CreateZomarMessage(7306, QStringLiteral("调动"), 16, -1);
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select ID from HOST_MESSAGE where OTHERID = 16")).toInt(),
        firstId + 1);
    // An employee id of -1 is stored as NULL in EMPID, not as the number -1.
    EXPECT_TRUE(conn()
                    .scalar(QStringLiteral("select EMPID from HOST_MESSAGE where OTHERID = 16"))
                    .isNull());
}

// Types 7301 to 7306 each have a fixed caption. Any other type, such as 42, falls back to "消息 "
// followed by the number.
TEST_P(MessagesTest, TypeCaptions) {
    const std::pair<int, const char*> cases[] = {
        {7301, "试用通知"}, {7302, "转正通知"}, {7303, "退休通知"}, {7304, "辞职通知"},
        {7305, "离职通知"}, {7306, "调动通知"}, {42, "消息 42"}};
    for (const auto& [type, caption] : cases)
        EXPECT_EQ(hostapp::messageTypeCaption(type), QString::fromUtf8(caption)) << type;
}

// Marking the same message twice keeps READUSER at the first reader, 5. markAllMessagesRead later
// leaves that value unchanged too.
TEST_P(MessagesTest, MarkingReadKeepsTheFirstReader) {
    auto messages = hostapp::ZomarMessage(conn(), 0);
    messages->CreateZomarMessage(7301, QStringLiteral("a"), 1, 3);
    messages->CreateZomarMessage(7303, QStringLiteral("b"), 2, 3);
    ASSERT_EQ(hostapp::unreadMessageCount(conn()), 2);

    const QList<hostapp::HostMessage> all = hostapp::listMessages(conn());
    ASSERT_EQ(all.size(), 2);
    // Message "b" was created second, so the newest-first order puts it at index 0.
    EXPECT_EQ(all.at(0).content, QStringLiteral("b"));  // newest first
    EXPECT_EQ(all.at(0).personName, QStringLiteral("赵六"));
    EXPECT_EQ(all.at(0).senderName, QString());  // operator 0 is not in this database

    // all.at(1) is the older message, "a". Operator 5 marks it read first, then operator 0 does.
    hostapp::markMessageRead(conn(), all.at(1).id, 5);
    hostapp::markMessageRead(conn(), all.at(1).id, 0);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select READUSER from HOST_MESSAGE where ID = ?"),
                          {all.at(1).id})
                  .toInt(),
              5);
    EXPECT_EQ(hostapp::unreadMessageCount(conn()), 1);
    // Passing true returns only the messages whose status is still unread.
    const QList<hostapp::HostMessage> unread = hostapp::listMessages(conn(), true);
    ASSERT_EQ(unread.size(), 1);
    EXPECT_EQ(unread.at(0).content, QStringLiteral("b"));

    hostapp::markAllMessagesRead(conn(), 0);
    EXPECT_EQ(hostapp::unreadMessageCount(conn()), 0);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select READUSER from HOST_MESSAGE where ID = ?"),
                          {all.at(1).id})
                  .toInt(),
              5);
}

TEST_P(MessagesTest, InboxShowsMessagesAndMarksTheSelectedOneRead) {
    auto messages = hostapp::ZomarMessage(conn(), 5);
    messages->CreateZomarMessage(7304, QStringLiteral("赵六\n离职消息\n人事部"), 8, 3);
    messages->CreateZomarMessage(7306, QStringLiteral("另一条"), 9, -1);

    hostapp::InboxWindow inbox(conn(), 0);
    QTableWidget* table = inbox.table();
    ASSERT_EQ(table->rowCount(), 2);
    // Both messages are created at nearly the same moment, so the test finds the row by its
    // caption in column 1 instead of assuming an order.
    const int row = table->item(0, 1)->text() == QStringLiteral("辞职通知") ? 0 : 1;
    EXPECT_EQ(table->item(row, 0)->text(), QStringLiteral("未读"));
    EXPECT_EQ(table->item(row, 2)->text(), QStringLiteral("赵六"));
    // The list shows the whole message, each of its lines.
    EXPECT_EQ(table->item(row, 3)->text(), QStringLiteral("赵六\n离职消息\n人事部"));
    // The row must be at least three font lines tall so that all three lines of the content show.
    EXPECT_GE(table->rowHeight(row), 3 * table->fontMetrics().height());
    EXPECT_EQ(table->item(row, 5)->text(), QStringLiteral("钱七"));
    EXPECT_TRUE(table->item(row, 0)->font().bold());

    // Selecting the row fills the content view. The mark-read button then acts on the selected
    // message only, and message 9 stays unread.
    table->selectRow(row);
    EXPECT_EQ(inbox.contentView()->toPlainText(), QStringLiteral("赵六\n离职消息\n人事部"));
    inbox.markReadButton()->click();
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select STATUS from HOST_MESSAGE where OTHERID = 8")).toInt(),
        hostapp::kMessageRead);
    EXPECT_EQ(
        conn().scalar(QStringLiteral("select STATUS from HOST_MESSAGE where OTHERID = 9")).toInt(),
        hostapp::kMessageUnread);
    // The row is looked up by caption again after marking, so the check does not depend on the row
    // order after the table refreshes.
    const int readRow = table->item(0, 1)->text() == QStringLiteral("辞职通知") ? 0 : 1;
    EXPECT_EQ(table->item(readRow, 0)->text(), QStringLiteral("已读"));
    EXPECT_FALSE(table->item(readRow, 0)->font().bold());

    // Ticking the box narrows the table at once to the single unread message. Mark-all-read then
    // leaves it empty.
    inbox.unreadOnlyBox()->setChecked(true);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("调动通知"));
    inbox.markAllReadButton()->click();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(hostapp::unreadMessageCount(conn()), 0);
}

// Each test in this fixture is instantiated for every backend.
VV_INSTANTIATE_BACKENDS(MessagesTest);

}  // namespace
}  // namespace vv
