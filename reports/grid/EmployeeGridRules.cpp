/*
 * Builds the SQL text and the small database steps the employee grid uses: the rights-restricted
 * person statement, the optional active-state clause added behind it, each person's detail and
 * user-table statements, a new person's flags row and a job category's starting coefficient.
 * ActivePersonStatement expects the output of PersonBaseStatement as its base. GridClipboard keeps
 * one field name and value between calls, so a copy or cut must come before paste or
 * clearRemembered can act.
 */
#include "reports/grid/EmployeeGridRules.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"

#include <QSqlQuery>

namespace vv::reports {

namespace {

const QString kSelect = QStringLiteral("Select jc_employee.* from jc_employee");

}  // namespace

QString PersonBaseStatement(int operatorId, const QStringList& units,
                            const QString& unitCondition) {
    // Operator 0, an empty unit list or a list holding "0" skip the rights condition, and
    // unitCondition is not read at all.
    if (operatorId == 0 || units.isEmpty() || units.contains(QStringLiteral("0")))
        return kSelect;
    // Example: operator 7 with condition C gives "... where (C or ORGANIZATION is null and
    // createuser=7 )". AND binds tighter than OR, so the second branch needs both a missing unit
    // and creator 7.
    return kSelect + QStringLiteral(" where (") + unitCondition +
           QStringLiteral(" or ORGANIZATION is null and createuser=%1 )").arg(operatorId);
}

QStringList ActivePersonStates(Connection& conn) {
    QStringList states;
    QSqlQuery q =
        conn.select(QStringLiteral("select statevalue from jc_personstate where ISACTIVE='是' "));
    while (q.next())
        states << q.value(0).toString();
    return states;
}

QString ActivePersonStatement(const QString& base, const QStringList& activeStates, bool on) {
    if (!on || activeStates.isEmpty())
        return base;
    const QString values = activeStates.join(QLatin1Char(','));
    // The test is case-insensitive and padded with spaces, so a base that already filters gets "
    // and", while the unrestricted one gets " where".
    const bool hasWhere = base.contains(QStringLiteral(" where "), Qt::CaseInsensitive);
    return base +
           (hasWhere ? QStringLiteral(" and state in (") : QStringLiteral(" where state in (")) +
           values + QLatin1Char(')');
}

PersonDetailStatements DetailStatements(int empId) {
    const QString id = QString::number(empId);
    return {
        QStringLiteral("Select  JC_PROPERTY.* from JC_PROPERTY  Where EmpID=") + id,
        QStringLiteral("Select  JC_URGENCYLINKMAN.* from JC_URGENCYLINKMAN Where EmpID=") + id,
        QStringLiteral("Select JC_EDUCATE.* from JC_EDUCATE Where EmpID=") + id,
        QStringLiteral(
            "Select JC_PROFESSIONCOMPETENCE.* from JC_PROFESSIONCOMPETENCE Where EmpID=") +
            id,
        QStringLiteral("Select * from JC_PERSONPHOTO where empid = ") + id,
    };
}

QString UserTableStatement(const QString& table, int empId) {
    return QStringLiteral("Select %1.* from %1 where empid=%2").arg(table).arg(empId);
}

void InsertPersonFlags(Connection& conn, int empId) {
    conn.exec(QStringLiteral("Insert into jc_property(empid,ISEXPERT,ISMENTOR,ISABILITY,"
                             "ISININSTITUTE,ISTRAIN,ISVENTURECAPITAL) "
                             "Values(?,'否','否','否','否','否','否')"),
              {empId});
}

QVariant JobParameterOf(Connection& conn, int category) {
    QVariant minimum = 0;
    int rows = 0;
    QSqlQuery q = conn.select(
        QStringLiteral("select MINPARAMETER,MAXPARAMETER from JC_JOBPARAMETER where ID=?"),
        {category});
    while (q.next()) {
        // Only the first row's minimum is kept, but every row is counted, so a missing category
        // and a duplicated ID both give 0.
        if (rows++ == 0)
            minimum = q.value(0);
    }
    return rows == 1 ? minimum : QVariant(0);
}

void GridClipboard::copy(const Dataset& ds, const QString& field) {
    // Without an open dataset, a current row or the named field, the pair remembered earlier stays
    // unchanged.
    if (!ds.isOpen() || ds.recNo() < 0 || !ds.hasField(field))
        return;
    field_ = ds.field(field).name();
    value_ = ds.field(field).value();
}

void GridClipboard::cut(Dataset& ds, const QString& field) {
    if (!ds.isOpen() || ds.recNo() < 0 || !ds.hasField(field))
        return;
    copy(ds, field);
    ds.edit();
    ds.field(field).clear();
}

bool GridClipboard::paste(Dataset& ds, const QString& field) {
    // The target field must match the remembered name, ignoring case, and the value must be
    // neither null nor invalid. For example, a value copied from NAME is refused when the focus is
    // on ORGANIZATION.
    if (field_.isEmpty() || field.compare(field_, Qt::CaseInsensitive) != 0 || value_.isNull() ||
        !value_.isValid() || !ds.isOpen() || ds.recNo() < 0 || !ds.hasField(field))
        return false;
    ds.edit();
    ds.field(field).setValue(value_);
    return true;
}

bool GridClipboard::clearRemembered(Dataset& ds) {
    // This clears the remembered column in whichever row is current, not the focused column, and
    // keeps the remembered value for later pastes.
    if (field_.isEmpty() || !ds.isOpen() || ds.recNo() < 0 || !ds.hasField(field_))
        return false;
    ds.edit();
    ds.field(field_).clear();
    return true;
}

}  // namespace vv::reports
