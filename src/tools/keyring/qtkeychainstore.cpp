#include "tools/keyring/keyringfunctions.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace zep {

namespace {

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

std::optional<QString> read(const QString &service, const QString &key)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    if (!runJob(job))
        return std::nullopt;
    return job.textData();
}

bool store(const QString &service, const QString &key, const QString &password)
{
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(password);
    return runJob(job);
}

} // namespace

} // namespace zep

extern "C" Q_DECL_EXPORT const zep::KeyringFunctions zephalon_keyring_functions = {zep::read,
                                                                                   zep::store};
