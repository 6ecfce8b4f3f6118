#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace vv {
class Dataset;
}

namespace vv::host {
class IDialogService;
}

namespace vv::common {

// The one way the module shows a failure: the text ErrorText makes of it, in the host's
// error display. The window carries on.
void ShowError(host::IDialogService& dialogs, const std::exception& e);

// Runs a command handler; an exception it throws goes to ShowError. Buttons and pickers call
// their handlers through this, since an exception must not travel through the toolkit's event
// loop.
void RunShowingErrors(host::IDialogService& dialogs, const std::function<void()>& handler);

// Wires a window's dataset to the host: errors inside its widget callbacks go to ShowError,
// and the message a rule vetoed a post or delete with is shown as a message.
void ShowDatasetErrors(Dataset& dataset, host::IDialogService& dialogs);

}  // namespace vv::common
