#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace vv {
class Connection;
}

namespace vv::reports {

// A roster that cannot be used as it stands; message() is the text for the user.
class RosterError : public std::runtime_error {
public:
    explicit RosterError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A detail condition is SQL that may come from a file another program wrote, so it never
// runs as written: it must parse as what the condition editor can produce - offered fields
// (optionally with their table, optionally quoted), the comparisons = <> > >= < <=, IS [NOT]
// NULL, LIKE with an ESCAPE, IN lists of literals, texts, numbers, dates, AND, OR and
// brackets - and the statement gets a text rebuilt from the parse: columns as the catalogue
// spells them, quoted; literals written anew. Anything else raises RosterError naming what
// was not understood. An empty condition stays empty.
QString rebuildDetailCondition(Connection& conn, const QString& condition);

// --- What the designer does with the condition editor's answer ---------------------------
// The where part of the editor's statement: the text after the first " WHERE ", upper-cased
// outside its texts (so values keep their case); empty when there is none.
QString editorWhereText(const QString& editorSql);
// The sub-unit rule: every "SUBIN '<unit>'" becomes " in ('<unit>','<sub unit>',...) " with
// the unit and all units below it (subUnits gives them); the rest stays as it was.
QString applySubUnitRule(const QString& condition,
                         const std::function<QStringList(const QString& unit)>& subUnits);
// The description in words: ">=", "<=", "=" and "SubIN" rewritten, in that order.
QString rewriteConditionDescription(QString description);

// "'A','B'" with quotes in a code doubled.
QString quotedCodeList(const QStringList& codes);

}  // namespace vv::reports
