#include "AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace vv::app {

QString dataDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share/vavavarori");
    QDir().mkpath(dir);
    return dir;
}

QString defaultDatabaseUrl() {
    return QStringLiteral("sqlite:") + dataDirectory() + QStringLiteral("/vavavarori.db");
}

}  // namespace vv::app
