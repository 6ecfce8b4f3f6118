#include "db/Connection.h"
#include "db/Identifiers.h"
#include "db/SqlDialect.h"
#include "util/DateSerial.h"

#include <QSqlQuery>

namespace vv {
namespace {

class SqliteDialect final : public SqlDialect {
public:
    QString name() const override { return QStringLiteral("sqlite"); }

    QString dateLiteral(const QDateTime& value) const override {
        // The value is written as ISO text in single quotes, the text form that strftime and
        // date() below read.
        return QLatin1Char('\'') + DateSerial::toIsoText(value) + QLatin1Char('\'');
    }
    // The 'localtime' modifier makes the result local time; datetime('now') alone gives UTC.
    QString nowExpr() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString monthOf(const QString& e) const override {
        // strftime yields zero-padded text such as '03'; the cast turns it into the integer 3 so
        // it compares with numbers.
        return QStringLiteral("cast(strftime('%m',%1) as integer)").arg(e);
    }
    QString dayOf(const QString& e) const override {
        return QStringLiteral("cast(strftime('%d',%1) as integer)").arg(e);
    }
    QString yearOf(const QString& e) const override {
        return QStringLiteral("cast(strftime('%Y',%1) as integer)").arg(e);
    }
    QString dateOnly(const QString& e) const override { return QStringLiteral("date(%1)").arg(e); }
    QString concat(const QStringList& exprs) const override {
        // For {"a", "b"} this gives "(a || b)"; the parentheses keep the concatenation one operand
        // wherever it is embedded.
        return QLatin1Char('(') + exprs.join(QLatin1String(" || ")) + QLatin1Char(')');
    }
    QString castToText(const QString& e) const override {
        return QStringLiteral("cast(%1 as text)").arg(e);
    }
    QString castToInteger(const QString& e) const override {
        return QStringLiteral("cast(%1 as integer)").arg(e);
    }
    // Precision and scale are ignored: SQLite casts to a floating-point real.
    QString castToNumeric(const QString& e, int, int) const override {
        return QStringLiteral("cast(%1 as real)").arg(e);
    }
    QString createTableAs(const QString& table, const QString& select) const override {
        return QStringLiteral("create table %1 as %2").arg(table, select);
    }
    QString currentUserExpr() const override {
        // Falls back to "sqlite" when USER is unset. Single quotes are doubled so the name stays
        // one literal, for example O'Neil becomes 'O''Neil'.
        QString user = qEnvironmentVariable("USER", QStringLiteral("sqlite"));
        user.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + user + QLatin1Char('\'');
    }
    // A size of 0 or less takes a default: Text size 0 gives VARCHAR(255), and Numeric size 0,
    // scale 2 gives NUMERIC(18,2).
    QString typeName(ColType type, int size, int scale) const override {
        switch (type) {
            case ColType::Integer:
                return QStringLiteral("INTEGER");
            case ColType::BigInt:
                return QStringLiteral("BIGINT");
            case ColType::Numeric:
                return QStringLiteral("NUMERIC(%1,%2)").arg(size > 0 ? size : 18).arg(scale);
            case ColType::Double:
                return QStringLiteral("DOUBLE");
            case ColType::Text:
                return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
            case ColType::Memo:
                return QStringLiteral("TEXT");
            case ColType::DateTime:
                return QStringLiteral("DATETIME");
            case ColType::Blob:
                return QStringLiteral("BLOB");
        }
        // Reached only for a value outside the listed enumerators.
        return QStringLiteral("TEXT");
    }
    QString quoteIdentifier(const QString& name) const override {
        QString n = name;
        // Embedded double quotes are doubled, so a"b becomes "a""b".
        n.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + n + QLatin1Char('"');
    }

