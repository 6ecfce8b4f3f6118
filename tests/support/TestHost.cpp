/*
 * Points the data-folder environment variable at a private temporary folder for the host's
 * lifetime, then puts back the earlier value, or unsets it if there was none, once the window and
 * app are gone.
 */
#include "TestHost.h"

namespace vv::test {

namespace {
constexpr const char* kDataDirEnv = "VAVAVARORI_DATA_DIR";
}

TestHost::TestHost(Connection& conn, const host::OperatorInfo& op)
    : hadDataDir_(qEnvironmentVariableIsSet(kDataDirEnv)), oldDataDir_(qgetenv(kDataDirEnv)) {
    qputenv(kDataDirEnv, dir_.path().toLocal8Bit());
    app_ = std::make_unique<hostapp::HostApp>(conn, dialogs_);
    app_->setOperator(op);
}

TestHost::~TestHost() {
    // The window is built over *app_, so it is destroyed first. The variable is restored only
    // after both are gone.
    window_.reset();
    app_.reset();
    if (hadDataDir_)
        qputenv(kDataDirEnv, oldDataDir_);
    else
        qunsetenv(kDataDirEnv);
}

hostapp::MainWindow& TestHost::window() {
    if (!window_)
        window_ = std::make_unique<hostapp::MainWindow>(*app_);
    return *window_;
}

}  // namespace vv::test
