#pragma once

#include "career/CareerRecordRules.h"

namespace vv::career {

// Qualification records (JC_PROFESSIONCOMPETENCE): practising, personal aptitude, vocational
// and professional technical qualifications of a person, one row per record. Nothing is
// required before a save; the host hears of stored and deleted rows as qualification rows.
// A row with a technical qualification can become the person's main technical post.
class CompetenceRules : public CareerRecordRules {
public:
    using CareerRecordRules::CareerRecordRules;

    QString table() const override { return QStringLiteral("JC_PROFESSIONCOMPETENCE"); }
    RecordNotice notice() const override { return {host::InfoKind::Competence, false}; }
    // The key and the person; the table keeps no unit of its own.
    void FillNewRow(Dataset& row, const Dataset& person, host::TAppManager& app) const override;
    // The window shows the rows in a grid instead of a history text.
    HistoryMemo History(const Dataset& person, const Dataset& rows) const override;

    // Whether the current row may go into the person's record: it has a person and a
    // technical qualification name.
    static bool CanUpdateEmployee(const Dataset& row);
    // The row's technical qualification becomes the person's technical post; the way it was
    // obtained and the engagement start follow when the row has them, else the person's
    // values stay.
    void UpdateEmployee(const Dataset& row) const;
};

// The probation examination of a person (JC_EXAMMANAGE), which the state change reads:
// whether it was passed is required; the host is not told (it keeps no such information).
class ExamRules : public CareerRecordRules {
public:
    using CareerRecordRules::CareerRecordRules;

    QString table() const override { return QStringLiteral("JC_EXAMMANAGE"); }
    RecordNotice notice() const override { return {}; }
    QString CheckSave(const Dataset& row) const override;
    void FillNewRow(Dataset& row, const Dataset& person, host::TAppManager& app) const override;
    HistoryMemo History(const Dataset& person, const Dataset& rows) const override;
};

}  // namespace vv::career
