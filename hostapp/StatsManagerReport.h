#pragma once

#include "host/StatsManager.h"

#include <QList>
#include <QString>

namespace vv {
class Connection;
class TCaptionCatalog;
}  // namespace vv
namespace vv::host {
using vv::TCaptionCatalog;
}

// The counting behind the two-dimensional report, without widgets.
namespace vv::hostapp::stats {

// A column to count by.
struct Axis {
    QString key;      // "JC_EMPLOYEE.GENDER", "YEAR(JC_EMPLOYEE.BIRTHDAY)"
    QString caption;  // "性别", "出生日期(年份)"
    QString expr;     // the SQL that groups
    QString style;    // PBCATEDT style naming the values; empty for years
};

// Coded columns of jc_employee (persons excepted) and the year of each date column, in the
// table's order, captioned from the catalogue.
QList<Axis> offeredAxes(Connection& conn, const vv::TCaptionCatalog& captions);

// The person range as a condition on jc_employee; empty for all persons.
QString scopeCondition(host::StatsManager::Scope scope);

// "(a) and (b)" of the parts that are not empty.
QString joinConditions(const QStringList& parts);

// Counts jc_employee rows (where: a condition, empty for all) by the two axes.
host::StatsTable countByTwo(Connection& conn, const Axis& rows, const Axis& columns,
                            const QString& where);

}  // namespace vv::hostapp::stats
