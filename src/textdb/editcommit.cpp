#include "textdb/editcommit.h"

#include "core/atomicfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace zep {

namespace {

QString pathIn(const QString &dir, const QString &name)
{
    return QDir(dir).filePath(name);
}

QByteArray fingerprint(const QByteArray &data)
{
    return QByteArray::number(data.size()) + ' ' +
           QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex();
}

// One line per file: name, TAB, size, blank, SHA-1.
QByteArray encodeRecord(const QList<EditCommit::File> &files)
{
    QByteArray out;
    for (const EditCommit::File &f : files)
        out += f.name.toUtf8() + '\t' + fingerprint(f.data) + '\n';
    return out;
}

QList<QPair<QString, QByteArray>> decodeRecord(const QByteArray &record)
{
    QList<QPair<QString, QByteArray>> out;
    for (const QByteArray &line : record.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            out.append({QString::fromUtf8(line.left(tab)), line.mid(tab + 1)});
    }
    return out;
}

bool recordDescribesDisk(const QString &dir, const QString &recordPath)
{
    QByteArray record;
    if (!readWholeFile(recordPath, record))
        return false;
    const auto entries = decodeRecord(record);
    if (entries.isEmpty())
        return false;
    for (const auto &e : entries) {
        QByteArray data;
        if (!readWholeFile(pathIn(dir, e.first), data) || fingerprint(data) != e.second)
            return false;
    }
    return true;
}

// Keeps the current file under its hidden name: a second link to the same contents, so the
// rename over the target does not free them; a copy where the file system has no links.
bool keepOld(const QString &dir, const QString &name)
{
    const QString target = pathIn(dir, name);
    const QString kept = pathIn(dir, EditCommit::keptName(name));
    QFile::remove(kept);
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(kept).constData()) == 0)
        return true;
    QByteArray data;
    QString temp;
    return readWholeFile(target, data) && writeTemporaryBeside(kept, data, temp) &&
           replaceFile(temp, kept);
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool restoreKept(const QString &dir, const QStringList &names)
{
    bool ok = true;
    for (const QString &name : names) {
        const QString kept = pathIn(dir, EditCommit::keptName(name));
        if (!QFileInfo::exists(kept))
            continue;
        // rename(2) between two links of one file does nothing: the target is the old one.
        if (sameFile(kept, pathIn(dir, name)))
            ok = QFile::remove(kept) && ok;
        else
            ok = replaceFile(kept, pathIn(dir, name)) && ok;
    }
    syncDirectory(dir);
    return ok;
}

void removeKept(const QString &dir, const QStringList &names)
{
    for (const QString &name : names)
        QFile::remove(pathIn(dir, EditCommit::keptName(name)));
}

bool atStage(EditCommit::Stage stage, int index = -1)
{
    const auto &hook = EditCommit::stageHook();
    return !hook || hook(stage, index);
}

} // namespace

std::function<bool(EditCommit::Stage, int)> &EditCommit::stageHook()
{
    static std::function<bool(Stage, int)> hook;
    return hook;
}

QString EditCommit::recordName(const QString &recordOf)
{
    return QLatin1Char('.') + recordOf + QStringLiteral(".commit");
}

QString EditCommit::keptName(const QString &fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".~old");
}

bool EditCommit::commit(const QString &dir, const QString &recordOf, const QList<File> &files,
                        QString *failedPath, QString *error)
{
    auto failAt = [&](const QString &path) {
        if (failedPath)
            *failedPath = path;
        return false;
    };
    QStringList names;
    QStringList temps;
    for (const File &f : files) {
        QString temp;
        if (!writeTemporaryBeside(pathIn(dir, f.name), f.data, temp, error)) {
            for (const QString &t : temps)
                QFile::remove(t);
            return failAt(pathIn(dir, f.name));
        }
        temps << temp;
        names << f.name;
    }
    if (!atStage(Stage::NewFilesWritten))
        return false;

    QStringList kept;
    for (const QString &name : names) {
        if (!QFileInfo::exists(pathIn(dir, name)))
            continue;
        if (!keepOld(dir, name)) {
            removeKept(dir, kept);
            for (const QString &t : temps)
                QFile::remove(t);
            if (error)
                *error = QStringLiteral("cannot keep the previous file");
            return failAt(pathIn(dir, name));
        }
        kept << name;
    }
    syncDirectory(dir);
    if (!atStage(Stage::OldFilesKept))
        return false;

    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!replaceFile(temps[i], pathIn(dir, names[i]), error)) {
            for (qsizetype j = i; j < temps.size(); ++j)
                QFile::remove(temps[j]);
            restoreKept(dir, kept);
            return failAt(pathIn(dir, names[i]));
        }
        if (!atStage(Stage::Renamed, int(i)))
            return false;
    }
    syncDirectory(dir);

    const QString record = pathIn(dir, recordName(recordOf));
    if (!writeFileAtomically(record, encodeRecord(files), error)) {
        // Without the record the new pair is not committed: the old one goes back.
        restoreKept(dir, kept);
        return failAt(record);
    }
    if (!atStage(Stage::RecordWritten))
        return false;
    removeKept(dir, kept);
    syncDirectory(dir);
    return true;
}

EditCommit::Recovery EditCommit::recover(const QString &dir, const QString &recordOf,
                                         const QStringList &fileNames)
{
    // Temporaries of a save that never reached its renames.
    const QDir d(dir);
    const QStringList hidden = d.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : hidden) {
        if (!isTemporaryFileName(name))
            continue;
        for (const QString &f : fileNames)
            if (name.startsWith(QLatin1Char('.') + f + QLatin1Char('.')))
                QFile::remove(pathIn(dir, name));
    }

    QStringList kept;
    for (const QString &f : fileNames)
        if (QFileInfo::exists(pathIn(dir, keptName(f))))
            kept << f;
    if (kept.isEmpty())
        return Recovery::Clean;
    // Killed after the record was written: the new edit is complete.
    if (recordDescribesDisk(dir, pathIn(dir, recordName(recordOf)))) {
        removeKept(dir, kept);
        syncDirectory(dir);
        return Recovery::Clean;
    }
    return restoreKept(dir, kept) ? Recovery::RolledBack : Recovery::Failed;
}

} // namespace zep
