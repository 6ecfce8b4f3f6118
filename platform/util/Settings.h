#pragma once

#include <QString>
#include <QVariant>

namespace vv {

// The per-user data folder (help stubs, reminder suppression files, settings), created on
// demand. The environment variable VAVAVARORI_DATA_DIR, when set, names another folder.
QString AppEnvironmentPath();

// The registry substitute: values under "Software/Zomar/Pavona/CurrentVersion/Runtime"
// followed by the caller's key, kept in settings.ini in the user's data folder. A key may be
// given relative to that root ("VavavaRorirRestore") or whole, as the registry spells it
// ("\Software\ZOMAR\Pavona\CurrentVersion\Runtime\VavavaRorirRestore"); backslashes and
// slashes both separate, and keys and names ignore case, as in the registry.
namespace Registry {
QString rootKey();
// The settings file the values are kept in.
QString settingsFile();
QVariant value(const QString& key, const QString& name, const QVariant& fallback = {});
void setValue(const QString& key, const QString& name, const QVariant& value);
void remove(const QString& key);
}  // namespace Registry

}  // namespace vv
