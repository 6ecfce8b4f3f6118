#pragma once

#include <QApplication>

namespace vv::host {
class IDialogService;
}

namespace vv::app {

// The window application. An exception that escapes an event handler (a database error in a
// command, a button, a timer) ends up here: the operator sees the message in the host's error
// display and the application keeps running.
class GuiApplication : public QApplication {
public:
    GuiApplication(int& argc, char** argv);

    // Where escaped errors are shown; nullptr logs them to stderr instead.
    void setErrorDisplay(host::IDialogService* dialogs) { dialogs_ = dialogs; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void showError(const QString& text);

    host::IDialogService* dialogs_ = nullptr;
    bool showing_ = false;
};

}  // namespace vv::app
