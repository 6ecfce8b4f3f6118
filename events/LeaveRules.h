#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::host {
class TZomarMessage;
}

namespace vv::common {
class ReferenceNames;
}

namespace vv::events {

// The person a leave is about, as the person header shows him.
struct LeavePerson {
    QVariant name;
    QVariant organization;  // unit code
    QVariant jobId;         // post code
    QVariant telephone;
};

// The rules of leaving that do not depend on a window: the checks before a leave record is
// stored, the person's checklist made from the items in use, the approval and the text of
// the leave message.
class LeaveRules {
public:
    // The pending list's texts hold up to 2000 characters.
    static constexpr int kContentCapacity = 2000;

    LeaveRules(Connection& conn, const common::ReferenceNames& names)
        : conn_(conn), names_(names) {}

    // The message type of a form of leaving: retirement, resignation, or leaving for any other
    // form.
    static int MessageTypeOf(int leaveType);
    // The notes printed on the hand-over form when there is no note file.
    static QString DefaultNote();
    // The archive transfer form number a record without one gets: the date's digits and the
    // record's key.
    static QString DefaultArchiveNo(const QDate& today, int id);

    // Before a leave record is stored: fills an empty archive transfer form number, then
    // refuses a record without form of leaving or leave date (the message to show; "" when
    // the record may be stored).
    static QString PrepareSave(Dataset& row, const QDate& today);

    // The person's checklist, made once: when he has no checklist rows, one row per item in
    // use, not yet handed over, all in one transaction. Returns the rows made.
    int CreateChecklist(int empId, int operatorId) const;

    // What an approval did.
    struct Approval {
        int id = -1;
        int empId = -1;
        int type = 0;
        QString text;
        bool alreadyHeld = false;  // the host holds the message: nothing to queue
    };
    // Approves the stored leave record `id` as one unit of work: stamps today as its approval
    // date, gives the person the form of leaving as state with the leave date, and asks the
    // host whether it holds the leave message already. Nothing stays written when a step
    // fails; the caller queues the message after it returned.
    Approval Approve(int id, const LeavePerson& person, host::TZomarMessage* messages) const;

    // The leave message: name, "离职消息", unit, post, telephone, form of leaving, leave date
    // and salary stop date (each when set), separated by CR.
    QString MessageText(const LeavePerson& person, const QVariant& leaveType,
                        const QVariant& leaveDate, const QVariant& endSalary) const;

private:
    Connection& conn_;
    const common::ReferenceNames& names_;
};

}  // namespace vv::events
