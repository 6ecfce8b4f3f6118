#pragma once

#include "dataset/DatasetTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace vv {
class Connection;
class Dataset;
class SqlDialect;
}  // namespace vv

namespace vv::host {
class TPopedom;
}

namespace vv::reminders {

class TClientTable;

// --- The three reminders -----------------------------------------------------------------

enum class ReminderKind { Birthdays, Retirements, Probations };

// Everything that names one reminder: its command, its no-notify key, its window caption and
// the registry key of its list layout.
struct ReminderInfo {
    ReminderKind kind;
    const char* command;      // actBornAtSomeDays ...
    const char* noNotifyKey;  // BornNoNotify ...
    const char* caption;      // window caption (UTF-8)
    const char* layoutKey;    // under the host's runtime registry key
};

// In start-up order: birthdays, retirements, probation ends.
const QList<ReminderInfo>& reminderInfos();
const ReminderInfo& reminderInfo(ReminderKind kind);

// The rights key of a reminder command: the command list's name and the command's name,
// upper-cased (MMVAVAVARORIRACTTRYOUTREMIND).
QString functionCode(const QString& commandName);

// A column of a reminder list as its window shows it.
struct ListColumn {
    QString field;    // upper case
    QString caption;  // grid header
    QString band;     // grid band
    bool visible = true;
};
// The columns of each list, key column first. The headless report prints them in this
// order.
QList<ListColumn> listColumns(ReminderKind kind);

// A cell as the lists show it: dates yyyy-MM-dd, whole numbers without a fraction, null
// empty.
QString displayText(const QVariant& value, FieldType type);

// --- Retirement ----------------------------------------------------------------------------

// The retirement ages and the birthday limits derived from them (the latest birthday that
// makes a person due). Ages of 0 leave their limit as it is.
struct RetirementSettings {
    int femaleAge = 0;
    int maleAge = 0;
    double femaleLimit = 0;  // day serial
    double maleLimit = 0;
};

// Reads the two ages from JC_OPTIONS. Without either row both rows are created with 55 and
// 60 and those are returned. A code that is missing leaves its output unchanged; a value that
// is not a whole number raises DatasetError.
void GetRetrieAge(Connection& conn, int& femaleAge, int& maleAge);
// For each non-zero age: the base date's day and month in the year base year - age, plus 30
// days. Where that day does not exist (29 February in a common year) the last day of
// February is taken, so the limit stays exactly 30 days after the day the age is reached.
void GetRetrieDate(double& femaleLimit, double& maleLimit, double baseDate, int femaleAge,
                   int maleAge);

// --- Probation -----------------------------------------------------------------------------

// True when the probation that began on stateDate ends on or before dueDate (whole days). A
// probation length of 0 is taken from the recruitment row (ZP_INVETEEPROCESS.TRYOUTDATE),
// which updates tryDays; a length that is still not positive is never due.
bool IsArriveTryOutDate(Connection& conn, int empId, double dueDate, double stateDate,
                        int& tryDays);
// Rebuilds the target empty with the columns of the source (opened when closed): same
// names, types and sizes, except ORGANIZATION with size 255 (it receives the unit name). A
// source without rows gives a table without columns.
void AddFieldDefs(TClientTable& target, Dataset& source);

// --- Birthdays -----------------------------------------------------------------------------

// The month-day key: month + 10, "-", day + 10, so keys sort as text in calendar order
// (1 January "11-11", 31 December "22-41"). An invalid date is the zero date, 30 December
// 1899 ("22-40").
QString GetZomarMonthDay(const QDate& date);
// The same key computed by the database from a date column.
QString monthDayKeyExpr(const SqlDialect& dialect, const QString& column);

// --- Operator person condition -------------------------------------------------------------

// The unit condition of a unit list, as the hub's GetUnitListByRight forms it.
using UnitCondition = std::function<QString(const QStringList& units)>;
// The display name of a unit or post code.
using UnitNameFn = std::function<QString(const QString& code)>;

// The units where the operator may use the command; an empty list becomes {"0"} (all).
QStringList operatorUnitList(host::TPopedom& rights, int operatorId, const QString& functionCode);
// " 1=1 " for the all-units condition; otherwise the unit condition admits also persons
// without a unit, those created by this operator when the operator is not 0.
QString operatorPersonCondition(const QString& unitCondition, int operatorId);

// --- The lists -----------------------------------------------------------------------------

// Statements of the three lists around a person condition.
QString retirementSql(const QString& personCondition);
QString probationSql(const QString& personCondition);
// Keys are bound as :BEGINKEY and :ENDKEY. A window that crosses 31 December (begin key
// after end key) selects both ends of the year.
QString birthdaySql(const SqlDialect& dialect, const QString& personCondition, bool crossesYear);

// Reads the ages, computes the limits from the base date and opens the retirement list.
void openRetirementList(Dataset& query, RetirementSettings& settings,
                        const QString& personCondition, double baseDate);
// Opens the birthday list for persons whose birthday (month and day) lies in [begin, end].
void openBirthdayList(Dataset& query, const QString& personCondition, const QDate& begin,
                      const QDate& end);
// Opens the probation query and rebuilds the result with the persons whose probation ends
// by the due date, ORGANIZATION holding the unit name. Returns the number of persons.
int buildProbationList(Dataset& query, TClientTable& result, const QString& personCondition,
                       double dueDate, const UnitNameFn& unitName);

}  // namespace vv::reminders
