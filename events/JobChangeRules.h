#pragma once

#include "common/HistoryMemo.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::common {
class ReferenceNames;
}

namespace vv::events {

using common::HistoryMemo;
using common::ReferenceNames;

// The person a job change is about, as the person header shows him before the change.
struct JobChangePerson {
    QVariant name;
    QVariant organization;  // unit code
    QVariant jobId;         // post code
    QVariant position;      // CADRETITLE
};

// What a stored JC_JOB row writes into the person's record.
struct JobAssignment {
    int empId = -1;
    QVariant jobId;            // JOBID, the post code
    QVariant category;         // JOBCORRESPONDID
    QVariant coefficient;      // JOBPARAMETER
    QVariant newOrganization;  // NEWORGANIZATION

    // The values of the dataset's current row (its edit buffer while editing).
    static JobAssignment fromRow(const Dataset& row);
    // No post, category, coefficient or unit: the record is left as it is.
    bool isEmpty() const;
};

// The bounds of the post coefficient of a post category.
struct CoefficientRange {
    double minimum = 0;
    double maximum = 0;
    double step = 0.01;
};

// The rules of a job change that do not depend on a window: the checks before a JC_JOB row is
// stored, the coefficient bounds of a category, the person's record after the change, the
// history text and the text of the job-change message. The job window and the batch job
// change both use them.
class JobChangeRules {
public:
    // The pending list's texts hold up to 2000 characters.
    static constexpr int kContentCapacity = 2000;

    JobChangeRules(Connection& conn, const ReferenceNames& names) : conn_(conn), names_(names) {}

    // The checks before a row is stored: without a post the save is refused (error); a
    // missing category or coefficient is only pointed out (warning) and the save goes on.
    struct SaveCheck {
        QString error;
        QString warning;
    };
    static SaveCheck CheckSave(const Dataset& row);

    // The coefficient bounds of a post category; none when the category is empty or unknown.
    std::optional<CoefficientRange> CoefficientRangeOf(const QVariant& category) const;

    // Writes the post, category, coefficient and unit of a stored job row into the person's
    // record; an absent category or coefficient is written as -1. Nothing is written for an
    // empty assignment. The caller runs it in the transaction that stores the row.
    void UpdateEmployee(const JobAssignment& assignment) const;

    // The history text of the person's job rows (all rows of `rows`, from the first).
    HistoryMemo History(const JobChangePerson& person, const Dataset& rows) const;

    // The job-change message for other modules: the person's name and the unit and post he
    // leaves.
    QString MessageText(const JobChangePerson& person) const;
    // The batch change's message: the person's name and the unit and post he goes to.
    QString BatchMessageText(const QVariant& name, const QVariant& newOrganization,
                             const QVariant& jobId) const;

private:
    Connection& conn_;
    const ReferenceNames& names_;
};

}  // namespace vv::events
