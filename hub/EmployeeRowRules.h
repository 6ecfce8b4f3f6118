#pragma once

#include "common/EmployeeRules.h"

#include <QObject>
#include <functional>
#include <optional>

namespace vv {
class Dataset;
class Veto;
}  // namespace vv

namespace vv::hub {
class ChangeLog;
}

namespace vv::employee {

// The person-row rules live below the hub (common/); the employee windows use them by name.
using common::EmployeeRules;
using common::FillOptions;
using common::IdentityFill;
using common::kBadIdentityText;
using common::kDeletePersonText;
using common::kDeletePersonTitle;
using common::kNoBirthdayText;
using common::kNoNameText;

// The person-row rules attached to one dataset of jc_employee rows, whichever window owns
// it (the employee window's data module, the person window, the employee grid, the
// imports): it listens to the dataset's events and
//  - fills a new row's defaults (after insert);
//  - before a store: runs the store checks and shows their one message (the row is stored
//    all the same), and logs the stored row of an existing person to the change log;
//  - writes a post's category when JOBID, JOB1ID or JOB2ID changes, and keeps a change of
//    JOBCORRESPONDID or JOBPARAMETER pending until the row is stored, then reports it (a
//    cancelled change is forgotten);
//  - after a store: notifies the host (SendZomarConvertMsg(true, 0, EMPID, -1));
//  - on delete: asks first, logs the deleted row, removes the person's satellite rows and
//    notifies the host (false, 0, EMPID, -1).
class EmployeeRowRules : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool newRowDefaults = true;
        // The key of a new row (-1: a new key from the generator), for a window that has
        // taken the key itself.
        std::function<int()> newRowKey;
        // Store checks with their message; false only fills the row (CheckEmployeeNullField).
        bool storeMessage = true;
        FillOptions fill;
        // The document type the owning window shows (see EmployeeRules::StoreCheckText).
        std::function<std::optional<QString>()> identityType;
        bool jobCategory = true;
        // When given, a post fills its category only while this answers true (the change
        // of a category is reported either way).
        std::function<bool()> categoryFromJob;
        // Stored rows of existing persons and deleted rows go to this log when given.
        hub::ChangeLog* changeLog = nullptr;
        bool confirmDelete = true;
        bool deleteArchive = false;  // the cascade also clears JC_ARCHIVE
        bool notifyDeleted = true;
    };

    EmployeeRowRules(EmployeeRules& rules, Dataset& person, Options options,
                     QObject* parent = nullptr);
    EmployeeRowRules(EmployeeRules& rules, Dataset& person, QObject* parent = nullptr);

    Dataset& person() const { return person_; }
    EmployeeRules& rules() const { return rules_; }

    // A post-category change waiting for the next store: the person and the category.
    bool jobCategoryPending() const { return pendingEmpId_ != 0; }

signals:
    // After the row was stored and the host notified; inserted for a new person.
    void stored(bool inserted, int empId);
    // After a person's row and satellite rows were deleted (empId -1 when the row had none).
    void deleted(int empId);

private:
    void onAfterInsert();
    void onBeforePost(Veto& veto);
    void onAfterPost();
    void onBeforeDelete(Veto& veto);
    void onAfterDelete();
    // The row's edits are gone (cancelled, or the dataset closed): so is their category.
    void dropPendingCategory() { pendingEmpId_ = pendingJobCoId_ = 0; }
    void onFieldChanged(const QString& name);
    int currentEmpId() const;

    EmployeeRules& rules_;
    Dataset& person_;
    Options options_;
    bool inserting_ = false;
    int pendingEmpId_ = 0;
    int pendingJobCoId_ = 0;
    int deletingEmpId_ = -1;
};

}  // namespace vv::employee
