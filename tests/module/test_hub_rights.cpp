// The unit restriction of the hub: the condition texts other windows paste into their
// statements, the search window's "SubIN" hook, and the persons the information query shows.

#include "test_hub_fixture.h"

#include "hostapp/Popedom.h"

#include <QSet>
#include <QSqlQuery>

using namespace vv;
using vv::test::HubTest;

namespace {

// Collects the first column as integers into a set, so the checks ignore row order and any
// duplicates a join might produce.
QSet<int> empIds(Connection& conn, const QString& sql) {
    QSet<int> ids;
    QSqlQuery q = conn.select(sql);
    while (q.next())
        ids.insert(q.value(0).toInt());
    return ids;
}

}  // namespace

// Adds nothing to HubTest; the fixture gets its own name so that VV_INSTANTIATE_BACKENDS at the
// end can run every case once per database backend.
class HubRights : public HubTest {};

// A list holding '0', or an empty list, means no restriction: only "has a unit" remains. Otherwise
// each listed unit is followed by the units below it, but posts (INSTLEVEL 9) are left out, and
// '0' closes the list. For example, {"101"} gives 101 and 10101 but not 1010101. The spelled form
// adds the jc_employee. qualifier and drops the outer parentheses.
TEST_P(HubRights, UnitConditionsAreWrittenExactly) {
    hub::TVavavaRoriDM& hub = makeHub();
    struct Case {
        QStringList units;
        const char* byRight;
        const char* spelled;
    } cases[] = {
        {{QStringLiteral("0")},
         "( not ORGANIZATION is null )",
         " not jc_employee.ORGANIZATION is null "},
        {{}, "( not ORGANIZATION is null )", " not jc_employee.ORGANIZATION is null "},
        {{QStringLiteral("102"), QStringLiteral("0")},
         "( not ORGANIZATION is null )",
         " not jc_employee.ORGANIZATION is null "},
        // No units below: the list still ends in '0'.
        {{QStringLiteral("2")},
         " ORGANIZATION in ('2','0') ",
         " jc_employee.ORGANIZATION in ('2','0') "},
        // Units below are added, posts are not.
        {{QStringLiteral("101")},
         " ORGANIZATION in ('101','10101','0') ",
         " jc_employee.ORGANIZATION in ('101','10101','0') "},
        {{QStringLiteral("1")},
         " ORGANIZATION in ('1','101','10101','102','0') ",
         " jc_employee.ORGANIZATION in ('1','101','10101','102','0') "},
        {{QStringLiteral("101"), QStringLiteral("2")},
         " ORGANIZATION in ('101','10101','2','0') ",
         " jc_employee.ORGANIZATION in ('101','10101','2','0') "},
    };
    // The trace labels a failure with the joined list, such as "101,2".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(hub.GetUnitListByRight(c.units), QString::fromUtf8(c.byRight));
        EXPECT_EQ(hub.SpellUnitListByRight(c.units), QString::fromUtf8(c.spelled));
    }
}

// Person 3 sits in unit 2, outside 101's subtree. Person 4 has a NULL unit, which no "in" list can
// match, so only persons 1 and 2 are selected.
TEST_P(HubRights, PersonStatementSelectsThePersonsOfTheUnitsBelow) {
    addPerson(1, QStringLiteral("101"), 0);
    addPerson(2, QStringLiteral("10101"), 0);
    addPerson(3, QStringLiteral("2"), 0);
    addPerson(4, noText(), 0);
    makeHub();
    const QString base = QStringLiteral("select EMPID from jc_employee");

    // The extra condition goes straight after the unit list inside the parentheses, so it has to
    // begin with its own connective such as "and".
    const QString sql = hub::GetPersonSQLByRight(conn(), {QStringLiteral("101")}, base,
                                                 QStringLiteral("and STATE=2"));
    EXPECT_EQ(sql, base + QStringLiteral(" where (ORGANIZATION in ('101','10101','0') and "
                                         "STATE=2)"));
    EXPECT_EQ(empIds(conn(), sql), QSet<int>({1, 2}));

    // No units: a valid statement that finds nobody.
    const QString none = hub::GetPersonSQLByRight(conn(), {}, base, QString());
    // With no units the list is only ('0'). The blank before the closing parenthesis is where the
    // empty extra condition would have gone.
    EXPECT_EQ(none, base + QStringLiteral(" where (ORGANIZATION in ('0') )"));
    EXPECT_TRUE(empIds(conn(), none).isEmpty());
}

