/*
 * Keeps a process-wide count of open database files per folder, guarded by one mutex. Connection's
 * open and close calls raise and lower the count, and a folder leaves the table when its count
 * falls to zero.
 */
#include "db/OpenDatabases.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace vv {

namespace {

QMutex g_mutex;
QHash<QString, int>& openFolders() {
    static QHash<QString, int> folders;
    return folders;
}

QString folderOf(const QString& file) {
    return QDir::cleanPath(QFileInfo(file).absolutePath());
}

}  // namespace

bool holdsOpenDatabase(const QString& folder) {
    if (folder.isEmpty())
        return false;
    // The folder path itself is cleaned here, not its parent, so it matches the key that folderOf
    // builds from a file's path.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QMutexLocker lock(&g_mutex);
    return openFolders().value(clean) > 0;
}

namespace detail {

void databaseOpened(const QString& file) {
    QMutexLocker lock(&g_mutex);
    ++openFolders()[folderOf(file)];
}

void databaseClosed(const QString& file) {
    QMutexLocker lock(&g_mutex);
    const QString folder = folderOf(file);
    if (--openFolders()[folder] <= 0)
        openFolders().remove(folder);
}

}  // namespace detail
}  // namespace vv
