#include "GuiApplication.h"

#include "host/Dialogs.h"
#include "hostapp/FileIconProvider.h"
#include "util/ErrorText.h"

#include <QFileDialog>

#include <cstdio>

namespace vv::app {

GuiApplication::GuiApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Qt's own file dialogs everywhere (a print dialog's too): a desktop's dialog opens files
    // to show their type, and any open and close of the database file drops SQLite's locks.
    setAttribute(Qt::AA_DontUseNativeDialogs);
}

bool GuiApplication::notify(QObject* receiver, QEvent* event) {
    // File dialogs Qt makes itself (printing to a file) list folders by file name only.
    if (event->type() == QEvent::Polish)
        if (auto* dialog = qobject_cast<QFileDialog*>(receiver))
            dialog->setIconProvider(hostapp::NameOnlyIconProvider::instance());
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showError(ErrorText(e));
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
