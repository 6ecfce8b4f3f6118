/*
 * Describes the pages of a period report over career tables and builds each page's query.
 * PeaceTimePages lists twelve pages: eight plain tables, each with its date column, and four views
 * of JC_PROFESSIONCOMPETENCE that differ in their date column and in the qualification columns
 * they hide. PeaceTimePageSql joins a page's table to Jc_employee and filters it by the caller's
 * unit condition and a date range bound to :PeriodStart and :PeriodEnd. DefaultPeriodStart and
 * DefaultPeriodEnd give the current month as that range.
 */
#include "career/PeaceTimeStatistics.h"

#include "db/SqlDialect.h"

namespace vv::career {

// The alias under which the person's unit from Jc_employee is added to each row, beside the
// table's own columns.
const QString kPeaceTimePersonUnit = QStringLiteral("EMPLOYEEORGANIZATION");
// Names of the two bind parameters of the date range; the query refers to them with a leading
// colon, so a caller binds them under these names.
const QString kPeriodStart = QStringLiteral("PeriodStart");
const QString kPeriodEnd = QStringLiteral("PeriodEnd");

namespace {

// The qualification columns of JC_PROFESSIONCOMPETENCE, by kind.
const QStringList& technicalColumns() {
    static const QStringList c = {
        QStringLiteral("TECHNICNAME"),
        QStringLiteral("TECHNICALTITLEMEMO"),
        QStringLiteral("FETCHAPPROACH"),
        QStringLiteral("FETCHDATE"),
        QStringLiteral("BBTECHNICALCOMPETENCETIME"),
        QStringLiteral("COMPETENCEALLOWORG"),
        QStringLiteral("BBTITLENO"),
        QStringLiteral("ENGAGECOMPETENCENAME"),
        QStringLiteral("ENGAGEORG"),
        QStringLiteral("BEGINDATE"),
        QStringLiteral("ENDDATE"),
        QStringLiteral("ENGAGEINFO"),
    };
    return c;
}
const QStringList& practisingColumns() {
    static const QStringList c = {
        QStringLiteral("AACOMPETENCENAME"),
        QStringLiteral("REGISTUNIT"),
        QStringLiteral("REGEDITGRADE"),
        QStringLiteral("REGEDITDATE"),
        QStringLiteral("AACERTIFICATENO"),
        QStringLiteral("AACERTIFICATEREGEDITNO"),
        QStringLiteral("AACERTIFICATEAVAILABLITYTIME"),
    };
    return c;
}
const QStringList& aptitudeColumns() {
    static const QStringList c = {
        QStringLiteral("PERSONAPTITUDENAME"), QStringLiteral("PERSONAPTITUDEGRADE"),
        QStringLiteral("ALLOWDATE"),          QStringLiteral("ALLOWORG"),
        QStringLiteral("APTITUDENO"),
    };
    return c;
}
const QStringList& vocationalColumns() {
    static const QStringList c = {
        QStringLiteral("BBCERTIFICATENAME"), QStringLiteral("BBCERTIFICATEGRADE"),
        QStringLiteral("BBCERTIFICATENO"),   QStringLiteral("BBCERTIFICATEALLOWORG"),
        QStringLiteral("BBCERTIFICATEDATE"), QStringLiteral("EXCELLENT"),
    };
    return c;
}

// Every qualification column but those of one kind.
QStringList allBut(const QStringList& shown) {
    // Walks the four kinds in order and keeps each column that is not in shown; no column belongs
    // to two kinds, so none repeats. For the technical page, the result is the 7 practising, 5
    // aptitude and 6 vocational columns, 18 in all.
    QStringList hidden;
    for (const QStringList* kind :
         {&technicalColumns(), &practisingColumns(), &aptitudeColumns(), &vocationalColumns()}) {
        for (const QString& c : *kind) {
            if (!shown.contains(c))
                hidden << c;
        }
    }
    return hidden;
}

}  // namespace

const std::vector<PeaceTimePage>& PeaceTimePages() {
    // The lambda runs once, on the first call, so the hidden lists are computed only one time and
    // later calls return the same vector.
    static const std::vector<PeaceTimePage> pages = [] {
        const QString competence = QStringLiteral("JC_PROFESSIONCOMPETENCE");
        // The vocational page shows its name, grade, number and approving unit only.
        QStringList vocational = vocationalColumns();
        // Removing these two from the shown list puts them in the hidden one: allBut(vocational)
        // returns the other kinds' 24 columns plus these two, 26 in all.
        vocational.removeAll(QStringLiteral("BBCERTIFICATEDATE"));
        vocational.removeAll(QStringLiteral("EXCELLENT"));
        // The eight history tables hide no columns and leave the last member at its default; only
        // the competence pages pass it, and only the technical page passes true.
        return std::vector<PeaceTimePage>{
            {QStringLiteral("岗位变动"),
             QStringLiteral("JC_JOB"),
             QStringLiteral("NEWJOBTIME"),
             {}},
            {QStringLiteral("职称变动"),
             QStringLiteral("JC_TITILE"),
             QStringLiteral("ALLOWDATE"),
             {}},
            {QStringLiteral("职务变动"),
             QStringLiteral("JC_POSITION"),
             QStringLiteral("ALLOWDATE"),
             {}},
            {QStringLiteral("离职管理"),
             QStringLiteral("JC_APARTPERSON"),
             QStringLiteral("LEAVEDATE"),
             {}},
            {QStringLiteral("状态改变"),
             QStringLiteral("JC_ENACTMENTSTATE"),
             QStringLiteral("AUDITDATE"),
             {}},
            {QStringLiteral("奖励管理"),
             QStringLiteral("JC_ENCRECORD"),
             QStringLiteral("RECORDTIME"),
             {}},
            {QStringLiteral("惩戒管理"),
             QStringLiteral("JC_PUNISHRECORD"),
             QStringLiteral("PUNISHDATE"),
             {}},
            {QStringLiteral("试用考核"),
             QStringLiteral("JC_EXAMMANAGE"),
             QStringLiteral("CREATEDATE"),
             {}},
            {QStringLiteral("专业技术资格"), competence, QStringLiteral("FETCHDATE"),
             allBut(technicalColumns()), true},
            {QStringLiteral("执业资格"), competence, QStringLiteral("REGEDITDATE"),
             allBut(practisingColumns()), false},
            {QStringLiteral("个人资质"), competence, QStringLiteral("ALLOWDATE"),
             allBut(aptitudeColumns()), false},
            {QStringLiteral("职业资格"), competence, QStringLiteral("BBCERTIFICATEDATE"),
             allBut(vocational), false},
        };
    }();
    return pages;
}

QString PeaceTimePageSql(const PeaceTimePage& page, const QString& unitCondition,
                         const SqlDialect& dialect) {
    const QString& t = page.table;
    // Both sides of the range test go through dialect.dateOnly, the column here and the two
    // parameters below, so the comparison is made on the dialect's date-only form.
    const QString day = dialect.dateOnly(t + QLatin1Char('.') + page.periodColumn);
    // For the 奖励管理 page, %1 is JC_ENCRECORD and %7 is RECORDTIME. Rows are joined on empid, kept
    // when unitCondition holds and the day lies between start and end inclusive, and sorted by
    // date, then ID. unitCondition is wrapped in parentheses, so or-terms in it cannot escape the
    // other conditions.
    return QStringLiteral(
               "Select %1.*,Jc_employee.ORGANIZATION as %2 from %1,Jc_employee "
               "Where Jc_employee.empid=%1.empid and (%3) and %4>=%5 and %4<=%6 "
               "order by %1.%7, %1.ID")
        .arg(t, kPeaceTimePersonUnit, unitCondition, day,
             dialect.dateOnly(QLatin1Char(':') + kPeriodStart),
             dialect.dateOnly(QLatin1Char(':') + kPeriodEnd), page.periodColumn);
}

QDate DefaultPeriodStart(const QDate& today) {
    // Any day of a month gives the first of that month.
    return QDate(today.year(), today.month(), 1);
}

QDate DefaultPeriodEnd(const QDate& today) {
    // daysInMonth accounts for month length and leap years, so February of a leap year ends on the
    // 29th.
    return QDate(today.year(), today.month(), today.daysInMonth());
}

}  // namespace vv::career
