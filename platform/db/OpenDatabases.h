#pragma once

#include <QString>

namespace vv {

// Folders that hold a database file this process has open. Anything that lists a folder and
// may open the files in it (a file dialog guessing types) must not start in one of them:
// SQLite's locks belong to the process, and another open and close of the file drops them.
bool holdsOpenDatabase(const QString& folder);

namespace detail {
// Kept up to date by Connection.
void databaseOpened(const QString& file);
void databaseClosed(const QString& file);
}  // namespace detail

}  // namespace vv
