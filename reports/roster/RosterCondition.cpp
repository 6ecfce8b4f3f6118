/*
 * Turns a stored detail condition into SQL text by tokenizing it, parsing it with a
 * recursive-descent Parser that accepts only the condition editor's grammar, and writing each part
 * anew. Anything outside that grammar raises RosterError through refused(). The Parser takes the
 * offered fields from conditionFields() and looks up their catalogue spelling and type on the
 * connection. The rebuilt text therefore quotes columns as the database spells them and writes
 * dates with the dialect's literal. The other functions work on the condition editor's answer:
 * cutting out its where part, expanding SUBIN unit codes into IN lists and putting the description
 * into words.
 */
#include "reports/roster/RosterCondition.h"

#include "db/Connection.h"
#include "db/Identifiers.h"
#include "db/SqlDialect.h"
#include "reports/roster/RosterDesign.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <cmath>
#include <vector>

namespace vv::reports {

namespace {

// Larger than any condition the editor writes, even with a long list of sub-units.
constexpr int kMaxConditionLength = 1 << 20;
// Deepest bracket nesting expr() accepts. Each "(" calls expr one level deeper, so the 65th nested
// bracket is refused, which keeps the recursion bounded.
constexpr int kMaxDepth = 64;

enum class Tok { Ident, QuotedIdent, String, Number, Op, LParen, RParen, Comma, Dot, Minus, End };

struct Token {
    Tok kind = Tok::End;
    QString text;  // identifiers and operators upper-cased; texts and numbers as written
    int pos = 0;
};

// Wraps a reason in the one message used for any condition that cannot be used. Call sites throw
// the result; they never return it.
RosterError refused(const QString& why) {
    return RosterError(
        QStringLiteral("花名册的数据条件不是条件编辑器能写出的条件（%1），不能使用").arg(why));
}

bool isIdentStart(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
}
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Throws on any character outside the grammar, so a semicolon, a slash or a comment never reaches
// the parser. An End token whose pos equals the length is always appended, and peek() and take()
// rely on it to stop.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        // Identifiers are upper-cased here, so keywords and column names match whatever case the
        // condition used.
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && (isIdentStart(s.at(j)) || isDigit(s.at(j))))
                ++j;
            t.kind = Tok::Ident;
            t.text = s.mid(i, j - i).toUpper();
            i = j;
        } else if (isDigit(c)) {
            int j = i;
            while (j < n && isDigit(s.at(j)))
                ++j;
            // Reads digits, an optional fraction, then an exponent only when a digit follows the
            // e. "2e" gives the number "2", and the e starts the next identifier.
            if (j < n && s.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && isDigit(s.at(j)))
                    ++j;
            }
            if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && isDigit(s.at(k))) {
                    while (k < n && isDigit(s.at(k)))
                        ++k;
                    j = k;
                }
            }
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A text ('...') or a quoted name ("..."); the quote doubled stands for itself.
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                // A NUL inside quotes is refused rather than carried into the rebuilt literal.
                if (s.at(j) == QChar(0))
                    throw refused(QStringLiteral("文本中有空字符"));
                value += s.at(j++);
            }
            if (!closed)
                throw refused(QStringLiteral("引号没有结束"));
            // Single quotes give a text and double quotes a name. Neither is upper-cased here;
            // field() decides that for names.
            t.kind = c == QLatin1Char('\'') ? Tok::String : Tok::QuotedIdent;
            t.text = value;
            i = j;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') ||
                   c == QLatin1Char('.') || c == QLatin1Char('-')) {
            t.kind = c == QLatin1Char('(')   ? Tok::LParen
                     : c == QLatin1Char(')') ? Tok::RParen
                     : c == QLatin1Char(',') ? Tok::Comma
                     : c == QLatin1Char('.') ? Tok::Dot
                                             : Tok::Minus;
            t.text = c;
            ++i;
            // A second minus would start a line comment, so "--" is refused. A single minus is
            // kept for negative numbers.
            if (t.kind == Tok::Minus && i < n && s.at(i) == QLatin1Char('-'))
                throw refused(QStringLiteral("含有注释"));
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                   c == QLatin1Char('!')) {
            QString op = c;
            // Two-character operators win over one, so "<=" becomes one token rather than "<" then
            // "=". "!=" is accepted only to be written as "<>".
            if (i + 1 < n) {
                const QString two = s.mid(i, 2);
                if (two == QLatin1String("<=") || two == QLatin1String(">=") ||
                    two == QLatin1String("<>") || two == QLatin1String("!="))
                    op = two;
            }
            if (op == QLatin1String("!"))
                throw refused(QStringLiteral("无法识别的符号“!”"));
            t.kind = Tok::Op;
            t.text = op == QLatin1String("!=") ? QStringLiteral("<>") : op;
            i += op.size();
        } else {
            throw refused(QStringLiteral("无法识别的符号“%1”").arg(c));
        }
        out.push_back(t);
    }
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// Writes a text as a single-quoted literal with each quote doubled: O'Neil becomes 'O''Neil'.
QString quoteText(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Tries the formats in turn on the trimmed text and takes the first that gives a valid date. A
// date without a time falls through to the last format.
std::optional<QDateTime> parseDateText(const QString& text) {
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"};
    const QString t = text.trimmed();
    for (const char* f : formats) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Recursive-descent parser over the token list. expr handles OR and conjunction handles AND, so
// AND binds tighter; primary handles brackets and predicate handles one test. Each returns rebuilt
// text: keywords are written in lower case, columns go through the dialect's quoting and literals
// are written anew.
class Parser {
public:
    // Keys are the offered columns without the "JC_EMPLOYEE." prefix; size + 1 also skips the dot.
    // A key keeps an empty spelling until the real table's catalogue lists that column, and
    // field() refuses keys that are still empty. Date columns are marked from the catalogue's
    // column type.
    Parser(Connection& conn, std::vector<Token> tokens) : conn_(conn), t_(std::move(tokens)) {
        for (const QString& f : conditionFields())
            offered_.insert(f.mid(kEmployeeTable.size() + 1), QString());
        for (const ColumnInfo& c : conn.dialect().columns(conn, realTable())) {
            const QString upper = c.name.toUpper();
            if (offered_.contains(upper)) {
                offered_[upper] = c.name;
                dateColumn_.insert(upper, c.type == ColType::DateTime);
            }
        }
    }

    // The whole token list must be used. A trailing token after a complete expression, as in "A =
    // 1 B", is refused.
    QString parse() {
        const QString out = expr(0);
        if (peek().kind != Tok::End)
            throw unexpected();
        return out;
    }

private:
    // The index is clamped to the last token, End, so looking ahead past the end keeps returning
    // End.
    const Token& peek(int ahead = 0) const {
        const size_t i = std::min(pos_ + static_cast<size_t>(ahead), t_.size() - 1);
        return t_[i];
    }
    // Never moves past End, so repeated take() at the end keeps returning End.
    const Token& take() {
        const Token& t = t_[pos_];
        if (pos_ + 1 < t_.size())
            ++pos_;
        return t;
    }
    // Compares with upper-case words only, which works because tokenize upper-cased every
    // identifier.
    bool keyword(const char* word) const {
        return peek().kind == Tok::Ident && peek().text == QLatin1String(word);
    }
    // End is reported as an incomplete condition. Any other token is reported by its 1-based
    // character position and its text.
    RosterError unexpected() const {
        const Token& t = peek();
        if (t.kind == Tok::End)
            return refused(QStringLiteral("条件不完整"));
        return refused(QStringLiteral("第 %1 个字符处的“%2”").arg(t.pos + 1).arg(t.text));
    }
    void expect(Tok kind) {
        if (peek().kind != kind)
            throw unexpected();
        take();
    }

    QString expr(int depth) {
        if (depth > kMaxDepth)
            throw refused(QStringLiteral("括号嵌套过深"));
        QString out = conjunction(depth);
        while (keyword("OR")) {
            take();
            out += QStringLiteral(" or ") + conjunction(depth);
        }
        return out;
    }

    QString conjunction(int depth) {
        QString out = primary(depth);
        while (keyword("AND")) {
            take();
            out += QStringLiteral(" and ") + primary(depth);
        }
        return out;
    }

    // Brackets are kept in the output, so the rebuilt text groups as the input did.
    QString primary(int depth) {
        if (peek().kind == Tok::LParen) {
            take();
            const QString inner = expr(depth + 1);
            expect(Tok::RParen);
            return QLatin1Char('(') + inner + QLatin1Char(')');
        }
        return predicate();
    }

    // [JC_EMPLOYEE .] COLUMN, either part optionally quoted.
    QString field(QString& column) {
        // A name part is a plain identifier, or a quoted name that passes Identifiers::isPlain,
        // which is then upper-cased. Any other token is refused.
        auto name = [this]() -> QString {
            const Token& t = peek();
            if (t.kind == Tok::Ident)
                return take().text;
            if (t.kind == Tok::QuotedIdent && Identifiers::isPlain(t.text))
                return take().text.toUpper();
            throw unexpected();
        };
        const int at = peek().pos;
        QString first = name();
        // With a qualifier only JC_EMPLOYEE is accepted. "jc_employee.gender" passes because the
        // identifier was already upper-cased.
        if (peek().kind == Tok::Dot) {
            take();
            const QString second = name();
            if (first != kEmployeeTable)
                throw refused(QStringLiteral("“%1.%2”不是可作为条件的项目").arg(first, second));
            first = second;
        }
        // The column must be both offered and listed in the catalogue. The output always carries
        // the table name and the catalogue spelling quoted by the dialect, whatever the input
        // wrote.
        const auto it = offered_.constFind(first);
        if (it == offered_.constEnd() || it->isEmpty())
            throw refused(
                QStringLiteral("第 %1 个字符处的“%2”不是可作为条件的项目").arg(at + 1).arg(first));
        column = first;
        return kEmployeeTable + QLatin1Char('.') + conn_.dialect().quoteIdentifier(*it);
    }

    // column is the upper-case name from field(); it is used only to ask whether the compared
    // column holds dates.
    QString literal(const QString& column) {
        const Token& t = peek();
        if (t.kind == Tok::String) {
            const QString text = take().text;
            // On a date column, a text that parses as a date becomes the dialect's date literal.
            // One that does not parse stays a quoted text.
            if (dateColumn_.value(column))
                if (const auto d = parseDateText(text))
                    return conn_.dialect().dateLiteral(*d);
            return quoteText(text);
        }
        // TIMESTAMP 'x' or DATE 'x' must hold a valid date, unlike a bare text.
        if (t.kind == Tok::Ident &&
            (t.text == QLatin1String("TIMESTAMP") || t.text == QLatin1String("DATE"))) {
            take();
            if (peek().kind != Tok::String)
                throw unexpected();
            const auto d = parseDateText(take().text);
            if (!d)
                throw refused(QStringLiteral("日期无效"));
            return conn_.dialect().dateLiteral(*d);
        }
        bool negative = false;
        if (t.kind == Tok::Minus) {
            take();
            negative = true;
        }
        if (peek().kind != Tok::Number)
            throw unexpected();
        const QString number = take().text;
        bool ok = false;
        // Whole numbers are written back through the integer, so "-007" becomes -7. Beyond the
        // 64-bit range, or with a fraction or exponent, the value falls to a C-locale double
        // written with 17 significant digits. A non-finite result is refused.
        const qlonglong whole = number.toLongLong(&ok);
        if (ok)
            return QString::number(negative ? -whole : whole);
        const double d = QLocale::c().toDouble(number, &ok);
        if (!ok || !std::isfinite(d))
            throw refused(QStringLiteral("数值“%1”无效").arg(number));
        return QString::number(negative ? -d : d, 'g', 17);
    }

    QString predicate() {
        QString column;
        const QString col = field(column);
        const Token& t = peek();
        // The operator is one of = <> < <= > >= from the tokenizer. The right side must be a
        // literal, never another column.
        if (t.kind == Tok::Op) {
            const QString op = take().text;
            return col + QLatin1Char(' ') + op + QLatin1Char(' ') + literal(column);
        }
        if (keyword("IS")) {
            take();
            bool negated = false;
            if (keyword("NOT")) {
                take();
                negated = true;
            }
            if (!keyword("NULL"))
                throw unexpected();
            take();
            return col + (negated ? QStringLiteral(" is not null") : QStringLiteral(" is null"));
        }
        // The pattern must be a text and is never converted to a date. ESCAPE needs a
        // one-character text.
        if (keyword("LIKE")) {
            take();
            if (peek().kind != Tok::String)
                throw unexpected();
            QString out = col + QStringLiteral(" like ") + quoteText(take().text);
            if (keyword("ESCAPE")) {
                take();
                if (peek().kind != Tok::String || peek().text.size() != 1)
                    throw unexpected();
                out += QStringLiteral(" escape ") + quoteText(take().text);
            }
            return out;
        }
        // IN takes one or more literals, each converted like a comparison's right side. An empty
        // "()" is refused by literal().
        if (keyword("IN")) {
            take();
            expect(Tok::LParen);
            QStringList values;
            values << literal(column);
            while (peek().kind == Tok::Comma) {
                take();
                values << literal(column);
            }
            expect(Tok::RParen);
            return col + QStringLiteral(" in (") + values.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        throw unexpected();
    }

    // The catalogue lookup goes through Identifiers::realTable, while the rebuilt text still names
    // kEmployeeTable.
    QString realTable() { return Identifiers::realTable(conn_, kEmployeeTable); }

    Connection& conn_;
    std::vector<Token> t_;
    size_t pos_ = 0;
    QHash<QString, QString> offered_;  // upper-case column -> catalogue spelling ("" = absent)
    QHash<QString, bool> dateColumn_;  // upper-case column -> holds dates
};

// Positions of the text outside single-quoted literals, as a mask.
QString upperOutsideTexts(const QString& s) {
    // Each single quote flips the in-text state, so a doubled quote flips it twice and the state
    // stays right. Only characters outside texts are upper-cased: "where a='x'" becomes "WHERE
    // A='x'".
    QString out = s;
    bool inText = false;
    for (QChar& c : out) {
        if (c == QLatin1Char('\'')) {
            inText = !inText;
            continue;
        }
        if (!inText)
            c = c.toUpper();
    }
    return out;
}

}  // namespace

// An empty list gives an empty text.
QString quotedCodeList(const QStringList& codes) {
    QStringList quoted;
    for (const QString& c : codes)
        quoted << quoteText(c);
    return quoted.join(QLatin1Char(','));
}

// A whitespace-only condition returns empty before the connection is used. The length limit is
// checked before tokenizing.
QString rebuildDetailCondition(Connection& conn, const QString& condition) {
    if (condition.trimmed().isEmpty())
        return {};
    if (condition.size() > kMaxConditionLength)
        throw refused(QStringLiteral("条件过长"));
    Parser p(conn, tokenize(condition));
    return p.parse();
}

QString editorWhereText(const QString& editorSql) {
    const QString upper = upperOutsideTexts(editorSql);
    // Searches the upper-cased copy, so "where" in any case matches, but only with a space on each
    // side. The seven characters of " WHERE " are skipped and the upper-cased rest returned:
    // "select * from T where a='b'" gives "A='b'".
    const int at = upper.indexOf(QLatin1String(" WHERE "));
    if (at < 0)
        return {};
    return upper.mid(at + 7);
}

QString applySubUnitRule(const QString& condition,
                         const std::function<QStringList(const QString& unit)>& subUnits) {
    QString out = condition;
    int from = 0;
    for (;;) {
        // The next SUBIN outside a text.
        int at = -1;
        bool inText = false;
        for (int i = from; i < out.size(); ++i) {
            if (out.at(i) == QLatin1Char('\'')) {
                inText = !inText;
                continue;
            }
            if (!inText &&
                out.mid(i, 5).compare(QLatin1String("SUBIN"), Qt::CaseInsensitive) == 0) {
                at = i;
                break;
            }
        }
        if (at < 0)
            return out;
        int i = at + 5;
        while (i < out.size() && out.at(i).isSpace())
            ++i;
        if (i >= out.size() || out.at(i) != QLatin1Char('\''))
            return out;  // no unit code: left for the condition check to refuse
        QString code;
        int j = i + 1;
        // Reads the unit code up to its closing quote, with a doubled quote standing for one.
        // Without a closing quote the rest is left as it is.
        for (; j < out.size(); ++j) {
            if (out.at(j) == QLatin1Char('\'')) {
                if (j + 1 < out.size() && out.at(j + 1) == QLatin1Char('\'')) {
                    code += QLatin1Char('\'');
                    ++j;
                    continue;
                }
                break;
            }
            code += out.at(j);
        }
        if (j >= out.size())
            return out;
        // A unit with no sub units, or a call without a callback, still gets an IN list holding
        // the unit itself.
        QStringList units = subUnits ? subUnits(code) : QStringList{};
        if (units.isEmpty())
            units << code;
        const QString replacement =
            QStringLiteral(" in (") + quotedCodeList(units) + QStringLiteral(") ");
        // Replaces from SUBIN through the closing quote: "ORG SUBIN 'A1'" with units A1 and A11
        // becomes "ORG  in ('A1','A11') ". from then moves past the replacement, so the inserted
        // codes are not scanned again.
        out.replace(at, j + 1 - at, replacement);
        from = at + replacement.size();
    }
}

// Order matters: ">=" and "<=" go first, otherwise "=" would turn ">=" into ">等于". "SubIN" matches
// only in that exact case, and "<>" is left as written.
QString rewriteConditionDescription(QString description) {
    description.replace(QLatin1String(">="), QStringLiteral("大于等于"));
    description.replace(QLatin1String("<="), QStringLiteral("小于等于"));
    description.replace(QLatin1String("="), QStringLiteral("等于"));
    description.replace(QLatin1String("SubIN"), QStringLiteral("隶属于"));
    return description;
}

}  // namespace vv::reports
