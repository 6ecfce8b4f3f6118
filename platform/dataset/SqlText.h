#pragma once

#include <QString>
#include <QStringList>

namespace vv::sqltext {

// A statement with its named parameters (":name") turned into positional ones ("?").
// Text inside quotes and comments is left alone, and so is PostgreSQL's "::" cast.
struct Positional {
    QString sql;
    QStringList names;  // one entry per "?", in order, spelled as in the statement (no colon)
};
Positional toPositional(const QString& sql);

// Tables named after FROM and JOIN anywhere in the statement, subqueries included, as
// written (quotes removed, schema prefix kept). Used to look up declared column types.
QStringList referencedTables(const QString& sql);

// The table of a plain single-table select ("select ... from T [alias] where ..."), or an
// empty string when the top level reads from several tables, a join or a subquery.
QString singleTable(const QString& sql);

}  // namespace vv::sqltext
