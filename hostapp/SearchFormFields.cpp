/*
 * Builds the condition fields a search form offers by matching each parsed output entry against
 * the live database catalogue. offeredFields first gets the upper-cased table list from
 * databaseTables. For each output entry whose table exists, it fetches that table's columns and
 * real name once and caches both by table. Every matching column of a supported type becomes a
 * Field. The seen set keeps each TABLE.COLUMN once even when several entries cover it, so the
 * first entry that reaches a column decides its place in the list.
 */
#include "hostapp/SearchFormFields.h"

#include "db/Connection.h"
#include "db/Identifiers.h"
#include "schema/CaptionCatalog.h"

#include <QHash>
#include <QSet>

namespace vv::hostapp::search {

namespace {

// Maps a catalogue column type to how its values are read and checked; Blob yields nothing, so
// offeredFields skips such columns entirely.
std::optional<ValueKind> kindOf(ColType type) {
    switch (type) {
        case ColType::Integer:
        case ColType::BigInt:
            return ValueKind::Integer;
        case ColType::Numeric:
        case ColType::Double:
            return ValueKind::Number;
        case ColType::DateTime:
            return ValueKind::Date;
        case ColType::Text:
        case ColType::Memo:
            return ValueKind::Text;
        case ColType::Blob:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Every name is upper-cased so it compares equal to the upper-cased table that
// ConditionList::parse stores, whatever case the dialect reports.
QStringList databaseTables(Connection& conn) {
    QStringList out;
    for (const QString& t : conn.dialect().tables(conn))
        out << t.toUpper();
    return out;
}

QList<Field> offeredFields(Connection& conn, const ConditionList& list,
                           const vv::TCaptionCatalog& captions) {
    const QStringList tables = databaseTables(conn);
    QHash<QString, QList<ColumnInfo>> columnsOf;
    QHash<QString, QString> realTables;
    QList<Field> out;
    QSet<QString> seen;
    for (const OutputColumn& o : list.outputs) {
        // Expressions have an empty table; both they and entries naming a table the database lacks
        // offer no field.
        if (o.table.isEmpty() || !tables.contains(o.table))
            continue;
        // Cached per table, so several entries on one table query the catalogue only once.
        if (!columnsOf.contains(o.table)) {
            columnsOf.insert(o.table, conn.dialect().columns(conn, o.table));
            realTables.insert(o.table, Identifiers::realTable(conn, o.table));
        }
        for (const ColumnInfo& c : columnsOf.value(o.table)) {
            const QString column = c.name.toUpper();
            // A star entry takes every column; a named entry takes only the column whose
            // upper-cased catalogue name equals it, so a misspelt column yields nothing.
            if (o.column != QLatin1String("*") && o.column != column)
                continue;
            const std::optional<ValueKind> kind = kindOf(c.type);
            const QString name = o.table + QLatin1Char('.') + column;
            if (!kind || seen.contains(name))
                continue;
            seen.insert(name);
            Field f;
            f.name = name;
            // Catalogue names may be reserved words or need their exact spelling.
            f.sql = conn.dialect().quoteIdentifier(realTables.value(o.table)) + QLatin1Char('.') +
                    conn.dialect().quoteIdentifier(c.name);
            f.caption = captions.caption(o.table, column);
            f.kind = *kind;
            f.editStyle = captions.editStyle(o.table, column);
            out << f;
        }
    }
    return out;
}

}  // namespace vv::hostapp::search
