#pragma once

#include <QString>

namespace vv {

// Sends text over TCP to host:port; false when it could not be delivered. An empty host
// sends nothing and is not an error.
bool TCPIPMessage(const QString& host, int port, const QString& text);

}  // namespace vv
