#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zep {

// The files of one edit (a word list and its selector file) replace their old contents
// together. Every new file is written beside its target and flushed first; the old files are
// kept under hidden names; then the renames; then the commit record (sizes and checksums of
// the pair) is written last. A start that finds kept old files and a record that does not
// describe the files on disk was interrupted between the renames and puts the old pair back.
class EditCommit
{
public:
    struct File
    {
        QString name; // file name in the directory
        QByteArray data;
    };

    // Where a save is, for the test seam.
    enum class Stage { NewFilesWritten, OldFilesKept, Renamed, RecordWritten };

    enum class Recovery {
        Clean,      // the files on disk are one complete edit
        RolledBack, // an interrupted save was undone: the previous complete edit is back
        Failed,     // the kept old files could not be put back
    };

    // Replaces the files in `dir` as one edit; `recordOf` names the edit (the word list's file
    // name). On failure the old files are as they were and `error` says which file failed
    // (`failedPath`) and why.
    static bool commit(const QString &dir, const QString &recordOf, const QList<File> &files,
                       QString *failedPath = nullptr, QString *error = nullptr);

    // Run at load before the files of `recordOf` are read.
    static Recovery recover(const QString &dir, const QString &recordOf,
                            const QStringList &fileNames);

    // Hidden names beside the target: the record, the kept old copy.
    static QString recordName(const QString &recordOf);
    static QString keptName(const QString &fileName);

    // Test seam: called at each stage (with the index of the file renamed); returning false
    // stops the save on the spot, as a kill there would.
    static std::function<bool(Stage, int)> &stageHook();
};

} // namespace zep
