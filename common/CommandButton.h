#pragma once

class QAction;
class QToolButton;

namespace vv::common {

// A text-only tool button that shows and triggers a window command (its caption, short cut,
// enabled state and tooltip follow the action), for the command rows above the windows' grids.
QToolButton* commandButton(QAction* action);

}  // namespace vv::common
