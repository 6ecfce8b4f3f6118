#include "import/sources/ConnectionText.h"

#include "db/DbError.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace vv::import {

namespace {

// The key is trimmed and lower-cased first, so " PWD " and "Password" both match.
bool isPasswordKey(const QString& key) {
    const QString k = key.trimmed().toLower();
    return k == QLatin1String("pwd") || k == QLatin1String("password");
}

// key=value pairs in their original spelling and order.
QList<QPair<QString, QString>> splitPairs(const QString& text) {
    QList<QPair<QString, QString>> out;
    int i = 0;
    const int n = static_cast<int>(text.size());
    // Each pass consumes one segment up to the next ';'. A segment with no '=' before that ';'
    // becomes a key with an empty value, so "a;b=1" gives ("a","") and ("b","1"). Empty segments
    // such as ";;" add nothing.
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        const int semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            const QString rest = text.mid(i, semi < 0 ? -1 : semi - i).trimmed();
            if (!rest.isEmpty())
                out.append({rest, QString()});
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        // Spaces after '=' are skipped so that a quote or brace following them still opens a
        // quoted value.
        int j = eq + 1;
        while (j < n && text.at(j).isSpace())
            ++j;
        QString value;
        // A '"' or '\'' value ends at the same character, and a '{' value ends at '}'. Semicolons
        // inside either kind do not split, so Pwd="a;b" yields a;b. Braces stay in the value, so
        // Driver={FreeTDS} keeps "{FreeTDS}". Anything after the closing character up to the next
        // ';' is discarded.
        if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\'') ||
                      text.at(j) == QLatin1Char('{'))) {
            const QChar close = text.at(j) == QLatin1Char('{') ? QLatin1Char('}') : text.at(j);
            const int end = text.indexOf(close, j + 1);
            if (end < 0)
                throw DbError(QStringLiteral("连接字符串中的引号没有结束：%1").arg(key));
            value = text.mid(j + 1, end - j - 1);
            if (close == QLatin1Char('}'))
                value = QLatin1Char('{') + value + QLatin1Char('}');
            j = end + 1;
            const int next = text.indexOf(QLatin1Char(';'), j);
            i = next < 0 ? n : next + 1;
        } else {
            const int next = text.indexOf(QLatin1Char(';'), j);
            // An unquoted value runs to the next ';' or the end of the text and is trimmed.
            value = text.mid(j, next < 0 ? -1 : next - j).trimmed();
            i = next < 0 ? n : next + 1;
        }
        out.append({key, value});
    }
    return out;
}

void parseServer(const QString& text, const char* scheme, int defaultPort, SourceSpec& spec) {
    // StrictMode parsing plus a required host rejects plain words and paths that QUrl would
    // otherwise accept.
    const QUrl u(text, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        throw DbError(QStringLiteral("无效的数据库地址：%1").arg(text));
    if (!u.password().isEmpty())
        throw DbError(
            QStringLiteral("连接文本中不能包含密码；密码在连接时输入，或来自环境变量、"
                           "密码文件或 ODBC 配置"));
    spec.user = u.userName();
    spec.host = u.host();
    spec.port = u.port(defaultPort);
    // The path without its leading '/' is the database name. Both "/" and "/a/b" are rejected.
    spec.database = u.path().mid(1);
    if (spec.database.isEmpty() || spec.database.contains(QLatin1Char('/')))
        throw DbError(QStringLiteral("数据库地址缺少数据库名：%1").arg(text));
    Q_UNUSED(scheme);
}

}  // namespace

// Keys are lower-cased and values keep their spelling. For a repeated key, QMap::insert keeps the
// last value.
QMap<QString, QString> splitConnectionString(const QString& text) {
    QMap<QString, QString> out;
    for (const auto& [key, value] : splitPairs(text))
        out.insert(key.toLower(), value);
    return out;
}

// Pairs with a password key are dropped. A key that had no value is written back bare, without
// '='.
QString withoutPassword(const QString& odbc) {
    QStringList kept;
    for (const auto& [key, value] : splitPairs(odbc)) {
        if (isPasswordKey(key))
            continue;
        kept << (value.isEmpty() ? key : key + QLatin1Char('=') + value);
    }
    return kept.join(QLatin1Char(';'));
}

