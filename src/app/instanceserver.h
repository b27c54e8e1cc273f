#pragma once

#include "app/peeraddresses.h"

#include <QList>
#include <QString>
#include <memory>

class QLocalServer;

namespace zep {

// The running copies that share a settings directory find each other through local-socket
// servers at addresses.instance(1..3). This copy takes the first free number; when all three
// are taken it still runs, as number 3, without a server of its own.
class InstanceServer
{
public:
    explicit InstanceServer(const PeerAddresses &addresses);
    ~InstanceServer();

    const PeerAddresses &addresses() const { return m_addresses; }

    // Claims the first number 1..3 that no copy of this user holds. A name nobody answers on
    // (a socket left by a crash) is free; so is one held by a listener of another user, which
    // is removed: such a listener never moves this copy to another number and settings file.
    // Returns the instance number.
    int claim();
    int instanceNo() const { return m_instanceNo; }
    // Null when this copy runs without a server (a fourth copy, or no socket directory).
    QLocalServer *server() const { return m_server.get(); }
    // Numbers of the other copies that answer now.
    QList<int> otherInstances() const;

private:
    PeerAddresses m_addresses;
    int m_instanceNo = 0;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace zep
