#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vv {

class Connection;

// The database server's clock (stored creation times, the start-up date).
QDateTime GetSysDatetime(Connection& conn);
bool TableExist(Connection& conn, const QString& table);
// A date literal in the connection's own SQL.
QString GetDateStringVIADataBase(Connection& conn, const QDateTime& value);

// Appends the upper-cased field names of a statement's result, in order; duplicates are
// named as a Dataset names them (NAME, NAME_1). The statement is run as given and no row is
// read, so callers pass one that selects nothing ("select * from JC_JOB where 1=2").
void AddDefToList(Connection& conn, const QString& sql, QStringList& fields);

}  // namespace vv
