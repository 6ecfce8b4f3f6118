#include "schema/RowKey.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/Identifiers.h"

namespace vv::schema {

QString rowKeyColumn() {
    return QStringLiteral("ROW_KEY");
}

QString ensureRowKey(Connection& conn, const QString& table) {
    const QString real = Identifiers::realTable(conn, table);
    const SqlDialect& d = conn.dialect();
    QString column;
    for (const ColumnInfo& c : d.columns(conn, real))
        if (c.name.compare(rowKeyColumn(), Qt::CaseInsensitive) == 0)
            column = c.name;
    Transaction tx(conn);
    if (column.isEmpty()) {
        d.addColumn(conn, real, ColumnInfo{rowKeyColumn(), ColType::Integer, 0, 0});
        column = Identifiers::realColumn(conn, real, rowKeyColumn());
        // Datasets must see the new column as one of the table's.
        Dataset::forgetDeclaredTypes(conn);
    }
    const QString t = d.quoteIdentifier(real);
    const QString k = d.quoteIdentifier(column);
    // Rows without a number get one above every number given so far, told apart by where the
    // database keeps them (SQLite's rowid, PostgreSQL's tuple address).
    const QString next = QStringLiteral("(select coalesce(max(%1), 0) from %2)").arg(k, t);
    if (conn.url().kind == DbUrl::Kind::Sqlite)
        conn.exec(QStringLiteral("update %1 set %2 = rowid + %3 where %2 is null").arg(t, k, next));
    else
        conn.exec(
            QStringLiteral("update %1 set %2 = s.n from (select ctid as c, row_number() over () "
                           "+ %3 as n from %1 where %2 is null) s where %1.ctid = s.c")
                .arg(t, k, next));
    const QString index = Identifiers::requirePlain(real.left(50) + QStringLiteral("_ROWKEY"));
    conn.exec(QStringLiteral("create unique index if not exists %1 on %2 (%3)").arg(index, t, k));
    tx.commit();
    return column;
}

}  // namespace vv::schema
