/*
 * TargetTableInfo reads a table's columns once through the connection's dialect and keeps their
 * upper-case names, quoted names and value classes side by side, all addressed by the column's
 * place. TargetRow holds one value per place and records which places were set since the row was
 * read or last written. Writes go through the table. Selects and updates use query(), which
 * prepares each SQL text once and reuses it. Inserts use RowInserter objects, one per set of
 * written columns, which may gather rows until flush(); select() flushes first so that gathered
 * rows are found.
 */
#include "import/core/TargetRow.h"

#include "db/Connection.h"
#include "db/Identifiers.h"
#include "db/RowInserter.h"

#include <QSqlRecord>
#include <algorithm>

namespace vv::import {

namespace {

DbError missingColumn(const QString& table, const QString& column) {
    return DbError(QStringLiteral("表“%1”中没有列“%2”").arg(table, column));
}

}  // namespace

// Every per-column list is appended in the dialect's column order, so one place indexes names,
// quoted names, classes and column infos alike.
TargetTableInfo::TargetTableInfo(Connection& conn, const QString& table)
    : conn_(conn), name_(Identifiers::realTable(conn, table)) {
    for (const ColumnInfo& c : conn.dialect().columns(conn, name_)) {
        const QString upper = c.name.toUpper();
        index_.insert(upper, int(columns_.size()));
        upperNames_ << upper;
        quotedNames_ << conn.dialect().quoteIdentifier(c.name);
        classes_.push_back(classOfColType(c.type));
        columns_.push_back(c);
    }
}

TargetTableInfo::~TargetTableInfo() = default;

QString TargetTableInfo::quotedName() const {
    return conn_.dialect().quoteIdentifier(name_);
}

// The hash keys are upper case, so an upper-case name is found without converting it; any other
// spelling, such as "identifynum", is upper-cased and looked up again.
int TargetTableInfo::indexOf(const QString& column) const {
    const auto it = index_.constFind(column);
    if (it != index_.constEnd())
        return *it;
    return index_.value(column.toUpper(), -1);
}

int TargetTableInfo::requireIndex(const QString& column) const {
    const int i = indexOf(column);
    if (i < 0)
        throw missingColumn(name_, column);
    return i;
}

FieldClass TargetTableInfo::classOf(const QString& column) const {
    const int i = indexOf(column);
    return i < 0 ? FieldClass::Other : classes_[size_t(i)];
}

QString TargetTableInfo::quoted(const QString& column) const {
    return quotedNames_.at(requireIndex(column));
}

int TargetTableInfo::run(const QString& sql, const QVariantList& params) const {
    QSqlQuery& q = query(sql, params);
    const int rows = q.numRowsAffected();
    q.finish();
    return rows;
}

// A text seen before reuses its prepared query and only rebinds the values by position. When 64
// texts are cached, the whole cache is dropped before the new one is added, and a query reference
// handed out earlier no longer refers to a live query.
QSqlQuery& TargetTableInfo::query(const QString& sql, const QVariantList& params) const {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        // Statements differ only by the columns a row sets: a few per table.
        if (statements_.size() >= 64)
            statements_.clear();
        QSqlQuery q = conn_.newQuery();
        conn_.prepare(q, sql, params);
        it = statements_.insert(sql, q);
    } else {
        for (int i = 0; i < params.size(); ++i)
            it->bindValue(i, conn_.dialect().toDb(params.at(i)));
    }
    conn_.execPrepared(*it);
    return *it;
}

void TargetTableInfo::insert(const std::vector<int>& columns,
                             const std::vector<QVariant>& values) const {
    // The key is the raw bytes of the column places. Because insertIndexes() sorts the places,
    // rows that set the same columns in any order share one inserter.
    QByteArray key(reinterpret_cast<const char*>(columns.data()),
                   qsizetype(columns.size() * sizeof(int)));
    auto it = inserters_.find(key);
    if (it == inserters_.end()) {
        QStringList quotedColumns;
        for (int c : columns)
            quotedColumns << quotedNames_.at(c);
        // Enough rows to a statement that a round trip is shared, few enough to stay well
        // inside every server's limit on bound values.
        const int rows =
            std::clamp(4000 / std::max<int>(1, int(columns.size())), 1, rowsPerStatement_);
        it = inserters_
                 .emplace(key,
                          std::make_unique<RowInserter>(conn_, quotedName(), quotedColumns, rows))
                 .first;
    }
    // Only the written columns' values are passed, in the same order as the quoted column list the
    // inserter was built with.
    scratch_.clear();
    for (int c : columns)
        scratch_.push_back(values[size_t(c)]);
    it->second->add(scratch_.data());
}

void TargetTableInfo::flush() const {
    for (auto& [columns, inserter] : inserters_)
        inserter->flush();
}

