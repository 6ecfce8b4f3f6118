#pragma once

// The column-caption catalogue reads nothing but PBCATCOL: it lives in platform/.
#include "schema/CaptionCatalog.h"

namespace vv::host {
using vv::TCaptionCatalog;
}
