/*
 * Checks and resolves table and column names before they reach SQL. isPlain and requirePlain test
 * a name against the plain pattern. realTable and realColumn look the name up in the dialect's
 * catalogue, and the quoted variants pass that spelling through the dialect's quoting.
 */
#include "db/Identifiers.h"

#include "db/Connection.h"

namespace vv::Identifiers {

bool isPlain(const QString& name) {
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                            c == QLatin1Char('_');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // A digit is allowed only after the first character: 1abc fails, while _x1 passes.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

QString requirePlain(const QString& name) {
    if (!isPlain(name))
        throw DbError(
            QStringLiteral("名称“%1”不合法：只能由字母、数字和下划线组成，且以字母开头").arg(name));
    return name;
}

QString realTable(Connection& conn, const QString& table) {
    const QStringList all = conn.dialect().tables(conn);
    // The exact match wins before the case-insensitive pass. If both orders and ORDERS exist, the
    // one spelled as asked is returned.
    for (const QString& t : all) {
        if (t == table)
            return t;
    }
    for (const QString& t : all) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    }
    throw DbError(QStringLiteral("数据库中没有表“%1”").arg(table));
}

QString realColumn(Connection& conn, const QString& table, const QString& column) {
    // The table is resolved first, so a missing table throws before any column is looked for.
    const QString realT = realTable(conn, table);
    const QList<ColumnInfo> cols = conn.dialect().columns(conn, realT);
    for (const ColumnInfo& c : cols) {
        if (c.name == column)
            return c.name;
    }
    for (const ColumnInfo& c : cols) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.name;
    }
    throw DbError(QStringLiteral("表“%1”中没有列“%2”").arg(table, column));
}

QString quotedTable(Connection& conn, const QString& table) {
    return conn.dialect().quoteIdentifier(realTable(conn, table));
}

QString quotedColumn(Connection& conn, const QString& table, const QString& column) {
    return conn.dialect().quoteIdentifier(realColumn(conn, table, column));
}

}  // namespace vv::Identifiers
