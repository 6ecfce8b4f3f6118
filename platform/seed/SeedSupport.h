#pragma once

// Helpers shared by the seed sources; not part of the seed interface.

#include "db/Connection.h"

#include <QSqlQuery>
#include <QStringList>
#include <vector>

namespace vv::seed::detail {

// Inserts rows into one table through statements prepared once. With batching, rows are
// collected and written several to a statement (far fewer round trips to a server); finish()
// writes the rest and must be called before the transaction commits.
class RowWriter {
public:
    enum Mode { Immediate, Batched };
    RowWriter(Connection& conn, const QString& table, const QStringList& columns,
              Mode mode = Immediate);
    void add(const QVariantList& values);
    void finish();

private:
    void prepareFor(QSqlQuery& query, int rows) const;
    void write(QSqlQuery& query, int firstRow, int rows);

    Connection& conn_;
    QString table_;
    QStringList columns_;
    int batchRows_ = 1;
    QSqlQuery single_;
    QSqlQuery batch_;
    QVariantList pending_;  // values of the rows not yet written, row after row
};

// Highest integer in a column, 0 for an empty table.
qint64 maxKey(Connection& conn, const QString& table, const QString& column);

// Dictionary content, shared by the reference seed and the demo.
struct DictItem {
    const char* idcode;
    const char* name;
    bool used = true;
};
struct DictCategory {
    const char* code;
    const char* name;
    bool used;
    std::vector<DictItem> items;
};
const std::vector<DictCategory>& dictionaryCategories();

void seedDictionary(Connection& conn);
void seedReferenceTables(Connection& conn);
void seedOrganisationReference(Connection& conn);
void seedCatalog(Connection& conn);

}  // namespace vv::seed::detail
