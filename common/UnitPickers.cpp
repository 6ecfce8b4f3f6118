/*
 * Routes a picker button to the host's tree or list chooser: button 0 opens the tree and any other
 * value opens the list.
 */
#include "common/UnitPickers.h"

#include "common/ReferenceNames.h"
#include "host/UnitInstitution.h"

namespace vv::common {

QString ChooseUnit(host::TUnitInstitution& org, int button, const QStringList& units) {
    return button == 0 ? org.GetUnitCodeFromTree(units, false)
                       : org.GetUnitCodeFromList(units, false);
}

int ChooseApprover(host::TUnitInstitution& org, int button, const QVariant& unit, int operatorId) {
    QStringList within;
    // A null or blank unit leaves within empty; otherwise the trimmed code is the only unit
    // offered.
    const QString code = ReferenceNames::text(unit).trimmed();
    if (!code.isEmpty())
        within << code;
    return button == 0 ? org.GetEmpIDFromTree(within, true, false, operatorId, false)
                       : org.GetEmpIDFromList(within, true, false, operatorId, false);
}

}  // namespace vv::common
