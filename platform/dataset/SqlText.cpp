/*
 * A light SQL scanner rather than a parser. skipInert steps over quoted text and comments, so
 * toPositional and tokenize never read inside them. toPositional rewrites ":name" to "?" and keeps
 * each name in order. tokenize turns the statement into words and punctuation, each marked with
 * its depth of parentheses and with whether it lies in a query or in a call's arguments.
 * referencedTables and singleTable find FROM and JOIN among those tokens and let readTableList
 * collect the table names that follow.
 */
#include "dataset/SqlText.h"

#include <QSet>
#include <vector>

namespace vv::sqltext {

namespace {

bool isIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c) {
    // A name starts with a letter or underscore; "$" and digits are allowed only after the first
    // character.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// When a string literal, a quoted identifier or a comment starts at i, the index just past
// it; otherwise i.
int skipInert(const QString& s, int i) {
    const int n = s.size();
    const QChar c = s.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int j = i + 1;
        while (j < n) {
            if (s.at(j) == c) {
                // A doubled quote, as in 'it''s', stays inside the same literal.
                if (j + 1 < n && s.at(j + 1) == c) {  // doubled quote inside
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        // An unterminated quote or comment runs to the end of the text.
        return n;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
        const int end = s.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n : end + 1;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
        const int end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

struct Token {
    enum Kind { Word, Open, Close, Comma, Other };
    Kind kind;
    QString text;  // Word: the name with quotes removed; upper() for keywords
    bool quoted = false;
    int depth = 0;
    bool inQuery = true;  // false inside a function call's parentheses: extract(year from x)
};

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    const int n = s.size();
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Double quotes start a name here, so skipInert below only ever skips single-quoted
        // literals and comments.
        if (isIdentStart(c) || c == QLatin1Char('"')) {
            // A possibly dotted, possibly quoted name: schema.table, "My Table", a."b".
            Token t{Token::Word, QString(), false, depth};
            while (i < n) {
                if (s.at(i) == QLatin1Char('"')) {
                    const int end = skipInert(s, i);
                    // mid drops both quote marks and doubled quotes collapse, so "a""b" becomes
                    // a"b.
                    t.text += s.mid(i + 1, end - i - 2)
                                  .replace(QLatin1String("\"\""), QLatin1String("\""));
                    t.quoted = true;
                    i = end;
                } else if (isIdentStart(s.at(i))) {
                    int j = i;
                    while (j < n && isIdentChar(s.at(j)))
                        ++j;
                    t.text += s.mid(i, j - i);
                    i = j;
                } else {
                    break;
                }
                // The name goes on only when a dot is directly followed by another name, so "a.b"
                // is one word while "a.*" ends at "a".
                if (i + 1 < n && s.at(i) == QLatin1Char('.') &&
                    (isIdentStart(s.at(i + 1)) || s.at(i + 1) == QLatin1Char('"'))) {
                    t.text += QLatin1Char('.');
                    ++i;
                } else {
                    break;
                }
            }
            out.push_back(t);
            continue;
        }
        const int skipped = skipInert(s, i);
        if (skipped != i) {
            // A literal leaves a placeholder token so a text in a table list is never taken for a
            // name or alias; comments leave nothing.
            if (c == QLatin1Char('\''))
                out.push_back(Token{Token::Other, QStringLiteral("'"), false, depth});
            i = skipped;
            continue;
        }
        if (c == QLatin1Char('(')) {
            out.push_back(Token{Token::Open, QString(c), false, depth});
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // Depth never drops below 0, and the close token takes the depth of its open token,
            // which readTableList uses to find the matching close.
            depth = depth > 0 ? depth - 1 : 0;
            out.push_back(Token{Token::Close, QString(c), false, depth});
        } else if (c == QLatin1Char(',')) {
            out.push_back(Token{Token::Comma, QString(c), false, depth});
        } else {
            out.push_back(Token{Token::Other, QString(c), false, depth});
        }
        ++i;
    }
    // A parenthesis opens a query when SELECT follows it, otherwise an expression or a call.
    std::vector<bool> context{true};
    // With "select extract(year from d) from t", the parenthesis after extract pushes false, so
    // the inner FROM is not in a query, while "(select ... from x)" pushes true.
    for (std::size_t k = 0; k < out.size(); ++k) {
        Token& t = out[k];
        // The pop comes before the assignment so a close parenthesis takes the enclosing context;
        // the first entry is never popped.
        if (t.kind == Token::Close && context.size() > 1)
            context.pop_back();
        t.inQuery = context.back();
        if (t.kind == Token::Open) {
            const bool select =
                k + 1 < out.size() && out[k + 1].kind == Token::Word && !out[k + 1].quoted &&
                out[k + 1].text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
            context.push_back(select);
        }
    }
    return out;
}

bool isKeyword(const Token& t, const char* word) {
    return t.kind == Token::Word && !t.quoted &&
           t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Words that end a table list, so they are never taken for an alias.
bool endsTableList(const Token& t) {
    static const QSet<QString> stop = {
        QStringLiteral("WHERE"),     QStringLiteral("GROUP"),   QStringLiteral("ORDER"),
        QStringLiteral("HAVING"),    QStringLiteral("UNION"),   QStringLiteral("LIMIT"),
        QStringLiteral("OFFSET"),    QStringLiteral("ON"),      QStringLiteral("USING"),
        QStringLiteral("JOIN"),      QStringLiteral("INNER"),   QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),     QStringLiteral("FULL"),    QStringLiteral("CROSS"),
        QStringLiteral("OUTER"),     QStringLiteral("NATURAL"), QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("FOR"),     QStringLiteral("WINDOW"),
    };
    // Anything but a word ends the list too, such as a comma, a parenthesis or a literal; a quoted
    // word is never a stop word.
    return t.kind != Token::Word || (!t.quoted && stop.contains(t.text.toUpper()));
}

struct TableRef {
    QString name;  // empty for a subquery
    int depth;
};

// Reads "T [as] [alias] {, T2 [alias]}" starting at tokens[j]; subqueries give empty names.
void readTableList(const std::vector<Token>& tokens, std::size_t j, bool allowComma,
                   std::vector<TableRef>& out) {
    while (j < tokens.size()) {
        const Token& t = tokens[j];
        const int depth = t.depth;
        // A parenthesised source is skipped up to its close at the same depth and recorded with an
        // empty name.
        if (t.kind == Token::Open) {
            ++j;
            while (j < tokens.size() &&
                   !(tokens[j].kind == Token::Close && tokens[j].depth == depth))
                ++j;
            out.push_back(TableRef{QString(), depth});
        } else if (t.kind == Token::Word && !endsTableList(t)) {
            out.push_back(TableRef{t.text, depth});
        } else {
            return;
        }
        ++j;
        // An optional AS, then one alias word unless it is a stop word: "from t x, u" reads t,
        // skips x, crosses the comma and reads u.
        if (j < tokens.size() && isKeyword(tokens[j], "AS"))
            ++j;
        if (j < tokens.size() && !endsTableList(tokens[j]))
            ++j;  // alias
        // JOIN passes allowComma false, so only one table is read after it.
        if (!allowComma || j >= tokens.size() || tokens[j].kind != Token::Comma)
            return;
        ++j;
    }
}

}  // namespace

Positional toPositional(const QString& sql) {
    Positional out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const int skipped = skipInert(sql, i);
        if (skipped != i) {
            // Literals and comments are copied unchanged, so the ":x" in 'a:x' stays as it is.
            out.sql += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        // A colon not followed by a name start is copied as it is. "a = :id or b = :id" gives two
        // "?" and the names [id, id], one per occurrence.
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                out.sql += QLatin1String("::");
                i += 2;
                continue;
            }
            if (i + 1 < n && isIdentStart(sql.at(i + 1))) {
                int j = i + 1;
                while (j < n && isIdentChar(sql.at(j)))
                    ++j;
                out.names << sql.mid(i + 1, j - i - 1);
                out.sql += QLatin1Char('?');
                i = j;
                continue;
            }
        }
        out.sql += c;
        ++i;
    }
    return out;
}

QStringList referencedTables(const QString& sql) {
    const std::vector<Token> tokens = tokenize(sql);
    std::vector<TableRef> refs;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Tokens inside a call's parentheses are skipped, so extract(year from x) adds no table.
        if (!tokens[i].inQuery)
            continue;
        if (isKeyword(tokens[i], "FROM"))
            readTableList(tokens, i + 1, true, refs);
        else if (isKeyword(tokens[i], "JOIN"))
            readTableList(tokens, i + 1, false, refs);
    }
    QStringList out;
    for (const TableRef& r : refs) {
        // Names are de-duplicated regardless of case, keeping the first spelling.
        if (!r.name.isEmpty() && !out.contains(r.name, Qt::CaseInsensitive))
            out << r.name;
    }
    return out;
}

QString singleTable(const QString& sql) {
    const std::vector<Token> tokens = tokenize(sql);
    std::vector<TableRef> refs;
    bool seenFrom = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Only top-level tokens count; subqueries in WHERE or the select list are ignored.
        if (tokens[i].depth != 0)
            continue;
        if (isKeyword(tokens[i], "JOIN") || isKeyword(tokens[i], "UNION") ||
            isKeyword(tokens[i], "EXCEPT") || isKeyword(tokens[i], "INTERSECT"))
            return {};
        if (isKeyword(tokens[i], "FROM")) {
            // A second FROM at the top level gives no single table.
            if (seenFrom)
                return {};
            seenFrom = true;
            readTableList(tokens, i + 1, true, refs);
        }
    }
    // "from a, b" gives two entries; "from (select ...) s" gives one with an empty name, which is
    // returned as empty.
    if (refs.size() != 1)
        return {};
    return refs.front().name;
}

}  // namespace vv::sqltext
