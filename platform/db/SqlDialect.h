#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace vv {

class Connection;

// Column types of our schema, mapped to each backend's own type names.
enum class ColType {
    Integer,   // 32-bit integer (keys, codes, counts)
    BigInt,    // 64-bit integer
    Numeric,   // exact decimal, size = precision, scale = scale
    Double,    // floating point
    Text,      // varchar(size)
    Memo,      // unbounded text
    DateTime,  // date and time; SQLite keeps ISO text 'YYYY-MM-DD HH:MM:SS'
    Blob,      // pictures and other binary data
};

struct ColumnInfo {
    QString name;  // as the catalogue spells it
    ColType type = ColType::Text;
    int size = 0;
    int scale = 0;
};

// Everything that differs between the backends goes through here; windows and rules
// never test which database they talk to.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    virtual QString name() const = 0;

    // A literal of the given date/time in this database's syntax (GetDateStringVIADataBase).
    virtual QString dateLiteral(const QDateTime& value) const = 0;
    QString dateLiteral(const QDate& value) const { return dateLiteral(value.startOfDay()); }
    // An expression for the server's local clock, to the second.
    virtual QString nowExpr() const = 0;
    virtual QString monthOf(const QString& expr) const = 0;
    virtual QString dayOf(const QString& expr) const = 0;
    virtual QString yearOf(const QString& expr) const = 0;
    // The calendar day of a date-time expression, without the time: two such values compare
    // by whole days however the time (or its absence) is stored.
    virtual QString dateOnly(const QString& expr) const = 0;
    virtual QString concat(const QStringList& exprs) const = 0;
    virtual QString castToText(const QString& expr) const = 0;
    virtual QString castToInteger(const QString& expr) const = 0;
    virtual QString castToNumeric(const QString& expr, int precision, int scale) const = 0;
    // "create table T as SELECT"; the select must not carry an INTO clause.
    virtual QString createTableAs(const QString& table, const QString& select) const = 0;
    // An expression for the database login of the connection.
    virtual QString currentUserExpr() const = 0;
    // The type name used in CREATE TABLE / ALTER TABLE.
    virtual QString typeName(ColType type, int size, int scale) const = 0;
    // Quotes an identifier that is already known to be valid (see Identifiers).
    virtual QString quoteIdentifier(const QString& name) const = 0;

    // Catalogue access.
    virtual bool tableExists(Connection& conn, const QString& table) const = 0;
    virtual QStringList tables(Connection& conn) const = 0;
    virtual QList<ColumnInfo> columns(Connection& conn, const QString& table) const = 0;
    virtual void addColumn(Connection& conn, const QString& table,
                           const ColumnInfo& column) const = 0;
    virtual void dropColumn(Connection& conn, const QString& table,
                            const QString& column) const = 0;

    // Converts a value for binding: dates become ISO text 'YYYY-MM-DD HH:MM:SS', which both
    // backends read into their date-time columns.
    virtual QVariant toDb(const QVariant& value) const;

    static std::unique_ptr<SqlDialect> sqlite();
    static std::unique_ptr<SqlDialect> postgres();
};

}  // namespace vv
