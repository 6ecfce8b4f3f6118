#pragma once

#include "reports/roster/RosterDesign.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::reports {

// The statement of a roster preview as the grid's query lines.
struct RosterQuery {
    QStringList lines;
    // The statement that only describes the columns: the select part and " where 1=2".
    QString structureQuery;
    bool ageWanted = false;
    // The birthday column is there only to compute the age: it is hidden.
    bool birthdayForAgeOnly = false;

    QString sql() const { return lines.join(QLatin1Char('\n')); }
};

// The query lines for the selected items, walked from the last to the first:
// "Select jc_employee.EmpID ", one ",<code>" per item ("Age" adds ",JC_EMPLOYEE.BIRTHDAY"
// when no item brought it), " From jc_employee ", and " where " with the trimmed, non-empty
// parts "(range)", "(detail)" and "(restriction)" joined by " and ". The texts are used as
// given: rosterQueryFor checks them first.
RosterQuery buildRosterQuery(const QList<RosterItem>& selected, const QString& range,
                             const QString& detail, const QString& restriction);

// The organisation restriction of an operator's unit list: none when it holds "0", else
// " (ORGANIZATION in ('A','A1',...) )" for the units and every unit below them.
QString organisationRestriction(const QStringList& units,
                                const std::function<QStringList(const QStringList&)>& subUnits);

// The roster's query after every text from the design was checked: the range must be one of
// the three, the items employee columns of the database or "Age" (written as the catalogue
// knows them), the detail condition rebuilt (rebuildDetailCondition). RosterError otherwise,
// before anything runs.
RosterQuery rosterQueryFor(Connection& conn, const RosterDesign& design,
                           const QString& restriction);

// The same checks on a design read from a file, returning it with the range, the item codes
// and the detail condition in their rebuilt form.
RosterDesign checkedDesign(Connection& conn, const RosterDesign& design);

// The age of a birthday on a day: the difference of the calendar years; null without a
// birthday.
QVariant rosterAge(const QDate& birthday, const QDate& on);

// Before the roster's dataset opens: the calculated integer field "年龄" (the age on the day)
// when the query wants it and the dataset has none yet.
void prepareRosterDataset(Dataset& dataset, const RosterQuery& query, const QDate& ageDay);

// Fields of the roster's result that are not shown: EMPID, and the birthday when it is only
// there for the age.
QStringList rosterHiddenFields(const RosterQuery& query);

}  // namespace vv::reports
