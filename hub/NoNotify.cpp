// The reminder no-notify files: a start-up reminder stays silent until the date its file holds.

#include "hub/Persondatamodule.h"
#include "util/Settings.h"

#include <QFile>
#include <QSaveFile>

namespace vv::hub {

QString GetNoNotifyFileName(const QString& key) {
    return vv::AppEnvironmentPath() + QLatin1Char('/') + key + QStringLiteral(".dat");
}

QDate ParseNoNotifyDate(const QString& text) {
    const QString t = text.trimmed();
    // Month and day may have one or two digits. The first format that parses wins, and text
    // matching none gives an invalid date.
    for (const char* format : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

bool NoNotifyTextSilences(const QString& text, const QDate& today) {
    const QString t = text.trimmed();
    // "-  -" is what an empty date box leaves behind.
    if (t.isEmpty() || t == QLatin1String("-  -"))
        return false;
    const QDate until = ParseNoNotifyDate(t);
    // The reminder stays silent up to and including the stored date; an unparsable date never
    // silences it.
    return until.isValid() && until >= today;
}

bool IsNoNotify(const QString& key, const QDate& today) {
    QFile f(GetNoNotifyFileName(key));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return NoNotifyTextSilences(QString::fromUtf8(f.readAll()), today);
}

bool SaveNoNotifyDate(const QString& key, const QDate& date) {
    QSaveFile f(GetNoNotifyFileName(key));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // An invalid date leaves the file empty, which later reads as not silenced. QSaveFile replaces
    // the file only when commit succeeds.
    if (date.isValid())
        f.write(date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
    return f.commit();
}

}  // namespace vv::hub
