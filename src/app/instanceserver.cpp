#include "app/instanceserver.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace zep {

namespace {

constexpr int kMaxInstanceNo = 3;

enum class Holder { Nobody, ThisUser, OtherUser };

Holder holderOf(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(200))
        return Holder::Nobody;
    const bool ours = peerIsExpectedUser(socket.socketDescriptor());
    socket.abort();
    return ours ? Holder::ThisUser : Holder::OtherUser;
}

} // namespace

InstanceServer::InstanceServer(const PeerAddresses &addresses) : m_addresses(addresses) {}

InstanceServer::~InstanceServer()
{
    if (m_server)
        m_server->close();
}

int InstanceServer::claim()
{
    if (m_instanceNo != 0)
        return m_instanceNo;
    if (!m_addresses.usable()) {
        qWarning("zephalon: no socket directory, running without the other copies: %s",
                 qPrintable(m_addresses.error()));
        m_instanceNo = 1;
        return m_instanceNo;
    }
    for (int n = 1; n <= kMaxInstanceNo; ++n) {
        const QString name = m_addresses.instance(n);
        if (holderOf(name) == Holder::ThisUser)
            continue;
        QLocalServer::removeServer(name);
        auto server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (server->listen(name)) {
            m_server = std::move(server);
            m_instanceNo = n;
            return n;
        }
    }
    m_instanceNo = kMaxInstanceNo;
    return m_instanceNo;
}

QList<int> InstanceServer::otherInstances() const
{
    QList<int> out;
    if (!m_addresses.usable())
        return out;
    for (int n = 1; n <= kMaxInstanceNo; ++n) {
        if (m_server && n == m_instanceNo)
            continue;
        if (holderOf(m_addresses.instance(n)) == Holder::ThisUser)
            out << n;
    }
    return out;
}

} // namespace zep
