#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace vv::host {

class IMainApp;

// Windows a module offers for the host's tools menu: a caption and how to open the window.
// Modules register from a static initialiser; the host lists them when it builds its menus.
struct ToolWindow {
    QString caption;
    std::function<void(IMainApp& app, QWidget* parent)> open;
};

void RegisterToolWindow(const QString& caption,
                        std::function<void(IMainApp& app, QWidget* parent)> open);
QList<ToolWindow> RegisteredToolWindows();

}  // namespace vv::host
