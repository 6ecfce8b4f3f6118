/*
 * Fixed lookup tables and classifiers for the import: captions for import methods, the coarse
 * value class of a Qt meta type or a database column type, the target tables an import may write
 * with their captions, the system key columns, and the dictionary tables that allow a
 * direct-or-manual choice. Table names are compared without regard to case, and each list is a
 * function-local static built on its first call.
 */
#include "import/core/ImportTypes.h"

#include <QStringList>

namespace vv::import {

// The two grid-filter values fall through to an empty caption, and ikDirectOrManual shares the
// caption of ikDirect.
QString methodCaption(TImportMethord method) {
    switch (method) {
        case ikDirect:
        case ikDirectOrManual:
            return QStringLiteral("直接导入");
        case ikManual:
            return QStringLiteral("手动对应数据");
        case ikDataDictionary:
            return QStringLiteral("数据字典对应");
        case ikStringDate:
            return QStringLiteral("日期转换");
        case ikIgnore:
            return QStringLiteral("不导入");
        case ikAll:
        case ikAllSelected:
            break;
    }
    return {};
}

// UnknownType counts as text, so an untyped value is converted as a string; QByteArray counts as a
// number, which coerce in PersonsImport handles separately.
FieldClass classOfMetaType(int id) {
    switch (id) {
        case QMetaType::QString:
        case QMetaType::QChar:
        case QMetaType::Char:
        case QMetaType::UnknownType:
            return FieldClass::Char;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::QByteArray:
            return FieldClass::Number;
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime:
            return FieldClass::Date;
        default:
            return FieldClass::Other;
    }
}

// Blob sits with the numbers, as QByteArray does in classOfMetaType; any enum value not listed
// reaches the final return and is Other.
FieldClass classOfColType(ColType type) {
    switch (type) {
        case ColType::Text:
        case ColType::Memo:
            return FieldClass::Char;
        case ColType::Integer:
        case ColType::BigInt:
        case ColType::Numeric:
        case ColType::Double:
        case ColType::Blob:
            return FieldClass::Number;
        case ColType::DateTime:
            return FieldClass::Date;
    }
    return FieldClass::Other;
}

const QList<TargetTable>& targetTables() {
    static const QList<TargetTable> tables = {
        {"JC_EMPLOYEE", "基本信息表"},           {"JC_EDUCATE", "学历信息表"},
        {"JC_URGENCYLINKMAN", "联系人信息表"},   {"JC_PROFESSIONCOMPETENCE", "职称、职业/执业资格"},
        {"XC_SALARYTIMECARD", "薪资考勤基本表"}, {"ZP_INVITEE", "应聘者信息"},
        {"BX_VAVAVARORI", "参保人员基本信息库"},
    };
    return tables;
}

// A linear, case-insensitive scan. An unknown name gives an empty string, which is the test
// isTargetTable relies on.
QString targetCaption(const QString& table) {
    for (const TargetTable& t : targetTables()) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(t.caption);
    }
    return {};
}

bool isTargetTable(const QString& table) {
    return !targetCaption(table).isEmpty();
}

// JC_EMPLOYEE and ZP_INVITEE are left out because the import creates those rows itself rather than
// attaching them to a person found by key.
bool isPersonRelated(const QString& table) {
    const QString t = table.toUpper();
    return t == QLatin1String("JC_EDUCATE") || t == QLatin1String("JC_URGENCYLINKMAN") ||
           t == QLatin1String("JC_PROFESSIONCOMPETENCE") ||
           t == QLatin1String("XC_SALARYTIMECARD") || t == QLatin1String("BX_VAVAVARORI");
}

const QList<SystemKey>& systemKeys() {
    static const QList<SystemKey> keys = {
        {"EMPID", "本系统内部编号"},
        {"EMPLOYEECARD", "人员编号"},
        {"IDENTIFYNUM", "证件号码"},
        {"NAME", "姓名"},
    };
    return keys;
}

// The input is trimmed and upper-cased before the exact match, so " da_title " is accepted.
bool isDirectOrManualTable(const QString& table) {
    static const QStringList tables = {
        QStringLiteral("DA_DATADICTIONARY"),  QStringLiteral("DA_DEGREELEVEL"),
        QStringLiteral("DA_EDUCATELEVEL"),    QStringLiteral("DA_FOREIGNLANGUAGE"),
        QStringLiteral("DA_POSITION"),        QStringLiteral("DA_POSITIONLEVEL"),
        QStringLiteral("DA_PROVINCEANDCITY"), QStringLiteral("DA_RELATION"),
        QStringLiteral("DA_SPECIAL"),         QStringLiteral("DA_TITLE"),
        QStringLiteral("DA_TITLELEVEL"),
    };
    return tables.contains(table.trimmed().toUpper());
}

}  // namespace vv::import
