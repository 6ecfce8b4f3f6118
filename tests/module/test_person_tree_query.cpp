// The person tree's statement and items, without a window.

#include "TestDb.h"

#include "db/Connection.h"
#include "employee/PersonTreeQuery.h"

namespace vv {
namespace {

using employee::PersonTreeQuery;

TEST(PersonTreeQuery, StatementForTheOperatorUnitsAndStates) {
    const QString cond = QStringLiteral(" ORGANIZATION in ('101') ");
    const QString plain =
        QStringLiteral("Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD from jc_employee  ");
    const QString withState = QStringLiteral(
        "Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD,state from jc_employee  ");
    // Each case gives whether the state column is selected, the operator id, the checked states
    // and the exact expected text. With op 0 no unit condition or createuser term is added. The
    // state filter applies only when the state column is selected. Without it, the op-5 condition
    // is not wrapped in parentheses.
    struct Case {
        bool state;
        int op;
        QList<int> states;
        QString sql;
    } cases[] = {
        {false, 0, {}, plain},
        {false, 5, {1}, plain + " where " + cond + " or createuser=5"},  // no state filter here
        {true, 0, {}, withState},
        {true, 0, {1, 2}, withState + " where state in (1,2) "},
        {true, 5, {}, withState + " where (" + cond + " or createuser=5) "},
        {true, 5, {6}, withState + " where (" + cond + " or createuser=5)  and state in (6) "},
    };
    // The expected statement is streamed with each failure so the failing case can be identified.
    // Spaces are part of the comparison, so any change in how the parts are joined breaks these
    // cases.
    for (const Case& c : cases)
        EXPECT_EQ(PersonTreeQuery(c.state).sql(c.op, cond, c.states), c.sql) << c.sql.toStdString();
}

class PersonTreeItems : public test::BackendTest {};

TEST_P(PersonTreeItems, PersonsHangUnderTheirPostElseTheirUnit) {
    // Three people cover the three parent rules: one with a real post, one whose post is only
    // spaces and whose card is null, and one with neither unit nor post.
    conn().exec(QStringLiteral(
        "insert into jc_employee (EMPID, NAME, ORGANIZATION, JOBID, EMPLOYEECARD, STATE) values "
        "(1, '甲', '101', '1010101', 'A1', 2), (2, '乙', '102', '  ', null, 1), "
        "(3, '丙', null, null, 'C3', null)"));
    for (bool state : {false, true}) {
        const PersonTreeQuery q(state);
        // Operator 0 with an empty condition gives no where clause, and the statement already ends
        // in spaces, so appending the order clause yields valid SQL. The order fixes which person
        // sits at each index.
        QList<host::TreeItem> items = q.items(conn(), q.sql(0, QString()) + "order by EmpID");
        ASSERT_EQ(items.size(), 3);
        // The parent is the post when it is not blank, else the unit, else empty. Person 1 hangs
        // under post 1010101, person 2 has only spaces as post and so falls back to unit 102, and
        // person 3 has neither and becomes a top-level item.
        EXPECT_EQ(items[0].parentCode, QStringLiteral("1010101"));
        EXPECT_EQ(items[1].parentCode, QStringLiteral("102"));  // a blank post counts as none
        EXPECT_EQ(items[2].parentCode, QString());
        EXPECT_EQ(items[0].caption, QStringLiteral("甲"));
        // The columns are the card number, followed by the state only when the state column was
        // selected; state 2 appears as the text "2".
        EXPECT_EQ(items[0].columns, state ? QStringList({"A1", "2"}) : QStringList({"A1"}));
        // A null card number becomes an empty string in the first column rather than shrinking the
        // list.
        EXPECT_EQ(items[1].columns.first(), QString());  // no card number
    }
}

// Runs the item test once for every configured database backend.
VV_INSTANTIATE_BACKENDS(PersonTreeItems);

}  // namespace
}  // namespace vv
