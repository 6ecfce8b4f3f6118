/*
 * Connects the person dataset's insert, post, delete, field-change, cancel and close signals to
 * handlers that apply the employee rules around each step. A store runs the checks first and only
 * then logs the old database row, so a failed check leaves no change row. A post-category change
 * is recorded as pending by onFieldChanged and reported by onAfterPost, and a cancel or close
 * clears it. A delete records EMPID in beforeDelete, because the row is gone by afterDelete, where
 * the satellite rows are removed and the host is told.
 */
#include "hub/EmployeeRowRules.h"

#include "dataset/Dataset.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/InfoKinds.h"
#include "hub/ChangeLog.h"

namespace vv::employee {

namespace {

bool isBlank(const Field& f) {
    return f.isNull() || (f.type() == FieldType::Text && f.asString().trimmed().isEmpty());
}

// A post column and the category column it fills.
struct JobColumns {
    const char* job;
    const char* category;
};
// onFieldChanged scans these three pairs: a change of a post column writes that post's category
// from jc_UnitAddress into the paired column.
constexpr JobColumns kJobColumns[] = {
    {"JOBID", "JOBCORRESPONDID"}, {"JOB1ID", "JOB1CORRESPONDID"}, {"JOB2ID", "JOB2CORRESPONDID"}};

}  // namespace

EmployeeRowRules::EmployeeRowRules(EmployeeRules& rules, Dataset& person, QObject* parent)
    : EmployeeRowRules(rules, person, Options(), parent) {}

EmployeeRowRules::EmployeeRowRules(EmployeeRules& rules, Dataset& person, Options options,
                                   QObject* parent)
    : QObject(parent), rules_(rules), person_(person), options_(std::move(options)) {
    connect(&person, &Dataset::afterInsert, this, &EmployeeRowRules::onAfterInsert);
    connect(&person, &Dataset::beforePost, this, &EmployeeRowRules::onBeforePost);
    connect(&person, &Dataset::afterPost, this, &EmployeeRowRules::onAfterPost);
    connect(&person, &Dataset::beforeDelete, this, &EmployeeRowRules::onBeforeDelete);
    connect(&person, &Dataset::afterDelete, this, &EmployeeRowRules::onAfterDelete);
    connect(&person, &Dataset::fieldChanged, this, &EmployeeRowRules::onFieldChanged);
    connect(&person, &Dataset::afterCancel, this, &EmployeeRowRules::dropPendingCategory);
    connect(&person, &Dataset::afterClose, this, &EmployeeRowRules::dropPendingCategory);
}

int EmployeeRowRules::currentEmpId() const {
    const Field id = person_.field(QStringLiteral("EMPID"));
    // -1 stands for no person here: the delete handlers skip logging and cleanup for it.
    return id.isNull() ? -1 : id.asInt();
}

void EmployeeRowRules::onAfterInsert() {
    if (options_.newRowDefaults)
        rules_.FillNewEmployee(person_, options_.newRowKey ? options_.newRowKey() : -1);
}

void EmployeeRowRules::onBeforePost(Veto& veto) {
    if (veto.aborted())
        return;
    // Taken before the store so that onAfterPost can report whether the row was new, based on the
    // state before the post.
    inserting_ = person_.state() == DatasetState::Insert;
    if (options_.storeMessage) {
        const std::optional<QString> type =
            options_.identityType ? options_.identityType() : std::nullopt;
        const QString text = rules_.StoreCheckText(person_, type, options_.fill);
        if (!text.isEmpty())
            rules_.dialogs().message(text);
    } else {
        rules_.CheckEmployeeNullField(person_, options_.fill);
    }
    // Last, so that a check that fails leaves no change row behind. The database still holds
    // the values before this store.
    if (options_.changeLog && !inserting_)
        options_.changeLog->VavavaRorirChangeLog(currentEmpId(), hub::kChangeModified);
}

void EmployeeRowRules::onAfterPost() {
    // Only the stored person's own change is reported.
    if (jobCategoryPending() && pendingEmpId_ == currentEmpId()) {
        const int empId = pendingEmpId_;
        const int category = pendingJobCoId_;
        // Cleared before sending, so a failed send is reported once and not repeated on the next
        // store.
        pendingEmpId_ = pendingJobCoId_ = 0;
        // The date passed is 0, so the report's date part is "0".
        if (!hub::LogJobCoHistory(rules_.appManager(), empId, category, 0))
            rules_.dialogs().error(
                QStringLiteral("岗位类别变动信息没有发送到服务器，请检查服务器设置。"));
    }
    dropPendingCategory();
    const int empId = currentEmpId();
    rules_.appManager().SendZomarConvertMsg(true, host::InfoKind::Employee, empId,
                                            host::kEmployeeRowRecord);
    emit stored(inserting_, empId);
}

void EmployeeRowRules::onBeforeDelete(Veto& veto) {
    if (veto.aborted())
        return;
    // Declining aborts the delete before anything is logged, and deletingEmpId_ keeps its -1.
    if (options_.confirmDelete && !rules_.dialogs().yesNo(kDeletePersonText, kDeletePersonTitle)) {
        veto.abort();
        return;
    }
    deletingEmpId_ = currentEmpId();
    if (options_.changeLog && deletingEmpId_ != -1)
        options_.changeLog->VavavaRorirChangeLog(deletingEmpId_, hub::kChangeDeleted);
}

void EmployeeRowRules::onAfterDelete() {
    const int empId = deletingEmpId_;
    // Reset first, so a later afterDelete without a preceding beforeDelete sees -1 rather than
    // this person.
    deletingEmpId_ = -1;
    if (empId != -1) {
        rules_.DeleteSatellites(empId, options_.deleteArchive);
        if (options_.notifyDeleted)
            rules_.appManager().SendZomarConvertMsg(false, host::InfoKind::Employee, empId,
                                                    host::kEmployeeRowRecord);
    }
    // Emitted even for -1, so listeners learn of every delete.
    emit deleted(empId);
}

void EmployeeRowRules::onFieldChanged(const QString& name) {
    if (!options_.jobCategory)
        return;
    for (const JobColumns& c : kJobColumns) {
        if (name != QLatin1String(c.job))
            continue;
        const Field job = person_.field(name);
        // A blank post, or categoryFromJob answering false, leaves the category column as it is.
        if (isBlank(job) || (options_.categoryFromJob && !options_.categoryFromJob()))
            return;
        const int category = hub::GetJobCoID(rules_.connection(), job.asString());
        // GetJobCoID gives -1 when no row or more than one row names the post, and the category is
        // then left unchanged.
        if (category != -1)
            person_.field(QLatin1String(c.category)).setValue(category);
        return;
    }
    if (name == QLatin1String("JOBCORRESPONDID") || name == QLatin1String("JOBPARAMETER")) {
        if (person_.field(name).isNull())
            return;
        const Field empId = person_.field(QStringLiteral("EMPID"));
        const Field category = person_.field(QStringLiteral("JOBCORRESPONDID"));
        // A null EMPID gives 0, which jobCategoryPending reads as nothing pending. A null category
        // is reported as 0.
        pendingEmpId_ = empId.isNull() ? 0 : empId.asInt();
        pendingJobCoId_ = category.isNull() ? 0 : category.asInt();
    }
}

}  // namespace vv::employee
