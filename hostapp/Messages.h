#pragma once

#include "host/ZomarMessage.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vv {
class Connection;
}

namespace vv::hostapp {

// The host's messages to other modules, kept in HOST_MESSAGE: one row per message, with the
// record it is about in OTHERID so that a window can ask whether it was already sent.
class ZomarMessageService : public host::TZomarMessage {
public:
    ZomarMessageService(Connection& conn, int operatorId) : conn_(conn), operatorId_(operatorId) {}

    bool MessageExist(int type, int otherId) override;
    // ID from the key generator, CREATEDATE the server clock, CREATEUSER this operator,
    // unread.
    void CreateZomarMessage(int type, const QString& content, int otherId, int empId) override;

private:
    Connection& conn_;
    int operatorId_;
};

std::unique_ptr<host::TZomarMessage> ZomarMessage(Connection& conn, int operatorId);

constexpr int kMessageUnread = 0;
constexpr int kMessageRead = 1;

// "试用通知" for 7301 ... "调动通知" for 7306; "消息 N" for any other type.
QString messageTypeCaption(int type);

struct HostMessage {
    int id = 0;
    int type = 0;
    int otherId = 0;
    int empId = -1;
    QString personName;  // "" when the person is unknown
    QString content;
    QDateTime created;
    QString senderName;  // the creating operator's display name
    bool read = false;
};

// Newest first.
QList<HostMessage> listMessages(Connection& conn, bool unreadOnly = false);
int unreadMessageCount(Connection& conn);
// Marks a message read by the operator; a message read before keeps its first reader.
void markMessageRead(Connection& conn, int messageId, int operatorId);
void markAllMessagesRead(Connection& conn, int operatorId);

}  // namespace vv::hostapp
