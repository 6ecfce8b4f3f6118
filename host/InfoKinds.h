#pragma once

namespace vv::host {

// What a person-information notification (TAppManager::SendZomarConvertMsg) is about. The
// numbers are the host's; kinds not listed here are not used by the module.
struct InfoKind {
    enum Value : int {
        Employee = 0,  // the employee row (also sent after attribute rows)
        Job = 1,       // JC_JOB
        Leave = 2,
        Punish = 3,      // JC_PUNISHRECORD
        Educate = 4,     // JC_EDUCATE
        LinkMan = 5,     // JC_URGENCYLINKMAN
        Encourage = 6,   // JC_ENCRECORD
        Title = 7,       // JC_TITILE
        Competence = 10  // JC_PROFESSIONCOMPETENCE
    };
};

// The record ID sent with InfoKind::Employee for the employee row itself.
constexpr int kEmployeeRowRecord = -1;

// Types of the host messages the module leaves for other modules (TZomarMessage).
struct HostMessageType {
    enum Value : int {
        Probation = 7301,
        Regular = 7302,
        Retirement = 7303,
        Resignation = 7304,
        Leaving = 7305,
        Transfer = 7306
    };
};

}  // namespace vv::host
