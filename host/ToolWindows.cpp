/*
 * Keeps the process-wide list of tool windows in a function-local static; registering a caption
 * that is already listed keeps the first entry, and RegisteredToolWindows hands back a copy of the
 * list.
 */
#include "host/ToolWindows.h"

namespace vv::host {

namespace {

QList<ToolWindow>& registry() {
    static QList<ToolWindow> all;
    return all;
}

}  // namespace

void RegisterToolWindow(const QString& caption,
                        std::function<void(IMainApp& app, QWidget* parent)> open) {
    for (const ToolWindow& t : registry()) {
        if (t.caption == caption)
            return;
    }
    registry().append({caption, std::move(open)});
}

QList<ToolWindow> RegisteredToolWindows() {
    return registry();
}

}  // namespace vv::host