// Only the provider, data source, initial catalog, user id, dsn and extended properties entries
// are read. A password given in the OLE DB text is therefore never carried into the result.
QString translateOleDbText(const QString& text) {
    const QMap<QString, QString> p = splitConnectionString(text);
    const QString provider = p.value(QStringLiteral("provider")).trimmed();
    const QString lower = provider.toLower();
    const QString source = p.value(QStringLiteral("data source")).trimmed();
    const QString user = p.value(QStringLiteral("user id"));
    // Any of the three SQL Server provider families maps to a FreeTDS ODBC text.
    if (lower.startsWith(QLatin1String("sqloledb")) || lower.startsWith(QLatin1String("sqlncli")) ||
        lower.startsWith(QLatin1String("msoledbsql"))) {
        // SQL Server through FreeTDS; "server\instance" and "server,port" pass as they are.
        QString odbc = QStringLiteral("Driver={FreeTDS};Server=%1").arg(source);
        const QString catalog = p.value(QStringLiteral("initial catalog"));
        if (!catalog.isEmpty())
            odbc += QStringLiteral(";Database=") + catalog;
        if (!user.isEmpty())
            odbc += QStringLiteral(";UID=") + user;
        return QStringLiteral("odbc:") + odbc;
    }
    if (lower.startsWith(QLatin1String("microsoft.jet.oledb")) ||
        lower.startsWith(QLatin1String("microsoft.ace.oledb"))) {
        if (source.isEmpty())
            throw DbError(QStringLiteral("连接文本没有给出数据文件：%1").arg(provider));
        // Excel is chosen first, by suffix or by "excel" in the extended properties. Then
        // .mdb/.accdb go to MDBTools, then "text" properties give a file source. For example, Data
        // Source=in.csv;Extended Properties=text gives "file:in.csv".
        const QString suffix = QFileInfo(source).suffix().toLower();
        const QString extended = p.value(QStringLiteral("extended properties")).toLower();
        if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx") ||
            extended.contains(QLatin1String("excel")))
            return QStringLiteral("file:") + source;
        if (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb"))
            return QStringLiteral("odbc:Driver={MDBTools};DBQ=") + source;
        if (extended.contains(QLatin1String("text")))
            return QStringLiteral("file:") + source;
        throw DbError(QStringLiteral("无法识别的数据文件：%1").arg(source));
    }
    if (lower.startsWith(QLatin1String("msdasql"))) {
        // Extended properties, when present, are taken as the complete ODBC text. Otherwise a DSN
        // entry is used, falling back to the data source.
        QString odbc = p.value(QStringLiteral("extended properties"));
        if (odbc.isEmpty()) {
            const QString dsn = p.value(QStringLiteral("dsn"), source);
            if (dsn.isEmpty())
                throw DbError(QStringLiteral("连接文本没有给出 ODBC 数据源"));
            odbc = QStringLiteral("DSN=") + dsn;
            if (!user.isEmpty())
                odbc += QStringLiteral(";UID=") + user;
        }
        return QStringLiteral("odbc:") + withoutPassword(odbc);
    }
    // The message names the provider, or the first 40 characters of the text when no provider was
    // given.
    throw DbError(
        QStringLiteral("不支持的数据源提供程序“%1”；请改用 SQLite、PostgreSQL、MySQL、ODBC "
                       "或文件数据源")
            .arg(provider.isEmpty() ? text.left(40) : provider));
}

