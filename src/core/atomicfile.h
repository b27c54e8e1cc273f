#pragma once

#include <QByteArray>
#include <QString>

namespace zep {

// Writes `data` to `path` through a temporary file beside it that is renamed over the target
// only when everything was written: a crash or a full disk leaves the previous file whole.
// On failure returns false and, when given, sets `error` to a readable reason.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const QString &path, QByteArray &data, QString *error = nullptr);

} // namespace zep
