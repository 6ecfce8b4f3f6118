/*
 * Maps a new state to its message type and runs the three statements of a state change on the
 * connection given at construction. None of them opens or commits a transaction, so a caller that
 * needs them together wraps them, as the batch probation window does.
 */
#include "events/StateChangeRules.h"

#include "db/Connection.h"
#include "db/ConnectionHelpers.h"

namespace vv::events {

const QString StateChangeRules::kExamNotPassedQuestion =
    QStringLiteral("该人员的试用考核没有通过，是否要继续执行【保存】操作");

// Only 1 and 2 are mapped, e.g. 2 gives HostMessageType::Regular; every other state gives 0.
int StateChangeRules::MessageTypeOf(int state) {
    switch (state) {
        case kProbation:
            return host::HostMessageType::Probation;
        case kRegular:
            return host::HostMessageType::Regular;
        default:
            return 0;
    }
}

// Values are bound positionally in the column order; the caller sets c.id, whose default is -1.
void StateChangeRules::StoreHistory(const StateChange& c, int operatorId) const {
    conn_.exec(QStringLiteral("insert into JC_ENACTMENTSTATE (ID, EMPID, STATE, STATEDATE, "
                              "AUDITORGANIZATION, AUDITPERSON, AUDITDATE, AUDITFILENO, "
                              "CREATEDATE, CREATEUSER) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {c.id, c.empId, c.state, c.stateDate, c.auditOrganization, c.auditPerson,
                c.auditDate, c.auditFileNo, vv::GetSysDatetime(conn_), operatorId});
}

void StateChangeRules::UpdateEmployee(int empId, const QVariant& state,
                                      const QDateTime& stateDate) const {
    conn_.exec(QStringLiteral("Update jc_employee set State=:A ,StateDate=:B where EmpId=:C"),
               QVariantMap{{QStringLiteral("A"), state},
                           {QStringLiteral("B"), stateDate},
                           {QStringLiteral("C"), empId}});
}

// 0 when the person has no such row.
int StateChangeRules::FailedExaminations(int empId) const {
    return conn_
        .scalar(
            QStringLiteral("Select Count(*) from JC_EXAMMANAGE Where ISPASSED='否' and EMPID=?"),
            QVariantList{empId})
        .toInt();
}

}  // namespace vv::events
