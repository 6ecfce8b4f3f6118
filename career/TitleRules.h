#pragma once

#include "career/CareerRecordRules.h"

namespace vv::career {

// Title changes (JC_TITILE): the new title and grade are required; a new row keeps the
// person's title and grade before the change; a stored row writes the new title, grade and
// (when approved on a date) the title date into the person's record.
class TitleRules : public CareerRecordRules {
public:
    using CareerRecordRules::CareerRecordRules;

    QString table() const override { return QStringLiteral("JC_TITILE"); }
    RecordNotice notice() const override { return {host::InfoKind::Title, true}; }
    QString CheckSave(const Dataset& row) const override;
    void FillNewRow(Dataset& row, const Dataset& person, host::TAppManager& app) const override;
    void BeforeStore(const Dataset& row) const override;
    HistoryMemo History(const Dataset& person, const Dataset& rows) const override;
};

}  // namespace vv::career
