#include "import/core/TargetRow.h"

#include "db/Connection.h"
#include "db/Identifiers.h"

#include <QSqlRecord>

namespace vv::import {

TargetTableInfo::TargetTableInfo(Connection& conn, const QString& table)
    : conn_(conn), name_(Identifiers::realTable(conn, table)) {
    for (const ColumnInfo& c : conn.dialect().columns(conn, name_))
        columns_.insert(c.name.toUpper(), c);
}

QString TargetTableInfo::quotedName() const {
    return conn_.dialect().quoteIdentifier(name_);
}

FieldClass TargetTableInfo::classOf(const QString& column) const {
    const auto it = columns_.constFind(column.toUpper());
    return it == columns_.constEnd() ? FieldClass::Other : classOfColType(it->type);
}

QString TargetTableInfo::quoted(const QString& column) const {
    const auto it = columns_.constFind(column.toUpper());
    if (it == columns_.constEnd())
        throw DbError(QStringLiteral("表“%1”中没有列“%2”").arg(name_, column));
    return conn_.dialect().quoteIdentifier(it->name);
}

QString TargetTableInfo::quotedList(const QStringList& columns) const {
    const QString key = columns.join(QLatin1Char(','));
    auto it = quotedLists_.constFind(key);
    if (it != quotedLists_.constEnd())
        return *it;
    QStringList quotedColumns;
    for (const QString& c : columns)
        quotedColumns << quoted(c);
    if (quotedLists_.size() >= 256)
        quotedLists_.clear();
    return *quotedLists_.insert(key, quotedColumns.join(QLatin1String(", ")));
}

int TargetTableInfo::run(const QString& sql, const QVariantList& params) const {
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
    const int rows = it->numRowsAffected();
    it->finish();
    return rows;
}

TargetRow::TargetRow(Connection& conn, const TargetTableInfo& table, QString keyColumn)
    : conn_(&conn), table_(&table), key_(keyColumn.toUpper()) {}

std::vector<TargetRow> TargetRow::select(Connection& conn, const TargetTableInfo& table,
                                         const QString& keyColumn, const QStringList& whereColumns,
                                         const QVariantList& whereValues, int limit) {
    QStringList conditions;
    for (const QString& c : whereColumns)
        conditions << table.quoted(c) + QStringLiteral(" = ?");
    QSqlQuery q = conn.select(QStringLiteral("select * from %1 where %2")
                                  .arg(table.quotedName(), conditions.join(QLatin1String(" and "))),
                              whereValues);
    std::vector<TargetRow> out;
    while (q.next() && static_cast<int>(out.size()) < limit) {
        TargetRow row(conn, table, keyColumn);
        row.isNew_ = false;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            row.values_.insert(rec.fieldName(i).toUpper(), q.value(i));
        row.originalKey_ = row.values_.value(row.key_);
        out.push_back(std::move(row));
    }
    return out;
}

bool TargetRow::isNull(const QString& column) const {
    const QVariant v = values_.value(column.toUpper());
    return !v.isValid() || v.isNull();
}

void TargetRow::set(const QString& column, const QVariant& value) {
    const QString c = column.isUpper() ? column : column.toUpper();
    if (!table_->hasColumn(c))
        throw DbError(QStringLiteral("表“%1”中没有列“%2”").arg(table_->name(), column));
    values_.insert(c, value);
    if (!dirty_.contains(c))
        dirty_ << c;
}

void TargetRow::post() {
    QStringList cols;
    QVariantList params;
    if (isNew_) {
        QString marks;
        for (const QString& c : dirty_) {
            const QVariant v = values_.value(c);
            if (!v.isValid() || v.isNull())
                continue;
            cols << c;
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            params << v;
        }
        table_->run(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(table_->quotedName(), table_->quotedList(cols), marks),
                    params);
        isNew_ = false;
    } else {
        if (dirty_.isEmpty())
            return;
        for (const QString& c : dirty_) {
            cols << table_->quoted(c) + QStringLiteral(" = ?");
            params << values_.value(c);
        }
        params << originalKey_;
        const int n = table_->run(
            QStringLiteral("update %1 set %2 where %3 = ?")
                .arg(table_->quotedName(), cols.join(QLatin1String(", ")), table_->quoted(key_)),
            params);
        if (n != 1)
            throw DbError(QStringLiteral("记录已被其他用户修改或删除"));
    }
    originalKey_ = values_.value(key_);
    dirty_.clear();
}

}  // namespace vv::import
