#pragma once

#include "host/InfoKinds.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vv {
class Connection;
}

namespace vv::events {

// A state change of one person: the history row of JC_ENACTMENTSTATE it is recorded as.
struct StateChange {
    int id = -1;  // the row's key
    int empId = -1;
    int state = 0;
    QDateTime stateDate;
    QVariant auditOrganization;
    QVariant auditPerson;
    QVariant auditDate;
    QVariant auditFileNo;
};

// The rules of a state change that do not depend on a window: the person's record after the
// change, the message type of the new state and the examination a probation ends with. The
// state window and the batch probation to regular both use them.
class StateChangeRules {
public:
    static constexpr int kProbation = 1;
    static constexpr int kRegular = 2;
    // The question before a person whose probation examination was not passed is changed.
    static const QString kExamNotPassedQuestion;

    explicit StateChangeRules(Connection& conn) : conn_(conn) {}

    // The message type other modules are told a new state with; 0 for a state they are not
    // told about.
    static int MessageTypeOf(int state);

    // Writes the history row (with the operator and the server's time).
    void StoreHistory(const StateChange& change, int operatorId) const;
    // Gives the person the new state and its date.
    void UpdateEmployee(int empId, const QVariant& state, const QDateTime& stateDate) const;
    // How many of the person's probation examinations were not passed ("否").
    int FailedExaminations(int empId) const;

private:
    Connection& conn_;
};

}  // namespace vv::events
