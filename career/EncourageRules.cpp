/*
 * Supplies the reward table's save check and the history text of a person's reward rows. CheckSave
 * returns an empty string when a row may be stored and a message otherwise. History opens with a
 * heading carrying the row count, then adds one captioned item per column for each row, followed
 * by a separator.
 */
#include "career/EncourageRules.h"

#include "common/ReferenceNames.h"
#include "dataset/Dataset.h"

namespace vv::career {

using common::ReferenceNames;

// Only the reward item is checked, so every other column may stay blank when the row is saved.
QString EncourageRules::CheckSave(const Dataset& row) const {
    if (ReferenceNames::blank(row.field(QStringLiteral("ENCITEM")).value()))
        return QStringLiteral("请先填写奖励项目名称,然后再保存!");
    return {};
}

HistoryMemo EncourageRules::History(const Dataset& person, const Dataset& rows) const {
    const QString& empty = HistoryMemo::kEmptyText;
    const int count = rowCount(rows);
    HistoryMemo memo = StartHistory(QStringLiteral("人员奖励信息共（有%d条）"), count, person);
    // The reward measures are not part of the text.
    for (int r = 0; r < count; ++r) {
        memo.add(QStringLiteral("奖励项目名称:%s;"), at(rows, r, "ENCITEM"), empty);
        memo.add(QStringLiteral("获奖事实:%s;"), at(rows, r, "ENCDETAIL"), empty);
        // ORGANIZATION goes through names_.unitName and RECORDTIME through dateText before
        // entering the text; the other columns go in as stored.
        memo.add(QStringLiteral("获奖时所在机构:%s;"), names_.unitName(at(rows, r, "ORGANIZATION")),
                 empty);
        memo.add(QStringLiteral("颁奖机构:%s;"), at(rows, r, "ENCOURAGEORAGNIZATION"), empty);
        memo.add(QStringLiteral("颁奖文件:%s;"), at(rows, r, "FILENO"), empty);
        memo.add(QStringLiteral("记录日期:%s;"),
                 ReferenceNames::dateText(at(rows, r, "RECORDTIME")), empty);
        memo.add(QStringLiteral("记录人:%s;"), at(rows, r, "RECORDMEN"), empty);
        memo.separator();
    }
    return memo;
}

}  // namespace vv::career
