/*
 * Stores and reads host messages in the HOST_MESSAGE table through a Connection.
 * ZomarMessageService writes rows on behalf of one operator and checks whether a message about a
 * record already exists. The free functions list messages with the person's and the sender's names
 * joined in, count unread rows and mark rows read, using the status values kMessageUnread and
 * kMessageRead. ZomarMessage returns the service behind the host's message interface.
 */
#include "hostapp/Messages.h"

#include "db/Connection.h"
#include "db/KeyGenerator.h"
#include "host/InfoKinds.h"
#include "util/DateSerial.h"

namespace vv::hostapp {

// Any row with this type and OTHERID counts, whatever its status, so a caller can skip sending a
// message about the same record twice.
bool ZomarMessageService::MessageExist(int type, int otherId) {
    return conn_
               .scalar(QStringLiteral("select count(*) from HOST_MESSAGE where MSGTYPE = ? and "
                                      "OTHERID = ?"),
                       {type, otherId})
               .toInt() > 0;
}

void ZomarMessageService::CreateZomarMessage(int type, const QString& content, int otherId,
                                             int empId) {
    const int id = vv::GetNextIDByDatabase(conn_, QStringLiteral("HOST_MESSAGE"));
    // A negative empId is stored as NULL (an empty QVariant); listMessages turns a NULL EMPID back
    // into -1.
    conn_.exec(QStringLiteral("insert into HOST_MESSAGE (ID, MSGTYPE, OTHERID, EMPID, CONTENT, "
                              "CREATEDATE, CREATEUSER, STATUS) values (?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, type, otherId, empId < 0 ? QVariant() : QVariant(empId), content,
                conn_.serverNow(), operatorId_, kMessageUnread});
}

QString messageTypeCaption(int type) {
    switch (type) {
        case host::HostMessageType::Probation:
            return QStringLiteral("试用通知");
        case host::HostMessageType::Regular:
            return QStringLiteral("转正通知");
        case host::HostMessageType::Retirement:
            return QStringLiteral("退休通知");
        case host::HostMessageType::Resignation:
            return QStringLiteral("辞职通知");
        case host::HostMessageType::Leaving:
            return QStringLiteral("离职通知");
        case host::HostMessageType::Transfer:
            return QStringLiteral("调动通知");
        default:
            // Unknown types keep their number, e.g. type 42 gives "消息 42".
            return QStringLiteral("消息 %1").arg(type);
    }
}

QList<HostMessage> listMessages(Connection& conn, bool unreadOnly) {
    QList<HostMessage> out;
    // Left joins keep messages whose employee or creating operator has no row; those names come
    // back null and toString gives "".
    QString sql = QStringLiteral(
        "select m.ID, m.MSGTYPE, m.OTHERID, m.EMPID, e.NAME, m.CONTENT, m.CREATEDATE, "
        "o.DISPLAYNAME, m.STATUS from HOST_MESSAGE m "
        "left join JC_EMPLOYEE e on e.EMPID = m.EMPID "
        "left join HOST_OPERATOR o on o.ID = m.CREATEUSER");
    QVariantList params;
    if (unreadOnly) {
        // The status filter is added only for unreadOnly, so the parameter list stays empty
        // otherwise.
        sql += QStringLiteral(" where m.STATUS = ?");
        params << kMessageUnread;
    }
    // ID breaks ties between messages created at the same moment, newest ID first.
    sql += QStringLiteral(" order by m.CREATEDATE desc, m.ID desc");
    QSqlQuery q = conn.select(sql, params);
    while (q.next()) {
        HostMessage m;
        m.id = q.value(0).toInt();
        m.type = q.value(1).toInt();
        m.otherId = q.value(2).toInt();
        m.empId = q.value(3).isNull() ? -1 : q.value(3).toInt();
        m.personName = q.value(4).toString();
        m.content = q.value(5).toString();
        m.created = DateSerial::parseDbValue(q.value(6));
        m.senderName = q.value(7).toString();
        // Any status other than kMessageUnread counts as read.
        m.read = q.value(8).toInt() != kMessageUnread;
        out << m;
    }
    return out;
}

int unreadMessageCount(Connection& conn) {
    return conn
        .scalar(QStringLiteral("select count(*) from HOST_MESSAGE where STATUS = ?"),
                {kMessageUnread})
        .toInt();
}

void markMessageRead(Connection& conn, int messageId, int operatorId) {
    // The STATUS condition makes a repeated call change nothing, so READUSER and READDATE keep the
    // first reader; an unknown ID also changes nothing.
    conn.exec(QStringLiteral("update HOST_MESSAGE set STATUS = ?, READUSER = ?, READDATE = ? "
                             "where ID = ? and STATUS = ?"),
              {kMessageRead, operatorId, conn.serverNow(), messageId, kMessageUnread});
}

void markAllMessagesRead(Connection& conn, int operatorId) {
    // Only unread rows are touched, so messages read earlier keep their reader and date.
    conn.exec(QStringLiteral("update HOST_MESSAGE set STATUS = ?, READUSER = ?, READDATE = ? "
                             "where STATUS = ?"),
              {kMessageRead, operatorId, conn.serverNow(), kMessageUnread});
}

std::unique_ptr<host::TZomarMessage> ZomarMessage(Connection& conn, int operatorId) {
    return std::make_unique<ZomarMessageService>(conn, operatorId);
}

}  // namespace vv::hostapp
