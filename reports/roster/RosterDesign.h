#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vv {
class Connection;
}

namespace vv::reports {

// One roster item: a row of the designer's field lists and an ItemData of a roster file.
struct RosterItem {
    QString code;           // "JC_EMPLOYEE.<column>" or "Age"
    QString des;            // what the user reads
    QString includeTables;  // "JC_EMPLOYEE"; empty for "Age"
    QString where;          // selection condition of the item (never run)
    QString source;         // "1": main list, "0": other list

    bool operator==(const RosterItem& o) const {
        return code == o.code && des == o.des && includeTables == o.includeTables &&
               where == o.where && source == o.source;
    }
};

inline const QString kAgeCode = QStringLiteral("Age");
inline const QString kAgeCaption = QStringLiteral("年龄");
inline const QString kEmployeeTable = QStringLiteral("JC_EMPLOYEE");

// The person range of step 1.
enum class PersonRange { Active, Inactive, All };
QString rangeCondition(PersonRange range);
QString rangeCaption(PersonRange range);
// The range a stored condition names (spacing and case aside); nothing for any other text.
std::optional<PersonRange> rangeOf(const QString& condition);

// The 61 built-in items of the main list, in order (source "1").
const QList<RosterItem>& builtInMainItems();
// The fields the condition editor offers: "JC_EMPLOYEE.<column>", in order.
const QStringList& conditionFields();

// Everything a roster file holds.
struct RosterDesign {
    QString limitedCondition = rangeCondition(PersonRange::Active);
    QString detailCondition;
    QString detailConditionDes;
    QString detailConditionStruct;
    QString title;
    QList<RosterItem> selected;
};

// The two available lists of a fresh designer.
struct RosterLists {
    QList<RosterItem> main;
    QList<RosterItem> other;
};

// The built-in items, then every other employee column (EMPID, CREATEUSER and CREATEDATE
// aside) with its caption, then "Age". caption(column) gives a column's caption or an empty
// text when the catalogue has none.
RosterLists defaultRosterLists(Connection& conn,
                               const std::function<QString(const QString& column)>& caption);

// Removes from the lists every item whose code is among the codes.
void removeCodes(RosterLists& lists, const QStringList& codes);

}  // namespace vv::reports
