/*
 * Holds the leave rules that need only a connection and the reference names: the message type of a
 * form of leaving, the default note and archive number, and the checks run before a leave record
 * is posted. It also makes a person's hand-over checklist once and approves a stored record.
 * CreateChecklist and Approve each open a Transaction and commit it only after their last step.
 * Approve returns what the window needs to queue the leave message afterwards, and MessageText
 * builds that message, looking up the form's name in JC_PERSONSTATE.
 */
#include "events/LeaveRules.h"

#include "common/HistoryMemo.h"
#include "common/ReferenceNames.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "db/KeyGenerator.h"
#include "host/InfoKinds.h"
#include "host/ZomarMessage.h"

#include <QSqlQuery>
#include <QVariantList>

namespace vv::events {

using common::HistoryMemo;
using common::ReferenceNames;

// Only the listed values are told apart; any other leave type, unknown or negative ones included,
// falls to the general leaving message. For example, 4 gives resignation and 7 gives leaving.
int LeaveRules::MessageTypeOf(int leaveType) {
    switch (leaveType) {
        case 5:
        case 6:
        case 10:
            return host::HostMessageType::Retirement;
        case 4:
        case 13:
            return host::HostMessageType::Resignation;
        default:
            return host::HostMessageType::Leaving;
    }
}

QString LeaveRules::DefaultNote() {
    return QStringLiteral(
        "1.离职人员拿到此单到以上各单位办理移交和结算手续，有关单位在该人员手续清楚后签名盖章。"
        "经办人要负责。\r2.各单位的手续办理清楚后将此单交回人力资源部归档。");
}

// The yyyy-MM-dd text loses its dashes, so the number is the eight date digits followed by the id
// without padding or separator; id 17 appends "17".
QString LeaveRules::DefaultArchiveNo(const QDate& today, int id) {
    return today.toString(QStringLiteral("yyyy-MM-dd")).remove(QLatin1Char('-')) +
           QString::number(id);
}

QString LeaveRules::PrepareSave(Dataset& row, const QDate& today) {
    // The archive number is filled before the required-field checks, so it is already set on the
    // row even when the post is then refused.
    if (ReferenceNames::blank(row.field(QStringLiteral("ARCHIVENO")).value()))
        row.field(QStringLiteral("ARCHIVENO"))
            .setValue(DefaultArchiveNo(today, row.field(QStringLiteral("ID")).asInt()));
    // LEAVETYPE is checked before LEAVEDATE, so a record missing both reports the form of leaving
    // first.
    if (row.field(QStringLiteral("LEAVETYPE")).isNull())
        return QStringLiteral("请您先填写离职形式，然后再保存！");
    if (row.field(QStringLiteral("LEAVEDATE")).isNull())
        return QStringLiteral("请您先填写离职日期，然后再保存！");
    return {};
}

int LeaveRules::CreateChecklist(int empId, int operatorId) const {
    Transaction tx(conn_);
    // A person who already has any checklist row gets none added: calling this again returns 0
    // without committing and never duplicates items.
    if (conn_
            .scalar(QStringLiteral("select count(*) from JC_APARTPROCEDURE where EMPID=?"), {empId})
            .toInt() > 0)
        return 0;
    QList<QVariant> items;
    QSqlQuery q = conn_.select(
        QStringLiteral("select ITEMID from JC_APARTITEMS where ISUSED='是' order by ITEMID"));
    // The item ids are all collected before any insert runs on the same connection.
    while (q.next())
        items << q.value(0);
    // One server time stamps every row of the checklist, so all rows share the same CREATEDATE.
    const QDateTime now = vv::GetSysDatetime(conn_);
    for (const QVariant& item : items) {
        // Each row's key comes from the database key generator, one call per item.
        const int id = vv::GetNextIDByDatabase(conn_, QStringLiteral("JC_APARTPROCEDURE"));
        conn_.exec(QStringLiteral("insert into JC_APARTPROCEDURE (ID, EMPID, ITEMID, ISRECEIVED, "
                                  "CREATEUSER, CREATEDATE) values (?, ?, ?, '否', ?, ?)"),
                   {id, empId, item, operatorId, now});
    }
    tx.commit();
    // A result of 0 also means that no item is marked in use.
    return static_cast<int>(items.size());
}

LeaveRules::Approval LeaveRules::Approve(int id, const LeavePerson& person,
                                         host::TZomarMessage* messages) const {
    Transaction tx(conn_);
    QSqlQuery q = conn_.select(
        QStringLiteral("select EMPID, LEAVETYPE, LEAVEDATE, ENDSALARY from JC_APARTPERSON "
                       "where ID=?"),
        {id});
    // The row read is the stored one, not the window's buffer, so a value only edited on screen is
    // not what gets approved.
    if (!q.next())
        throw DatasetError(QStringLiteral("离职记录已不存在，请刷新后再审核。"));
    Approval a;
    a.id = id;
    a.empId = q.value(0).toInt();
    const QVariant leaveType = q.value(1);
    const QVariant leaveDate = q.value(2);
    const QVariant endSalary = q.value(3);
    // The select is finished before the updates run on the same connection.
    q.finish();
    // Both values are checked again on the stored row, since PrepareSave only checks the window's
    // record before it is posted.
    if (ReferenceNames::blank(leaveType) || ReferenceNames::blank(leaveDate))
        throw DatasetError(QStringLiteral("离职记录没有离职形式或离职日期，请补充保存后再审核。"));

    const QDate today = vv::GetSysDatetime(conn_).date();
    // The approval date is today at midnight, taken from the server clock rather than the
    // client's.
    conn_.exec(QStringLiteral("update JC_APARTPERSON set CONTRACTDATE=? where ID=?"),
               {QDateTime(today, QTime(0, 0)), id});
    // The person's state becomes the number of the form of leaving, and the state date becomes the
    // leave date.
    conn_.exec(QStringLiteral("update JC_EMPLOYEE set state=:State,StateDate=:StateDate "
                              "where empid=:EmpID"),
               QVariantMap{{QStringLiteral("State"), leaveType.toInt()},
                           {QStringLiteral("StateDate"), leaveDate},
                           {QStringLiteral("EmpID"), a.empId}});
    a.type = MessageTypeOf(leaveType.toInt());
    a.text = MessageText(person, leaveType, leaveDate, endSalary);
    // With no message service the answer is false, so alreadyHeld only turns true when the host
    // confirms it holds a message of this type for this id.
    a.alreadyHeld = messages && messages->MessageExist(a.type, id);
    tx.commit();
    return a;
}

QString LeaveRules::MessageText(const LeavePerson& person, const QVariant& leaveType,
                                const QVariant& leaveDate, const QVariant& endSalary) const {
    const QString cr = QStringLiteral("\r");
    QString text = ReferenceNames::text(person.name) + cr + QStringLiteral("离职消息") + cr +
                   names_.unitName(person.organization) + cr + names_.unitName(person.jobId) + cr +
                   QStringLiteral("电话：") +
                   ReferenceNames::text(person.telephone, HistoryMemo::kEmptyText);
    QString form;
    // An empty form of leaving still adds the "离职形式：" label with no name after it, while the two
    // dates are left out entirely when blank.
    if (!ReferenceNames::blank(leaveType)) {
        const QVariant name = conn_.scalar(
            QStringLiteral("select PERSONSTATE from JC_PERSONSTATE where STATEVALUE=?"),
            {leaveType.toInt()});
        form = ReferenceNames::text(name);
    }
    text += cr + QStringLiteral("离职形式：") + form;
    if (!ReferenceNames::blank(leaveDate))
        text += cr + QStringLiteral("离职时间：") + ReferenceNames::dateText(leaveDate);
    if (!ReferenceNames::blank(endSalary))
        text += cr + QStringLiteral("止薪日期：") + ReferenceNames::dateText(endSalary);
    return text;
}

}  // namespace vv::events
