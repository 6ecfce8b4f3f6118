#include "db/DbUrl.h"

#include "db/DbError.h"

#include <QRegularExpression>
#include <QUrl>

namespace vv {

namespace {

// The address as an error message may show it: a password in it, well-formed or not, is
// replaced, so a mistyped address never puts the password on a screen or into a log.
QString withoutPassword(const QString& address) {
    QString text = address;
    const int scheme = text.indexOf(QLatin1String("://"));
    const int at = text.lastIndexOf(QLatin1Char('@'));
    if (scheme >= 0 && at > scheme) {
        const int colon = text.indexOf(QLatin1Char(':'), scheme + 3);
        if (colon >= 0 && colon < at)
            text.replace(colon + 1, at - colon - 1, QStringLiteral("***"));
    }
    static const QRegularExpression query(QStringLiteral("(password\\s*=)[^&\\s]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    text.replace(query, QStringLiteral("\\1***"));
    return text;
}

}  // namespace

DbUrl DbUrl::parse(const QString& raw) {
    const QString given = raw.trimmed();
    const QString text = withoutPassword(given);  // for messages
    DbUrl url;
    if (given.startsWith(QLatin1String("sqlite:"))) {
        url.kind = Kind::Sqlite;
        url.path = given.mid(7);
        if (url.path.startsWith(QLatin1String("//")))
            url.path = url.path.mid(2);
        if (url.path.isEmpty())
            throw DbError(QStringLiteral("数据库地址缺少文件名：%1").arg(text));
        return url;
    }
    if (given.startsWith(QLatin1String("postgresql://")) ||
        given.startsWith(QLatin1String("postgres://"))) {
        const QUrl u(given, QUrl::StrictMode);
        if (!u.isValid() || u.host().isEmpty())
            throw DbError(QStringLiteral("无效的数据库地址：%1").arg(text));
        // If the masked text differs from the given one, withoutPassword found a password, for
        // instance a password= query part that QUrl does not report as the password.
        if (!u.password().isEmpty() || text != given)
            throw DbError(QStringLiteral(
                "数据库地址中不能包含密码；请使用环境变量 PGPASSWORD 或 pgpass 文件"));
        url.kind = Kind::Postgres;
        url.user = u.userName();
        url.host = u.host();
        url.port = u.port(5432);
        // The leading slash is dropped, so /app gives app. A path such as /a/b keeps a slash and
        // is rejected below.
        url.database = u.path().mid(1);
        if (url.database.isEmpty() || url.database.contains(QLatin1Char('/')))
            throw DbError(QStringLiteral("数据库地址缺少数据库名：%1").arg(text));
        return url;
    }
    throw DbError(QStringLiteral("无法识别的数据库地址：%1（应为 sqlite:文件、sqlite::memory: 或 "
                                 "postgresql://用户@主机:端口/数据库）")
                      .arg(text));
}

QString DbUrl::toString() const {
    if (kind == Kind::Sqlite)
        return QStringLiteral("sqlite:") + path;
    QString s = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        s += user + QLatin1Char('@');
    return s + host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database;
}

}  // namespace vv
