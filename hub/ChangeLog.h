#pragma once

namespace vv {
class Connection;
}

namespace vv::hub {

// Creates JC_EMPLOYEECHANGES (the employee change table) with its column-label catalogue rows
// when it does not exist yet. Errors end the sequence silently; start-up goes on.
void CreateRunTimeTables(Connection& conn);

}  // namespace vv::hub
