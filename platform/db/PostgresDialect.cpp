/*
 * Supplies the PostgreSQL flavour of SqlDialect: SQL fragments for dates, casts, concatenation and
 * column types, identifier quoting, and catalogue lookups through information_schema limited to
 * the current schema. The catalogue methods run their queries through Connection, so failures
 * arrive as DbError. addColumn and dropColumn resolve names through Identifiers before altering a
 * table. The class sits in an anonymous namespace, so SqlDialect::postgres is the only way to
 * obtain one.
 */
#include "db/Connection.h"
#include "db/Identifiers.h"
#include "db/SqlDialect.h"
#include "util/DateSerial.h"

#include <QSqlQuery>

namespace vv {
namespace {

class PostgresDialect final : public SqlDialect {
public:
    QString name() const override { return QStringLiteral("postgresql"); }

    // Wraps the text DateSerial produces for the value in a typed timestamp literal.
    QString dateLiteral(const QDateTime& value) const override {
        return QStringLiteral("timestamp '") + DateSerial::toIsoText(value) + QLatin1Char('\'');
    }
    // Precision 0 gives the server's local time to the whole second, without a time zone, matching
    // the timestamp(0) columns that typeName creates.
    QString nowExpr() const override { return QStringLiteral("localtimestamp(0)"); }
    QString monthOf(const QString& e) const override {
        return QStringLiteral("cast(extract(month from %1) as integer)").arg(e);
    }
    QString dayOf(const QString& e) const override {
        return QStringLiteral("cast(extract(day from %1) as integer)").arg(e);
    }
    QString yearOf(const QString& e) const override {
        return QStringLiteral("cast(extract(year from %1) as integer)").arg(e);
    }
    QString dateOnly(const QString& e) const override {
        return QStringLiteral("cast(%1 as date)").arg(e);
    }
    // Every part is cast to varchar so that non-text values can be joined with ||. For a and b the
    // result is (cast(a as varchar) || cast(b as varchar)).
    QString concat(const QStringList& exprs) const override {
        QStringList parts;
        for (const QString& e : exprs)
            parts << QStringLiteral("cast(%1 as varchar)").arg(e);
        return QLatin1Char('(') + parts.join(QLatin1String(" || ")) + QLatin1Char(')');
    }
    QString castToText(const QString& e) const override {
        return QStringLiteral("cast(%1 as varchar)").arg(e);
    }
    QString castToInteger(const QString& e) const override {
        return QStringLiteral("cast(%1 as integer)").arg(e);
    }
    QString castToNumeric(const QString& e, int precision, int scale) const override {
        // Each number goes through its own arg call: castToNumeric(x, 10, 2) gives cast(x as
        // numeric(10,2)).
        return QStringLiteral("cast(%1 as numeric(%2,%3))").arg(e).arg(precision).arg(scale);
    }
    QString createTableAs(const QString& table, const QString& select) const override {
        return QStringLiteral("create table %1 as %2").arg(table, select);
    }
    QString currentUserExpr() const override { return QStringLiteral("current_user"); }
    QString typeName(ColType type, int size, int scale) const override {
        switch (type) {
            case ColType::Integer:
                return QStringLiteral("integer");
            case ColType::BigInt:
                return QStringLiteral("bigint");
            case ColType::Numeric:
                // A size of zero or less falls back to precision 18, so Numeric with size 0 and
                // scale 2 becomes numeric(18,2). Text falls back to varchar(255) in the same way.
                return QStringLiteral("numeric(%1,%2)").arg(size > 0 ? size : 18).arg(scale);
            case ColType::Double:
                return QStringLiteral("double precision");
            case ColType::Text:
                return QStringLiteral("varchar(%1)").arg(size > 0 ? size : 255);
            case ColType::Memo:
                return QStringLiteral("text");
            case ColType::DateTime:
                return QStringLiteral("timestamp(0)");
            case ColType::Blob:
                return QStringLiteral("bytea");
        }
        // Reached only for a ColType value the switch does not list.
        return QStringLiteral("text");
    }
    QString quoteIdentifier(const QString& name) const override {
        QString n = name;
        // Embedded double quotes are doubled, so a"b becomes "a""b".
        n.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + n + QLatin1Char('"');
    }

