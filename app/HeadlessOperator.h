#pragma once

#include <QString>
#include <optional>

namespace vv {
class Connection;
}

namespace vv::app {

// Exit codes of the headless commands. A command line that cannot be understood (an unknown
// option, a value of the wrong form) gives kExitUsage before anything runs; whatever is found
// wrong while running (a missing file, an unknown operator, a refused roster, a database
// error) gives kExitFailure.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The operator a headless command acts for, `--operator ID` (default the administrator).
// The option's value: the operator's number, or nullopt with the usage message.
std::optional<int> parseOperatorId(const QString& text, QString& error);

// Empty when the database holds the operator (the administrator always); otherwise the
// one-line message of the failure.
QString unknownOperatorError(Connection& conn, int operatorId);

// Whether the operator may run the command with this rights key, as its window's menu would
// allow: the administrator holds every command of the module.
bool operatorMayRun(Connection& conn, int operatorId, const QString& rightsKey);

}  // namespace vv::app
