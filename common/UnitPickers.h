#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vv::host {
class TUnitInstitution;
}

namespace vv::common {

// The host's unit pickers as the record windows ask them: button 0 the organisation tree, 1 the
// list, over `units` (every unit when empty). The code chosen, "" when none was.
QString ChooseUnit(host::TUnitInstitution& org, int button, const QStringList& units = {});

// The host's pickers of an approving person: persons in service of the approving unit `unit`
// (a unit code; every unit when it is blank), as the operator `operatorId` may see them.
// Button 0 the tree, 1 the list. The EMPID chosen, -1 when none was.
int ChooseApprover(host::TUnitInstitution& org, int button, const QVariant& unit, int operatorId);

}  // namespace vv::common
