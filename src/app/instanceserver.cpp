#include "app/instanceserver.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace zep {

namespace {

constexpr int kMaxInstanceNo = 3;

bool answers(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool ok = socket.waitForConnected(200);
    socket.abort();
    return ok;
}

} // namespace

InstanceServer::InstanceServer(const QString &baseName) : m_baseName(baseName) {}

InstanceServer::~InstanceServer()
{
    if (m_server)
        m_server->close();
}

QString InstanceServer::defaultBaseName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME", QStringLiteral("user"));
    return QStringLiteral("zephalon-") + user;
}

QString InstanceServer::serverName(const QString &baseName, int instanceNo)
{
    return baseName + QLatin1Char('-') + QString::number(instanceNo);
}

int InstanceServer::claim()
{
    if (m_instanceNo != 0)
        return m_instanceNo;
    for (int n = 1; n <= kMaxInstanceNo; ++n) {
        const QString name = serverName(m_baseName, n);
        if (answers(name))
            continue;
        // Nobody answers: a socket file left by a copy that crashed is removed.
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
    for (int n = 1; n <= kMaxInstanceNo; ++n) {
        if (m_server && n == m_instanceNo)
            continue;
        if (answers(serverName(m_baseName, n)))
            out << n;
    }
    return out;
}

} // namespace zep
