/*
 * Catches DbError, DatasetError and then any other std::exception, shows its message and returns;
 * exceptions of other types are not caught here.
 */
#include "events/common/ErrorDisplay.h"

#include "dataset/DatasetTypes.h"
#include "db/DbError.h"
#include "host/Dialogs.h"

namespace vv::events {

void RunShowingErrors(host::IDialogService& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const DbError& e) {
        dialogs.error(e.message());
    } catch (const DatasetError& e) {
        dialogs.error(e.message());
    } catch (const std::exception& e) {
        dialogs.error(QString::fromUtf8(e.what()));
    }
}

}  // namespace vv::events
