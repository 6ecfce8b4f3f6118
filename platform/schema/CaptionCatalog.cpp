#include "schema/CaptionCatalog.h"

#include "db/Connection.h"

#include <QSqlQuery>

namespace vv {

namespace {

QString tableColumnKey(const QString& table, const QString& column) {
    return table.trimmed().toUpper() + QLatin1Char('.') + column.trimmed().toUpper();
}

}  // namespace

void TCaptionCatalog::load(Connection& conn) {
    byTableColumn_.clear();
    byColumn_.clear();
    styles_.clear();
    // Ordered so that the fallback by column name does not depend on the backend's row order.
    // The header is the caption; rows that carry only a label (the label of a user column
    // holds its type) fall back to it.
    QSqlQuery q = conn.select(
        QStringLiteral("select PBC_TNAM, PBC_CNAM, PBC_HDR, PBC_LABL, PBC_EDIT from PBCATCOL "
                       "order by PBC_TNAM, PBC_CNAM"));
    while (q.next()) {
        const QString table = q.value(0).toString();
        const QString column = q.value(1).toString();
        QString label = q.value(2).toString().trimmed();
        if (label.isEmpty())
            label = q.value(3).toString().trimmed();
        const QString style = q.value(4).toString().trimmed();
        const QString key = tableColumnKey(table, column);
        if (!label.isEmpty()) {
            byTableColumn_.insert(key, label);
            const QString col = column.trimmed().toUpper();
            if (!byColumn_.contains(col))
                byColumn_.insert(col, label);
        }
        if (!style.isEmpty())
            styles_.insert(key, style);
    }
}

QString TCaptionCatalog::caption(const QString& table, const QString& column) const {
    const QString found = byTableColumn_.value(tableColumnKey(table, column));
    if (!found.isEmpty())
        return found;
    return byColumn_.value(column.trimmed().toUpper(), column);
}

QString TCaptionCatalog::caption(const QString& column) const {
    // Grids name their columns "TABLE.COLUMN" when a statement joins tables.
    const int dot = column.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        return caption(column.left(dot), column.mid(dot + 1));
    return byColumn_.value(column.trimmed().toUpper(), column);
}

bool TCaptionCatalog::has(const QString& table, const QString& column) const {
    const QString key = tableColumnKey(table, column);
    return byTableColumn_.contains(key) || styles_.contains(key);
}

QString TCaptionCatalog::editStyle(const QString& table, const QString& column) const {
    return styles_.value(tableColumnKey(table, column));
}

}  // namespace vv
