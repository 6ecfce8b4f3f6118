/*
 * Builds and checks the SQL of a roster preview. rosterQueryFor first passes the design through
 * checkedDesign, which swaps the range, each item code and the detail condition for forms rebuilt
 * from known values and the database catalogue, and throws RosterError on anything else.
 * buildRosterQuery then joins the checked texts into query lines plus a statement that only
 * describes the columns. prepareRosterDataset and rosterHiddenFields act on the resulting query:
 * the first adds the age field computed from BIRTHDAY, the second names the columns kept out of
 * view.
 */
#include "reports/roster/RosterQuery.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/Identifiers.h"
#include "reports/roster/RosterCondition.h"

namespace vv::reports {

namespace {

// Compared by exact, case-sensitive match with the item lines, so only a birthday item written in
// exactly this form counts as already present.
const QString kBirthdayLine = QStringLiteral(",JC_EMPLOYEE.BIRTHDAY");

// "JC_EMPLOYEE.<COLUMN>" for an item naming an employee column of the database.
QString checkedItemCode(Connection& conn, const RosterItem& item) {
    // The age item is no column; it passes unchanged and is turned into the birthday column by
    // buildRosterQuery.
    if (item.code == kAgeCode)
        return kAgeCode;
    const QString prefix = kEmployeeTable + QLatin1Char('.');
    // Anything not starting with the table prefix (in any case) gets an empty column, which then
    // fails the isPlain test.
    const QString column = item.code.startsWith(prefix, Qt::CaseInsensitive)
                               ? item.code.mid(prefix.size())
                               : QString();
    if (!Identifiers::isPlain(column))
        throw RosterError(
            QStringLiteral("花名册中的项目“%1”不是人员信息的列，不能使用").arg(item.des));
    try {
        // The name is taken as realColumn returns it and upper-cased, so "jc_employee.name" is
        // stored as the prefix plus the catalogue's spelling in capitals, not the file's text.
        return prefix + Identifiers::realColumn(conn, kEmployeeTable, column).toUpper();
    } catch (const DbError&) {
        // A lookup failure becomes a RosterError naming the item's description, so the user sees
        // which item is at fault.
        throw RosterError(
            QStringLiteral("花名册中的项目“%1”在数据库中不存在，不能使用").arg(item.des));
    }
}

QString checkedRange(const QString& range) {
    const std::optional<PersonRange> r = rangeOf(range);
    if (!r)
        throw RosterError(QStringLiteral(
            "花名册的人员范围不是“活动人员”、“非活动人员”或“所有人员”之一，不能使用"));
    // The stored range becomes the program's own condition text for that range, not the text read
    // from the file.
    return rangeCondition(*r);
}

}  // namespace

RosterQuery buildRosterQuery(const QList<RosterItem>& selected, const QString& range,
                             const QString& detail, const QString& restriction) {
    RosterQuery q;
    q.lines << QStringLiteral("Select jc_employee.EmpID ");
    // Walking backwards puts the items in reverse order: selected [A, B] gives the lines ",B" then
    // ",A".
    for (int i = selected.size() - 1; i >= 0; --i) {
        if (selected.at(i).code == kAgeCode)
            q.ageWanted = true;
        else
            q.lines << QLatin1Char(',') + selected.at(i).code;
    }
    // The birthday line is added last, after all items, and flagged so that it can be hidden
    // later.
    if (q.ageWanted && !q.lines.contains(kBirthdayLine)) {
        q.lines << kBirthdayLine;
        q.birthdayForAgeOnly = true;
    }
    q.lines << QStringLiteral(" From jc_employee ");
    // Built before the where part is appended, so it holds only the select and from lines; " where
    // 1=2" returns no rows, only the column layout.
    q.structureQuery = q.lines.join(QLatin1Char('\n')) + QStringLiteral(" where 1=2");

    QStringList parts;
    // Blank parts are dropped, so with no range, detail or restriction the statement has no where
    // clause at all.
    for (const QString& p : {range, detail, restriction})
        if (!p.trimmed().isEmpty())
            parts << QLatin1Char('(') + p.trimmed() + QLatin1Char(')');
    if (!parts.isEmpty())
        q.lines << QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    return q;
}

QString organisationRestriction(const QStringList& units,
                                const std::function<QStringList(const QStringList&)>& subUnits) {
    // An empty list and a list holding "0" both give no restriction, so every organisation is
    // visible.
    if (units.isEmpty() || units.contains(QStringLiteral("0")))
        return {};
    const QStringList all = subUnits(units);
    // Units that are all gone leave nothing to see, and the list must still be valid SQL.
    const QString codes = all.isEmpty() ? QStringLiteral("NULL") : quotedCodeList(all);
    return QStringLiteral(" (ORGANIZATION in (") + codes + QStringLiteral(") )");
}

RosterDesign checkedDesign(Connection& conn, const RosterDesign& design) {
    // Works on a copy: when any check throws, the caller's design is left untouched.
    RosterDesign out = design;
    out.limitedCondition = checkedRange(design.limitedCondition);
    for (RosterItem& item : out.selected)
        item.code = checkedItemCode(conn, item);
    out.detailCondition = rebuildDetailCondition(conn, design.detailCondition);
    return out;
}

RosterQuery rosterQueryFor(Connection& conn, const RosterDesign& design,
                           const QString& restriction) {
    const RosterDesign checked = checkedDesign(conn, design);
    return buildRosterQuery(checked.selected, checked.limitedCondition, checked.detailCondition,
                            restriction);
}

QVariant rosterAge(const QDate& birthday, const QDate& on) {
    if (!birthday.isValid())
        return QVariant(QMetaType::fromType<int>());
    // Only the years are subtracted: a birthday late in one year and a day early in the year
    // thirty years later give 30 even though the birthday has not yet come round.
    return on.year() - birthday.year();
}

void prepareRosterDataset(Dataset& dataset, const RosterQuery& query, const QDate& ageDay) {
    // Skipping when the field exists keeps a second open of the same dataset from adding the age
    // field twice.
    if (!query.ageWanted || dataset.hasField(kAgeCaption))
        return;
    dataset.addCalcField(
        kAgeCaption,
        [ageDay](const Dataset& ds) {
            // Reads the BIRTHDAY column that buildRosterQuery always adds when the age is wanted.
            return rosterAge(ds.field(QStringLiteral("BIRTHDAY")).asDate(), ageDay);
        },
        FieldType::Integer);
}

QStringList rosterHiddenFields(const RosterQuery& query) {
    // EMPID is always hidden, since the select list always begins with it.
    QStringList hidden{QStringLiteral("EMPID")};
    if (query.birthdayForAgeOnly)
        hidden << QStringLiteral("BIRTHDAY");
    return hidden;
}

}  // namespace vv::reports
