/*
 * Builds the person tree's select statement and turns its rows, or the current row of a stored
 * person's dataset, into tree items. Both items and itemOf go through item, so the two sources
 * give the same key, caption, parent code and columns. withState_ adds the state both to the
 * statement and to each item, so a statement is read back with the same query object that made it.
 */
#include "employee/PersonTreeQuery.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"

#include <QSqlQuery>

namespace vv::employee {

QString PersonTreeQuery::sql(int operatorId, const QString& unitCondition,
                             const QList<int>& states) const {
    QString sql = withState_ ? QStringLiteral(
                                   "Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD,"
                                   "state from jc_employee  ")
                             : QStringLiteral(
                                   "Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD from "
                                   "jc_employee  ");
    QStringList codes;
    if (withState_)
        for (int s : states)
            codes << QString::number(s);
    const QString stateList = codes.join(QLatin1Char(','));
    // Operator 0 skips the unit condition; then only a non-empty state list adds a where clause,
    // e.g. states {1,2} give " where state in (1,2) ".
    if (operatorId != 0) {
        // Without state nothing is and-ed after the condition, so it is not bracketed.
        if (!withState_)
            return sql + QStringLiteral(" where ") + unitCondition +
                   QStringLiteral(" or createuser=") + QString::number(operatorId);
        // The brackets keep the or together, so the state filter limits both the unit matches and
        // the persons the operator created.
        sql += QStringLiteral(" where (") + unitCondition + QStringLiteral(" or createuser=") +
               QString::number(operatorId) + QStringLiteral(") ");
        if (!stateList.isEmpty())
            sql += QStringLiteral(" and state in (%1) ").arg(stateList);
    } else if (!stateList.isEmpty()) {
        sql += QStringLiteral(" where state in (%1) ").arg(stateList);
    }
    return sql;
}

host::TreeItem PersonTreeQuery::item(const QVariant& empId, const QVariant& name,
                                     const QVariant& unit, const QVariant& job,
                                     const QVariant& card, const QVariant& state) const {
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    host::TreeItem item;
    item.key = text(empId);
    item.caption = text(name);
    // A blank post code falls back to the unit code: job "  " and unit "A1 " give parent "A1".
    item.parentCode = !text(job).trimmed().isEmpty() ? text(job).trimmed() : text(unit).trimmed();
    item.columns = {text(card)};
    if (withState_)
        item.columns << text(state);
    return item;
}

QList<host::TreeItem> PersonTreeQuery::items(Connection& conn, const QString& sql) const {
    QList<host::TreeItem> items;
    QSqlQuery q = conn.select(sql);
    while (q.next())
        items << item(q.value(0), q.value(1), q.value(2), q.value(3), q.value(4),
                      withState_ ? q.value(5) : QVariant());
    return items;
}

host::TreeItem PersonTreeQuery::itemOf(const Dataset& person) const {
    const auto value = [&](const char* name) {
        const Field f = person.field(QLatin1String(name));
        return f.isNull() ? QVariant() : f.value();
    };
    return item(value("EMPID"), value("NAME"), value("ORGANIZATION"), value("JOBID"),
                value("EMPLOYEECARD"), withState_ ? value("STATE") : QVariant());
}

}  // namespace vv::employee
