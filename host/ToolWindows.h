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

namespace toolwindows {
// One list per process (an inline function's static): both sides reach it before any host
// exists.
inline QList<ToolWindow>& list() {
    static QList<ToolWindow> all;
    return all;
}
}  // namespace toolwindows

// A caption registered twice keeps its first entry.
inline void RegisterToolWindow(const QString& caption,
                               std::function<void(IMainApp& app, QWidget* parent)> open) {
    for (const ToolWindow& t : toolwindows::list()) {
        if (t.caption == caption)
            return;
    }
    toolwindows::list().append({caption, std::move(open)});
}

inline QList<ToolWindow> RegisteredToolWindows() {
    return toolwindows::list();
}

}  // namespace vv::host
