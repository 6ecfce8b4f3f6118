/*
 * Runs SQLite's quick_check and joins its first three findings into one line. A single ok row, or
 * a connection that is not SQLite, gives empty text.
 */
#include "db/Integrity.h"

#include "db/Connection.h"

#include <QStringList>

namespace vv {

QString integrityProblem(Connection& conn) {
    if (conn.url().kind != DbUrl::Kind::Sqlite)
        return {};
    QSqlQuery q = conn.select(QStringLiteral("pragma quick_check"));
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString().simplified();
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    return problems.mid(0, 3).join(QStringLiteral("；"));
}

}  // namespace vv
