#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace vv {
class Dataset;
}

namespace vv::host {
class TAppManager;
}

namespace vv::reports {

// The rules of a person's sub-record rows in a detail grid (education, contacts,
// certificates): a new row gets its key from the key generator and belongs to the current
// person; storing or deleting a row tells the host which record of which person changed.
class PersonSatelliteRows : public QObject {
    Q_OBJECT
public:
    // keyTable: the table the key generator counts for; infoKind: the kind of record the
    // host is told about; currentEmpId: the person the rows belong to (-1: none).
    PersonSatelliteRows(Dataset& rows, QString keyTable, int infoKind, host::TAppManager& app,
                        std::function<int()> currentEmpId, QObject* parent = nullptr);

    // Key and person of a row just appended; the window calls it after the insert, where
    // an error reaches the operator.
    void fillNewRow();

private:
    Dataset& rows_;
    QString keyTable_;
    int kind_;
    host::TAppManager& app_;
    std::function<int()> currentEmpId_;
    // The person and key of the row being deleted, for the message after it is gone.
    int deletingEmpId_ = -1;
    int deletingId_ = -1;
};

}  // namespace vv::reports
