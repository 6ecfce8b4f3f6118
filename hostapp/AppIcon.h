#pragma once

#include <QIcon>

namespace vv::hostapp {

// The application's icon (the same picture as the installed desktop icon), drawn at the
// usual sizes: window title bars and task bars do not depend on an icon theme or an SVG
// plugin.
QIcon applicationIcon();

}  // namespace vv::hostapp
