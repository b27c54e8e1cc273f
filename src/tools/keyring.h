#pragma once

#include <QString>
#include <optional>

namespace zep {

struct UploadSettings;

// The keyring entry of the upload password: user and host, so a changed server asks again.
QString uploadPasswordKey(const UploadSettings &settings);

// The desktop keyring. Both wait for the keyring's answer; without a keyring (or when the
// entry is missing) reading gives nothing and storing gives false.
std::optional<QString> readKeyringPassword(const QString &key);
bool storeKeyringPassword(const QString &key, const QString &password);

} // namespace zep
