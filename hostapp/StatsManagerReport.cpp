/*
 * Builds the SQL behind the two-axis report and shapes its result into a StatsTable. offeredAxes
 * turns JC_EMPLOYEE's columns into countable axes, while scopeCondition and joinConditions
 * assemble the where text. countByTwo runs one grouped query, orders each axis's values with
 * orderBuckets and sums the counts into labelled rows, columns and totals.
 */
#include "hostapp/StatsManagerReport.h"

#include "db/Connection.h"
#include "db/Identifiers.h"
#include "hostapp/CodedValues.h"
#include "schema/CaptionCatalog.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace vv::hostapp::stats {

namespace {

// Logical table name used in axis keys and catalogue lookups; offeredAxes resolves it to the real,
// quoted name for the grouping expressions.
const QString kTable = QStringLiteral("JC_EMPLOYEE");
const QString kUnspecified = QStringLiteral("未指定");

// One row or column of the table: a stored value (its key), its label and where it sorts.
struct Bucket {
    QString key;
    QString label;
};

// The values of an axis in the order people expect: a coded column in its codes' order, other
// values by number or text, "未指定" last.
QList<Bucket> orderBuckets(const QList<QString>& keys, const CodeMap* codes) {
    QList<Bucket> out;
    bool unspecified = false;
    for (const QString& k : keys) {
        // Empty keys are held back and added once at the end as the 未指定 bucket.
        if (k.isEmpty()) {
            unspecified = true;
            continue;
        }
        // A coded value is labelled with its display text; values without a code, and axes without
        // a map, keep their key as the label.
        const std::optional<QString> name = codes ? codes->display(k) : std::nullopt;
        out << Bucket{k, name ? *name : k};
    }
    // Coded keys come first in code order, then numeric keys by value, then the rest as text.
    // Example without codes: the keys 10, 2 and abc sort as 2, 10, abc.
    std::sort(out.begin(), out.end(), [codes](const Bucket& a, const Bucket& b) {
        const int ia = codes ? codes->indexOf(a.key) : -1;
        const int ib = codes ? codes->indexOf(b.key) : -1;
        if ((ia < 0) != (ib < 0))
            return ia >= 0;
        if (ia >= 0)
            return ia < ib;
        bool na = false, nb = false;
        const double da = a.key.toDouble(&na);
        const double db = b.key.toDouble(&nb);
        if (na && nb)
            return da < db;
        if (na != nb)
            return na;
        return a.key < b.key;
    });
    if (unspecified)
        out << Bucket{QString(), kUnspecified};
    return out;
}

}  // namespace

QList<Axis> offeredAxes(Connection& conn, const vv::TCaptionCatalog& captions) {
    QList<Axis> out;
    const SqlDialect& d = conn.dialect();
    const QString table = d.quoteIdentifier(Identifiers::realTable(conn, kTable));
    // Each column of the table gives at most one axis, and a date column gives a year axis.
    for (const ColumnInfo& c : d.columns(conn, kTable)) {
        const QString column = c.name.toUpper();
        const QString key = kTable + QLatin1Char('.') + column;
        // The statement names the column as the catalogue spells it.
        const QString expr = table + QLatin1Char('.') + d.quoteIdentifier(c.name);
        const QString caption = captions.caption(kTable, column);
        // A date column is grouped by its year under a key of the form YEAR(JC_EMPLOYEE.COLUMN),
        // with no style.
        if (c.type == ColType::DateTime) {
            out << Axis{QStringLiteral("YEAR(%1)").arg(key),
                        QStringLiteral("%1(年份)").arg(caption),
                        d.yearOf(expr),
                        {}};
            continue;
        }
        // Columns without an edit style are left out.
        const QString style = captions.editStyle(kTable, column);
        // Counting by person would give a row per person.
        if (style.isEmpty() ||
            style.compare(QLatin1String("REF_JC_EMPLOYEE"), Qt::CaseInsensitive) == 0)
            continue;
        out << Axis{key, caption, expr, style};
    }
    return out;
}

