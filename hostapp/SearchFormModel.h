#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace vv {
class SqlDialect;
}

// The condition editor without its widgets: what the caller offers (fixed where part, sort
// order, output columns, fields and operators), the conditions the user built, and what is
// made of them (the statement, the description, the saved value stream).
namespace vv::hostapp::search {

// How a field's value is typed, checked and written into SQL.
enum class ValueKind { Text, Integer, Number, Date };

// A column the user can put a condition on.
struct Field {
    QString name;  // TABLE.COLUMN in upper case, as the statement and the condition hook see it
    QString caption;
    ValueKind kind = ValueKind::Text;
    QString editStyle;  // PBCATEDT style; when it has choices the value is picked by name
    // The column as the statement writes it: table and column as the catalogue spells them,
    // quoted. Empty for a field of our own schema named by a plain TABLE.COLUMN.
    QString sql;
};

struct Operator {
    QString name;     // as the statement and the hook see it: "=", "like", "SubIN"
    QString caption;  // as the user reads it
    bool extra = false;
    QStringList fields;  // extra operators: the fields they apply to (empty: every field)
    bool needsValue = true;
};

// One condition row: [join] [open brackets] field operator value [close brackets].
struct Condition {
    QString join = QStringLiteral("and");  // "and" or "or"; ignored on the first row
    int open = 0;
    int close = 0;
    QString field;
    QString op;
    QString value;  // canonical text (see parseValue); empty for "is null"
    QString text;   // the value as the description shows it (a coded value's name)
};

// One entry of the caller's condition list that names output columns.
struct OutputColumn {
    QString entry;   // as the caller wrote it
    QString table;   // upper case; empty for an expression
    QString column;  // upper case; "*" for all columns of the table; empty for an expression
    QString alias;   // expressions: the name of the result column
    QString selectSql;
    QString label;  // what the output list shows
};

// The caller's condition list:
//   "%M%<where>"            the fixed part of the where clause, always applied;
//   "%SORTBY%<a>;<b>"       the sort order;
//   "TABLE.*"               every column of a table, for output and conditions;
//   "TABLE.COLUMN"          one column, for output and conditions;
//   "<expression> as <name>" a computed output column (not offered for conditions).
// Any other entry (a condition a caller also keeps in the list) is ignored.
struct ConditionList {
    QString fixedWhere;
    QStringList sortBy;
    QList<OutputColumn> outputs;

    static ConditionList parse(const QStringList& lines);
};

// A statement with its values: as parameters (":sv1" ...) or written in as literals.
struct BuiltSql {
    QString sql;
    QVariantMap params;
    QString where;  // the text after " WHERE " (without the sort order)
};

using SpellHook = std::function<void(QString& field, QString& op, QString& value)>;

// The one place that writes a value the user typed into SQL text: quotes doubled in texts,
// numbers and dates only after they were read as such.
QString sqlLiteral(const SqlDialect& dialect, ValueKind kind, const QVariant& typed);
// Reads a value typed by the user (or read from a stream) as the field's kind: trimmed text,
// integer, decimal number (dot or comma), date (yyyy-MM-dd, yyyy/M/d, yyyyMMdd). Nothing
// when it is not a value of that kind. canonical receives the text form kept in streams.
std::optional<QVariant> parseValue(ValueKind kind, const QString& text,
                                   QString* canonical = nullptr);
// A LIKE pattern that finds the text anywhere, with % _ and \ in it matched as themselves
// (written with "escape '\'").
QString containsPattern(const QString& text);

class SearchModel {
public:
    SearchModel() = default;
    explicit SearchModel(const SqlDialect& dialect) : dialect_(&dialect) {}
    // The dialect writes date literals; it must be set before building.
    void setDialect(const SqlDialect& dialect) { dialect_ = &dialect; }

    // Appends to the operator list; the standard operators are always there.
    static QList<Operator> standardOperators();

    // knownTables: tables of the database, to find the tables that the fixed where part and
    // computed columns name.
    void setConditionList(const QStringList& lines, const QStringList& knownTables);
    const ConditionList& conditionList() const { return list_; }

    void setFields(const QList<Field>& fields) { fields_ = fields; }
    const QList<Field>& fields() const { return fields_; }
    const Field* field(const QString& name) const;

    void addOperator(const QString& name, const QString& caption, const QStringList& fields = {});
    // The operators the user may choose for a field, standard ones first.
    QList<Operator> operatorsFor(const QString& fieldName) const;
    const Operator* op(const QString& name) const;

    // Output columns the statement selects; all are chosen at first.
    bool isOutputChosen(int index) const { return chosen_.value(index, false); }
    void setOutputChosen(int index, bool chosen);

    // --- Conditions -----------------------------------------------------------------------
    const QList<Condition>& conditions() const { return conditions_; }
    int count() const { return static_cast<int>(conditions_.size()); }
    // Checks a condition against the offered fields and operators and puts its value into
    // canonical form; returns an error text for the user, or an empty text.
    QString check(Condition& condition) const;
    // Appends a condition that passes check(); returns its error otherwise.
    QString append(Condition condition);
    // Replaces row i without checking (the editor keeps half-typed rows); validate() before
    // building.
    void set(int i, const Condition& condition);
    void insertRow(int i, const Condition& condition);
    void remove(int i);
    void clear() { conditions_.clear(); }

    // First problem of the whole condition, with its row number; empty when it can be built.
    QString validate() const;

    enum class Values { Literals, Parameters };
    // The statement: Select <chosen outputs> From <tables> WHERE <fixed> and (<conditions>)
    // [ORDER BY <sort>]. It always has a WHERE. Every condition passes through the hook with
    // its field, operator and value as SQL text; a condition the hook changes is written as
    // field op value, as the hook left them. Rows that fail check() are left out.
    BuiltSql build(Values values, const SpellHook& hook) const;
    // The conditions in words: captions, the operator names ("=", ">=", "<=", "SubIN", ...;
    // "包含" for like), the values as shown, joined by "并且" / "或者".
    QString description() const;

    // The value stream: the conditions and the chosen outputs, as versioned JSON text.
    QByteArray saveStream() const;
    // Replaces the conditions from a stream; false (nothing changed) when the stream is not
    // ours, of a newer version, names a field or operator that is not offered, or holds more
    // (rows, brackets, text) than the editor can produce.
    bool loadStream(const QByteArray& stream);

    static constexpr int kStreamVersion = 1;
    // What the editor can produce, and so what a stream may hold.
    static constexpr int kMaxBrackets = 3;
    static constexpr int kMaxConditions = 200;
    static constexpr int kMaxValueLength = 1000;
    static constexpr int kMaxStreamBytes = 256 * 1024;

private:
    struct OuterJoin {
        QString table;     // the optional side
        QString anchor;    // the table it hangs on
        QString onClause;  // A.x = B.y
    };
    QString fromClause(QString& fixedWhere) const;
    QString conditionSql(const Condition& c, const Field& f, Values values, const SpellHook& hook,
                         QVariantMap& params) const;

    const SqlDialect* dialect_ = nullptr;
    ConditionList list_;
    QStringList knownTables_;  // upper case
    QList<bool> chosen_;
    QList<Field> fields_;
    QList<Operator> extraOperators_;
    QList<Condition> conditions_;
};

}  // namespace vv::hostapp::search
