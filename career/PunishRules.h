#pragma once

#include "career/CareerRecordRules.h"

namespace vv::career {

// Disciplinary cases (JC_PUNISHRECORD): no field is required; a new row takes its key from
// the host's key generator and the person's unit as it is, also when he has none.
class PunishRules : public CareerRecordRules {
public:
    using CareerRecordRules::CareerRecordRules;

    QString table() const override { return QStringLiteral("JC_PUNISHRECORD"); }
    RecordNotice notice() const override { return {host::InfoKind::Punish, false}; }
    void FillNewRow(Dataset& row, const Dataset& person, host::TAppManager& app) const override;
    HistoryMemo History(const Dataset& person, const Dataset& rows) const override;

protected:
    int NextKey(host::TAppManager& app) const override;
};

}  // namespace vv::career
