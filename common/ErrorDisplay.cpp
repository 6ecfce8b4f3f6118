/*
 * Sends failures to the host's dialogs: ShowError shows ErrorText's message, RunShowingErrors
 * catches a handler's std::exception, and ShowDatasetErrors hooks a dataset's errors and vetoes
 * there too.
 */
#include "common/ErrorDisplay.h"

#include "dataset/Dataset.h"
#include "host/Dialogs.h"
#include "util/ErrorText.h"

namespace vv::common {

void ShowError(host::IDialogService& dialogs, const std::exception& e) {
    dialogs.error(ErrorText(e));
}

void RunShowingErrors(host::IDialogService& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowError(dialogs, e);
    }
}

void ShowDatasetErrors(Dataset& dataset, host::IDialogService& dialogs) {
    dataset.setErrorHandler([&dialogs](const std::exception& e) { ShowError(dialogs, e); });
    // Both lambdas capture dialogs by reference, so the dialog service must outlive the dataset.
    QObject::connect(&dataset, &Dataset::vetoed, &dataset,
                     [&dialogs](const QString& message) { dialogs.message(message); });
}

}  // namespace vv::common