    bool tableExists(Connection& conn, const QString& table) const override {
        // Matches the name case-insensitively within the current schema. information_schema.tables
        // also lists views; tables() below filters them out by asking for BASE TABLE.
        return conn.scalar(QStringLiteral(
                               "select count(*) from information_schema.tables where "
                               "table_schema = current_schema() and lower(table_name)=lower(?)"),
                           {table})
                   .toInt() > 0;
    }
    QStringList tables(Connection& conn) const override {
        QStringList out;
        QSqlQuery q = conn.select(
            QStringLiteral("select table_name from information_schema.tables where table_schema = "
                           "current_schema() and table_type='BASE TABLE' order by table_name"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QList<ColumnInfo> columns(Connection& conn, const QString& table) const override {
        QList<ColumnInfo> out;
        QSqlQuery q = conn.select(
            QStringLiteral("select c.column_name, c.data_type, c.character_maximum_length, "
                           "c.numeric_precision, c.numeric_scale from information_schema.columns c "
                           "join information_schema.tables t on t.table_schema=c.table_schema and "
                           "t.table_name=c.table_name where c.table_schema = current_schema() and "
                           "lower(c.table_name)=lower(?) order by c.ordinal_position"),
            {table});
        while (q.next()) {
            ColumnInfo c;
            c.name = q.value(0).toString();
            const QString t = q.value(1).toString();
            // Maps information_schema data_type names back to ColType. Any type not named here,
            // such as text or boolean, is read as Memo.
            if (t == QLatin1String("integer") || t == QLatin1String("smallint")) {
                c.type = ColType::Integer;
            } else if (t == QLatin1String("bigint")) {
                c.type = ColType::BigInt;
            } else if (t == QLatin1String("numeric")) {
                c.type = ColType::Numeric;
                // Precision and scale are null for an unconstrained numeric column, and then read
                // as 0.
                c.size = q.value(3).toInt();
                c.scale = q.value(4).toInt();
            } else if (t == QLatin1String("double precision") || t == QLatin1String("real")) {
                c.type = ColType::Double;
            } else if (t == QLatin1String("character varying") || t == QLatin1String("character")) {
                c.type = ColType::Text;
                // character_maximum_length is null for a varchar without a length, which gives
                // size 0.
                c.size = q.value(2).toInt();
            } else if (t.startsWith(QLatin1String("timestamp")) || t == QLatin1String("date")) {
                c.type = ColType::DateTime;
            } else if (t == QLatin1String("bytea")) {
                c.type = ColType::Blob;
            } else {
                c.type = ColType::Memo;
            }
            out << c;
        }
        return out;
    }
    // The table is resolved and quoted from the catalogue, so an unknown table throws DbError
    // before any alter runs. PostgreSQL folds the unquoted column name to lower case.
    void addColumn(Connection& conn, const QString& table, const ColumnInfo& c) const override {
        // The new column's name is ours to choose: it must be a plain identifier and is
        // written unquoted, like every column of our schema.
        conn.exec(QStringLiteral("alter table %1 add column %2 %3")
                      .arg(Identifiers::quotedTable(conn, table), Identifiers::requirePlain(c.name),
                           typeName(c.type, c.size, c.scale)));
    }
    void dropColumn(Connection& conn, const QString& table, const QString& column) const override {
        // Both names are looked up in the catalogue first, so a missing table or column throws
        // DbError instead of reaching the server.
        conn.exec(QStringLiteral("alter table %1 drop column %2")
                      .arg(Identifiers::quotedTable(conn, table),
                           Identifiers::quotedColumn(conn, table, column)));
    }
};

}  // namespace

// The dialect holds no state. Each call returns a new instance owned by the caller.
std::unique_ptr<SqlDialect> SqlDialect::postgres() {
    return std::make_unique<PostgresDialect>();
}

}  // namespace vv
