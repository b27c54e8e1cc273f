#pragma once

#include <QString>
#include <memory>

class QLocalServer;

namespace zep {

// The running copies find each other through local-socket servers named
// "<base>-1" .. "<base>-3" (base "zephalon-<user>"). This copy takes the first free number;
// when all three are taken it still runs, as number 3, without a server of its own.
class InstanceServer
{
public:
    explicit InstanceServer(const QString &baseName = defaultBaseName());
    ~InstanceServer();

    static QString defaultBaseName();
    static QString serverName(const QString &baseName, int instanceNo);

    // Claims the first free number 1..3 (a name whose server does not answer is free, its
    // stale socket is removed). Returns the instance number.
    int claim();
    int instanceNo() const { return m_instanceNo; }
    // Null when this copy runs without a server (a fourth copy).
    QLocalServer *server() const { return m_server.get(); }
    // Numbers of the other copies that answer now.
    QList<int> otherInstances() const;

private:
    QString m_baseName;
    int m_instanceNo = 0;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace zep
