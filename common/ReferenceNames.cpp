/*
 * Resolves coded values to display names. Most codes go through lookupIn against a shared
 * reference query from the window context. Unit names come from the organisation service, and
 * person names from a fresh scalar query on each call. Null, blank or unconvertible inputs give an
 * empty string before any query runs. Static helpers turn values into printable text and dates.
 */
#include "common/ReferenceNames.h"

#include "common/WindowContext.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/UnitInstitution.h"
#include "util/DateSerial.h"

namespace vv::common {

namespace {

// Opens the query only when needed, looks key up in keyField and returns resultField as text. A
// null query or a null or blank key gives an empty string.
QString lookupIn(Dataset* query, const QString& keyField, const QVariant& key,
                 const QString& resultField) {
    if (!query || key.isNull() || key.toString().trimmed().isEmpty())
        return {};
    if (!query->isOpen())
        query->open();
    // Codes are stored as text in the person record and compared as text here, so that
    // "01" and a numeric key of 1 do not meet by accident.
    QVariant k = key;
    // With a text key field, a key of " 01 " is trimmed to "01" before the lookup.
    if (query->fieldType(query->fieldIndex(keyField)) == FieldType::Text)
        k = key.toString().trimmed();
    return query->lookup(keyField, k, resultField).toString();
}

}  // namespace

QString ReferenceNames::unitName(const QVariant& code) const {
    // text() turns null and blank into an empty string, so only a non-blank code reaches the
    // organisation service.
    const QString c = text(code).trimmed();
    return c.isEmpty() ? QString() : context_.Units().GetUnitName(c);
}

QString ReferenceNames::personName(const QVariant& empId) const {
    bool ok = false;
    // A value that does not convert to an integer, such as "abc", gives an empty name instead of a
    // query with 0.
    const qlonglong id = empId.toLongLong(&ok);
    if (empId.isNull() || !ok)
        return {};
    // The query runs on every call with the id bound as a parameter, so a person added while the
    // window is open is found.
    return context_.ADOConn()
        .scalar(QStringLiteral("select NAME from jc_employee where EMPID = ?"), {id})
        .toString();
}

QString ReferenceNames::stateName(const QVariant& code) const {
    return lookupIn(context_.ReferenceQueryOf(ReferenceQuery::PersonState),
                    QStringLiteral("STATEVALUE"), code, QStringLiteral("PERSONSTATE"));
}

QString ReferenceNames::jobParameterName(const QVariant& id) const {
    return lookupIn(context_.ReferenceQueryOf(ReferenceQuery::JobParameter), QStringLiteral("ID"),
                    id, QStringLiteral("JOBNAME"));
}

QString ReferenceNames::positionName(const QVariant& code) const {
    return lookupIn(context_.ReferenceQueryOf(ReferenceQuery::Position), QStringLiteral("IDCODE"),
                    code, QStringLiteral("NAME"));
}

QString ReferenceNames::positionLevelName(const QVariant& code) const {
    return lookupIn(context_.ReferenceQueryOf(ReferenceQuery::PositionLevel),
                    QStringLiteral("IDCODE"), code, QStringLiteral("NAME"));
}

QString ReferenceNames::titleName(const QVariant& code) const {
    return lookupIn(context_.ReferenceQueryOf(ReferenceQuery::Title), QStringLiteral("IDCODE"),
                    code, QStringLiteral("NAME"));
}

QString ReferenceNames::titleLevelName(const QVariant& code) const {
    return lookupIn(context_.ReferenceQueryOf(ReferenceQuery::TitleLevel), QStringLiteral("IDCODE"),
                    code, QStringLiteral("NAME"));
}

QString ReferenceNames::dictionaryName(const QVariant& id) const {
    return lookupIn(context_.ReferenceQueryOf(ReferenceQuery::Dictionary), QStringLiteral("ID"), id,
                    QStringLiteral("NAME"));
}

bool ReferenceNames::blank(const QVariant& value) {
    // Whitespace counts as blank: " " is treated like null.
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

QString ReferenceNames::text(const QVariant& value, const QString& nullText) {
    if (!value.isValid() || value.isNull())
        return nullText;
    const QString s = value.toString();
    // Text with content comes back untrimmed, so " A1" stays " A1", while "  " gives nullText.
    return s.trimmed().isEmpty() ? nullText : s;
}

QString ReferenceNames::dateText(const QVariant& value, const QString& nullText) {
    // Anything DateSerial cannot turn into a valid date-time gives nullText; the time part of a
    // valid one is dropped.
    const QDateTime dt = DateSerial::parseDbValue(value);
    return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : nullText;
}

QString chineseDate(const QDate& date) {
    // arg on an int adds no padding, so month 3 prints as 3, not 03.
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

}  // namespace vv::common
