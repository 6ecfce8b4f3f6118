#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace vv {
class Connection;
}

namespace vv::app {

// `roster FILE.ZPF --out FILE [--operator ID] [--date YYYY-MM-DD]`: runs a stored roster as
// its preview would, for that operator's rights (default 0) with ages on that date (default:
// today by the server clock), and writes the rows to FILE: comma-separated text (.csv,
// .txt), an HTML table (.htm, .html), XML (.xml) or a workbook (.xlsx). The roster file's
// SQL texts are checked and rebuilt first; a roster that does not pass runs nothing.
// Prints one line once the file is whole. Returns the exit code; usage errors give 2.
int runRoster(Connection& conn, const QStringList& args, QTextStream& out, QTextStream& err);

// Whether the arguments name a roster file and an output of a known kind; the message of a
// usage error otherwise. Checked before the database is opened.
QString rosterUsageError(const QStringList& args);

}  // namespace vv::app
