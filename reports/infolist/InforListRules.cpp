/*
 * Builds the SQL of the information list and filters and sorts its rows in memory.
 * InforTypeCondition's text is the first argument of InforListStatement. InforRowShown and
 * SortInforRows work on the rows read from that statement's result.
 */
#include "reports/infolist/InforListRules.h"

#include <algorithm>

namespace vv::reports {

// An empty list gives a condition that is never true, so there are no rows rather than an invalid
// "in ()". E.g. {3,7} gives "(jc_archive.TableIndex in (3,7))".
QString InforTypeCondition(const QList<int>& permittedTypes) {
    if (permittedTypes.isEmpty())
        return QStringLiteral("(1=2)");
    QStringList numbers;
    for (int t : permittedTypes)
        numbers << QString::number(t);
    return QStringLiteral("(jc_archive.TableIndex in (") + numbers.join(QLatin1Char(',')) +
           QStringLiteral("))");
}

// The three arguments fill %1, %2 and %3 as SQL text. Because "and" binds tighter than "or", the
// parentheses admit either a person without a unit created by this operator, or one the unit
// condition admits.
QString InforListStatement(const QString& typeCondition, int operatorId,
                           const QString& unitCondition) {
    return QStringLiteral(
               "select jc_tableindex.TableIndex,jc_employee.ORGANIZATION,jc_employee.NAME,"
               "jc_personstate.ISACTIVE, jc_tableindex.des,jc_archive.ConText,jc_archive.ID,"
               "jc_tableindex.SORTINDEX  from jc_archive,jc_tableindex,jc_employee,"
               "jc_personstate where   %1 and   (     jc_employee.CREATEUSER = %2 and "
               "jc_employee.ORGANIZATION is null or \t%3   ) and   "
               "jc_archive.tableindex=jc_tableindex.tableindex and   "
               "jc_archive.empid=jc_employee.empid and   "
               "jc_employee.STATE = jc_personstate.STATEVALUE order by "
               "jc_tableindex.SORTINDEX,jc_employee.Empid ,jc_employee.ORGANIZATION ")
        .arg(typeCondition)
        .arg(operatorId)
        .arg(unitCondition);
}

// The search ignores case across four columns. The active test compares ISACTIVE with "是" exactly,
// and the type test runs last.
bool InforRowShown(const InforRow& row, const QString& search, bool activeOnly,
                   const QList<int>& shownTypes) {
    if (!search.isEmpty() && !row.NAME.contains(search, Qt::CaseInsensitive) &&
        !row.ISACTIVE.contains(search, Qt::CaseInsensitive) &&
        !row.DES.contains(search, Qt::CaseInsensitive) &&
        !row.CONTEXT.contains(search, Qt::CaseInsensitive))
        return false;
    if (activeOnly && row.ISACTIVE != QStringLiteral("是"))
        return false;
    return shownTypes.contains(row.TableIndex);
}

// The stable sort keeps the read order for rows with equal keys. Strings compare by QString's
// operator<, not by locale.
void SortInforRows(QList<InforRow>& rows, bool byPerson) {
    std::stable_sort(rows.begin(), rows.end(), [byPerson](const InforRow& a, const InforRow& b) {
        if (a.ORGANIZATION != b.ORGANIZATION)
            return a.ORGANIZATION < b.ORGANIZATION;
        if (byPerson) {
            if (a.NAME != b.NAME)
                return a.NAME < b.NAME;
            return a.SORTINDEX < b.SORTINDEX;
        }
        if (a.SORTINDEX != b.SORTINDEX)
            return a.SORTINDEX < b.SORTINDEX;
        return a.NAME < b.NAME;
    });
}

}  // namespace vv::reports
