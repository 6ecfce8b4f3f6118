#include "db/KeyGenerator.h"

#include "db/Connection.h"
#include "db/Identifiers.h"
#include "schema/RowKey.h"
#include "schema/TableDef.h"

#include <QThread>
#include <algorithm>
#include <limits>

namespace vv {

namespace {

// Lock conflicts and serialization failures end a transaction; the whole step is repeated
// this many times before the error reaches the caller.
constexpr int kAttempts = 6;

bool isIntegerType(ColType type) {
    return type == ColType::Integer || type == ColType::BigInt || type == ColType::Numeric;
}

// The integer key column of a table, quoted, or "" when keys cannot be checked against the
// table. Our own tables name their key in their definition; a table we do not know (a
// user-defined person table) is keyed by its row key, or by ID when it has an integer ID
// column.
QString keyColumn(Connection& conn, const QString& realTable) {
    if (const schema::TableDef* def = schema::findTable(realTable)) {
        if (def->primaryKey.size() != 1)
            return {};
        const QLatin1String pk(def->primaryKey.front());
        for (const schema::ColumnDef& c : def->columns) {
            if (pk == QLatin1String(c.name) && isIntegerType(c.type))
                return Identifiers::quotedColumn(conn, realTable, pk);
        }
        return {};
    }
    // A user table's hidden row key comes first: it is what its keys are asked for.
    const QList<ColumnInfo> columns = conn.dialect().columns(conn, realTable);
    for (const QString& name : {schema::rowKeyColumn(), QStringLiteral("ID")}) {
        for (const ColumnInfo& c : columns) {
            if (c.name.compare(name, Qt::CaseInsensitive) == 0 && isIntegerType(c.type))
                return conn.dialect().quoteIdentifier(c.name);
        }
    }
    return {};
}

}  // namespace

int GetNextIDByDatabase(Connection& conn, const QString& table, int count) {
    count = std::max(count, 1);
    const QString real = Identifiers::realTable(conn, table);
    const QString quotedTable = conn.dialect().quoteIdentifier(real);
    const QString column = keyColumn(conn, real);
    const QString name = real.toUpper();
    // Inside a caller's transaction a failed statement has spoilt that transaction: no retry.
    const bool joined = conn.inTransaction();

    bool exhausted = false;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(conn);
            // The first statement writes, so the lock is taken before anything is read: on
            // SQLite it is the database's write lock (waiting for another writer instead of
            // failing later on upgrade), on PostgreSQL the row lock of this table's counter.
            conn.exec(QStringLiteral("insert into HOST_KEYGEN (TABLENAME, NEXTID) values (?, 1) "
                                     "on conflict (TABLENAME) do nothing"),
                      {name});
            conn.exec(QStringLiteral("update HOST_KEYGEN set NEXTID = NEXTID where TABLENAME = ?"),
                      {name});
            qint64 next =
                conn.scalar(QStringLiteral("select NEXTID from HOST_KEYGEN where TABLENAME = ?"),
                            {name})
                    .toLongLong();
            if (!column.isEmpty()) {
                // Rows written with keys from elsewhere (imports, older data) are skipped.
                const QVariant top =
                    conn.scalar(QStringLiteral("select max(%1) from %2").arg(column, quotedTable));
                if (!top.isNull())
                    next = std::max(next, top.toLongLong() + 1);
            }
            next = std::max<qint64>(next, 1);
            if (next + count - 1 >= std::numeric_limits<int>::max()) {
                exhausted = true;
                throw DbError(QStringLiteral("表“%1”的编号已用尽").arg(real));
            }
            conn.exec(QStringLiteral("update HOST_KEYGEN set NEXTID = ? where TABLENAME = ?"),
                      {next + count, name});
            tx.commit();
            return static_cast<int>(next);
        } catch (const DbError&) {
            if (joined || exhausted || attempt >= kAttempts)
                throw;
            QThread::msleep(static_cast<unsigned long>(10 * attempt));
        }
    }
}

}  // namespace vv
