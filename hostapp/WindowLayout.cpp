/*
 * Saves and restores a window's placement and splitter states in the settings INI file, under a
 * group named after the window's class name without its namespace. An MDI child stores its frame's
 * rect, a top-level window stores the saveGeometry bytes, and any other embedded widget stores
 * only its splitters. Splitters are keyed by objectName, or by their position in ownSplitters
 * order, so unnamed splitters match up only while the child order stays the same.
 */
#include "hostapp/WindowLayout.h"

#include "util/Settings.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>

namespace vv::hostapp {

namespace {

// Keeps the last "::" section, so a class "a::b::PersonForm" is stored under
// "Interface/PersonForm".
QString interfaceGroup(const QWidget* window) {
    const QString cls = QString::fromLatin1(window->metaObject()->className());
    return QStringLiteral("Interface/") + cls.section(QStringLiteral("::"), -1);
}

// The splitters of this window, not those of windows inside it (MDI children of a main
// window keep their own).
QList<QSplitter*> ownSplitters(QWidget* window) {
    QList<QSplitter*> result;
    if (auto* self = qobject_cast<QSplitter*>(window))
        result << self;
    for (QSplitter* s : window->findChildren<QSplitter*>()) {
        QWidget* p = s->parentWidget();
        // Climbing stops at an MDI frame, so a splitter inside a nested MDI child reaches that
        // frame rather than window and is left to its own window.
        while (p && p != window && !qobject_cast<QMdiSubWindow*>(p))
            p = p->parentWidget();
        if (p == window)
            result << s;
    }
    return result;
}

QString splitterKey(const QSplitter* s, int index) {
    // An unnamed splitter is keyed by its position, e.g. the third one as "#2".
    return s->objectName().isEmpty() ? QStringLiteral("#%1").arg(index) : s->objectName();
}

}  // namespace

QMdiSubWindow* MdiFrameOf(const QWidget* form) {
    if (!form || form->isWindow())
        return nullptr;
    for (QWidget* p = form->parentWidget(); p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            auto* scroller = qobject_cast<QScrollArea*>(sub->widget());
            // The form counts as the frame's own only when it is the frame's widget or the widget
            // of a scroll area that is; a deeper widget gets nullptr.
            const bool own = sub->widget() == form || (scroller && scroller->widget() == form);
            return own ? sub : nullptr;
        }
        // Stop at the window boundary so a frame belonging to an outer window is not claimed.
        if (p->isWindow())
            break;
    }
    return nullptr;
}

void LoadInterfaceFromINI(QWidget* window) {
    if (!window)
        return;
    QSettings s(Registry::settingsFile(), QSettings::IniFormat);
    s.beginGroup(interfaceGroup(window));
    QMdiSubWindow* sub = MdiFrameOf(window);
    if (sub) {
        const QRect r = s.value(QStringLiteral("rect")).toRect();
        // A missing key yields an invalid QRect, which leaves the frame where it is.
        if (r.isValid())
            sub->setGeometry(r);
    } else if (window->isWindow()) {
        const QByteArray g = s.value(QStringLiteral("geometry")).toByteArray();
        if (!g.isEmpty())
            window->restoreGeometry(g);
    }
    // Splitters keep proportions when they are resized later, so give them their final size
    // before their state goes in.
    if (QLayout* layout = sub ? sub->layout() : window->layout())
        layout->activate();
    // Nested inside the window's group, giving e.g. "Interface/PersonForm/splitters".
    s.beginGroup(QStringLiteral("splitters"));
    const QList<QSplitter*> splitters = ownSplitters(window);
    for (int i = 0; i < splitters.size(); ++i) {
        const QByteArray state = s.value(splitterKey(splitters.at(i), i)).toByteArray();
        // Empty means nothing was stored, so the splitter keeps its current sizes.
        if (!state.isEmpty())
            splitters.at(i)->restoreState(state);
    }
}

void SaveInterfaceToINI(QWidget* window) {
    if (!window)
        return;
    QSettings s(Registry::settingsFile(), QSettings::IniFormat);
    s.beginGroup(interfaceGroup(window));
    // The frame's rect is stored, not the form's, to match what Load applies.
    if (QMdiSubWindow* sub = MdiFrameOf(window))
        s.setValue(QStringLiteral("rect"), sub->geometry());
    else if (window->isWindow())
        s.setValue(QStringLiteral("geometry"), window->saveGeometry());
    s.beginGroup(QStringLiteral("splitters"));
    const QList<QSplitter*> splitters = ownSplitters(window);
    for (int i = 0; i < splitters.size(); ++i)
        s.setValue(splitterKey(splitters.at(i), i), splitters.at(i)->saveState());
}

}  // namespace vv::hostapp
