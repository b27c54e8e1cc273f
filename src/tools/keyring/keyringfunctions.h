#pragma once

#include <QString>
#include <optional>

namespace zep {

// The table of the keyring plugin (zephalon-keyring), the one part that links qtkeychain.
struct KeyringFunctions
{
    std::optional<QString> (*read)(const QString &service, const QString &key);
    bool (*store)(const QString &service, const QString &key, const QString &password);
};

} // namespace zep

extern "C" const zep::KeyringFunctions zephalon_keyring_functions;
