/*
 * Opens a blocking TCP connection, writes the text as UTF-8, waits until all of it has left the
 * socket and then disconnects. Each wait is bounded by five seconds.
 */
#include "util/TcpMessage.h"

#include <QTcpSocket>

namespace vv {

bool TCPIPMessage(const QString& host, int port, const QString& text) {
    if (host.trimmed().isEmpty())
        return true;
    if (port <= 0 || port > 65535)
        return false;
    constexpr int kWaitMs = 5000;
    QTcpSocket socket;
    socket.connectToHost(host.trimmed(), static_cast<quint16>(port));
    if (!socket.waitForConnected(kWaitMs))
        return false;
    const QByteArray bytes = text.toUtf8();
    qint64 written = 0;
    // write may accept only part of the buffer, so the rest is offered again until all of it is
    // queued.
    while (written < bytes.size()) {
        const qint64 n = socket.write(bytes.constData() + written, bytes.size() - written);
        if (n < 0)
            return false;
        written += n;
    }
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWaitMs))
            return false;
    }
    socket.disconnectFromHost();
    // An already unconnected socket means the close finished at once. A failed wait here does not
    // change the result.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return true;
}

}  // namespace vv