// key_ is -1 when the table lacks keyColumn. Such a row can still be inserted, but post() throws
// when updating it.
TargetRow::TargetRow(const TargetTableInfo& table, const QString& keyColumn)
    : table_(&table),
      key_(table.indexOf(keyColumn)),
      values_(size_t(table.columnCount())),
      isDirty_(size_t(table.columnCount()), 0) {}

// whereColumns and whereValues pair up by position, and each pair becomes "column = ?" joined with
// "and".
std::vector<TargetRow> TargetRow::select(const TargetTableInfo& table, const QString& keyColumn,
                                         const QStringList& whereColumns,
                                         const QVariantList& whereValues, int limit) {
    QStringList conditions;
    for (const QString& c : whereColumns)
        conditions << table.quoted(c) + QStringLiteral(" = ?");
    // Rows waiting to be written must be found too.
    table.flush();
    QSqlQuery& q =
        table.query(QStringLiteral("select * from %1 where %2")
                        .arg(table.quotedName(), conditions.join(QLatin1String(" and "))),
                    whereValues);
    std::vector<TargetRow> out;
    std::vector<int> places;
    // Reading stops at limit; the default of 2 lets a caller tell a single match from several.
    // Result columns are matched to places once, from the first record, and columns the table info
    // lacks (-1) are ignored.
    while (q.next() && static_cast<int>(out.size()) < limit) {
        if (places.empty()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                places.push_back(table.indexOf(rec.fieldName(i)));
        }
        TargetRow row(table, keyColumn);
        // A read row is updated rather than inserted, and its key as read is kept so that the
        // update still finds the row after the key column is set to a new value.
        row.isNew_ = false;
        for (int i = 0; i < int(places.size()); ++i)
            if (places[size_t(i)] >= 0)
                row.values_[size_t(places[size_t(i)])] = q.value(i);
        if (row.key_ >= 0)
            row.originalKey_ = row.values_[size_t(row.key_)];
        out.push_back(std::move(row));
    }
    q.finish();
    return out;
}

// isDirty_ keeps dirty_ free of repeats, so setting a column twice keeps its first position in the
// set order.
void TargetRow::set(int index, QVariant value) {
    values_[size_t(index)] = std::move(value);
    if (!isDirty_[size_t(index)]) {
        isDirty_[size_t(index)] = 1;
        dirty_.push_back(index);
    }
}

bool TargetRow::isNull(const QString& column) const {
    const int i = table_->indexOf(column);
    return i < 0 || isNull(i);
}

QVariant TargetRow::value(const QString& column) const {
    const int i = table_->indexOf(column);
    return i < 0 ? QVariant() : values_[size_t(i)];
}

void TargetRow::set(const QString& column, const QVariant& value) {
    set(table_->requireIndex(column), value);
}

// Null values are left out of the insert, so those columns get whatever the table gives an omitted
// column.
std::vector<int> TargetRow::insertIndexes() const {
    std::vector<int> out;
    out.reserve(dirty_.size());
    for (int c : dirty_)
        if (!isNull(c))
            out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
}

// An update sets only the changed columns and matches the row by originalKey_. Anything other than
// exactly one affected row throws: zero rows when the row is gone or its key changed, more when
// the key is not unique.
void TargetRow::post() {
    if (isNew_) {
        table_->insert(insertIndexes(), values_);
        isNew_ = false;
    } else {
        if (dirty_.empty())
            return;
        if (key_ < 0)
            throw missingColumn(table_->name(), QString());
        QStringList cols;
        QVariantList params;
        for (int c : dirty_) {
            cols << table_->quotedAt(c) + QStringLiteral(" = ?");
            params << values_[size_t(c)];
        }
        params << originalKey_;
        const int n = table_->run(
            QStringLiteral("update %1 set %2 where %3 = ?")
                .arg(table_->quotedName(), cols.join(QLatin1String(", ")), table_->quotedAt(key_)),
            params);
        if (n != 1)
            throw DbError(QStringLiteral("记录已被其他用户修改或删除"));
    }
    // After a write the current key becomes the one matched by the next update.
    if (key_ >= 0)
        originalKey_ = values_[size_t(key_)];
    dirty_.clear();
    std::fill(isDirty_.begin(), isDirty_.end(), 0);
}

// The vectors keep their size (one slot per column), so the same object serves the next new row
// without reallocating.
void TargetRow::clearForNew() {
    for (QVariant& v : values_)
        if (v.isValid())
            v = QVariant();
    dirty_.clear();
    std::fill(isDirty_.begin(), isDirty_.end(), 0);
    isNew_ = true;
    originalKey_ = QVariant();
}

}  // namespace vv::import
