/*
 * Sends the host's stored-record notices and turns a dataset's delete into a callback that carries
 * the deleted row's keys. The delete path needs two signals. beforeDelete reads ID and EMPID while
 * the row is still current, and afterDelete reports them once the delete has gone through. The two
 * handlers share that state through one heap struct.
 */
#include "common/RecordNotices.h"

#include "dataset/Dataset.h"
#include "host/AppManager.h"

#include <memory>

namespace vv::common {

void AnnounceStored(host::TAppManager& app, host::InfoKind::Value kind, int empId, int id,
                    bool employeeToo) {
    // The employee notice is sent with host::kEmployeeRowRecord as its id; the kind notice follows
    // with the caller's id.
    if (employeeToo)
        app.SendZomarConvertMsg(true, host::InfoKind::Employee, empId, host::kEmployeeRowRecord);
    app.SendZomarConvertMsg(true, kind, empId, id);
}

void OnRowDeleted(Dataset& rows, QObject* context,
                  const std::function<void(int empId, int id)>& deleted) {
    struct Deleting {
        int empId = -1;
        int id = -1;
    };
    // Both lambdas capture this pointer, so the struct lives as long as either connection does.
    auto deleting = std::make_shared<Deleting>();
    QObject::connect(&rows, &Dataset::beforeDelete, context, [&rows, deleting](Veto&) {
        const QVariant id = rows.field(QStringLiteral("ID")).value();
        const QVariant empId = rows.field(QStringLiteral("EMPID")).value();
        // If either key is null, both are stored as -1, which afterDelete treats as nothing to
        // report.
        const bool both = !id.isNull() && !empId.isNull();
        deleting->id = both ? id.toInt() : -1;
        deleting->empId = both ? empId.toInt() : -1;
    });
    QObject::connect(&rows, &Dataset::afterDelete, context, [deleting, deleted] {
        // The values are copied and then reset, so an afterDelete that arrives without a new
        // beforeDelete reports nothing.
        const Deleting gone = *deleting;
        *deleting = {};
        if (gone.id != -1 && gone.empId != -1)
            deleted(gone.empId, gone.id);
    });
}

}  // namespace vv::common