SourceSpec SourceSpec::parse(const QString& raw) {
    const QString text = raw.trimmed();
    SourceSpec spec;
    // OLE DB text is recognised in two ways. Either it starts with "provider=", or it contains
    // "provider=" and a ';' while being neither a URL nor "odbc:" text. The translated result is
    // parsed again by this same function.
    if (text.startsWith(QLatin1String("provider="), Qt::CaseInsensitive) ||
        (text.contains(QLatin1String("provider="), Qt::CaseInsensitive) &&
         text.contains(QLatin1Char(';')) && !text.contains(QLatin1String("://")) &&
         !text.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive)))
        return parse(translateOleDbText(text));
    if (text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        spec.kind = Kind::Sqlite;
        spec.path = text.mid(7);
        if (spec.path.startsWith(QLatin1String("//")))
            spec.path = spec.path.mid(2);
        if (spec.path.isEmpty())
            throw DbError(QStringLiteral("数据库地址缺少文件名：%1").arg(text));
        return spec;
    }
    if (text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        spec.kind = Kind::Postgres;
        parseServer(text, "postgresql", 5432, spec);
        return spec;
    }
    if (text.startsWith(QLatin1String("mysql://"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("mariadb://"), Qt::CaseInsensitive)) {
        spec.kind = Kind::MySql;
        parseServer(text, "mysql", 3306, spec);
        return spec;
    }
    if (text.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive)) {
        spec.kind = Kind::Odbc;
        spec.odbc = text.mid(5).trimmed();
        if (spec.odbc.isEmpty())
            throw DbError(QStringLiteral("ODBC 连接字符串为空"));
        splitPairs(spec.odbc);  // refuses an unterminated quote now, not when connecting
        return spec;
    }
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        spec.kind = Kind::File;
        QString rest = text.mid(5);
        // The last '?' separates the options, so a '?' earlier in the path survives. Option keys
        // are lower-cased and values fully decoded. For example, file:in.csv?Encoding=GBK gives
        // the path in.csv and encoding=GBK.
        const int q = rest.lastIndexOf(QLatin1Char('?'));
        if (q >= 0) {
            const QUrlQuery query(rest.mid(q + 1));
            for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
                spec.options.insert(key.toLower(), value);
            rest = rest.left(q);
        }
        if (rest.startsWith(QLatin1String("//")))
            rest = rest.mid(2);
        spec.path = rest;
        if (spec.path.isEmpty())
            throw DbError(QStringLiteral("数据源缺少文件名：%1").arg(text));
        // An unknown suffix is refused here, when parsing, rather than later when the file is
        // opened.
        if (spec.fileType().isEmpty())
            throw DbError(
                QStringLiteral("不支持的文件类型：%1（可用 .csv、.txt、.xlsx、.xls、.dbf）")
                    .arg(QFileInfo(spec.path).fileName()));
        // Case is ignored. Only the listed UTF-8 and GB spellings pass; an absent encoding is
        // allowed.
        const QString enc = spec.options.value(QStringLiteral("encoding")).toLower();
        if (!enc.isEmpty() && enc != QLatin1String("utf-8") && enc != QLatin1String("utf8") &&
            enc != QLatin1String("gbk") && enc != QLatin1String("gb2312") &&
            enc != QLatin1String("gb18030"))
            throw DbError(QStringLiteral("不支持的文件编码：%1（可用 utf-8 或 gbk）").arg(enc));
        return spec;
    }
    throw DbError(QStringLiteral("无法识别的连接文本：%1").arg(text.left(80)));
}

QString SourceSpec::fileType() const {
    // Both .csv and .txt report "csv". The xlsx, xls and dbf suffixes are returned as they are,
    // and any other suffix gives an empty string.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return QStringLiteral("csv");
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls") ||
        suffix == QLatin1String("dbf"))
        return suffix;
    return {};
}

QString SourceSpec::toString() const {
    const auto server = [this](const char* scheme) {
        QString s = QLatin1String(scheme) + QStringLiteral("://");
        if (!user.isEmpty())
            s += user + QLatin1Char('@');
        return s + host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database;
    };
    switch (kind) {
        case Kind::Sqlite:
            return QStringLiteral("sqlite:") + path;
        case Kind::Postgres:
            return server("postgresql");
        case Kind::MySql:
            return server("mysql");
        case Kind::Odbc:
            // Password keys are removed again, so text built by hand into spec.odbc still prints
            // without them.
            return QStringLiteral("odbc:") + withoutPassword(odbc);
        case Kind::File: {
            QString s = QStringLiteral("file:") + path;
            // QMap iterates in sorted key order, and the items are fully encoded, so the same
            // options always print in the same order.
            if (!options.isEmpty()) {
                QUrlQuery query;
                for (auto it = options.cbegin(); it != options.cend(); ++it)
                    query.addQueryItem(it.key(), it.value());
                s += QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
            }
            return s;
        }
    }
    // Reached only for a kind value outside the enumerators handled above.
    return {};
}

}  // namespace vv::import
