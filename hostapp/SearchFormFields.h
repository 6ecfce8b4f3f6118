#pragma once

#include "hostapp/SearchFormModel.h"

namespace vv {
class Connection;
class TCaptionCatalog;
}  // namespace vv
namespace vv::host {
using vv::TCaptionCatalog;
}

namespace vv::hostapp::search {

// The tables of the database, upper case.
QStringList databaseTables(Connection& conn);

// The fields the output columns offer for conditions, in list order: every column of a
// "TABLE.*" entry (pictures excepted) and each named "TABLE.COLUMN", typed from the database
// catalogue, captioned and styled from PBCATCOL. Entries naming a table or column the
// database lacks offer nothing.
QList<Field> offeredFields(Connection& conn, const ConditionList& list,
                           const vv::TCaptionCatalog& captions);

}  // namespace vv::hostapp::search
