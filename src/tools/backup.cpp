#include "tools/backup.h"

#include "core/atomicfile.h"
#include "core/pluginlibrary.h"
#include "textdb/intlin.h"
#include "tools/zip/zipfunctions.h"

#include <QDir>
#include <QFileInfo>

namespace zep {

QString baseNameUpToDot(const QString &fileName)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QString BackupArchiveName(const QString &mainTextFile, const QString &sublinearFile,
                          const QDateTime &lastChange, bool addDate)
{
    const QString date = addDate && lastChange.isValid()
                             ? lastChange.toLocalTime().toString(QStringLiteral("yyMMdd"))
                             : QString();
    return QLatin1Char('(') + baseNameUpToDot(mainTextFile) + QStringLiteral(")_") +
           baseNameUpToDot(sublinearFile) + QLatin1Char('_') + date + QStringLiteral(".zip");
}

QStringList SublinearFiles(const QString &dataDir, const QString &sublinear)
{
    if (sublinear.isEmpty())
        return {};
    QStringList names;
    const QFileInfoList found = QDir(dataDir).entryInfoList(QDir::Files, QDir::Name);
    const QString prefix = sublinear + QLatin1Char('.');
    for (const QFileInfo &fi : found) {
        const QString name = fi.fileName();
        // Compared exactly: "TL_KJV.*" must not take the files of "TL_KJV2".
        if (!name.startsWith(QLatin1Char('.')) && name.startsWith(prefix))
            names << name;
    }
    return names;
}

bool BackupDue(const TintLin &lin)
{
    for (int s = 1; s < lin.Wl.count && s < kMaxWordLists; ++s)
        if (lin.Wl.slot(s).editCount > 0)
            return true;
    return false;
}

QDateTime lastChange(const TintLin &lin, int slot)
{
    if (slot < 0 || slot >= kMaxWordLists)
        return {};
    const double days = lin.Wl.slot(slot).data().dateModify;
    return days == 0 ? QDateTime() : fromStoredDateTime(days);
}

void RecordBackup(TintLin &lin, int slot, BackupKind kind, const QDateTime &when)
{
    if (slot < 1 || slot >= lin.Wl.count || slot >= kMaxWordLists)
        return;
    const double stamp = toStoredDateTime(when);
    auto apply = [&](Tsubl &s) {
        s.editCount = 0;
        (kind == BackupKind::Upload ? s.lastUB : s.lastLB) = stamp;
    };
    Tsubl &working = lin.Wl.slot(slot);
    apply(working);
    if (slot < lin.WlCommitted.count && lin.WlCommitted.slot(slot).fileName == working.fileName)
        apply(lin.WlCommitted.slot(slot));
}

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool WriteZipArchive(const QString &target, const QStringList &files, QString *error,
                     const ZipProgress &progress)
{
    QByteArray bytes;
    return BuildZipArchive(files, bytes, error, progress) &&
           writeFileAtomically(target, bytes, error);
}

bool BuildZipArchive(const QStringList &files, QByteArray &bytes, QString *error,
                     const ZipProgress &progress, const ZipCancelled &cancelled)
{
    if (files.isEmpty()) {
        // libzip writes nothing for an archive without entries; the end record alone is a
        // valid empty archive.
        if (progress)
            progress(100);
        bytes = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
        return true;
    }
    // The contents stay alive until the archive is closed: libzip reads them only then.
    QList<QByteArray> names;
    QList<QByteArray> contents;
    names.reserve(files.size());
    contents.reserve(files.size());
    for (const QString &path : files) {
        QByteArray data;
        QString why;
        if (!readWholeFile(path, data, &why))
            return fail(error, path + QStringLiteral(": ") + why);
        contents << data;
        names << QFileInfo(path).fileName().toUtf8();
    }
    const auto *zip = loadPlugin<ZipFunctions>("zip", "zephalon_zip_functions",
                                               QStringLiteral("The zip support"), error);
    return zip && zip->build(names, contents, bytes, error, progress, cancelled);
}

} // namespace zep
