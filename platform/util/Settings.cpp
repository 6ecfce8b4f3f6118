#include "util/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace vv {

QString AppEnvironmentPath() {
    QString dir = qEnvironmentVariable("VAVAVARORI_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share/vavavarori");
    dir = QDir::cleanPath(dir);
    // The folder holds the database: a new one is open to its owner only.
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

namespace {

// Callers write keys as the registry spells them ("\Software\ZOMAR\...\Runtime\Name") or
// relative to the root ("Name"); both, in any letter case, name the same settings group.
// Registry keys and value names ignore case, so ours are kept in lower case.
QString subKey(const QString& key) {
    QString k = key;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    for (const QString& p : k.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            parts << t;
    }
    const QStringList root = Registry::rootKey().split(QLatin1Char('/'));
    bool underRoot = parts.size() >= root.size();
    for (int i = 0; underRoot && i < root.size(); ++i)
        underRoot = parts.at(i).compare(root.at(i), Qt::CaseInsensitive) == 0;
    if (underRoot)
        parts = parts.mid(root.size());
    return parts.join(QLatin1Char('/')).toLower();
}

QString fullKey(const QString& key, const QString& name) {
    QString k = Registry::rootKey();
    const QString sub = subKey(key);
    if (!sub.isEmpty())
        k += QLatin1Char('/') + sub;
    if (!name.isEmpty())
        k +=
            QLatin1Char('/') + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
    return k;
}

}  // namespace

namespace Registry {

QString rootKey() {
    return QStringLiteral("Software/Zomar/Pavona/CurrentVersion/Runtime");
}

QString settingsFile() {
    return AppEnvironmentPath() + QStringLiteral("/settings.ini");
}

QVariant value(const QString& key, const QString& name, const QVariant& fallback) {
    QSettings s(settingsFile(), QSettings::IniFormat);
    return s.value(fullKey(key, name), fallback);
}

void setValue(const QString& key, const QString& name, const QVariant& value) {
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.setValue(fullKey(key, name), value);
}

void remove(const QString& key) {
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.remove(fullKey(key, {}));
}

}  // namespace Registry

}  // namespace vv
