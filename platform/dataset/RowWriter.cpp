/*
 * Builds insert, update and delete statements with a "?" marker for every bound value, then runs
 * them on the connection. Updates and deletes share whereOf, which builds the key condition, and
 * writeOneRow, which runs the statement in a Transaction and commits only when exactly one row
 * changed.
 */
#include "dataset/RowWriter.h"

#include "db/Connection.h"

namespace vv::RowWriter {

namespace {

const QString kChangedByOthers = QStringLiteral("记录已被其他用户修改或删除");
const QString kRowNotUnique =
    QStringLiteral("表中有多条记录与这一行相同，无法确定是哪一条；没有保存任何更改");

// A null key value becomes "is null", since "=?" bound to null matches no row. For example the key
// (ID=5, CODE=null) gives "ID=? and CODE is null" and appends only 5 to params.
QString whereOf(const QList<KeyTerm>& key, QVariantList& params) {
    QStringList terms;
    for (const KeyTerm& k : key) {
        if (k.value.isNull()) {
            terms << k.column + QStringLiteral(" is null");
        } else {
            terms << k.column + QStringLiteral("=?");
            params << k.value;
        }
    }
    return terms.join(QStringLiteral(" and "));
}

// A row's change touches that row alone: when its key finds several, nothing is kept.
void writeOneRow(Connection& conn, const QString& sql, const QVariantList& params) {
    // A throw below leaves the transaction uncommitted, so its destructor rolls it back, or marks
    // an enclosing one failed.
    Transaction tx(conn);
    const int rows = conn.exec(sql, params);
    if (rows == 0)
        throw DbError(kChangedByOthers, sql);
    if (rows > 1)
        throw DbError(kRowNotUnique, sql);
    tx.commit();
}

}  // namespace

void insertRow(Connection& conn, const QString& table, const QStringList& columns,
               const QVariantList& values) {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // With no columns the row takes only the table's defaults.
    const QString sql =
        columns.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(table)
            : QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // The affected row count is not checked for inserts.
    conn.exec(sql, values);
}

void updateRow(Connection& conn, const QString& table, const QStringList& columns,
               const QVariantList& values, const QList<KeyTerm>& key) {
    // With nothing to set, no statement runs at all.
    if (columns.isEmpty())
        return;
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral("=?");
    // The set values come first and the key values are appended after them, matching the order of
    // the "?" marks.
    QVariantList params = values;
    const QString where = whereOf(key, params);
    writeOneRow(
        conn,
        QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QLatin1Char(',')), where),
        params);
}

void deleteRow(Connection& conn, const QString& table, const QList<KeyTerm>& key) {
    QVariantList params;
    const QString where = whereOf(key, params);
    writeOneRow(conn, QStringLiteral("delete from %1 where %2").arg(table, where), params);
}

}  // namespace vv::RowWriter
