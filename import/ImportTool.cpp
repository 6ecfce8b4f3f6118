// The mapping wizard as a command of the host's tools menu.

#include "host/MainApp.h"
#include "host/ToolWindows.h"
#include "import/Personsdataimportfrm.h"

namespace vv::import {

namespace {

[[maybe_unused]] const bool registered = [] {
    host::RegisterToolWindow(QStringLiteral("人员数据导入(&D)..."),
                             [](host::IMainApp& app, QWidget* parent) {
                                 TPersonsDataImport wizard(app, parent);
                                 app.dialogs().runModal(wizard);
                             });
    return true;
}();

}  // namespace

}  // namespace vv::import
