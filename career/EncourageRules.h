#pragma once

#include "career/CareerRecordRules.h"

namespace vv::career {

// Rewards (JC_ENCRECORD): the reward item is required; a new row takes the person's unit.
// The person's record is not touched.
class EncourageRules : public CareerRecordRules {
public:
    using CareerRecordRules::CareerRecordRules;

    QString table() const override { return QStringLiteral("JC_ENCRECORD"); }
    RecordNotice notice() const override { return {host::InfoKind::Encourage, false}; }
    QString CheckSave(const Dataset& row) const override;
    HistoryMemo History(const Dataset& person, const Dataset& rows) const override;
};

}  // namespace vv::career
