#pragma once

#include "host/InfoKinds.h"

#include <functional>

class QObject;

namespace vv {
class Dataset;
}

namespace vv::host {
class TAppManager;
}

namespace vv::common {

// Tells the host that a person's row of `kind` was stored; employeeToo: the person's own
// record changed with it and is announced first.
void AnnounceStored(host::TAppManager& app, host::InfoKind::Value kind, int empId, int id,
                    bool employeeToo = true);

// Calls deleted(empId, id) after `rows` deleted a row, with the person and key the row had
// before it went; a row lacking either is not reported. The connections live as long as
// context.
void OnRowDeleted(Dataset& rows, QObject* context,
                  const std::function<void(int empId, int id)>& deleted);

}  // namespace vv::common
