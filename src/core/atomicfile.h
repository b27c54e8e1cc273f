#pragma once

#include <QByteArray>
#include <QString>

namespace zep {

// Writes `data` to `path` through a temporary file beside it that is flushed to the disk and
// renamed over the target only when everything was written, then syncs the directory: a crash
// or a full disk leaves the previous file whole. On failure returns false and, when given,
// sets `error` to a readable reason.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const QString &path, QByteArray &data, QString *error = nullptr);

// The temporary files of our writers are hidden and carry a mark of their own, so listings of
// presets, sublinears and backups never take one left behind by a kill.
bool isTemporaryFileName(const QString &fileName);

// Writes `data` into a new temporary file beside `path` and flushes it to the disk; the file
// keeps the permissions of `path` when that exists. Sets `tempPath` on success; on failure
// nothing is left behind.
bool writeTemporaryBeside(const QString &path, const QByteArray &data, QString &tempPath,
                          QString *error = nullptr);

// rename(2): replaces `to` in one step.
bool replaceFile(const QString &from, const QString &to, QString *error = nullptr);

// A name that stays inside the folder it is joined to: not empty, not "." or "..", without a
// path separator or NUL. Names read from presets, settings and data files are checked with it
// before they become paths.
bool isPlainFileName(const QString &name);

// Flushes the directory entry changes of `dir` (renames, links, removals) to the disk.
bool syncDirectory(const QString &dir);

} // namespace zep