// Both the field and the operator are matched without regard to case, and blanks around the value
// are trimmed. A unit with nothing below it expands to itself alone. Unlike the unit conditions,
// the hook adds no '0'. Any other operator or field leaves the operator and value untouched.
TEST_P(HubRights, SubInBecomesTheUnitAndEveryUnitBelow) {
    hub::TVavavaRoriDM& hub = makeHub();
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        const char* wantOp;
        const char* wantValue;
    } cases[] = {
        {"JC_EMPLOYEE.ORGANIZATION", "SubIN", "'101'", " in ", "('101','10101')"},
        {"jc_employee.organization", "subin", " '2' ", " in ", "('2')"},
        {"JC_EMPLOYEE.ORGANIZATION", "=", "'101'", "=", "'101'"},
        {"JC_EMPLOYEE.JOBID", "SubIN", "'101'", "SubIN", "'101'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.op);
        QString field = QString::fromLatin1(c.field);
        QString op = QString::fromLatin1(c.op);
        QString value = QString::fromLatin1(c.value);
        // The hook rewrites op and value in place through its reference parameters; field is
        // passed the same way but comes back unchanged.
        hub.MyOnSpellCondition(field, op, value);
        EXPECT_EQ(field, QString::fromLatin1(c.field));
        EXPECT_EQ(op, QString::fromLatin1(c.wantOp));
        EXPECT_EQ(value, QString::fromLatin1(c.wantValue));
    }

    // A unit added later (by any workstation) belongs to its parent at once, in the hook
    // as in every unit condition.
    conn().exec(
        QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) "
                       "values ('10102', '测试科', '101', 3)"));
    // The hub is not rebuilt after the insert, so these results show that the unit tree is read at
    // call time, not when the hub was made.
    QString field = QStringLiteral("JC_EMPLOYEE.ORGANIZATION");
    QString op = QStringLiteral("SubIN");
    QString value = QStringLiteral("'101'");
    hub.MyOnSpellCondition(field, op, value);
    EXPECT_EQ(value, QStringLiteral("('101','10101','10102')"));
    EXPECT_EQ(hub.GetUnitListByRight({QStringLiteral("101")}),
              QStringLiteral(" ORGANIZATION in ('101','10101','10102','0') "));
}

// The information query's fixed condition: an operator sees the persons of the units the
// command allows, and the persons without a unit whom the operator created.
TEST_P(HubRights, InformationQueryShowsPermittedUnitsAndOwnPersonsWithoutUnit) {
    // Person 3 was created by operator 7 but has a unit outside 101, so it stays hidden. Person 4
    // has no unit and was created by 7, so it is shown. Person 5 has no unit but was created by 8,
    // so it is hidden.
    addPerson(1, QStringLiteral("101"), 0);
    addPerson(2, QStringLiteral("10101"), 0);
    addPerson(3, QStringLiteral("2"), 7);
    addPerson(4, noText(), 7);
    addPerson(5, noText(), 8);
    // The unit list is stored per operator and per command key; InformationQueryConditions reads
    // the entry for actSearch's key.
    hostapp::setOperatorUnits(conn(), 7, QStringLiteral("MMVAVAVARORIRACTSEARCH"),
                              {QStringLiteral("101")});
    host().setOperator({QStringLiteral("张三"), 7, false});
    hub::TVavavaRoriDM& hub = makeHub();

    // The first entry is "%M%" followed by the where text; the remaining entries name the field
    // lists. The join with JC_PROPERTY is why addPerson also inserts a JC_PROPERTY row.
    const auto visible = [&] {
        const QStringList conditions = hub.InformationQueryConditions(hub.actSearch);
        EXPECT_EQ(conditions.mid(1),
                  QStringList({QStringLiteral("JC_PROPERTY.*"), QStringLiteral("JC_EMPLOYEE.*")}));
        const QString where = conditions.value(0).mid(3);  // after "%M%"
        return empIds(conn(), QStringLiteral("select jc_employee.EMPID from JC_PROPERTY, "
                                             "jc_employee where ") +
                                  where);
    };
    // SQL's "and" binds tighter than "or", so "is null and createuser=7" forms the second
    // alternative on its own.
    EXPECT_EQ(hub.InformationQueryConditions(hub.actSearch).value(0),
              QStringLiteral("%M%JC_PROPERTY.empid=jc_employee.empid and ( ORGANIZATION in "
                             "('101','10101','0')  or ORGANIZATION is null and createuser=7) "));
    EXPECT_EQ(visible(), QSet<int>({1, 2, 4}));

    // Without a unit list for the command the operator sees every person with a unit.
    hostapp::setOperatorUnits(conn(), 7, QStringLiteral("MMVAVAVARORIRACTSEARCH"), {});
    // An empty unit list removes the restriction completely, and the same hub picks up the change
    // without being rebuilt.
    EXPECT_EQ(hub.InformationQueryConditions(hub.actSearch).value(0),
              QStringLiteral("%M%JC_PROPERTY.empid=jc_employee.empid "));
    EXPECT_EQ(visible(), QSet<int>({1, 2, 3, 4, 5}));
}

// Here '0' yields an empty string, meaning no restriction; a real unit expands to its subtree
// without the closing '0'.
TEST_P(HubRights, TwoDimensionalReportIsLimitedToThePermittedUnits) {
    hub::TVavavaRoriDM& hub = makeHub();
    EXPECT_EQ(hub.Person2DStatsRestriction({QStringLiteral("0")}), QString());
    EXPECT_EQ(hub.Person2DStatsRestriction({QStringLiteral("101")}),
              QStringLiteral(" (ORGANIZATION in ('101','10101') )"));

    struct Case {
        QStringList units;
        const char* condition;
        const char* result;
    } cases[] = {
        {{QStringLiteral("0")}, "STATE=2", "STATE=2"},
        {{QStringLiteral("2")}, "STATE=2", "(STATE=2) and ( (ORGANIZATION in ('2') ))"},
        {{QStringLiteral("2")}, "  ", " (ORGANIZATION in ('2') )"},
    };
    // Keep stores the list and the handler combines it with the incoming condition. With '0' the
    // condition passes through unchanged; a blank-only condition is replaced by the restriction
    // alone; anything else is wrapped as "(cond) and (restriction)".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        hub.KeepPerson2DStatsRestriction(c.units);
        QString result;
        hub.OnSetPerson2DStatsLimited(nullptr, QString::fromUtf8(c.condition), result);
        EXPECT_EQ(result, QString::fromUtf8(c.result));
    }
}

VV_INSTANTIATE_BACKENDS(HubRights);
