/*
 * Employee record rules built on a connection and the app manager. They check an identity-card
 * number against the birthday, fill gender and birthday from such a number, fill defaults before a
 * store, initialise a new employee row and delete an employee's satellite rows. The identity-card
 * type's ID is read once from da_datadictionary and cached in identityTypeId_. StoreCheckText runs
 * CheckEmployeeNullField first and then VarifyIdentify. FillFromIdentityNumber uses the caller's
 * IdentityFill to remember what it wrote on earlier calls.
 */
#include "common/EmployeeRules.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/AppManager.h"
#include "util/Text.h"

namespace vv::common {

namespace {

// A null field is blank. A text field is also blank when it holds only whitespace. A non-null
// field of another type is never blank.
bool isBlank(const Field& f) {
    return f.isNull() || (f.type() == FieldType::Text && f.asString().trimmed().isEmpty());
}

// A compared part of the number as an integer; the conversion error of a non-digit cancels
// the save that asked for the check.
int numberPart(const QString& number, int from, int length) {
    const QString part = number.mid(from, length);
    if (!vv::IsNumericString(part))
        throw DatasetError(QStringLiteral("“%1”不是有效的整数").arg(part));
    return part.toInt();
}

// The birthday coded in a 15- or 18-character identity number; invalid for other lengths or
// a date that does not exist.
QDate birthdayFromNumber(const QString& s) {
    if (s.size() == 15)
        return QDate(1900 + s.mid(6, 2).toInt(), s.mid(8, 2).toInt(), s.mid(10, 2).toInt());
    if (s.size() == 18)
        return QDate(s.mid(6, 4).toInt(), s.mid(10, 2).toInt(), s.mid(12, 2).toInt());
    return {};
}

}  // namespace

// Day 1899-12-30, the zero of the OLE Automation date scale. It is written for a birthday that
// cannot be determined.
QDateTime zeroDate() {
    return QDate(1899, 12, 30).startOfDay();
}

// Any type other than the identity card passes unchecked, with an empty result. A wrong length
// gives kBadIdentityText. A 15-character number is compared with the last two digits of the year,
// so "85" matches 1985 because 1985 % 100 is 85. A DatasetError thrown by numberPart is passed on
// to the caller.
QString VarifyIdentify(const QString& typeName, const QString& number, const QDate& birthday) {
    if (typeName != kIdentityCardName)
        return {};
    const QString s = number.trimmed();
    if (s.size() != 15 && s.size() != 18)
        return kBadIdentityText;
    // Every part is converted before any is compared: a non-digit anywhere in them is an
    // error, whichever part differs first.
    const bool longForm = s.size() == 18;
    const int year = numberPart(s, 6, longForm ? 4 : 2);
    const int month = numberPart(s, longForm ? 10 : 8, 2);
    const int day = numberPart(s, longForm ? 12 : 10, 2);
    const int bornYear = longForm ? birthday.year() : birthday.year() % 100;
    const bool match = year == bornYear && month == birthday.month() && day == birthday.day();
    return match ? QString() : kIdentityMismatchText;
}

EmployeeRules::EmployeeRules(Connection& conn, host::TAppManager& app) : conn_(conn), app_(app) {}

host::IDialogService& EmployeeRules::dialogs() const {
    return app_.GetMainApp().dialogs();
}

int EmployeeRules::operatorId() const {
    return app_.GetMainApp().currentOperator().id;
}

// The cached ID is returned only when it was found. When the dictionary has no such row, the ID
// stays -1 and the query runs again on every call.
int EmployeeRules::GetIdentifyTypeID() {
    if (identityTypeId_ != -1)
        return identityTypeId_;
    const QVariant id = conn_.scalar(
        QStringLiteral("select ID from da_datadictionary where code='CG' and name = '身份证' "));
    identityTypeId_ = id.isNull() ? -1 : id.toInt();
    return identityTypeId_;
}

// Puts the person into edit mode if needed, then fills missing fields. A missing state gets the
// default, a blank name gets the text "Null", and a missing identity type gets the identity-card
// type.
void EmployeeRules::CheckEmployeeNullField(Dataset& person, const FillOptions& options) {
    if (!person.isEditing())
        person.edit();
    const Field state = person.field(QStringLiteral("STATE"));
    const Field name = person.field(QStringLiteral("NAME"));
    const Field type = person.field(QStringLiteral("IDENTIFYTYPE"));
    const Field number = person.field(QStringLiteral("IDENTIFYNUM"));
    const Field gender = person.field(QStringLiteral("GENDER"));
    const Field birthday = person.field(QStringLiteral("BIRTHDAY"));

    if (state.isNull())
        state.setValue(options.defaultState);
    if (isBlank(name))
        name.setValue(QStringLiteral("Null"));

    const int cardType = GetIdentifyTypeID();
    if (type.isNull() && cardType != -1)
        type.setValue(cardType);

    // Only an identity-card number counts. It must be all digits, or, for 18 characters, digits in
    // its first 17.
    if (!isBlank(number) && cardType != -1 && !type.isNull() && type.asInt() == cardType) {
        const QString s = number.asString().trimmed();
        const QString t = s.size() == 18 ? s.left(17) : s;
        if (vv::IsNumericString(s) || vv::IsNumericString(t)) {
            const bool noGender = isBlank(gender) || (options.unknownGenderIsEmpty &&
                                                      gender.asString() == QStringLiteral("未知"));
            // A call fills only one of the two: the gender when it is missing, otherwise a missing
            // birthday. The gender digit is at index 14 of a 15-character number or index 16 of an
            // 18-character number, where odd means 男 and even means 女.
            if (noGender) {
                // The gender digit; a number too short to have one leaves the gender open.
                const int at = s.size() == 15 ? 14 : 16;
                if (at < s.size() && s.at(at).isDigit())
                    gender.setValue(s.at(at).digitValue() % 2 == 1 ? QStringLiteral("男")
                                                                   : QStringLiteral("女"));
            } else if (birthday.isNull()) {
                // A date that does not exist leaves the birthday empty (it becomes 0 below).
                const QDate born = birthdayFromNumber(s);
                if (born.isValid())
                    birthday.setValue(born.startOfDay());
            }
        }
    }

    // Whatever is still missing gets the fallbacks: zeroDate for the birthday and the configured
    // unsetGender for the gender.
    if (birthday.isNull())
        birthday.setValue(zeroDate());
    if (isBlank(gender))
        gender.setValue(options.unsetGender);
}

// Collects the warnings for a store. A blank name adds kNoNameText and is emptied, and because it
// is then blank, CheckEmployeeNullField writes "Null" into it. CheckEmployeeNullField always
// leaves a birthday, so the next check catches the zeroDate it may have written. The identity
// check runs only when a type name is given and a number exists.
QString EmployeeRules::StoreCheckText(Dataset& person, const std::optional<QString>& identityType,
                                      const FillOptions& options) {
    if (!person.isEditing())
        person.edit();
    QString text;
    const Field name = person.field(QStringLiteral("NAME"));
    if (isBlank(name)) {
        text += kNoNameText;
        name.setValue(QStringLiteral(""));
    }
    CheckEmployeeNullField(person, options);
    const Field birthday = person.field(QStringLiteral("BIRTHDAY"));
    if (birthday.isNull() || birthday.asSerial() == 0) {
        text += kNoBirthdayText;
        birthday.setValue(zeroDate());
    }
    const Field number = person.field(QStringLiteral("IDENTIFYNUM"));
    if (identityType && !isBlank(number))
        text += VarifyIdentify(*identityType, number.asString(), birthday.asDate());
    return text;
}

// Returns without changes for a blank number, a type other than the identity card, non-digits, or
// a birthday that cannot be read. A readable birthday means a length of 15 or 18, so the gender
// digit's index is always in range.
void EmployeeRules::FillFromIdentityNumber(Dataset& person, const FillOptions& options,
                                           IdentityFill& filled) {
    const Field type = person.field(QStringLiteral("IDENTIFYTYPE"));
    const Field number = person.field(QStringLiteral("IDENTIFYNUM"));
    if (isBlank(number))
        return;
    const int cardType = GetIdentifyTypeID();
    if (cardType == -1 || (!type.isNull() && type.asInt() != cardType))
        return;
    const QString s = number.asString().trimmed();
    if (!vv::IsNumericString(s.size() == 18 ? s.left(17) : s))
        return;
    const QDate born = birthdayFromNumber(s);
    if (!born.isValid())
        return;

    const Field gender = person.field(QStringLiteral("GENDER"));
    // A gender equal to the one this routine wrote before is treated as unset. Retyping the number
    // then replaces the routine's own earlier value, but not one the user chose.
    const bool noGender =
        isBlank(gender) ||
        (options.unknownGenderIsEmpty && gender.asString() == QStringLiteral("未知")) ||
        (filled.gender.isValid() && gender.value() == filled.gender);
    const QChar digit = s.at(s.size() == 15 ? 14 : 16);
    if (noGender && digit.isDigit()) {
        filled.gender = digit.digitValue() % 2 == 1 ? QStringLiteral("男") : QStringLiteral("女");
        gender.setValue(filled.gender);
    }
    const Field birthday = person.field(QStringLiteral("BIRTHDAY"));
    // Today's date counts as unset because FillNewEmployee puts today into BIRTHDAY. A zero serial
    // and the routine's own earlier value count as unset too.
    const bool noBirthday = birthday.isNull() || birthday.asSerial() == 0 ||
                            birthday.asDate() == QDate::currentDate() ||
                            (filled.birthday.isValid() && birthday.asDate() == filled.birthday);
    if (noBirthday) {
        filled.birthday = born;
        birthday.setValue(born.startOfDay());
    }
}

// A key of -1 takes the next ID for jc_employee from the app manager. A state and state date that
// are already set are kept. The other fields are always overwritten, with CREATEDATE read through
// the connection.
void EmployeeRules::FillNewEmployee(Dataset& person, int key) {
    const QDateTime today = QDate::currentDate().startOfDay();
    const Field empId = person.field(QStringLiteral("EMPID"));
    if (empId.isNull())
        empId.setValue(key != -1 ? key : app_.GetNextID(QStringLiteral("jc_employee")));
    const Field state = person.field(QStringLiteral("STATE"));
    if (state.isNull())
        state.setValue(0);
    const Field stateDate = person.field(QStringLiteral("STATEDATE"));
    if (stateDate.isNull())
        stateDate.setValue(today);
    person.field(QStringLiteral("BIRTHDAY")).setValue(today);
    person.field(QStringLiteral("CREATEUSER")).setValue(operatorId());
    person.field(QStringLiteral("CREATEDATE")).setValue(vv::GetSysDatetime(conn_));
    person.field(QStringLiteral("HASCHILDREN")).setValue(QStringLiteral("未指定"));
    person.field(QStringLiteral("ISINDIGENE")).setValue(QStringLiteral("是"));
    person.field(QStringLiteral("PASSPORTVALIDYEAR")).setValue(5);
}

void EmployeeRules::DeleteSatellites(int empId, bool withArchive) {
    // A fixed list: the only table names that go into these statements.
    static const char* const kTables[] = {"JC_PROPERTY", "JC_EDUCATE", "JC_URGENCYLINKMAN",
                                          "JC_PERSONPHOTO", "JC_ARCHIVE"};
    // With withArchive the loop also reaches JC_ARCHIVE, the last entry. Otherwise only the first
    // four tables are cleared.
    const int count = withArchive ? 5 : 4;
    for (int i = 0; i < count; ++i)
        conn_.exec(QStringLiteral("Delete from %1 where empid=?").arg(QLatin1String(kTables[i])),
                   {empId});
}

}  // namespace vv::common
