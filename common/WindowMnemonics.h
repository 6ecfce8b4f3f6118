#pragma once

class QWidget;

namespace vv::common {

// Alt+letter goes to the window the focus is in. An MDI child shares the main window's
// shortcut map, so a child's "保存(&S)" and the menu bar's "系统(&S)" answer the same key and
// the menu opened instead of the save. While the focus is inside `window` or on its MDI frame
// (or, with `window` the active MDI child, elsewhere in the main window outside the children
// and the menu bar: a tool bar, the empty MDI area), a key that one of its visible buttons (or
// a label's field) carries as mnemonic is the window's: an enabled button is pressed, a
// label's field takes the focus, a disabled button leaves the key unused. Keys the window does
// not carry keep reaching the menus. Lasts as long as `window`.
void KeepMnemonicsInWindow(QWidget* window);

}  // namespace vv::common
