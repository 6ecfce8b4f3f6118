#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

namespace vv::test {

// What the next connection to the server sent, up to its close; empty when none came.
inline QByteArray receiveOne(QTcpServer& server) {
    if (!server.waitForNewConnection(5000))
        return {};
    QTcpSocket* peer = server.nextPendingConnection();
    QByteArray received = peer->readAll();
    while (peer->state() == QAbstractSocket::ConnectedState && peer->waitForReadyRead(5000))
        received += peer->readAll();
    return received + peer->readAll();
}

}  // namespace vv::test
