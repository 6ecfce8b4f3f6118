#include "db/ConnectionHelpers.h"

#include "db/Connection.h"
#include "db/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace vv {

QDateTime GetSysDatetime(Connection& conn) {
    return conn.serverNow();
}

bool TableExist(Connection& conn, const QString& table) {
    return conn.dialect().tableExists(conn, table);
}

QString GetDateStringVIADataBase(Connection& conn, const QDateTime& value) {
    return conn.dialect().dateLiteral(value);
}

void AddDefToList(Connection& conn, const QString& sql, QStringList& fields) {
    // Run as given and no row read: callers pass structure statements ("... where 1=2").
    // Wrapping the statement in a sub-select would let SQLite rename duplicate columns.
    QSqlQuery q = conn.select(sql);
    const QSqlRecord rec = q.record();
    QStringList seen;
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i).toUpper();
        // Duplicates are named as a Dataset names them: NAME, NAME_1, NAME_2.
        QString unique = name;
        for (int n = 1; seen.contains(unique); ++n)
            unique = name + QLatin1Char('_') + QString::number(n);
        seen << unique;
        fields << unique;
    }
}

}  // namespace vv
