#include "tools/upload.h"

#include "core/pluginlibrary.h"
#include "core/settingsstore.h"
#include "tools/ftp/ftpfunctions.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace zep {

QString uploadSettingsKey()
{
    return productKey() + QStringLiteral("\\Upload");
}

UploadSettings ReadUploadSettings(const SettingsStore &store)
{
    const IniFile ini = store.open(uploadSettingsKey());
    const QString sec = QStringLiteral("FTP");
    UploadSettings s;
    s.host = ini.readString(sec, QStringLiteral("Host")).trimmed();
    s.port = ini.readInteger(sec, QStringLiteral("Port"), 21);
    s.user = ini.readString(sec, QStringLiteral("User"));
    s.requireTls = ini.readBool(sec, QStringLiteral("RequireTLS"), true);
    return s;
}

bool WriteUploadSettings(SettingsStore &store, const UploadSettings &settings, QString *error)
{
    IniFile ini = store.open(uploadSettingsKey());
    const QString sec = QStringLiteral("FTP");
    ini.writeString(sec, QStringLiteral("Host"), settings.host);
    ini.writeInteger(sec, QStringLiteral("Port"), settings.port);
    ini.writeString(sec, QStringLiteral("User"), settings.user);
    ini.writeInteger(sec, QStringLiteral("RequireTLS"), settings.requireTls ? 1 : 0);
    return ini.save(error);
}

bool validUploadHost(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    QHostAddress address;
    if (address.setAddress(host))
        return true;
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*\\.?$"));
    return name.match(host).hasMatch();
}

namespace {

QString hostForUrl(const QString &host)
{
    QHostAddress address;
    if (address.setAddress(host) && address.protocol() == QAbstractSocket::IPv6Protocol)
        return QLatin1Char('[') + host + QLatin1Char(']');
    return host;
}

} // namespace

UploadResult UploadFiles(const UploadSettings &settings, const QString &password,
                         const QStringList &paths, UploadObserver *observer)
{
    UploadResult result;
    if (!validUploadHost(settings.host)) {
        result.error =
            settings.host.isEmpty()
                ? QStringLiteral("No upload server is set.")
                : QStringLiteral("The upload server name is not valid: ") + settings.host;
        return result;
    }
    if (settings.port < 1 || settings.port > 65535) {
        result.error = QStringLiteral("The upload server port is not valid.");
        return result;
    }
    QString error;
    const auto *ftp = loadPlugin<FtpFunctions>("ftp", "zephalon_ftp_functions",
                                               QStringLiteral("The upload (FTP) support"), &error);
    if (!ftp) {
        result.error = error;
        return result;
    }
    const QString base = QStringLiteral("ftp://") + hostForUrl(settings.host) + QLatin1Char(':') +
                         QString::number(settings.port) + QLatin1Char('/');
    return ftp->upload(settings, password, base, paths, observer);
}

} // namespace zep
