#pragma once

#include <QDate>
#include <QString>

namespace vv {
class Connection;
}

namespace vv::reports {
struct RosterQuery;
}

namespace vv::app {

// Writes a roster's rows to comma-separated text (UTF-8 with a byte-order mark, the headings
// first) straight from its query, a row at a time, without holding the result: the columns,
// captions, codes and cell texts are the preview grid's. Returns the number of rows written;
// DbError or host::GridExportError when the query or the file fails (nothing is left then).
int writeRosterText(Connection& conn, const reports::RosterQuery& query, const QDate& ageDay,
                    const QString& path);

}  // namespace vv::app
