#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zep {

class SettingsStore;

// Where the backup archives are sent. Kept in the settings store under uploadSettingsKey(),
// section "FTP": "Host", "Port", "User", "RequireTLS". The password never goes there: it is
// kept in the desktop keyring or asked for.
struct UploadSettings
{
    QString host;
    int port = 21;
    QString user;
    // Explicit TLS on the control and data connections; plain FTP only when turned off.
    bool requireTls = true;
    int connectTimeoutMs = 5000;
    // Bytes per second a transfer may use; 0 for no limit. Not stored.
    qint64 maxBytesPerSecond = 0;
};

QString uploadSettingsKey(); // product key + "\Upload"
UploadSettings ReadUploadSettings(const SettingsStore &store);
bool WriteUploadSettings(SettingsStore &store, const UploadSettings &settings,
                         QString *error = nullptr);

// A host name or address only: no scheme, user, path or port may ride along in it.
bool validUploadHost(const QString &host);

// What the client reports while it works.
class UploadObserver
{
public:
    virtual ~UploadObserver() = default;
    virtual void status(const QString &) {}
    virtual void transferStarted(const QString &name) { (void)name; }
    virtual void transferProgress(qint64 sent, qint64 total) { (void)sent, (void)total; }
    // Asked during a transfer: true aborts it.
    virtual bool cancelled() { return false; }
};

struct UploadResult
{
    bool ok = false;
    QString error;    // why it failed, for the user
    QStringList sent; // file names that reached the server whole
    bool cancelled = false;
};

// The name a file travels under until it has arrived whole.
inline QString uploadTemporaryName(const QString &name)
{
    return name + QStringLiteral(".part");
}

// Puts every file of `paths` into the login directory of the server under its own file name,
// replacing a file of that name (never appending). Each file is sent under a temporary name
// and renamed once it has arrived whole, so a cancelled or broken transfer leaves the
// server's earlier file in place (the partial one is removed). Stops at the first failure.
UploadResult UploadFiles(const UploadSettings &settings, const QString &password,
                         const QStringList &paths, UploadObserver *observer = nullptr);

} // namespace zep
