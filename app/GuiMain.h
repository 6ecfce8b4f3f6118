#pragma once

namespace vv::app {

struct CliOptions;

// Starts the window application: opens (on first start creates) the database, runs the
// login, shows the main window and loads the module. Returns the exit code.
int runGui(int& argc, char** argv, const CliOptions& options);

}  // namespace vv::app
