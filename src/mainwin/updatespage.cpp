#include "mainwin/updatespage.h"

#include "core/messages.h"

#include <QDesktopServices>

namespace zep {

QUrl updatesWebAddress(const QString &setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QString updatesCaption(const QString &setting)
{
    const QUrl url = updatesWebAddress(setting);
    QString shown = url.isValid() ? url.toDisplayString(QUrl::RemoveScheme | QUrl::RemoveUserInfo |
                                                        QUrl::StripTrailingSlash)
                                  : setting.trimmed();
    if (shown.startsWith(QLatin1String("//")))
        shown.remove(0, 2);
    return QStringLiteral("ZEP updates - ") + shown;
}

bool openUpdatesPage(const QString &setting, MessageSink &messages)
{
    const QUrl url = updatesWebAddress(setting);
    if (!url.isValid()) {
        messages.warning(QStringLiteral("The updates address \"%1\" is not a web address (http or "
                                        "https); nothing was opened.")
                             .arg(setting.trimmed()));
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        messages.warning(QStringLiteral("No program could open %1.").arg(url.toString()));
        return false;
    }
    return true;
}

} // namespace zep
