#pragma once

#include "career/CareerRecordRules.h"

namespace vv::career {

// Position changes (JC_POSITION): the new position and grade are required; a new row keeps
// the person's position, grade and the four position marks before the change. The history
// is all a stored row writes: the person's record keeps its position columns, and there is
// no information kind for the host.
class PositionRules : public CareerRecordRules {
public:
    using CareerRecordRules::CareerRecordRules;

    QString table() const override { return QStringLiteral("JC_POSITION"); }
    RecordNotice notice() const override { return {}; }
    QString CheckSave(const Dataset& row) const override;
    void FillNewRow(Dataset& row, const Dataset& person, host::TAppManager& app) const override;
    HistoryMemo History(const Dataset& person, const Dataset& rows) const override;
};

}  // namespace vv::career
