#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace vv::common {

class IWindowContext;

// Display names of the coded values the management windows show in their person headers,
// memos, notifications and printed notices. Each returns "" for a null or unknown code; the
// caller decides what an empty value prints as ("(空)", "无", nothing).
//
// The dictionary names come from the shared reference queries (opened on first use); unit
// names from the host's organisation service; person names are read afresh, since persons
// are added while a window is open.
class ReferenceNames {
public:
    explicit ReferenceNames(IWindowContext& context) : context_(context) {}

    QString unitName(const QVariant& code) const;           // jc_unit.UNITNAME
    QString personName(const QVariant& empId) const;        // jc_employee.NAME
    QString stateName(const QVariant& code) const;          // JC_PERSONSTATE.PERSONSTATE
    QString jobParameterName(const QVariant& id) const;     // post category, JOBNAME
    QString positionName(const QVariant& code) const;       // DA_POSITION.NAME
    QString positionLevelName(const QVariant& code) const;  // DA_POSITIONLEVEL.NAME
    QString titleName(const QVariant& code) const;          // DA_TITLE.NAME
    QString titleLevelName(const QVariant& code) const;     // DA_TITLELEVEL.NAME
    QString dictionaryName(const QVariant& id) const;       // DA_DATADICTIONARY.NAME by ID

    // Null, invalid or only blanks.
    static bool blank(const QVariant& value);
    // The text a value prints as, or nullText when it is null or blank.
    static QString text(const QVariant& value, const QString& nullText = {});
    // A date value as yyyy-MM-dd without the time, or nullText when it is null.
    static QString dateText(const QVariant& value, const QString& nullText = {});

private:
    IWindowContext& context_;
};

// "2024年3月5日": year, month and day without leading zeros.
QString chineseDate(const QDate& date);

}  // namespace vv::common
