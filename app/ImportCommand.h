#pragma once

#include <QStringList>
#include <QTextStream>

namespace vv {
class Connection;
}

namespace vv::app {

// `import --config FILE.zdi [--dry-run] [--report FILE.csv]`: runs a stored import
// configuration through the import core without a window, as the administrator. Prints one
// line `read=<n> inserted=<n> updated=<n> skipped=<n>`. The whole import is one transaction:
// exit 0 only when it committed (or, with --dry-run, when it ran and was rolled back as asked);
// any failure rolls back, prints one line and exits 1. --report writes each source row's
// action with the changed columns' old and new values (CSV, UTF-8). Usage errors give 2.
int runImport(Connection& conn, const QStringList& args, QTextStream& out, QTextStream& err);

// `import-undo BATCH [--force]`: takes a committed import back in one transaction. Rows
// changed since the import are listed (one line each) and left alone unless --force; then one
// line `undone=<n> changed=<n>`. Failures are one line and exit 1, usage errors 2.
int runImportUndo(Connection& conn, const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace vv::app
