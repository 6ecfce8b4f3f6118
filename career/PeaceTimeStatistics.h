#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace vv {
class SqlDialect;
}

namespace vv::career {

// One page of the daily-management statistics: the events of one table whose date column
// falls in the period.
struct PeaceTimePage {
    QString choice;  // the caption of its radio button
    QString table;
    QString periodColumn;
    QStringList hidden;  // columns of the table the page does not show
    bool printable = true;
};

// The twelve pages in the order of their radio buttons: job, title and position changes,
// leaving, state changes, rewards, punishments, probation examinations and the four kinds
// of qualification (each qualification page shows only the columns of its kind).
const std::vector<PeaceTimePage>& PeaceTimePages();

// The person's unit the statements add beside the event's columns (some event tables have
// a unit column of their own), and the parameters of the period.
extern const QString kPeaceTimePersonUnit;  // EMPLOYEEORGANIZATION
extern const QString kPeriodStart;          // PeriodStart
extern const QString kPeriodEnd;            // PeriodEnd

// The statement of a page: the table's rows with the person's unit, of the persons the unit
// condition admits (a condition on jc_employee.ORGANIZATION), whose period column lies
// between :PeriodStart and :PeriodEnd. Both bounds are whole days and inclusive, however
// the time of day is stored.
QString PeaceTimePageSql(const PeaceTimePage& page, const QString& unitCondition,
                         const SqlDialect& dialect);

// The default period for a server date: the first and the last day of its month.
QDate DefaultPeriodStart(const QDate& today);
QDate DefaultPeriodEnd(const QDate& today);

}  // namespace vv::career
