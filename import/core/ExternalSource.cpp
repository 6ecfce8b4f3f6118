/*
 * Gives every source a default row count and distinct-value lists, built on its own readRows and
 * columns. It also gives the in-memory source a name lookup that its listing, reading and counting
 * all go through. Table and column names match with case ignored, and a missing table or column
 * throws DbError.
 */
#include "import/core/ExternalSource.h"

#include "db/DbError.h"

#include <QSet>

namespace vv::import {

QString CombinStringsByOr(const QString& a, const QString& b) {
    return a + QLatin1Char('|') + b;
}

// Reads every row just to count them; MemorySource overrides this with its list size.
int ExternalSource::rowCount(const QString& table) {
    int n = 0;
    readRows(table, [&](const QVariantList&) {
        ++n;
        return true;
    });
    return n;
}

QString ExternalSource::requireTable(const QString& table) {
    for (const QString& t : tables()) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    }
    throw DbError(QStringLiteral("导入源中没有表“%1”").arg(table));
}

int ExternalSource::columnIndex(const QString& table, const QString& column) {
    const QList<SourceColumn> cols = columns(table);
    for (int i = 0; i < cols.size(); ++i) {
        if (cols.at(i).name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Keeps the first occurrence of each text in a set, then sorts the list. The result is ordered by
// text, case-sensitively, and not by first appearance.
QStringList ExternalSource::distinctTexts(const QString& table, const QString& column) {
    const int index = columnIndex(table, column);
    if (index < 0)
        throw DbError(QStringLiteral("导入表“%1”中没有列“%2”").arg(table, column));
    QStringList out;
    QSet<QString> seen;
    readRows(table, [&](const QVariantList& row) {
        const QVariant v = row.value(index);
        if (!v.isNull()) {
            const QString text = v.toString();
            if (!seen.contains(text)) {
                seen.insert(text);
                out << text;
            }
        }
        return true;
    });
    out.sort();
    return out;
}

QStringList ExternalSource::distinctTexts(const QString& table, const QString& column,
                                          const QString& assistant) {
    if (assistant.isEmpty())
        return distinctTexts(table, column);
    // Unlike the one-column form, null cells are not skipped here: they read as empty text, so a
    // row with a null assistant gives "a|". When both columns are missing, the error names the
    // first.
    const int a = columnIndex(table, column);
    const int b = columnIndex(table, assistant);
    if (a < 0 || b < 0)
        throw DbError(
            QStringLiteral("导入表“%1”中没有列“%2”").arg(table, a < 0 ? column : assistant));
    QStringList out;
    QSet<QString> seen;
    readRows(table, [&](const QVariantList& row) {
        const QString text = CombinStringsByOr(row.value(a).toString(), row.value(b).toString());
        if (!seen.contains(text)) {
            seen.insert(text);
            out << text;
        }
        return true;
    });
    out.sort();
    return out;
}

QStringList MemorySource::tables() {
    QStringList out;
    for (const Table& t : tables_)
        out << t.name;
    return out;
}

const MemorySource::Table& MemorySource::find(const QString& table) const {
    for (const Table& t : tables_) {
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    }
    throw DbError(QStringLiteral("导入源中没有表“%1”").arg(table));
}

QList<SourceColumn> MemorySource::columns(const QString& table) {
    return find(table).columns;
}

void MemorySource::readRows(const QString& table,
                            const std::function<bool(const QVariantList& row)>& row) {
    // Stops at the first callback that returns false; a missing table throws from find before any
    // row is read.
    for (const QVariantList& r : find(table).rows) {
        if (!row(r))
            return;
    }
}

int MemorySource::rowCount(const QString& table) {
    return static_cast<int>(find(table).rows.size());
}

}  // namespace vv::import
