#pragma once

#include "reports/roster/RosterDesign.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vv::reports {

// Roster files (".ZPF"): XML 1.0 in GB2312 with the root PersonRoatEntry and, in this order,
// LimitedCondition, DetailCondition, DetailConditionDes, DetailConditionStruct, Title and one
// ItemData (Code, Des, IncludeTables, Where, Source) per selected item.
inline const QString kRosterFileFilter = QStringLiteral("Zomar人员花名册(*.ZPF)|*.ZPF");
inline const QString kRosterFileExtension = QStringLiteral("ZPF");

QByteArray rosterFileBytes(const RosterDesign& design);
// Writes the file; RosterError when it cannot.
void saveRosterFile(const RosterDesign& design, const QString& path);

// The design a file holds, as written: nothing for a missing file or one whose text is
// blank; RosterError for a file that is no roster. Its SQL texts are not checked here
// (checkedDesign does).
std::optional<RosterDesign> parseRosterFile(const QByteArray& bytes);
std::optional<RosterDesign> loadRosterFile(const QString& path);

}  // namespace vv::reports
