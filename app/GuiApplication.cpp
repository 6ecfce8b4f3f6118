#include "GuiApplication.h"

#include "dataset/DatasetTypes.h"
#include "db/DbError.h"
#include "host/Dialogs.h"

#include <cstdio>

namespace vv::app {

GuiApplication::GuiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuiApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        showError(e.message());
    } catch (const DatasetError& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void GuiApplication::showError(const QString& text) {
    // An error raised while the error box itself is up must not stack boxes.
    if (!dialogs_ || showing_) {
        std::fprintf(stderr, "vavavarori: %s\n", qPrintable(text.simplified()));
        return;
    }
    showing_ = true;
    dialogs_->error(text);
    showing_ = false;
}

}  // namespace vv::app
