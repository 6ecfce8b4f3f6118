/*
 * Holds the search condition editor's state and turns it into SQL, a readable description and a
 * saved JSON stream. setConditionList parses the caller's lines into the fixed where text, the
 * sort order and the output columns, and resets the chosen outputs and the conditions; setFields,
 * addOperator and setDialect supply what conditions may use. check is the single gate: append,
 * validate, build, description and loadStream all run it, so a row stored unchecked through set or
 * insertRow is only refused or skipped at those points. build needs the dialect set first, because
 * date values are written through it.
 */
#include "hostapp/SearchFormModel.h"

#include "db/SqlDialect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace vv::hostapp::search {

namespace {

// Markers that start a list line with the fixed where part or with the sort order; they are
// matched case-insensitively after trimming.
const QString kFixedMark = QStringLiteral("%M%");
const QString kSortMark = QStringLiteral("%SORTBY%");
// Written into every stream and required on load, so JSON of any other shape is refused.
const QString kStreamFormat = QStringLiteral("vavavarori.search-conditions");

const QString kLike = QStringLiteral("like");
const QString kIsNull = QStringLiteral("is null");
const QString kIsNotNull = QStringLiteral("is not null");

// The operators a date field rewrites into whole-day ranges; like and the null tests are handled
// before this is asked.
bool isComparison(const QString& op) {
    static const QSet<QString> ops = {QStringLiteral("="), QStringLiteral("<>"),
                                      QStringLiteral(">"), QStringLiteral(">="),
                                      QStringLiteral("<"), QStringLiteral("<=")};
    return ops.contains(op);
}

// TABLE.* only: one identifier, a dot and a star, with nothing else on the line.
const QRegularExpression& starEntry() {
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_]\\w*)\\.\\*$"));
    return re;
}
const QRegularExpression& columnEntry() {
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_]\\w*)\\.([A-Za-z_]\\w*)$"));
    return re;
}
// Greedy first group, so the last " as " splits the entry: "a as b as c" gives the expression "a
// as b" and the alias c. The alias may be single-quoted, double-quoted or a bare word.
const QRegularExpression& aliasEntry() {
    static const QRegularExpression re(
        QStringLiteral("^(.*\\S)\\s+as\\s+('[^']+'|\"[^\"]+\"|[^\\s'\"]+)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// The text with everything between single quotes blanked, so that names are only found in
// the SQL itself.
QString withoutLiterals(const QString& sql) {
    // Each quote toggles the state and is itself kept; a doubled quote toggles twice, so both
    // halves of 'it''s' stay blanked.
    QString out = sql;
    bool inQuote = false;
    for (QChar& c : out) {
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            c = QLatin1Char(' ');
    }
    return out;
}

// Tables of knownTables that the SQL names as "TABLE.something", in order of appearance.
QStringList tablesNamedIn(const QString& sql, const QStringList& knownTables) {
    // A word followed by a dot and then a word character or a star, with spaces allowed around the
    // dot. Names are upper-cased before the lookup, and a table named twice is listed once.
    static const QRegularExpression re(QStringLiteral("\\b([A-Za-z_]\\w*)\\s*\\.\\s*(?:\\w|\\*)"));
    QStringList out;
    auto it = re.globalMatch(withoutLiterals(sql));
    while (it.hasNext()) {
        const QString t = it.next().captured(1).toUpper();
        if (knownTables.contains(t) && !out.contains(t))
            out << t;
    }
    return out;
}

// Repeats until nothing changes, because removing one dangling word can expose another: "x = 1 and
// or" loses " or", then " and". A dangling and/or would break the fixed part once build wraps it
// in parentheses.
QString stripTrailingJoin(QString where) {
    static const QRegularExpression trailing(QStringLiteral("\\s+(and|or)\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression leading(QStringLiteral("^\\s*(and|or)\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    where = where.trimmed();
    for (;;) {
        const QString before = where;
        where.remove(trailing);
        where.remove(leading);
        where = where.trimmed();
        if (where == before)
            return where;
    }
}

// Doubling each quote keeps the value inside one SQL string literal: O'Brien becomes 'O''Brien'.
QString quoteText(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Anything other than exactly "or" reads as "and", the same normalisation check applies to
// Condition::join.
QString joinWord(const QString& join) {
    return join == QLatin1String("or") ? QStringLiteral("或者") : QStringLiteral("并且");
}

}  // namespace

// --- Values ------------------------------------------------------------------------------------

std::optional<QVariant> parseValue(ValueKind kind, const QString& text, QString* canonical) {
    // All kinds see the trimmed text, so " 12 " is read as 12 and a text value loses its outer
    // spaces.
    const QString t = text.trimmed();
    auto done = [canonical](const QVariant& v, const QString& c) -> std::optional<QVariant> {
        if (canonical)
            *canonical = c;
        return v;
    };
    switch (kind) {
        case ValueKind::Text:
            // A NUL would end the text early on some servers; nothing a person types has one.
            if (t.contains(QChar(0)))
                return std::nullopt;
            return done(t, t);
        // toLongLong refuses fractions and values beyond the qlonglong range; the canonical form
        // is the number printed again, so "007" is stored as "7".
        case ValueKind::Integer: {
            bool ok = false;
            const qlonglong v = t.toLongLong(&ok);
            if (!ok)
                return std::nullopt;
            return done(v, QString::number(v));
        }
        // A comma becomes a dot, so "3,5" reads as 3.5. The C locale makes the result independent
        // of the user's settings, and isfinite refuses inf and nan.
        case ValueKind::Number: {
            QString n = t;
            n.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double v = QLocale::c().toDouble(n, &ok);
            if (!ok || !std::isfinite(v))
                return std::nullopt;
            return done(v, QString::number(v, 'g', 15));
        }
        // The formats are tried in order and the first valid date wins; the canonical form is ISO,
        // so "2020/1/31" is stored as "2020-01-31".
        case ValueKind::Date: {
            static const char* const formats[] = {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyyMMdd",
                                                  "yyyy.M.d"};
            for (const char* f : formats) {
                const QDate d = QDate::fromString(t, QLatin1String(f));
                if (d.isValid())
                    return done(d, d.toString(Qt::ISODate));
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Expects the variant parseValue produced for the same kind. Texts go through quoteText, numbers
// are printed again, and dates are left to the dialect so each backend gets its own date syntax.
QString sqlLiteral(const SqlDialect& dialect, ValueKind kind, const QVariant& typed) {
    switch (kind) {
        case ValueKind::Text:
            return quoteText(typed.toString());
        case ValueKind::Integer:
            return QString::number(typed.toLongLong());
        case ValueKind::Number:
            return QString::number(typed.toDouble(), 'g', 15);
        case ValueKind::Date:
            return dialect.dateLiteral(typed.toDate());
    }
    return {};
}

QString containsPattern(const QString& text) {
    QString escaped;
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// --- Condition list ----------------------------------------------------------------------------

ConditionList ConditionList::parse(const QStringList& lines) {
    // Each trimmed line is tried in order: fixed mark, sort mark, star entry, column entry, alias.
    // A later fixed mark line replaces an earlier one, while sort lines accumulate.
    ConditionList out;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(kFixedMark, Qt::CaseInsensitive)) {
            out.fixedWhere = t.mid(kFixedMark.size());
            continue;
        }
        if (t.startsWith(kSortMark, Qt::CaseInsensitive)) {
            for (const QString& s : t.mid(kSortMark.size()).split(QLatin1Char(';')))
                if (!s.trimmed().isEmpty())
                    out.sortBy << s.trimmed();
            continue;
        }
        OutputColumn col;
        col.entry = t;
        QRegularExpressionMatch m;
        if ((m = starEntry().match(t)).hasMatch()) {
            col.table = m.captured(1).toUpper();
            col.column = QStringLiteral("*");
            // Tables are upper-cased here, so table names in the statement are always upper case,
            // whatever the caller wrote.
            col.selectSql = col.table + QStringLiteral(".*");
        } else if ((m = columnEntry().match(t)).hasMatch()) {
            col.table = m.captured(1).toUpper();
            col.column = m.captured(2).toUpper();
            col.selectSql = col.table + QLatin1Char('.') + col.column;
        } else if ((m = aliasEntry().match(t)).hasMatch()) {
            QString alias = m.captured(2);
            // The quotes are dropped because selectSql puts its own double quotes around the
            // alias.
            if (alias.startsWith(QLatin1Char('\'')) || alias.startsWith(QLatin1Char('"')))
                alias = alias.mid(1, alias.size() - 2);
            col.alias = alias;
            // A quoted alias is an identifier in double quotes on every backend.
            col.selectSql = m.captured(1) + QStringLiteral(" as \"") + alias + QLatin1Char('"');
        } else {
            // Lines of no known form, plain conditions among them, are dropped without an error.
            continue;
        }
        out.outputs << col;
    }
    return out;
}

// Every output starts chosen, one flag per output, and the conditions are dropped; fields_ and
// extraOperators_ are left as they were.
void SearchModel::setConditionList(const QStringList& lines, const QStringList& knownTables) {
    list_ = ConditionList::parse(lines);
    knownTables_.clear();
    for (const QString& t : knownTables)
        knownTables_ << t.toUpper();
    chosen_ = QList<bool>(list_.outputs.size(), true);
    conditions_.clear();
}

void SearchModel::setOutputChosen(int index, bool chosen) {
    if (index >= 0 && index < chosen_.size())
        chosen_[index] = chosen;
}

// Linear lookup that ignores case. The returned pointer points into fields_ and lasts only until
// the next setFields.
const Field* SearchModel::field(const QString& name) const {
    for (const Field& f : fields_)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// --- Operators ---------------------------------------------------------------------------------

QList<Operator> SearchModel::standardOperators() {
    // Only the two null tests pass false, so every other standard operator asks for a value.
    auto op = [](const char* name, const char* caption, bool needsValue = true) {
        Operator o;
        o.name = QString::fromUtf8(name);
        o.caption = QString::fromUtf8(caption);
        o.needsValue = needsValue;
        return o;
    };
    return {op("=", "等于"),
            op("<>", "不等于"),
            op(">", "大于"),
            op(">=", "大于等于"),
            op("<", "小于"),
            op("<=", "小于等于"),
            op("like", "包含"),
            op("is null", "为空", false),
            op("is not null", "不为空", false)};
}

// Field names are trimmed and upper-cased to match Field::name. An extra operator whose name
// matches an existing extra one, ignoring case, replaces it in place and keeps its position.
void SearchModel::addOperator(const QString& name, const QString& caption,
                              const QStringList& fields) {
    Operator o;
    o.name = name.trimmed();
    o.caption = caption;
    o.extra = true;
    for (const QString& f : fields)
        o.fields << f.trimmed().toUpper();
    for (Operator& existing : extraOperators_)
        if (existing.name.compare(o.name, Qt::CaseInsensitive) == 0) {
            existing = o;
            return;
        }
    extraOperators_ << o;
}

// An unknown field gets an empty list, which makes check refuse any operator for it.
QList<Operator> SearchModel::operatorsFor(const QString& fieldName) const {
    QList<Operator> out;
    const Field* f = field(fieldName);
    if (!f)
        return out;
    for (const Operator& o : standardOperators()) {
        // Containment only makes sense for free text.
        if (o.name == kLike && (f->kind != ValueKind::Text || !f->editStyle.isEmpty()))
            continue;
        out << o;
    }
    // An extra operator with an empty field list applies to every field; otherwise the field's
    // upper-cased name must be listed.
    for (const Operator& o : extraOperators_)
        if (o.fields.isEmpty() || o.fields.contains(f->name.toUpper()))
            out << o;
    return out;
}

// Standard operators are searched first, so an extra operator named like a standard one is never
// returned here. The static list keeps pointers to standard operators valid; pointers into
// extraOperators_ last only until the next addOperator.
const Operator* SearchModel::op(const QString& name) const {
    static const QList<Operator> standard = standardOperators();
    for (const Operator& o : standard)
        if (o.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &o;
    for (const Operator& o : extraOperators_)
        if (o.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

// --- Conditions --------------------------------------------------------------------------------

QString SearchModel::check(Condition& c) const {
    // Normalises the row in place: field and operator spelled as the model has them, the join as
    // "and" or "or", negative bracket counts as zero, the value in canonical form, and text
    // defaulted to it.
    const Field* f = field(c.field);
    if (!f)
        return QStringLiteral("请选择条件字段");
    c.field = f->name;
    const Operator* o = op(c.op);
    // The operator must be among those offered for this field, so like on an integer field is
    // refused even though op() knows it. A match also means o was found, which the dereferences
    // below rely on.
    bool offered = false;
    for (const Operator& candidate : operatorsFor(f->name))
        offered = offered || (o && candidate.name == o->name);
    if (!offered)
        return QStringLiteral("“%1”不能使用这个条件").arg(f->caption);
    c.op = o->name;
    c.join = c.join.trimmed().toLower() == QLatin1String("or") ? QStringLiteral("or")
                                                               : QStringLiteral("and");
    c.open = std::max(0, c.open);
    c.close = std::max(0, c.close);
    // The null tests drop any value or text the row carried.
    if (!o->needsValue) {
        c.value.clear();
        c.text.clear();
        return {};
    }
    if (c.value.trimmed().isEmpty())
        return QStringLiteral("请输入“%1”的条件值").arg(f->caption);
    QString canonical;
    if (!parseValue(f->kind, c.value, &canonical)) {
        switch (f->kind) {
            case ValueKind::Integer:
                return QStringLiteral("“%1”的条件值必须是整数").arg(f->caption);
            case ValueKind::Number:
                return QStringLiteral("“%1”的条件值必须是数值").arg(f->caption);
            case ValueKind::Date:
                return QStringLiteral("“%1”的条件值必须是日期（如 2020-01-31）").arg(f->caption);
            case ValueKind::Text:
                break;
        }
        return QStringLiteral("“%1”的条件值无效").arg(f->caption);
    }
    c.value = canonical;
    // Text the caller set, such as a coded value's name, is kept; only an empty text takes the
    // canonical value.
    if (c.text.trimmed().isEmpty())
        c.text = canonical;
    return {};
}

// Only the normalised copy that check returns is stored.
QString SearchModel::append(Condition condition) {
    const QString error = check(condition);
    if (error.isEmpty())
        conditions_ << condition;
    return error;
}

void SearchModel::set(int i, const Condition& condition) {
    if (i >= 0 && i < conditions_.size())
        conditions_[i] = condition;
}

// The index is clamped, so -5 inserts at the front and any index past the end appends.
void SearchModel::insertRow(int i, const Condition& condition) {
    conditions_.insert(std::clamp(i, 0, int(conditions_.size())), condition);
}

void SearchModel::remove(int i) {
    if (i >= 0 && i < conditions_.size())
        conditions_.removeAt(i);
}

// Checks a copy of each row in order and tracks the bracket depth. Opens 2,0 with closes 0,1 end
// at depth 1 and report unpaired brackets; a close that comes before its open reports that row.
// Row numbers start at 1.
QString SearchModel::validate() const {
    int depth = 0;
    for (int i = 0; i < conditions_.size(); ++i) {
        Condition c = conditions_[i];
        const QString error = check(c);
        if (!error.isEmpty())
            return QStringLiteral("第%1个条件：%2").arg(i + 1).arg(error);
        depth += c.open;
        depth -= c.close;
        if (depth < 0)
            return QStringLiteral("第%1个条件：右括号多于左括号").arg(i + 1);
    }
    if (depth != 0)
        return QStringLiteral("条件中的括号不配对");
    return {};
}

// --- Statement ---------------------------------------------------------------------------------

QString SearchModel::fromClause(QString& fixedWhere) const {
    // "A.x = B.y(+)" marks B as the side that may be missing: it becomes a left join and
    // leaves the where part.
    static const QRegularExpression outerRight(QStringLiteral(
        "([A-Za-z_]\\w*)\\s*\\.\\s*(\\w+)\\s*=\\s*([A-Za-z_]\\w*)\\s*\\.\\s*(\\w+)\\s*\\(\\+\\)"));
    static const QRegularExpression outerLeft(QStringLiteral(
        "([A-Za-z_]\\w*)\\s*\\.\\s*(\\w+)\\s*\\(\\+\\)\\s*=\\s*([A-Za-z_]\\w*)\\s*\\.\\s*(\\w+)"));
    QList<OuterJoin> joins;
    // Each pattern is applied until it no longer matches. Every match becomes an OuterJoin and is
    // replaced by 1=1 in the caller's fixedWhere, so the where text stays valid SQL and the loop
    // ends. "ORDERS.CUST = CUST.ID(+)" gives table CUST, anchor ORDERS and the where text "1=1".
    for (const auto& [re, optionalFirst] :
         {std::pair{&outerRight, false}, std::pair{&outerLeft, true}}) {
        for (;;) {
            const QRegularExpressionMatch m = re->match(fixedWhere);
            if (!m.hasMatch())
                break;
            const QString a = m.captured(1).toUpper();
            const QString b = m.captured(3).toUpper();
            OuterJoin j;
            j.table = optionalFirst ? a : b;
            j.anchor = optionalFirst ? b : a;
            j.onClause = QStringLiteral("%1.%2 = %3.%4").arg(a, m.captured(2), b, m.captured(4));
            joins << j;
            fixedWhere.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("1=1"));
        }
    }

    // Table order: output tables, then tables named in the fixed where part, then in the sort
    // order, then join anchors.
    QStringList tables;
    auto add = [&tables](const QString& t) {
        if (!t.isEmpty() && !tables.contains(t))
            tables << t;
    };
    for (int i = 0; i < list_.outputs.size(); ++i) {
        const OutputColumn& o = list_.outputs[i];
        if (!o.table.isEmpty())
            add(o.table);
        else
            for (const QString& t : tablesNamedIn(o.selectSql, knownTables_))
                add(t);
    }
    for (const QString& t : tablesNamedIn(fixedWhere, knownTables_))
        add(t);
    for (const QString& s : list_.sortBy)
        for (const QString& t : tablesNamedIn(s, knownTables_))
            add(t);
    for (const OuterJoin& j : joins)
        add(j.anchor);

    QStringList items;
    // An optional table is not listed on its own; it follows its anchor as LEFT JOIN, several
    // joins on one anchor in match order. The remaining tables are joined by commas and related
    // only through the where clause.
    for (const QString& t : tables) {
        bool optional = false;
        for (const OuterJoin& j : joins)
            optional = optional || j.table == t;
        if (optional)
            continue;
        QString item = t;
        for (const OuterJoin& j : joins)
            if (j.anchor == t)
                item += QStringLiteral(" LEFT JOIN %1 ON %2").arg(j.table, j.onClause);
        items << item;
    }
    return items.join(QStringLiteral(", "));
}

QString SearchModel::conditionSql(const Condition& c, const Field& f, Values values,
                                  const SpellHook& hook, QVariantMap& params) const {
    // build passes only rows that passed check, so the operator lookup and parseValue both succeed
    // here.
    const Operator* o = op(c.op);
    std::optional<QVariant> typed;
    QString literal;
    if (o->needsValue) {
        typed = parseValue(f.kind, c.value);
        // For like, the hook sees the quoted contains pattern, not the raw text.
        literal = o->name == kLike ? quoteText(containsPattern(typed->toString()))
                                   : sqlLiteral(*dialect_, f.kind, *typed);
    }

    const QString col = f.sql.isEmpty() ? f.name : f.sql;
    QString hf = f.name;
    QString hop = o->name;
    QString hv = literal;
    if (hook)
        hook(hf, hop, hv);
    // A change by the hook to any of the three wins. The row is then written as field op value
    // with literal text, even when parameters were asked for, and the per-kind handling below is
    // skipped.
    if (hf != f.name || hop != o->name || hv != literal) {
        // The hook sees the field by its name; a field it left alone is written quoted.
        const QString written = hf == f.name ? col : hf.trimmed();
        return (written + QLatin1Char(' ') + hop.trimmed() + QLatin1Char(' ') + hv.trimmed())
            .trimmed();
    }

    // The value as it goes into the statement: a parameter, or the literal.
    auto value = [&](const QVariant& v, const QString& lit) {
        if (values == Values::Literals)
            return lit;
        // Parameters are numbered by the size of the map build shares across all rows, so the
        // names sv1, sv2 and so on stay unique in the statement.
        const QString name = QStringLiteral("sv%1").arg(params.size() + 1);
        params.insert(name, v);
        return QLatin1Char(':') + name;
    };

    if (o->name == kIsNull || o->name == kIsNotNull) {
        // An empty text counts as no value, as people see it.
        if (f.kind == ValueKind::Text)
            return o->name == kIsNull ? QStringLiteral("(%1 is null or %1 = '')").arg(col)
                                      : QStringLiteral("(%1 is not null and %1 <> '')").arg(col);
        return col + QLatin1Char(' ') + o->name;
    }
    if (o->name == kLike)
        return QStringLiteral("%1 like %2 escape '\\'")
            .arg(col, value(containsPattern(typed->toString()), literal));
    // value() adds a parameter only when it is called, so >= and < use one date and the other
    // operators two. "= 2020-01-31" becomes col >= 2020-01-31 and col < 2020-02-01, and ">
    // 2020-01-31" becomes col >= 2020-02-01.
    if (f.kind == ValueKind::Date && isComparison(o->name)) {
        // Dates are compared by day, whatever time of day a column holds.
        const QDate day = typed->toDate();
        const QDate next = day.addDays(1);
        const QString d0 = value(day, sqlLiteral(*dialect_, f.kind, day));
        if (o->name == QLatin1String(">="))
            return QStringLiteral("%1 >= %2").arg(col, d0);
        if (o->name == QLatin1String("<"))
            return QStringLiteral("%1 < %2").arg(col, d0);
        const QString d1 = value(next, sqlLiteral(*dialect_, f.kind, next));
        if (o->name == QLatin1String(">"))
            return QStringLiteral("%1 >= %2").arg(col, d1);
        if (o->name == QLatin1String("<="))
            return QStringLiteral("%1 < %2").arg(col, d1);
        if (o->name == QLatin1String("="))
            return QStringLiteral("(%1 >= %2 and %1 < %3)").arg(col, d0, d1);
        return QStringLiteral("(%1 < %2 or %1 >= %3)").arg(col, d0, d1);
    }
    // Comparisons, and extra operators the hook left alone.
    return QStringLiteral("%1 %2 %3").arg(col, o->name, value(*typed, literal));
}

// The outer-join rewrite must come before stripping, because it replaces the (+) conditions in the
// fixed text with 1=1.
BuiltSql SearchModel::build(Values values, const SpellHook& hook) const {
    BuiltSql out;
    QString fixed = list_.fixedWhere;
    const QString from = fromClause(fixed);
    fixed = stripTrailingJoin(fixed);

    QString user;
    bool first = true;
    for (const Condition& raw : conditions_) {
        Condition c = raw;
        // Rows that fail check are skipped without notice; the join word is written only in front
        // of a row that follows an emitted one.
        if (!check(c).isEmpty())
            continue;
        if (!first)
            user += QLatin1Char(' ') + c.join + QLatin1Char(' ');
        first = false;
        user += QString(c.open, QLatin1Char('('));
        user += conditionSql(c, *field(c.field), values, hook, out.params);
        user += QString(c.close, QLatin1Char(')'));
    }

    QStringList parts;
    if (!fixed.isEmpty())
        parts << QLatin1Char('(') + fixed + QLatin1Char(')');
    if (!user.isEmpty())
        parts << QLatin1Char('(') + user + QLatin1Char(')');
    // 1=1 keeps a WHERE in the statement even when neither part has text.
    out.where = parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QStringLiteral(" and "));

    QStringList selected;
    for (int i = 0; i < list_.outputs.size(); ++i)
        if (isOutputChosen(i))
            selected << list_.outputs[i].selectSql;
    if (selected.isEmpty())  // nothing chosen: every offered column
        for (const OutputColumn& o : list_.outputs)
            selected << o.selectSql;

    out.sql = QStringLiteral("Select ") + selected.join(QStringLiteral(", ")) +
              QStringLiteral(" From ") + from + QStringLiteral(" WHERE ") + out.where;
    // Sort entries are written verbatim, in list order.
    if (!list_.sortBy.isEmpty())
        out.sql += QStringLiteral(" ORDER BY ") + list_.sortBy.join(QStringLiteral(", "));
    return out;
}

// Only rows that pass check are described. like and the null tests are shown by their caption,
// other operators by their name, followed by the value as c.text shows it.
QString SearchModel::description() const {
    QString out;
    bool first = true;
    for (const Condition& raw : conditions_) {
        Condition c = raw;
        if (!check(c).isEmpty())
            continue;
        const Field* f = field(c.field);
        const Operator* o = op(c.op);
        if (!first)
            out += QLatin1Char(' ') + joinWord(c.join) + QLatin1Char(' ');
        first = false;
        out += QString(c.open, QLatin1Char('('));
        out += f->caption + QLatin1Char(' ');
        if (o->name == kLike || !o->needsValue)
            out += o->caption;
        else
            out += o->name;
        if (o->needsValue)
            out += QLatin1Char(' ') + c.text;
        out += QString(c.close, QLatin1Char(')'));
    }
    return out;
}

// --- Value stream ------------------------------------------------------------------------------

QByteArray SearchModel::saveStream() const {
    // Rows are saved as stored, including unchecked ones from set or insertRow; outputs are saved
    // by their entry text, only the chosen ones.
    QJsonArray conditions;
    for (const Condition& c : conditions_) {
        conditions.append(QJsonObject{
            {QStringLiteral("join"), c.join},
            {QStringLiteral("open"), c.open},
            {QStringLiteral("field"), c.field},
            {QStringLiteral("op"), c.op},
            {QStringLiteral("value"), c.value},
            {QStringLiteral("text"), c.text},
            {QStringLiteral("close"), c.close},
        });
    }
    QJsonArray outputs;
    for (int i = 0; i < list_.outputs.size(); ++i)
        if (isOutputChosen(i))
            outputs.append(list_.outputs[i].entry);
    const QJsonObject root{
        {QStringLiteral("format"), kStreamFormat},
        {QStringLiteral("version"), kStreamVersion},
        {QStringLiteral("conditions"), conditions},
        {QStringLiteral("outputs"), outputs},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The size is checked before parsing. Every row must pass check against the current fields and
// operators, so setFields and addOperator have to come first; one bad row refuses the whole stream
// before anything is replaced.
bool SearchModel::loadStream(const QByteArray& stream) {
    if (stream.size() > kMaxStreamBytes)
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stream, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kStreamFormat)
        return false;
    const int version = root.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > kStreamVersion)
        return false;

    // A bracket count is a whole number the editor offers; anything else is not ours.
    auto brackets = [](const QJsonValue& v) {
        // JSON numbers are doubles: a missing or non-numeric count reads as -1, and 2.5 or 4
        // (above kMaxBrackets) also give -1, which refuses the row below.
        const double d = v.toDouble(-1);
        return d >= 0 && d <= kMaxBrackets && d == std::floor(d) ? static_cast<int>(d) : -1;
    };
    const QJsonArray rows = root.value(QStringLiteral("conditions")).toArray();
    if (rows.size() > kMaxConditions)
        return false;
    QList<Condition> loaded;
    for (const QJsonValue& v : rows) {
        const QJsonObject o = v.toObject();
        Condition c;
        c.join = o.value(QStringLiteral("join")).toString();
        c.open = brackets(o.value(QStringLiteral("open")));
        c.close = brackets(o.value(QStringLiteral("close")));
        c.field = o.value(QStringLiteral("field")).toString();
        c.op = o.value(QStringLiteral("op")).toString();
        c.value = o.value(QStringLiteral("value")).toString();
        c.text = o.value(QStringLiteral("text")).toString();
        if (c.open < 0 || c.close < 0 || c.value.size() > kMaxValueLength ||
            c.text.size() > kMaxValueLength || !check(c).isEmpty())
            return false;
        loaded << c;
    }

    // Outputs are matched by entry text, ignoring case, and unknown entries are ignored. When none
    // match, the current choice is kept rather than emptied.
    QList<bool> chosen(list_.outputs.size(), false);
    bool any = false;
    for (const QJsonValue& v : root.value(QStringLiteral("outputs")).toArray())
        for (int i = 0; i < list_.outputs.size(); ++i)
            if (list_.outputs[i].entry.compare(v.toString(), Qt::CaseInsensitive) == 0) {
                chosen[i] = true;
                any = true;
            }
    conditions_ = loaded;
    if (any)
        chosen_ = chosen;
    return true;
}

}  // namespace vv::hostapp::search
