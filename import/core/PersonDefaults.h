#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace vv::import {

class TargetRow;

// What an identity-card number tells: the gender from its sequence digit and the birthday.
// Only numbers of 15 or 18 characters count (18: 17 digits and a digit or X last).
struct IdentityFacts {
    QString gender;  // "男" or "女"
    std::optional<QDate> birthday;
};
std::optional<IdentityFacts> readIdentityNumber(const QString& number);

// Fills what an imported person or applicant still lacks (CheckEmployeeNullField):
// state (persons only), name, identity type, gender and birthday from an identity card,
// then the date 30 December 1899 and "未指定" for what is still empty.
struct PersonDefaults {
    QVariant defaultState;  // null for applicants: they have no state
    QVariant identityCardType;
    void apply(TargetRow& row) const;

private:
    // The places of the columns in the last table seen: an import applies this to every row.
    struct Columns {
        const void* table = nullptr;
        QString tableName;
        int state = -1, name = -1, type = -1, number = -1, gender = -1, birthday = -1;
        QString cardType;
        QDateTime dayZero;
    };
    mutable Columns columns_;
};

}  // namespace vv::import