QString scopeCondition(host::StatsManager::Scope scope) {
    switch (scope) {
        // Active and Inactive select the states whose JC_PERSONSTATE row is marked active or not
        // active. All gives an empty condition, which joinConditions drops.
        case host::StatsManager::Scope::Active:
            return QStringLiteral(
                "JC_EMPLOYEE.STATE IN (SELECT STATEVALUE FROM JC_PERSONSTATE "
                "WHERE ISACTIVE='是')");
        case host::StatsManager::Scope::Inactive:
            return QStringLiteral(
                "JC_EMPLOYEE.STATE IN (SELECT STATEVALUE FROM JC_PERSONSTATE "
                "WHERE ISACTIVE='否')");
        case host::StatsManager::Scope::All:
            return {};
    }
    return {};
}

// Example: {"A", "", " B "} gives "(A) and (B)", and input with only empty parts gives an empty
// string.
QString joinConditions(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            kept << QLatin1Char('(') + p.trimmed() + QLatin1Char(')');
    return kept.join(QStringLiteral(" and "));
}

host::StatsTable countByTwo(Connection& conn, const Axis& rows, const Axis& columns,
                            const QString& where) {
    // Grouping by both expressions returns one row per occurring pair of values together with its
    // count; pairs with no rows are absent from the result and stay at zero.
    QString sql =
        QStringLiteral("select %1, %2, count(*) from JC_EMPLOYEE").arg(rows.expr, columns.expr);
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + where;
    sql += QStringLiteral(" group by %1, %2").arg(rows.expr, columns.expr);

    struct Cell {
        QString row, column;
        int count;
    };
    QList<Cell> cells;
    QList<QString> rowKeys, columnKeys;
    QSqlQuery q = conn.select(sql);
    while (q.next()) {
        // No value and an empty text are both "not specified".
        const Cell c{CodeMap::keyOf(q.value(0)), CodeMap::keyOf(q.value(1)), q.value(2).toInt()};
        // Keys are collected in first-seen order and then reordered by orderBuckets.
        if (!rowKeys.contains(c.row))
            rowKeys << c.row;
        if (!columnKeys.contains(c.column))
            columnKeys << c.column;
        cells << c;
    }

    CodedValues& coded = CodedValues::of(conn);
    // The value maps come from each axis's style; orderBuckets treats a null map as uncoded.
    const std::shared_ptr<const CodeMap> rowCodes = coded.map(rows.style);
    const std::shared_ptr<const CodeMap> columnCodes = coded.map(columns.style);
    const QList<Bucket> rowBuckets = orderBuckets(rowKeys, rowCodes.get());
    const QList<Bucket> columnBuckets = orderBuckets(columnKeys, columnCodes.get());

    host::StatsTable t;
    t.rowCaption = rows.caption;
    t.columnCaption = columns.caption;
    // Values that read the same (a code named "未指定" and no value at all) share a line.
    auto place = [](const QList<Bucket>& buckets, QStringList& labels, QHash<QString, int>& at) {
        for (const Bucket& b : buckets) {
            int i = static_cast<int>(labels.indexOf(b.label));
            if (i < 0) {
                i = static_cast<int>(labels.size());
                labels << b.label;
            }
            at.insert(b.key, i);
        }
    };
    QHash<QString, int> rowAt, columnAt;
    place(rowBuckets, t.rowLabels, rowAt);
    place(columnBuckets, t.columnLabels, columnAt);
    // The grid is sized to the merged labels and zero-filled, so label pairs with no rows read 0.
    t.counts = QList<QList<int>>(t.rowLabels.size(), QList<int>(t.columnLabels.size(), 0));
    t.rowTotals = QList<int>(t.rowLabels.size(), 0);
    t.columnTotals = QList<int>(t.columnLabels.size(), 0);
    for (const Cell& c : cells) {
        // Every key that was read has been placed, so these lookups always find a line; counts of
        // values that merge into one label add up in it.
        const int r = rowAt.value(c.row);
        const int k = columnAt.value(c.column);
        t.counts[r][k] += c.count;
        t.rowTotals[r] += c.count;
        t.columnTotals[k] += c.count;
        t.total += c.count;
    }
    return t;
}

}  // namespace vv::hostapp::stats
