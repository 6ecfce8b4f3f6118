/*
 * Derives default values for an imported person or applicant row. readIdentityNumber takes the
 * gender and birth date from a 15- or 18-character identity number, and PersonDefaults::apply
 * fills the empty STATE, NAME, IDENTIFYTYPE, GENDER and BIRTHDAY columns in a fixed order. apply
 * caches the column indexes of the last table it saw, so a run over many rows of one table looks
 * them up only once.
 */
#include "import/core/PersonDefaults.h"

#include "import/core/TargetRow.h"
#include "util/Text.h"

namespace vv::import {

std::optional<IdentityFacts> readIdentityNumber(const QString& raw) {
    const QString number = raw.trimmed();
    if (number.size() == 15) {
        if (!IsNumericString(number))
            return std::nullopt;
    } else if (number.size() == 18) {
        const QChar last = number.at(17);
        if (!IsNumericString(number.left(17)) ||
            !(last.isDigit() || last == QLatin1Char('X') || last == QLatin1Char('x')))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    IdentityFacts facts;
    // The sequence digit is the last character of a 15-character number and the second to last of
    // an 18-character one. An odd digit gives 男 and an even digit 女; for example, a 3 at index 16
    // gives 男.
    const int sequence = number.at(number.size() == 15 ? 14 : 16).digitValue();
    facts.gender = sequence % 2 == 1 ? QStringLiteral("男") : QStringLiteral("女");
    QDate birthday;
    // A 15-character number holds a two-digit year at positions 6–7, read as 19xx, so "650312" at
    // position 6 gives 1965-03-12. An impossible date such as month 13 leaves the birthday empty,
    // but the gender is still returned.
    if (number.size() == 15)
        birthday = QDate(1900 + number.mid(6, 2).toInt(), number.mid(8, 2).toInt(),
                         number.mid(10, 2).toInt());
    else
        birthday =
            QDate(number.mid(6, 4).toInt(), number.mid(10, 2).toInt(), number.mid(12, 2).toInt());
    if (birthday.isValid())
        facts.birthday = birthday;
    return facts;
}

void PersonDefaults::apply(TargetRow& row) const {
    Columns& c = columns_;
    // Comparing the table name as well as the address keeps a different table that happens to have
    // the same address from reusing stale indexes.
    if (c.table != &row.table() || c.tableName != row.table().name()) {
        const TargetTableInfo& t = row.table();
        c.table = &t;
        c.tableName = t.name();
        c.state = t.indexOf(QStringLiteral("STATE"));
        c.name = t.indexOf(QStringLiteral("NAME"));
        c.type = t.indexOf(QStringLiteral("IDENTIFYTYPE"));
        c.number = t.indexOf(QStringLiteral("IDENTIFYNUM"));
        c.gender = t.indexOf(QStringLiteral("GENDER"));
        c.birthday = t.indexOf(QStringLiteral("BIRTHDAY"));
        c.cardType = identityCardType.toString().trimmed();
        c.dayZero = QDate(1899, 12, 30).startOfDay();
    }
    // A column the table lacks counts as empty, and setting it fails as setting it by name does.
    const auto isNull = [&row](int index) { return index < 0 || row.isNull(index); };
    const auto set = [&row](int index, const char* name, const QVariant& value) {
        if (index < 0)
            row.set(QLatin1String(name), value);
        else
            row.set(index, value);
    };
    const bool hasCardType = identityCardType.isValid() && !identityCardType.isNull();

    // When defaultState is null, as it is for applicants, STATE is never touched.
    if (defaultState.isValid() && !defaultState.isNull() && isNull(c.state))
        set(c.state, "STATE", defaultState);
    if (isNull(c.name))
        set(c.name, "NAME", QStringLiteral("Null"));
    if (isNull(c.type) && hasCardType)
        set(c.type, "IDENTIFYTYPE", identityCardType);
    // Gender and birthday are both taken from the card when both are missing.
    if (!isNull(c.number) && !isNull(c.type) && hasCardType &&
        row.value(c.type).toString().trimmed() == c.cardType) {
        // A number that readIdentityNumber rejects leaves both gender and birthday to the
        // fallbacks below.
        if (const auto facts = readIdentityNumber(row.value(c.number).toString())) {
            if (isNull(c.gender))
                set(c.gender, "GENDER", facts->gender);
            if (isNull(c.birthday) && facts->birthday)
                set(c.birthday, "BIRTHDAY", facts->birthday->startOfDay());
        }
    }
    // The fallbacks run after the card, so a birthday the card could not supply becomes the start
    // of dayZero.
    if (isNull(c.birthday))
        set(c.birthday, "BIRTHDAY", c.dayZero);
    if (isNull(c.gender))
        set(c.gender, "GENDER", QStringLiteral("未指定"));
}

}  // namespace vv::import
