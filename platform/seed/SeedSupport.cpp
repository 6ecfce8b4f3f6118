/*
 * RowWriter turns rows into parameterised inserts on one table. The constructor prepares a one-row
 * statement and, in batched mode, a multi-row one. add buffers values and sends each full batch.
 * finish sends the leftover rows one at a time.
 */
#include "seed/SeedSupport.h"

#include <algorithm>

namespace vv::seed::detail {

namespace {
// Stays below the 999 parameters older SQLite builds allow in one statement.
constexpr int kMaxParameters = 990;
}  // namespace

RowWriter::RowWriter(Connection& conn, const QString& table, const QStringList& columns, Mode mode)
    : conn_(conn),
      table_(table),
      columns_(columns),
      single_(conn.newQuery()),
      batch_(conn.newQuery()) {
    prepareFor(single_, 1);
    if (mode == Batched) {
        // With 12 columns a batch holds 990 / 12 = 82 rows; beyond 990 columns the result is still
        // 1 and no batch statement is prepared.
        batchRows_ = std::max(1, kMaxParameters / int(columns_.size()));
        if (batchRows_ > 1)
            prepareFor(batch_, batchRows_);
    }
}

void RowWriter::prepareFor(QSqlQuery& query, int rows) const {
    QStringList marks;
    for (int i = 0; i < columns_.size(); ++i)
        marks << QStringLiteral("?");
    const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList values;
    for (int r = 0; r < rows; ++r)
        values << row;
    conn_.prepare(query,
                  QStringLiteral("insert into %1 (%2) values %3")
                      .arg(table_, columns_.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                  QVariantList{});
}

void RowWriter::write(QSqlQuery& query, int firstRow, int rows) {
    const SqlDialect& d = conn_.dialect();
    const int n = int(columns_.size());
    for (int i = 0; i < rows * n; ++i)
        query.bindValue(i, d.toDb(pending_.at(firstRow * n + i)));
    conn_.execPrepared(query);
}

void RowWriter::add(const QVariantList& values) {
    Q_ASSERT(values.size() == columns_.size());
    pending_ += values;
    const int rows = int(pending_.size() / columns_.size());
    if (rows < batchRows_)
        return;
    // The buffer reaches batchRows_ exactly when a batch is full, so the placeholder count always
    // fits.
    write(batchRows_ > 1 ? batch_ : single_, 0, rows);
    pending_.clear();
}

void RowWriter::finish() {
    const int rows = int(pending_.size() / columns_.size());
    // The remaining rows are fewer than a batch, so each one uses the one-row statement.
    for (int r = 0; r < rows; ++r)
        write(single_, r, 1);
    pending_.clear();
}

qint64 maxKey(Connection& conn, const QString& table, const QString& column) {
    const QVariant v = conn.scalar(QStringLiteral("select max(%1) from %2").arg(column, table));
    return v.isNull() ? 0 : v.toLongLong();
}

}  // namespace vv::seed::detail
