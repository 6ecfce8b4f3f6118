#pragma once

// The host's common routines that need nothing but a connection or the settings file. They
// live in platform/; the names are kept here for the module's callers. The busy notice and
// the stored window layout are host services (IHostServices, from IMainApp::services()).

#include "dataset/LookupSource.h"
#include "db/ConnectionHelpers.h"
#include "db/KeyGenerator.h"
#include "util/Settings.h"
#include "util/TcpMessage.h"
#include "util/Text.h"

namespace vv::host {

using vv::AddDefToList;
using vv::AppEnvironmentPath;
using vv::GetDateStringVIADataBase;
using vv::GetNextIDByDatabase;
using vv::GetSysDatetime;
using vv::IsNumericString;
using vv::TableExist;
using vv::TCPIPMessage;
using vv::UpdateLookupDataSet;
namespace Registry = vv::Registry;

}  // namespace vv::host
