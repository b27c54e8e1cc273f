#include "app/peeraddresses.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zep {

namespace {

std::optional<quint32> g_testPeerUid;

// The longest path a local socket address holds (sun_path less its terminating NUL).
constexpr qsizetype kMaxSocketPath = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;

// The longest name made in the directory: "instance-" + key + "-3".
qsizetype longestName()
{
    return qsizetype(QStringLiteral("/instance-").size() + 12 + 2);
}

QString fallbackDir(const QString &tempDir)
{
    return tempDir + QStringLiteral("/zephalon-") + QString::number(getuid());
}

// The nearest existing ancestor resolved, the rest appended as given: the key stays the same
// whether or not the settings directory exists yet.
QString resolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return (canonical.isEmpty() ? existing : canonical) + rest;
}

bool closedToOthers(const QString &path, QString *error)
{
    struct stat st
    {
    };
    const QByteArray native = QFile::encodeName(path);
    QString why;
    if (stat(native.constData(), &st) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISDIR(st.st_mode))
        why = QStringLiteral("not a directory");
    else if (st.st_uid != getuid())
        why = QStringLiteral("owned by another user");
    else if ((st.st_mode & 022) != 0)
        why = QStringLiteral("writable by other users");
    if (why.isEmpty())
        return true;
    if (error)
        *error = path + QStringLiteral(": ") + why;
    return false;
}

} // namespace

bool preparePrivateDir(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    };
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st
    {
    };
    if (lstat(native.constData(), &st) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("not a directory"));
    if (st.st_uid != getuid())
        return fail(QStringLiteral("owned by another user"));
    if ((st.st_mode & 0777) != 0700 && chmod(native.constData(), 0700) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

PeerAddresses PeerAddresses::forSettings(const QString &settingsRoot)
{
    const QString key = settingsKey(settingsRoot);
    QString reasons;
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        candidates << QDir::cleanPath(runtime) + QStringLiteral("/zephalon");
    const QString runtimeCandidate = candidates.isEmpty() ? QString() : candidates.first();
    // The system's temporary directory last: a long TMPDIR can leave no room for the names.
    candidates << fallbackDir(QDir::tempPath()) << fallbackDir(QStringLiteral("/tmp"));
    candidates.removeDuplicates();
    for (const QString &dir : candidates) {
        if (QFile::encodeName(dir).size() + longestName() > kMaxSocketPath) {
            reasons += dir + QStringLiteral(": path too long for a socket\n");
            continue;
        }
        // Nobody else may rename or replace entries of the runtime directory either.
        QString why;
        if (dir == runtimeCandidate && !closedToOthers(QDir::cleanPath(runtime), &why)) {
            reasons += why + QLatin1Char('\n');
            continue;
        }
        if (preparePrivateDir(dir, &why))
            return PeerAddresses(dir, key);
        reasons += why + QLatin1Char('\n');
    }
    PeerAddresses none;
    none.m_key = key;
    none.m_error = reasons.trimmed();
    return none;
}

QString PeerAddresses::instance(int n) const
{
    if (!usable())
        return QString();
    return m_dir + QStringLiteral("/instance-") + m_key + QLatin1Char('-') + QString::number(n);
}

QString PeerAddresses::viewer() const
{
    return usable() ? m_dir + QStringLiteral("/viewer") : QString();
}

QString PeerAddresses::settingsKey(const QString &settingsRoot)
{
    const QByteArray hash =
        QCryptographicHash::hash(resolvedPath(settingsRoot).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(12));
}

quint32 expectedPeerUid()
{
    return g_testPeerUid ? *g_testPeerUid : quint32(getuid());
}

void setExpectedPeerUidForTesting(std::optional<quint32> uid)
{
    g_testPeerUid = uid;
}

bool peerIsExpectedUser(qintptr descriptor)
{
#ifdef SO_PEERCRED
    ucred cred{};
    socklen_t len = sizeof cred;
    if (descriptor < 0 || getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return quint32(cred.uid) == expectedPeerUid();
#else
    Q_UNUSED(descriptor);
    return false;
#endif
}

} // namespace zep
