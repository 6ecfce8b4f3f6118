/*
 * Implements the job-change rules that need no window, over a database connection and the
 * reference-name lookups: reading an assignment from the current row, checking a row before it is
 * stored, looking up a category's coefficient bounds, writing the person's record, and building
 * the history and message texts. Values that ReferenceNames::blank judges blank count as absent
 * throughout.
 */
#include "events/JobChangeRules.h"

#include "common/ReferenceNames.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"

#include <QSqlQuery>

namespace vv::events {

JobAssignment JobAssignment::fromRow(const Dataset& row) {
    JobAssignment a;
    const QVariant empId = row.field(QStringLiteral("EMPID")).value();
    // -1 stands for no person, as in the header's empId.
    a.empId = ReferenceNames::blank(empId) ? -1 : empId.toInt();
    a.jobId = row.field(QStringLiteral("JOBID")).value();
    a.category = row.field(QStringLiteral("JOBCORRESPONDID")).value();
    a.coefficient = row.field(QStringLiteral("JOBPARAMETER")).value();
    a.newOrganization = row.field(QStringLiteral("NEWORGANIZATION")).value();
    return a;
}

bool JobAssignment::isEmpty() const {
    // True only when all four values are blank; the person id plays no part.
    return ReferenceNames::blank(jobId) && ReferenceNames::blank(category) &&
           ReferenceNames::blank(coefficient) && ReferenceNames::blank(newOrganization);
}

JobChangeRules::SaveCheck JobChangeRules::CheckSave(const Dataset& row) {
    SaveCheck check;
    // A missing post ends the check at once: only the error is returned and no warning is built.
    if (ReferenceNames::blank(row.field(QStringLiteral("JOBID")).value())) {
        check.error = QStringLiteral("请您先填写岗位名称，然后再保存！");
        return check;
    }
    QString missing;
    if (ReferenceNames::blank(row.field(QStringLiteral("JOBCORRESPONDID")).value()))
        missing += QStringLiteral("没有填写岗位类别；");
    if (ReferenceNames::blank(row.field(QStringLiteral("JOBPARAMETER")).value()))
        missing += QStringLiteral("没有指定岗位系数；");
    // Either gap or both are joined into one warning text, placed ahead of the closing advice.
    if (!missing.isEmpty())
        check.warning =
            missing + QStringLiteral("\r以上信息没有提供，可能造成系统数据不完整，请检查。");
    return check;
}

std::optional<CoefficientRange> JobChangeRules::CoefficientRangeOf(const QVariant& category) const {
    if (ReferenceNames::blank(category))
        return std::nullopt;
    bool ok = false;
    // The category is matched as an integer id; a value that does not read as a number gives no
    // range.
    const int id = category.toString().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    QSqlQuery q = conn_.select(
        QStringLiteral("select MINPARAMETER,MAXPARAMETER from JC_JOBPARAMETER where ID=?"), {id});
    if (!q.next())
        return std::nullopt;
    // step keeps its default of 0.01.
    CoefficientRange range;
    range.minimum = q.value(0).toDouble();
    range.maximum = q.value(1).toDouble();
    if (q.next())  // the bounds must be those of one category
        return std::nullopt;
    return range;
}

void JobChangeRules::UpdateEmployee(const JobAssignment& a) const {
    if (a.isEmpty())
        return;
    // The post code is stored as the text it is: codes with leading zeros stay intact.
    const QVariant none(-1);
    // Blank values become -1 in the column's own type: the text "-1" for the post, the integer -1
    // for the category and -1.0 for the coefficient; the unit is written as ReferenceNames::text
    // of its code.
    conn_.exec(
        QStringLiteral("Update JC_EMPLOYEE set JOBID=:JOBID,JOBCORRESPONDID=:CATEGORY,"
                       "JOBPARAMETER=:COEFFICIENT, ORGANIZATION=:ORGANIZATION "
                       "where empid=:EMPID"),
        QVariantMap{
            {QStringLiteral("JOBID"),
             ReferenceNames::blank(a.jobId) ? QStringLiteral("-1") : a.jobId.toString().trimmed()},
            {QStringLiteral("CATEGORY"),
             ReferenceNames::blank(a.category) ? none : a.category.toInt()},
            {QStringLiteral("COEFFICIENT"), ReferenceNames::blank(a.coefficient)
                                                ? QVariant(-1.0)
                                                : QVariant(a.coefficient.toDouble())},
            {QStringLiteral("ORGANIZATION"), ReferenceNames::text(a.newOrganization)},
            {QStringLiteral("EMPID"), a.empId},
        });
}

HistoryMemo JobChangeRules::History(const JobChangePerson& person, const Dataset& rows) const {
    const QString& none = HistoryMemo::kNoneText;
    // A closed dataset counts as zero rows, so only the heading and the person line are written.
    const int count = rows.isOpen() ? rows.recordCount() : 0;
    HistoryMemo memo;
    memo.add(QStringLiteral("岗位变动履历共（有%d条）"), count);
    memo.add(QStringLiteral("机构:%s ,职员:%s ,职务:%s \r\n"),
             QVariantList{names_.unitName(person.organization), person.name,
                          names_.positionName(person.position)});
    auto at = [&rows](int row, const char* field) {
        return rows.valueAt(row, rows.fieldIndex(QString::fromLatin1(field)));
    };
    // One paragraph per row in dataset order, each closed by a separator; an absent value shows as
    // HistoryMemo's none text.
    for (int r = 0; r < count; ++r) {
        memo.add(
            QStringLiteral("自%s起在%s从事%s,批准部门:%s,责任人:%s;"),
            QVariantList{ReferenceNames::dateText(at(r, "NEWJOBTIME"), HistoryMemo::kEmptyText),
                         names_.unitName(at(r, "NEWORGANIZATION")), names_.unitName(at(r, "JOBID")),
                         names_.unitName(at(r, "ALLOWORGANIZATION")),
                         names_.personName(at(r, "ALLOWMAN"))},
            none);
        memo.add(QStringLiteral("参照文件:%s\r\n"), at(r, "FILENO"), none);
        memo.add(QStringLiteral("岗位变动原因:%s\r\n"), at(r, "REASON"), none);
        memo.separator();
    }
    return memo;
}

QString JobChangeRules::MessageText(const JobChangePerson& person) const {
    const QString cr = QStringLiteral("\r");
    // Unit and post come from the person as given, that is before the change; a post without a
    // name shows HistoryMemo's empty text.
    return ReferenceNames::text(person.name) + cr + QStringLiteral("岗位变动消息") + cr +
           names_.unitName(person.organization) + cr + QStringLiteral("原工作岗位：") +
           ReferenceNames::text(names_.unitName(person.jobId), HistoryMemo::kEmptyText);
}

QString JobChangeRules::BatchMessageText(const QVariant& name, const QVariant& newOrganization,
                                         const QVariant& jobId) const {
    const QString cr = QStringLiteral("\r");
    // Unlike MessageText, every caption and value sits on its own line, and the unit and post
    // named are the ones he goes to.
    return ReferenceNames::text(name) + cr + QStringLiteral("【岗位变动消息】") + cr +
           QStringLiteral("工作机构:") + cr + names_.unitName(newOrganization) + cr +
           QStringLiteral("工作岗位:") + cr + names_.unitName(jobId);
}

}  // namespace vv::events
