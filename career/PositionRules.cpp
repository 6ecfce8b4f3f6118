/*
 * Holds the save check, the new-row filling and the history text for rows of position changes.
 * CheckSave runs before a row is stored, FillNewRow prepares a row just added for a person, and
 * History turns all of a person's rows into memo lines through the ReferenceNames lookups held in
 * names_.
 */
#include "career/PositionRules.h"

#include "common/ReferenceNames.h"
#include "dataset/Dataset.h"

namespace vv::career {

using common::ReferenceNames;

// An empty result lets the row be saved. Otherwise the message for the first missing field is
// returned, so a row missing both the new position and the new grade reports only the position.
QString PositionRules::CheckSave(const Dataset& row) const {
    if (ReferenceNames::blank(row.field(QStringLiteral("NEWPOSITION")).value()))
        return QStringLiteral("请您先填写新的职务名称,然后再保存!");
    // The column is spelled NEWPOSITIONLEVLE; History, the window's binding and the editor's
    // columns all use this same spelling.
    if (ReferenceNames::blank(row.field(QStringLiteral("NEWPOSITIONLEVLE")).value()))
        return QStringLiteral("请您先填写新的职务等级,然后再保存!");
    return {};
}

void PositionRules::FillNewRow(Dataset& row, const Dataset& person, host::TAppManager& app) const {
    // The base rules fill the row first. Each pair below is then the column of the new row and the
    // person's column it comes from, so the OLD columns take the person's values from before the
    // change.
    CareerRecordRules::FillNewRow(row, person, app);
    const QPair<const char*, const char*> copies[] = {
        {"OLDPOSITION", "CADRETITLE"},         {"OLDPOSITIONLEVEL", "CADRELEVEAL"},
        {"OLDELEVATETYPE", "ELEVATETYPE"},     {"OLDGROUPMEMBER", "GROUPMEMBER"},
        {"OLDHOLDTITLETYPE", "HOLDTITLETYPE"}, {"OLDLEVEALSYMBOL", "LEVEALSYMBOL"},
    };
    for (const auto& [to, from] : copies)
        copyIfSet(row, QString::fromLatin1(to), person, QString::fromLatin1(from));
}

HistoryMemo PositionRules::History(const Dataset& person, const Dataset& rows) const {
    const QString& empty = HistoryMemo::kEmptyText;
    const int count = rowCount(rows);
    // StartHistory writes the heading with the row count filled into %d.
    HistoryMemo memo = StartHistory(QStringLiteral("人员职务变动履历共（有%d条）"), count, person);
    memo.add(QStringLiteral("职务信息改变历史记录："));
    for (int r = 0; r < count; ++r) {
        // Resolves a coded mark of row r to its dictionary name; the four position marks below go
        // through it, while positions, grades, units and persons have lookups of their own.
        auto dict = [&](const char* field) { return names_.dictionaryName(at(rows, r, field)); };
        memo.add(QStringLiteral("原职务名称:%s;"), names_.positionName(at(rows, r, "OLDPOSITION")),
                 empty);
        memo.add(QStringLiteral("原职务等级:%s;"),
                 names_.positionLevelName(at(rows, r, "OLDPOSITIONLEVEL")), empty);
        memo.add(QStringLiteral("原职级标志:%s;"), dict("OLDLEVEALSYMBOL"), empty);
        memo.add(QStringLiteral("原任职方式:%s;"), dict("OLDHOLDTITLETYPE"), empty);
        memo.add(QStringLiteral("原提拔类型:%s;"), dict("OLDELEVATETYPE"), empty);
        memo.add(QStringLiteral("职务变动时所在机构%s"),
                 names_.unitName(at(rows, r, "ORGANIZATION")), empty);
        memo.add(QStringLiteral("新职务名称:%s;"), names_.positionName(at(rows, r, "NEWPOSITION")),
                 empty);
        memo.add(QStringLiteral("新职务等级:%s;"),
                 names_.positionLevelName(at(rows, r, "NEWPOSITIONLEVLE")), empty);
        memo.add(QStringLiteral("新职级标志:%s;"), dict("NEWLEVEALSYMBOL"), empty);
        memo.add(QStringLiteral("新任职方式:%s;"), dict("NEWHOLDTITLETYPE"), empty);
        memo.add(QStringLiteral("新班子成员标志:%s;"), dict("NEWGROUPMEMBER"), empty);
        memo.add(QStringLiteral("新提拔类型:%s;"), dict("NEWELEVATETYPE"), empty);
        memo.add(QStringLiteral("批准机构:%s;"), names_.unitName(at(rows, r, "ALLOWORGANIZATION")),
                 empty);
        memo.add(QStringLiteral("批准日期:%s;"), ReferenceNames::dateText(at(rows, r, "ALLOWDATE")),
                 empty);
        memo.add(QStringLiteral("批 准 人:%s;"), names_.personName(at(rows, r, "ALLOWPERSON")),
                 empty);
        memo.add(QStringLiteral("批准文件%s"), at(rows, r, "ALLOWFILENO"), empty);
        memo.add(QStringLiteral("备注:%s;"), at(rows, r, "MEMO"), empty);
        // Each row ends with a dashed separator line, so the rows stay apart in the memo.
        memo.separator(QStringLiteral("-----------------------------------------"));
    }
    return memo;
}

}  // namespace vv::career
