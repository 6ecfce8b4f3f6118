#pragma once

#include <functional>

namespace vv::host {
class IDialogService;
}

namespace vv::events {

// Runs a command handler; a database, dataset or other error it throws goes to the host's
// error display and the window carries on. Buttons and pickers call their handlers through
// this, since an exception must not travel through the toolkit's event loop.
void RunShowingErrors(host::IDialogService& dialogs, const std::function<void()>& handler);

}  // namespace vv::events
