#pragma once

#include <QString>

namespace vv::hostapp {

// Busy notice for long work: a small frameless window with the text. Calls nest; the notice
// shows the newest text and goes at the outermost ENDSHOWINFOR. Without a widget application
// (command-line use) the calls only count.
void SHOWINFOR(const QString& text);
void ENDSHOWINFOR();

}  // namespace vv::hostapp
