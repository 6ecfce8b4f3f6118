/*
 * Attaches the rules to one sub-record dataset. After a post it reports the stored row's ID and
 * EMPID to the host. Before a delete it captures both values, so the report can still be sent once
 * the row is gone. fillNewRow fills in a fresh row's key and person.
 */
#include "reports/grid/PersonSatelliteRows.h"

#include "dataset/Dataset.h"
#include "host/AppManager.h"

namespace vv::reports {

namespace {

const QString kId = QStringLiteral("ID");
const QString kEmpId = QStringLiteral("EMPID");

}  // namespace

PersonSatelliteRows::PersonSatelliteRows(Dataset& rows, QString keyTable, int infoKind,
                                         host::TAppManager& app, std::function<int()> currentEmpId,
                                         QObject* parent)
    : QObject(parent),
      rows_(rows),
      keyTable_(std::move(keyTable)),
      kind_(infoKind),
      app_(app),
      currentEmpId_(std::move(currentEmpId)) {
    connect(&rows_, &Dataset::afterPost, this, [this] {
        const Field id = rows_.field(kId);
        const Field empId = rows_.field(kEmpId);
        if (!id.isNull() && !empId.isNull())
            app_.SendZomarConvertMsg(true, kind_, empId.asInt(), id.asInt());
    });
    connect(&rows_, &Dataset::beforeDelete, this, [this](Veto&) {
        const Field id = rows_.field(kId);
        const Field empId = rows_.field(kEmpId);
        // The values are reset first, so a row without ID or EMPID leaves -1 and afterDelete sends
        // nothing, even after an earlier delete.
        deletingEmpId_ = deletingId_ = -1;
        if (!id.isNull() && !empId.isNull()) {
            deletingEmpId_ = empId.asInt();
            deletingId_ = id.asInt();
        }
    });
    connect(&rows_, &Dataset::afterDelete, this, [this] {
        if (deletingEmpId_ != -1)
            app_.SendZomarConvertMsg(false, kind_, deletingEmpId_, deletingId_);
        deletingEmpId_ = deletingId_ = -1;
    });
}

void PersonSatelliteRows::fillNewRow() {
    const Field id = rows_.field(kId);
    // Only empty fields are filled, so values already set on the row are kept. EMPID stays empty
    // while no person is current (-1).
    if (id.isNull())
        id.setValue(app_.GetNextID(keyTable_));
    // The rows shown are those of the current person.
    const Field empId = rows_.field(kEmpId);
    const int current = currentEmpId_();
    if (empId.isNull() && current != -1)
        empId.setValue(current);
}

}  // namespace vv::reports
