/*
 * Loads, at construction, the column captions and style names of one table from PBCATCOL and the
 * definitions of all type 87 and 88 styles from PBCATEDT. Every name is trimmed and upper-cased on
 * both store and lookup, so lookups ignore case and spacing. After construction, only systemValues
 * issues a query, and only for type 88 styles, which name a table to read.
 */
#include "import/core/ColumnCatalog.h"

#include "db/Connection.h"
#include "db/Identifiers.h"

namespace vv::import {

// This returns the text between the first two double quotes: `x"G1"y` gives "G1", while no quote
// or a single quote gives an empty string.
QString dictionaryGroupOf(const QString& editType) {
    const int first = editType.indexOf(QLatin1Char('"'));
    if (first < 0)
        return {};
    const int second = editType.indexOf(QLatin1Char('"'), first + 1);
    if (second < 0)
        return {};
    return editType.mid(first + 1, second - first - 1);
}

ColumnCatalog::ColumnCatalog(Connection& conn, const QString& table) : conn_(conn) {
    // The header is the caption the grids show; a user column's label holds its type, so the
    // label is only the fallback for rows without a header.
    QSqlQuery cols = conn.select(QStringLiteral("select PBC_CNAM, PBC_EDIT, PBC_HDR, PBC_LABL "
                                                "from PBCATCOL where upper(PBC_TNAM) = ?"),
                                 {table.trimmed().toUpper()});
    while (cols.next()) {
        const QString column = cols.value(0).toString().trimmed().toUpper();
        // The header wins, and the label is used only when the header is blank; a column with
        // neither gets no caption entry.
        QString caption = cols.value(2).toString().trimmed();
        if (caption.isEmpty())
            caption = cols.value(3).toString().trimmed();
        if (!caption.isEmpty())
            captions_.insert(column, caption);
        const QString style = cols.value(1).toString().trimmed();
        if (!style.isEmpty())
            columnStyles_.insert(column, style);
    }
    QSqlQuery edt = conn.select(
        QStringLiteral("select PBE_NAME, PBE_EDIT, PBE_TYPE, PBE_SEQN from PBCATEDT "
                       "where PBE_TYPE = 87 or PBE_TYPE = 88 order by PBE_NAME, PBE_SEQN"));
    while (edt.next()) {
        // Rows of one style name share a single entry created on first sight. Each row sets the
        // type again and stores its text under its sequence number, so a repeated sequence keeps
        // the last row.
        Style& s = styles_[edt.value(0).toString().trimmed().toUpper()];
        s.type = edt.value(2).toInt();
        s.values.insert(edt.value(3).toInt(), edt.value(1).toString());
    }
}

QString ColumnCatalog::styleOf(const QString& column) const {
    return columnStyles_.value(column.trimmed().toUpper());
}

QString ColumnCatalog::caption(const QString& column) const {
    // An unknown column returns the name exactly as passed in, untrimmed.
    return captions_.value(column.trimmed().toUpper(), column);
}

int ColumnCatalog::styleType(const QString& style) const {
    return styles_.value(style.trimmed().toUpper()).type;
}

QString ColumnCatalog::lookupTable(const QString& style) const {
    const Style s = styles_.value(style.trimmed().toUpper());
    // Only a type 88 style names a table, taken from sequence 1 and upper-cased; other types give
    // an empty string.
    return s.type == 88 ? s.values.value(1).trimmed().toUpper() : QString();
}

QList<ValueMap::SystemValue> ColumnCatalog::systemValues(const QString& styleName) const {
    QList<ValueMap::SystemValue> out;
    const Style s = styles_.value(styleName.trimmed().toUpper());
    if (s.type == 87) {
        // Sequence 1 is the list header; then a display text and its stored value.
        for (int seq = 2; s.values.contains(seq); seq += 2)
            out.append({s.values.value(seq), s.values.value(seq + 1)});
        return out;
    }
    if (s.type != 88)
        return out;
    // Table at sequence 1, stored column at 2, display column at 3. The names come from the
    // catalogue, so they are resolved against the database's own catalogue before use.
    const QString table = Identifiers::realTable(conn_, s.values.value(1).trimmed());
    const QString stored = Identifiers::quotedColumn(conn_, table, s.values.value(2).trimmed());
    const QString display = Identifiers::quotedColumn(conn_, table, s.values.value(3).trimmed());
    QString sql = QStringLiteral("select %1, %2 from %3")
                      .arg(display, stored, conn_.dialect().quoteIdentifier(table));
    QVariantList params;
    // The group filter applies only when the style name carries a quoted group and the table is
    // DA_DATADICTIONARY in any case; the group is bound as a parameter.
    const QString group = dictionaryGroupOf(styleName);
    if (!group.isEmpty() &&
        table.compare(QLatin1String("DA_DATADICTIONARY"), Qt::CaseInsensitive) == 0) {
        sql += QStringLiteral(" where CODE = ?");
        params << group;
    }
    sql += QStringLiteral(" order by %1").arg(stored);
    QSqlQuery q = conn_.select(sql, params);
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

}  // namespace vv::import
