#include "tools/ftp/ftpfunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace zep {

namespace {

struct EasyFree
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};

struct Transfer
{
    QFile *file = nullptr;
    UploadObserver *observer = nullptr;
};

size_t readChunk(char *buffer, size_t size, size_t items, void *state)
{
    auto *t = static_cast<Transfer *>(state);
    const qint64 got = t->file->read(buffer, qint64(size * items));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

int progressCallback(void *state, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    auto *t = static_cast<Transfer *>(state);
    if (t->observer && ultotal > 0)
        t->observer->transferProgress(qint64(ulnow), qint64(ultotal));
    return t->observer && t->observer->cancelled() ? 1 : 0;
}

struct ListFree
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using CommandList = std::unique_ptr<curl_slist, ListFree>;

CommandList commands(const QStringList &lines)
{
    curl_slist *list = nullptr;
    for (const QString &l : lines)
        list = curl_slist_append(list, l.toUtf8().constData());
    return CommandList(list);
}

// A name that goes into an FTP command as it is: no line break or other control character
// may end the command early.
bool plainCommandArgument(const QString &name)
{
    for (QChar ch : name)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return false;
    return !name.isEmpty();
}

void configure(CURL *c, const UploadSettings &settings, const QByteArray &user,
               const QByteArray &pass, char *errorText)
{
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     long(settings.requireTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 30L);
    // A stalled transfer must not block the program for ever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    }
}

// Removes what a broken transfer left under the temporary name; on a connection of its own,
// since the transfer's may be in any state.
void removeRemote(const UploadSettings &settings, const QByteArray &user, const QByteArray &pass,
                  const QString &base, const QString &name)
{
    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    if (!curl)
        return;
    char errorText[CURL_ERROR_SIZE] = {};
    configure(curl.get(), settings, user, pass, errorText);
    const QByteArray url = base.toUtf8();
    const CommandList dele = commands({QStringLiteral("DELE ") + name});
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_QUOTE, dele.get());
    curl_easy_perform(curl.get());
}

UploadResult upload(const UploadSettings &settings, const QString &password, const QString &base,
                    const QStringList &paths, UploadObserver *observer)
{
    UploadResult result;
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    if (!curl) {
        result.error = QStringLiteral("The upload could not be prepared.");
        return result;
    }
    CURL *c = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray user = settings.user.toUtf8();
    const QByteArray pass = password.toUtf8();
    configure(c, settings, user, pass, errorText);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_APPEND, 0L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (settings.maxBytesPerSecond > 0)
        curl_easy_setopt(c, CURLOPT_MAX_SEND_SPEED_LARGE, curl_off_t(settings.maxBytesPerSecond));
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progressCallback);

    if (observer)
        observer->status(QStringLiteral("Connecting to ") + settings.host + QLatin1Char('.'));
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        const QString temporary = uploadTemporaryName(name);
        if (!plainCommandArgument(name)) {
            result.error = QStringLiteral("The file name cannot be sent: ") + name;
            break;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("Open Error ") + path;
            break;
        }
        Transfer transfer{&file, observer};
        // The remote name is encoded, so no character of it can reach the server as a command
        // or a path of its own.
        const QByteArray url =
            (base + QString::fromLatin1(QUrl::toPercentEncoding(temporary))).toUtf8();
        // Renamed only once the transfer has ended well; the server replaces its older file
        // in one step.
        const CommandList rename =
            commands({QStringLiteral("RNFR ") + temporary, QStringLiteral("RNTO ") + name});
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, rename.get());
        curl_easy_setopt(c, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        if (observer)
            observer->transferStarted(name);
        errorText[0] = '\0';
        const CURLcode rc = curl_easy_perform(c);
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
        if (rc == CURLE_QUOTE_ERROR) {
            // The file arrived whole but could not take its name: say where it is.
            result.error = name + QStringLiteral(" reached the server as ") + temporary +
                           QStringLiteral(" but could not be renamed: ") +
                           QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
            break;
        }
        if (rc != CURLE_OK) {
            result.cancelled = rc == CURLE_ABORTED_BY_CALLBACK;
            result.error =
                result.cancelled
                    ? QStringLiteral("cancelled")
                    : QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
            removeRemote(settings, user, pass, base, temporary);
            break;
        }
        result.sent << name;
    }
    curl.reset();
    if (observer)
        observer->status(QStringLiteral("Disconnected."));
    result.ok = result.error.isEmpty();
    return result;
}

} // namespace

} // namespace zep

extern "C" Q_DECL_EXPORT const zep::FtpFunctions zephalon_ftp_functions = {zep::upload};
