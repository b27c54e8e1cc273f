#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace zep {

// Where this user's running copies and the companion viewer find each other: local sockets in a
// directory only this user can enter ($XDG_RUNTIME_DIR/zephalon, else a directory of our own in
// the temporary directory). The copies' names carry a key made from their settings directory,
// so copies that keep their settings elsewhere never drive each other; the viewer's name is the
// same for every copy of the user.
class PeerAddresses
{
public:
    // The addresses of copies that use `settingsRoot`; the socket directory is made ready
    // (see preparePrivateDir). With no usable directory there are no addresses.
    static PeerAddresses forSettings(const QString &settingsRoot);

    PeerAddresses() = default;
    PeerAddresses(const QString &dir, const QString &key) : m_dir(dir), m_key(key) {}

    bool usable() const { return !m_dir.isEmpty(); }
    QString dir() const { return m_dir; }
    QString key() const { return m_key; }
    // "<dir>/instance-<key>-<n>"; empty when not usable.
    QString instance(int n) const;
    // "<dir>/viewer"; empty when not usable.
    QString viewer() const;
    // Why there are no addresses (empty when usable).
    QString error() const { return m_error; }

    // Twelve hex digits of the SHA-256 of the settings directory's full path (symbolic links
    // resolved as far as the path exists).
    static QString settingsKey(const QString &settingsRoot);

private:
    QString m_dir;
    QString m_key;
    QString m_error;
};

// Makes `path` a directory that only this user can enter: created with mode 0700 when missing;
// an existing one must be a real directory (not a link) owned by this user and is set to 0700.
// False, with the reason in `error`, when that cannot be had.
bool preparePrivateDir(const QString &path, QString *error = nullptr);

// The user id every peer must run under: this process's own. Tests may name another one, so
// that a listener of their own looks like another user's.
quint32 expectedPeerUid();
void setExpectedPeerUidForTesting(std::optional<quint32> uid);

// True when the process at the other end of the connected local socket `descriptor` runs under
// expectedPeerUid().
bool peerIsExpectedUser(qintptr descriptor);

} // namespace zep