    bool tableExists(Connection& conn, const QString& table) const override {
        // The name is bound as a parameter and compared ignoring case, and views count as well as
        // tables.
        return conn.scalar(QStringLiteral("select count(*) from sqlite_master where type in "
                                          "('table','view') and lower(name)=lower(?)"),
                           {table})
                   .toInt() > 0;
    }
    QStringList tables(Connection& conn) const override {
        QStringList out;
        QSqlQuery q = conn.select(QStringLiteral(
            "select name from sqlite_master where type='table' and name not like 'sqlite_%' "
            "order by name"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QList<ColumnInfo> columns(Connection& conn, const QString& table) const override {
        QList<ColumnInfo> out;
        QSqlQuery q = conn.select(
            QStringLiteral("select name, type from pragma_table_info(?) order by cid"), {table});
        while (q.next())
            out << parseDeclared(q.value(0).toString(), q.value(1).toString());
        return out;
    }
    void addColumn(Connection& conn, const QString& table, const ColumnInfo& c) const override {
        // The new column's name is ours to choose: it must be a plain identifier and is
        // written unquoted, like every column of our schema.
        conn.exec(QStringLiteral("alter table %1 add column %2 %3")
                      .arg(Identifiers::quotedTable(conn, table), Identifiers::requirePlain(c.name),
                           typeName(c.type, c.size, c.scale)));
    }
    void dropColumn(Connection& conn, const QString& table, const QString& column) const override {
        // Unlike addColumn, the dropped column may be any existing one, so both names go through
        // Identifiers' quoting.
        conn.exec(QStringLiteral("alter table %1 drop column %2")
                      .arg(Identifiers::quotedTable(conn, table),
                           Identifiers::quotedColumn(conn, table, column)));
    }

private:
    static ColumnInfo parseDeclared(const QString& name, const QString& declared) {
        ColumnInfo c;
        c.name = name;
        // Trimmed and upper-cased, so "varchar(20)" and " VARCHAR(20) " match alike.
        const QString t = declared.trimmed().toUpper();
        // Reads the numbers between the first '(' and the first ')'. "NUMERIC(10,2)" gives a=10
        // and b=2, a missing part gives 0, and text without parentheses leaves a and b unchanged.
        auto args = [&t](int& a, int& b) {
            const int open = t.indexOf(QLatin1Char('('));
            const int close = t.indexOf(QLatin1Char(')'));
            if (open < 0 || close < open)
                return;
            const QStringList parts = t.mid(open + 1, close - open - 1).split(QLatin1Char(','));
            a = parts.value(0).trimmed().toInt();
            b = parts.value(1).trimmed().toInt();
        };
        // The exact-match tests stand before the prefix tests; the prefix tests never overlap one
        // another.
        if (t == QLatin1String("INTEGER") || t == QLatin1String("INT")) {
            c.type = ColType::Integer;
        } else if (t == QLatin1String("BIGINT")) {
            c.type = ColType::BigInt;
        } else if (t.startsWith(QLatin1String("NUMERIC")) ||
                   t.startsWith(QLatin1String("DECIMAL"))) {
            c.type = ColType::Numeric;
            args(c.size, c.scale);
        } else if (t == QLatin1String("DOUBLE") || t == QLatin1String("REAL") ||
                   t == QLatin1String("FLOAT")) {
            c.type = ColType::Double;
        } else if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR"))) {
            c.type = ColType::Text;
            int unused = 0;
            args(c.size, unused);
        } else if (t.startsWith(QLatin1String("DATE")) ||
                   t.startsWith(QLatin1String("TIMESTAMP"))) {
            c.type = ColType::DateTime;
        } else if (t == QLatin1String("BLOB")) {
            c.type = ColType::Blob;
        } else if (t.isEmpty() || t == QLatin1String("NUM")) {
            c.type = ColType::Numeric;  // expression columns of "create table as"
        } else {
            // Everything else, including the TEXT that typeName writes for Memo, becomes Memo.
            c.type = ColType::Memo;
        }
        return c;
    }
};

}  // namespace

std::unique_ptr<SqlDialect> SqlDialect::sqlite() {
    return std::make_unique<SqliteDialect>();
}

}  // namespace vv
