#include "tools/keyring.h"

#include "tools/upload.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace zep {

namespace {

const QString kService = QStringLiteral("Zephalon backup upload");

// Runs a keyring job to its end; true when it succeeded.
bool runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

} // namespace

QString uploadPasswordKey(const UploadSettings &settings)
{
    return settings.user + QLatin1Char('@') + settings.host;
}

std::optional<QString> readKeyringPassword(const QString &key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!runJob(job))
        return std::nullopt;
    return job.textData();
}

bool storeKeyringPassword(const QString &key, const QString &password)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(password);
    return runJob(job);
}

} // namespace zep
