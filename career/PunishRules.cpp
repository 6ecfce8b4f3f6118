/*
 * Holds the rules for disciplinary rows: a new row gets its key from the host's key generator and
 * the person's unit, and History writes every case with its appeal, final result and punishment.
 * No CheckSave override appears here, so saving goes through the base check.
 */
#include "career/PunishRules.h"

#include "common/ReferenceNames.h"
#include "dataset/Dataset.h"
#include "host/AppManager.h"

namespace vv::career {

using common::ReferenceNames;

// Asks the host for the next id of this rules' own table, so the key always follows table().
int PunishRules::NextKey(host::TAppManager& app) const {
    return app.GetNextID(table());
}

void PunishRules::FillNewRow(Dataset& row, const Dataset& person, host::TAppManager& app) const {
    // setValue is used rather than copyIfSet, so ORGANIZATION takes the person's value whatever it
    // holds.
    CareerRecordRules::FillNewRow(row, person, app);
    row.field(QStringLiteral("ORGANIZATION"))
        .setValue(personValue(person, QStringLiteral("ORGANIZATION")));
}

HistoryMemo PunishRules::History(const Dataset& person, const Dataset& rows) const {
    const QString& none = HistoryMemo::kNoneText;
    const int count = rowCount(rows);
    // Unlike PositionRules, no StartHistory is used; the heading below is written directly.
    HistoryMemo memo;
    // The three values fill %s, %s and %d in order: unit name, person name, row count.
    memo.add(QStringLiteral("机构:%s ；职员:%s ；违纪履历(共%d条):"),
             QVariantList{names_.unitName(personValue(person, QStringLiteral("ORGANIZATION"))),
                          personValue(person, QStringLiteral("NAME")), count},
             none);
    for (int r = 0; r < count; ++r) {
        memo.add(QStringLiteral("发生时期:%s , 当事人:%s"),
                 QVariantList{ReferenceNames::dateText(at(rows, r, "PUNISHDATE")),
                              names_.personName(at(rows, r, "PARTY"))},
                 none);
        memo.add(QStringLiteral("主要事实:%s"), at(rows, r, "PUNISHRECORD"), none);
        // An empty line separates the facts from the appeal.
        memo.add(QString());
        memo.add(QStringLiteral("申述信息:"));
        memo.add(QStringLiteral("申述日期:%s,申述当事人:%s,处理机构:%s"),
                 QVariantList{ReferenceNames::dateText(at(rows, r, "APPEALDATE")),
                              names_.personName(at(rows, r, "APPEALMAN")),
                              names_.unitName(at(rows, r, "APPEALORGANIZATION"))},
                 none);
        memo.add(QStringLiteral("申述处理结果:"));
        memo.add(QStringLiteral("%s"), at(rows, r, "APPEALPROCESSRESULT"), none);
        memo.add(QStringLiteral("最终结果"));
        memo.add(QStringLiteral("%s"), at(rows, r, "RESULT"), none);
        memo.add(QStringLiteral("处罚信息:"));
        // The processing unit and person are written as typed, with no name lookup, because the
        // window edits them as plain text.
        memo.add(QStringLiteral("处罚机构:%s, 负责人:%s, 具体处罚措施:%s\r\n"),
                 QVariantList{at(rows, r, "PROCESSORGANIZATION"),
                              at(rows, r, "PROCESSORGANIZATIONPERSON"), at(rows, r, "PROCESSWAY")},
                 none);
        memo.separator();
    }
    return memo;
}

}  // namespace vv::career
