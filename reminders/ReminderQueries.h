#pragma once

#include "reminders/ReminderRules.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::reminders {

class TClientTable;

// What the reminders need from their surroundings: the connection, the operator, the rule
// that turns a unit list into a unit condition (the hub's GetUnitListByRight) and unit names.
struct ReminderEnv {
    Connection* conn = nullptr;
    int operatorId = 0;
    UnitCondition unitCondition;
    UnitNameFn unitName;
    // The host's rights service as the operator sees it (the unit lists of the commands).
    std::shared_ptr<host::TPopedom> rights;
};

// The reminder queries shared by the start-up checks, the windows and the headless report:
// aqBornInSomeDays, aqFutrueLeaveOffice, aqTryOutRemind with its result cdsTryOutRemind.
// A window shows the rows its check found, and its own queries refill the same sets.
class TReminderQueries : public QObject {
    Q_OBJECT
public:
    explicit TReminderQueries(ReminderEnv env, QObject* parent = nullptr);
    ~TReminderQueries() override;

    const ReminderEnv& env() const { return env_; }
    Connection& connection() const { return *env_.conn; }

    Dataset& aqBornInSomeDays() { return *born_; }
    Dataset& aqFutrueLeaveOffice() { return *leave_; }
    Dataset& aqTryOutRemind() { return *tryOut_; }
    TClientTable& cdsTryOutRemind() { return *tryOutResult_; }
    RetirementSettings& retirement() { return retirement_; }

    // The operator's units for a reminder's command, asked afresh.
    QStringList unitsFor(ReminderKind kind) const;
    // The operator person condition for a unit list.
    QString personCondition(const QStringList& units) const;

    // The lists for given bounds and units; each returns the number of persons found.
    int openBirthdays(const QStringList& units, const QDate& begin, const QDate& end);
    int openRetirements(const QStringList& units, const QDate& baseDate);
    int buildProbations(const QStringList& units, const QDate& dueDate);

    // A start-up check on the given day, with the unit list asked afresh: birthdays from
    // today to today + 7, retirements with today as base date, probations due by today + 7.
    int runStartupCheck(ReminderKind kind, const QDate& today);
    // The list's query again with the bounds it last ran with; false when it has not run.
    bool refresh(ReminderKind kind);

    // The rows of a list as the window shows them: one text per column of listColumns.
    QList<QStringList> rowTexts(ReminderKind kind);

private:
    ReminderEnv env_;
    Dataset* born_;
    Dataset* leave_;
    Dataset* tryOut_;
    TClientTable* tryOutResult_;
    RetirementSettings retirement_;
    // The last probation run, for refresh.
    QString probationCondition_;
    double probationDue_ = 0;
};

}  // namespace vv::reminders
