/*
 * Pure functions behind the persons chart. They build the condition list handed to the search
 * form, decide which result columns can be a grouping, and count the persons per group text into
 * labelled bars that can be sorted. Year and month parts go through SqlDialect, so the SQL follows
 * the connection's database.
 */
#include "reports/charts/PersonsChartRules.h"

#include "db/SqlDialect.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace vv::reports {

namespace {

// The columns of jc_employee the chart offers, in the order the search form lists them.
const char* const kColumns[] = {
    "Name",          "AUDITTYPE",      "BEPARTOFDEPT",    "CADRELEVEAL",    "CADRETITLE",
    "CHANGETYPE",    "CITY",           "DECREASEDATE",    "DECREASEREASON", "EDUCATIONALLEVEL",
    "ELEVATETYPE",   "EMPID",          "GENDER",          "GROUPMEMBER",    "HASCHILDREN",
    "HEALTHSTATE",   "HOLDTITLETYPE",  "IDENTIFYTYPE",    "INCREASEREASON", "ISINDIGENE",
    "ISMARRIED",     "JOBID",          "LEVEALSYMBOL",    "NATIONALITY",    "NATIVEPLACE2",
    "NOWSPECIALITY", "OLDIDENTITY",    "OLDPOLICVISAGE",  "ORGANIZATION",   "POLICVISAGE",
    "PROVINCE",      "REDEPLOYREASON", "REDEPLOYSYMBOL",  "REDEPLOYTYPE",   "RESIDENCECHAR",
    "SPECIAL",       "STATE",          "TECHNICTITLE",    "TITLE",          "TITLECOEFFICIENT",
    "TITLELEVEAL",   "DEGREE",         "FOREIGNLANGUAGE", "FOREIGNLEVEL",   "JOBCORRESPONDID",
};

// Upper-case names, compared with the last dotted part of a field. Some of them, such as EMPID,
// TITLE and HASCHILDREN, are also in kColumns, so the search offers them but the chart never
// groups by them.
const char* const kExcluded[] = {
    "EMPID",
    "NAME",
    "BIRTHDAY",
    "IDENTIFYNUM",
    "LIVEPLACE",
    "ISINDIGENE",
    "NATIVEPLACE2",
    "ADDRESS",
    "TELEPHONE",
    "MOBILEPHONE",
    "EMAIL",
    "ZIPCODE",
    "FAVOURITE",
    "PHOTO",
    "TIMEOFPHOTO",
    "POSITIONNAME",
    "TITLE",
    "TIMEOFTITLE",
    "TIMEOFJOIN",
    "TIMEOFPOSITION",
    "TIMEOFSTARTWORK",
    "OUTREQUIRE",
    "FOODHABIT",
    "TIMEOFJOB",
    "HASCHILDREN",
    "STATEDATE",
    "TRANSDATE",
    "ID",
    "EDUCATIONALLEVEL3",
    "EDUCATIONALLEVEL2",
    "DEGREE3",
    "DEGREE2",
    "SPECIALITY3",
    "SPECIALITY2",
    "GRADUATESCHOOL3",
    "GRADUATESCHOOL2",
    "GRADUATEDATE3",
    "GRADUATEDATE2",
    "SKILL1",
    "FOREIGNLANGUAGE2",
    "SKILL2",
    "FOREIGNLANGUAGE3",
    "SKILL3",
    "MEMO",
    "EDUCATIONTYPE2",
    "EDUCATIONTYPE3",
    "TRANSNAME",
    "EMPID_1",
    "CONTRACTID",
    "ENDDATE",
    "BEGINDATE",
};

}  // namespace

QStringList PersonsChartConditions(const SqlDialect& dialect, int operatorId,
                                   const QStringList& units, const QString& unitCondition) {
    // An empty unit list, or one holding "0", gives " 1=1 ", which means no restriction. Otherwise
    // "and" binds tighter than "or", so the condition reads: unitCondition, or (no ORGANIZATION
    // and created by operatorId).
    const QString rights =
        units.isEmpty() || units.contains(QStringLiteral("0"))
            ? QStringLiteral(" 1=1 ")
            : QStringLiteral("(") + unitCondition +
                  QStringLiteral(" or ORGANIZATION is null  and jc_employee.createuser=") +
                  QString::number(operatorId) + QStringLiteral(")");
    const QString birthday = QStringLiteral("jc_employee.BIRTHDAY");
    // Year and month are cast to text so concat can join them with the literal suffixes.
    const QString year = dialect.castToText(dialect.yearOf(birthday));
    const QString month = dialect.castToText(dialect.monthOf(birthday));
    // The rights string is used twice: once as the plain condition and once joined to the
    // JC_PROPERTY link. The jc_employee columns follow the fixed entries.
    QStringList out = {
        rights,
        QStringLiteral("%SORTBY%jc_employee.ORGANIZATION;jc_employee.EmpID"),
        QStringLiteral("%M%JC_PROPERTY.empid=jc_employee.empid and ") + rights,
        dialect.concat({year, QStringLiteral("'年'")}) + QStringLiteral(" as '出生年份'"),
        dialect.concat({year, QStringLiteral("'年'"), month, QStringLiteral("'月'")}) +
            QStringLiteral(" as '出生年月'"),
        QStringLiteral("JC_PROPERTY.*"),
    };
    for (const char* c : kColumns)
        out << QStringLiteral("JC_EMPLOYEE.") + QLatin1String(c);
    return out;
}

bool IsChartGroupField(const QString& field) {
    // Built once, on the first call.
    static const QSet<QString> excluded = [] {
        QSet<QString> s;
        for (const char* c : kExcluded)
            s.insert(QLatin1String(c));
        return s;
    }();
    // Only the part after the last dot is compared, trimmed and upper-cased: "jc_employee.Name "
    // becomes "NAME", which is excluded. An empty name is never a grouping.
    const QString name = field.section(QLatin1Char('.'), -1).trimmed().toUpper();
    return !name.isEmpty() && !excluded.contains(name);
}

QList<ChartBar> CountChartGroups(const QStringList& groupTexts, ChartSort sort) {
    QList<ChartBar> bars;
    QHash<QString, int> index;
    for (const QString& raw : groupTexts) {
        // A blank or whitespace-only text is counted under "未指定". Other texts are kept untrimmed,
        // so "A" and "A " make two bars.
        const QString text = raw.trimmed().isEmpty() ? QStringLiteral("未指定") : raw;
        auto it = index.find(text);
        if (it == index.end()) {
            // index maps each text to its bar's position, so bars stay in the order first met.
            it = index.insert(text, static_cast<int>(bars.size()));
            bars.append({text, 0});
        }
        ++bars[*it].count;
    }
    for (ChartBar& b : bars)
        if (!b.label.endsWith(QLatin1Char(')')))
            b.label += QStringLiteral("(%1人)").arg(b.count);
    if (sort != ChartSort::None)
        std::stable_sort(bars.begin(), bars.end(), [sort](const ChartBar& a, const ChartBar& b) {
            return sort == ChartSort::Ascending ? a.count < b.count : a.count > b.count;
        });
    return bars;
}

}  // namespace vv::reports
