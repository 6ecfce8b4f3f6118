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
    const int sequence = number.at(number.size() == 15 ? 14 : 16).digitValue();
    facts.gender = sequence % 2 == 1 ? QStringLiteral("男") : QStringLiteral("女");
    QDate birthday;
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
    const QString state = QStringLiteral("STATE");
    const QString name = QStringLiteral("NAME");
    const QString type = QStringLiteral("IDENTIFYTYPE");
    const QString number = QStringLiteral("IDENTIFYNUM");
    const QString gender = QStringLiteral("GENDER");
    const QString birthday = QStringLiteral("BIRTHDAY");

    if (defaultState.isValid() && !defaultState.isNull() && row.isNull(state))
        row.set(state, defaultState);
    if (row.isNull(name))
        row.set(name, QStringLiteral("Null"));
    if (row.isNull(type) && identityCardType.isValid() && !identityCardType.isNull())
        row.set(type, identityCardType);
    // Gender and birthday are both taken from the card when both are missing.
    if (!row.isNull(number) && !row.isNull(type) && identityCardType.isValid() &&
        row.value(type).toString().trimmed() == identityCardType.toString().trimmed()) {
        if (const auto facts = readIdentityNumber(row.value(number).toString())) {
            if (row.isNull(gender))
                row.set(gender, facts->gender);
            if (row.isNull(birthday) && facts->birthday)
                row.set(birthday, facts->birthday->startOfDay());
        }
    }
    if (row.isNull(birthday))
        row.set(birthday, QDate(1899, 12, 30).startOfDay());
    if (row.isNull(gender))
        row.set(gender, QStringLiteral("未指定"));
}

}  // namespace vv::import
