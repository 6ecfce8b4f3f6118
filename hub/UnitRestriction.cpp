// The unit restriction: which organisation units, and so which persons, an operator may see.

#include "db/Connection.h"
#include "host/MainApp.h"
#include "host/UnitInstitution.h"
#include "hub/Persondatamodule.h"

#include <stdexcept>

namespace vv::hub {

namespace {

// The code "0" in a unit list means all units.
const QString kAllUnits = QStringLiteral("0");

// "'A','B'": codes come from the database; a quote in one is doubled so the list stays one
// list.
QString quotedCodes(const QStringList& codes) {
    // Each code is wrapped in quotes and any quote inside it is doubled. For example, {"A", "O'B"}
    // becomes 'A','O''B'.
    QStringList quoted;
    for (const QString& code : codes)
        quoted << QLatin1Char('\'') +
                      QString(code).replace(QLatin1Char('\''), QStringLiteral("''")) +
                      QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

// "('A','B','0')": the closing '0' keeps the list valid when there is no unit.
QString quotedUnitList(const QStringList& codes) {
    // An empty list gives ('0'), and {"A"} gives ('A','0').
    QString list = quotedCodes(codes);
    return QLatin1Char('(') + list + (list.isEmpty() ? QString() : QStringLiteral(",")) +
           QStringLiteral("'0')");
}

// The units and every unit below them (posts are not units).
QStringList withSubUnits(host::TUnitInstitution& units, const QStringList& list) {
    QStringList result;
    units.GetSubUnit(list, result, true, false, true);
    return result;
}

bool meansAllUnits(const QStringList& units) {
    // An empty list, or any list containing "0", means no restriction.
    return units.isEmpty() || units.contains(kAllUnits);
}

}  // namespace

// subUnits is called only for a restricted list. When unrestricted, the condition only requires
// ORGANIZATION to be set.
QString UnitListCondition(const QStringList& units,
                          const std::function<QStringList(const QStringList&)>& subUnits) {
    if (meansAllUnits(units))
        return QStringLiteral("( not ORGANIZATION is null )");
    return QStringLiteral(" ORGANIZATION in ") + quotedUnitList(subUnits(units)) + QLatin1Char(' ');
}

QString UnitListCondition(host::TUnitInstitution& org, const QStringList& units) {
    return UnitListCondition(units,
                             [&org](const QStringList& list) { return withSubUnits(org, list); });
}

QString TVavavaRoriDM::GetUnitListByRight(const QStringList& units) {
    return UnitListCondition(Units(), units);
}

// Returns an empty string when unrestricted. Unlike the other conditions, the list here gets no
// closing '0'.
QString TVavavaRoriDM::Person2DStatsRestriction(const QStringList& units) {
    if (meansAllUnits(units))
        return {};
    return QStringLiteral(" (ORGANIZATION in (") + quotedCodes(withSubUnits(Units(), units)) +
           QStringLiteral(") )");
}

QString TVavavaRoriDM::SpellUnitListByRight(const QStringList& units) {
    if (meansAllUnits(units))
        return QStringLiteral(" not jc_employee.ORGANIZATION is null ");
    return QStringLiteral(" jc_employee.ORGANIZATION in ") +
           quotedUnitList(withSubUnits(Units(), units)) + QLatin1Char(' ');
}

// Only a SUBIN operator on jc_employee.ORGANIZATION, compared case-insensitively, is rewritten;
// every other condition is left as it was. For example, a value of 'A01' has its quotes turned
// into blanks and is trimmed to A01, and then becomes " in " followed by A01 and its sub-units in
// parentheses.
void TVavavaRoriDM::MyOnSpellCondition(QString& field, QString& op, QString& value) {
    if (op.toUpper() != QLatin1String("SUBIN") ||
        field.toUpper() != QLatin1String("JC_EMPLOYEE.ORGANIZATION"))
        return;
    const QString unit = QString(value).replace(QLatin1Char('\''), QLatin1Char(' ')).trimmed();
    op = QStringLiteral(" in ");
    value = QLatin1Char('(') + quotedCodes(withSubUnits(Units(), {unit})) + QLatin1Char(')');
}

QString GetPersonSQLByRight(Connection& conn, const QStringList& units, const QString& base,
                            const QString& extra) {
    // The hub is needed both for its units and for its host services.
    if (!VavavaRoriDM)
        throw std::logic_error("GetPersonSQLByRight needs the hub");
    std::unique_ptr<host::TUnitInstitution> own;
    host::TUnitInstitution* org = nullptr;
    // The hub's own units serve its own connection. Any other connection gets a TUnitInstitution
    // made for it, which unique_ptr frees on return.
    if (&conn == &VavavaRoriDM->ADOConn()) {
        org = &VavavaRoriDM->Units();
    } else {
        own = VavavaRoriDM->MainApp().services().UnitInstitution(conn, VavavaRoriDM->Dialogs());
        org = own.get();
    }
    // The result has the form base + " where (ORGANIZATION in (...) " + extra + ")". extra goes
    // inside the closing parenthesis, so it continues the same condition.
    return base + QStringLiteral(" where (ORGANIZATION in ") +
           quotedUnitList(withSubUnits(*org, units)) + QLatin1Char(' ') + extra + QLatin1Char(')');
}

}  // namespace vv::hub
