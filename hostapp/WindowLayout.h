#pragma once

class QMdiSubWindow;
class QWidget;

namespace vv::hostapp {

// The MDI frame a form sits in (the host wraps forms in a scrolling frame, so this is not
// always the direct parent); nullptr for a top-level window.
QMdiSubWindow* MdiFrameOf(const QWidget* form);

// Stored geometry of a window (of its MDI frame when it is an MDI child) and the states of
// its splitters by objectName, kept under the window's class name.
void LoadInterfaceFromINI(QWidget* window);
void SaveInterfaceToINI(QWidget* window);

}  // namespace vv::hostapp
