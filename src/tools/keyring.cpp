#include "tools/keyring.h"

#include "core/pluginlibrary.h"
#include "tools/keyring/keyringfunctions.h"
#include "tools/upload.h"

#include <QDebug>

namespace zep {

namespace {

const QString kService = QStringLiteral("Zephalon backup upload");

// Without the plugin there is no keyring: the password is asked for each time.
const KeyringFunctions *keyring()
{
    QString error;
    const auto *functions = loadPlugin<KeyringFunctions>(
        "keyring", "zephalon_keyring_functions", QStringLiteral("The keyring support"), &error);
    if (!functions)
        qWarning().noquote() << error;
    return functions;
}

} // namespace

QString uploadPasswordKey(const UploadSettings &settings)
{
    return settings.user + QLatin1Char('@') + settings.host;
}

std::optional<QString> readKeyringPassword(const QString &key)
{
    const KeyringFunctions *k = keyring();
    return k ? k->read(kService, key) : std::nullopt;
}

bool storeKeyringPassword(const QString &key, const QString &password)
{
    const KeyringFunctions *k = keyring();
    return k && k->store(kService, key, password);
}

} // namespace zep
