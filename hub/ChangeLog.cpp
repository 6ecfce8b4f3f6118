#include "hub/ChangeLog.h"

#include "db/Connection.h"

namespace vv::hub {

void CreateRunTimeTables(Connection& conn)
{
    (void)conn;
}

}  // namespace vv::hub
