#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vv {
class SqlDialect;
}

namespace vv::reports {

// The condition list the histogram window hands to the host's search form: the operator's
// unit restriction (every person for an operator whose units hold "0"; otherwise the persons
// of the units the rights condition names plus those without a unit the operator created),
// the sort order, the fixed join with JC_PROPERTY and the columns offered for grouping (the
// birth year and year-month computed in the database's own dialect).
QStringList PersonsChartConditions(const SqlDialect& dialect, int operatorId,
                                   const QStringList& units, const QString& unitCondition);

// Result columns that are never offered as a grouping (names, dates, free texts).
bool IsChartGroupField(const QString& field);

// One bar of the chart: the label shown (with its count) and the number of persons.
struct ChartBar {
    QString label;
    int count = 0;
    bool operator==(const ChartBar& o) const { return label == o.label && count == o.count; }
};
enum class ChartSort { None, Ascending, Descending };

// The persons per group text: an empty text counts as "未指定", a label that does not already
// end in ")" gets "(n人)", in the order first met or sorted by the count.
QList<ChartBar> CountChartGroups(const QStringList& groupTexts, ChartSort sort);

}  // namespace vv::reports
