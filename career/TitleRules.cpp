/*
 * Rules for title-change rows in JC_TITILE. A save is refused until both the title and the grade
 * are filled in. A new row first gets the base class's fill, then the person's current title and
 * grade as its old values. Storing a row writes the new values back into jc_employee. History
 * turns all of a person's rows into a readable memo.
 */
#include "career/TitleRules.h"

#include "common/ReferenceNames.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"

#include <QDateTime>

namespace vv::career {

using common::ReferenceNames;

// Returns the message for the first missing field, checking the title before the grade. An empty
// string means the row may be saved.
QString TitleRules::CheckSave(const Dataset& row) const {
    if (common::ReferenceNames::blank(row.field(QStringLiteral("TITLE")).value()))
        return QStringLiteral("请您先输入员工的职称名称，然后再保存！");
    if (common::ReferenceNames::blank(row.field(QStringLiteral("TITLELEVEL")).value()))
        return QStringLiteral("请您先输入员工的职称等级，然后再保存！");
    return {};
}

// The base fill runs first, so the shared fields are set before the person's current title and
// grade (TITLE, TITLEVEAL) are copied into the row's OLDTITLE and OLDTITLELEVEL.
void TitleRules::FillNewRow(Dataset& row, const Dataset& person, host::TAppManager& app) const {
    CareerRecordRules::FillNewRow(row, person, app);
    copyIfSet(row, QStringLiteral("OLDTITLE"), person, QStringLiteral("TITLE"));
    copyIfSet(row, QStringLiteral("OLDTITLELEVEL"), person, QStringLiteral("TITLELEVEAL"));
}

// A row without an EMPID writes nothing to jc_employee. Otherwise the EMPID is passed as an
// integer key.
void TitleRules::BeforeStore(const Dataset& row) const {
    const QVariant empId = row.field(QStringLiteral("EMPID")).value();
    if (common::ReferenceNames::blank(empId))
        return;
    const QVariant title = row.field(QStringLiteral("TITLE")).value();
    const QVariant level = row.field(QStringLiteral("TITLELEVEL")).value();
    const QDateTime allowDate = row.field(QStringLiteral("ALLOWDATE")).asDateTime();
    // Without an approval date the title date the person has stays.
    if (!allowDate.isValid()) {
        conn_.exec(QStringLiteral("update jc_employee set TITLE = ?, TITLELEVEAL = ? "
                                  "where EMPID = ?"),
                   {title, level, empId.toInt()});
    } else {
        conn_.exec(QStringLiteral("update jc_employee set TITLE = ?, TITLELEVEAL = ?, "
                                  "TITLEOFDATE = ? where EMPID = ?"),
                   {title, level, allowDate, empId.toInt()});
    }
}

// The header line carries the row count through its %d. A person with zero rows gets only that
// header and the caption line. Each row adds its fields, with codes resolved to names through
// names_ and kEmptyText shown for a missing value, followed by a separator.
HistoryMemo TitleRules::History(const Dataset& person, const Dataset& rows) const {
    const QString& empty = HistoryMemo::kEmptyText;
    const int count = rowCount(rows);
    HistoryMemo memo = StartHistory(QStringLiteral("人员职称变动履历共（有%d条）"), count, person);
    memo.add(QStringLiteral("职称信息改变历史记录："));
    for (int r = 0; r < count; ++r) {
        memo.add(QStringLiteral("职称名称：%s；"), names_.titleName(at(rows, r, "TITLE")), empty);
        memo.add(QStringLiteral("职称等级：%s；"), names_.titleLevelName(at(rows, r, "TITLELEVEL")),
                 empty);
        memo.add(QStringLiteral("职称变动时所属机构：%s；"),
                 names_.unitName(at(rows, r, "ORGANIZATION")), empty);
        memo.add(QStringLiteral("批准机构：%s；"), names_.unitName(at(rows, r, "ALLOWCOMPANY")),
                 empty);
        memo.add(QStringLiteral("批 准 人：%s；"), names_.personName(at(rows, r, "ALLOWPERSON")),
                 empty);
        memo.add(QStringLiteral("批准日期：%s；"),
                 ReferenceNames::dateText(at(rows, r, "ALLOWDATE")), empty);
        memo.add(QStringLiteral("批准文件：%s"), at(rows, r, "ALLOWFILENO"), empty);
        memo.add(QStringLiteral("变动原因：%s；"), at(rows, r, "REASON"), empty);
        memo.separator();
    }
    return memo;
}

}  // namespace vv::career
