#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zep {

class TintLin;

// The part of a file name before its first "."; the whole name when it has none.
QString baseNameUpToDot(const QString &fileName);

// "(" + main text + ")_" + sublinear + "_" + date + ".zip": both names up to their first ".",
// the date the sublinear's last change as "yymmdd" when `addDate`, else empty.
QString BackupArchiveName(const QString &mainTextFile, const QString &sublinearFile,
                          const QDateTime &lastChange, bool addDate);

// The files of `dataDir` whose names are `sublinear` + "." + anything: the word list, its
// selector file, its edit log and any other file of that base name. Hidden files and
// directories are left out. File names only, sorted.
QStringList SublinearFiles(const QString &dataDir, const QString &sublinear);

// A backup is due when any loaded sublinear has edits since its last backup.
bool BackupDue(const TintLin &lin);

// The last change of a slot (its data block's modification time); invalid when never set.
QDateTime lastChange(const TintLin &lin, int slot);

enum class BackupKind { Local, Upload };

// After an archive of the slot was saved (local) or sent (upload): the edit count is 0 and the
// matching date is `when`. The committed table gets the same values, since the bookkeeping is
// written from it at exit.
void RecordBackup(TintLin &lin, int slot, BackupKind kind, const QDateTime &when);

// Overall progress of an archive being written, 0..100.
using ZipProgress = std::function<void(int percent)>;
// Asked while an archive is compressed: true stops it.
using ZipCancelled = std::function<bool()>;

// The bytes of a zip archive of `files` (full paths, each stored under its file name,
// deflated at the highest level). False with a reason when a file cannot be read, or when
// `cancelled` said so.
bool BuildZipArchive(const QStringList &files, QByteArray &archive, QString *error = nullptr,
                     const ZipProgress &progress = {}, const ZipCancelled &cancelled = {});

// Writes a zip archive of `files` (full paths, each stored under its file name, deflated at
// the highest level) to `target`, replacing an existing file. The archive is built whole
// before anything is written and then goes to disk through a temporary file and a rename,
// so a failure leaves the previous file (or none) and never half an archive.
bool WriteZipArchive(const QString &target, const QStringList &files, QString *error = nullptr,
                     const ZipProgress &progress = {});

} // namespace zep
