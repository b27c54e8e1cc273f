#pragma once

#include <QString>

namespace zep {

// Appends "/" unless the path is empty or already ends in one.
QString withTrailingSlash(const QString &path);

// The program's directories. ProgramDir is the executable's directory when it holds
// "interlinear/" (a portable copy), else $XDG_DATA_HOME/zephalon/; an explicit override wins.
// Every directory ends in "/".
struct AppDirs
{
    QString programDir;
    QString defaultDir;     // programDir + "Default.ini/": "ZEP.ini" and the ".pre" presets
    QString interlinearDir; // programDir + "interlinear/"
    QString notesDir;       // programDir + "olb/"
    QString helpFile;       // programDir + "help/ZEP.chm"

    static AppDirs fromProgramDir(const QString &programDir);
    // `overrideDir` non-empty: that directory. Else `executableDir` when it holds
    // "interlinear/", else the per-user data directory.
    static AppDirs resolve(const QString &executableDir, const QString &overrideDir = QString());
    // $XDG_DATA_HOME/zephalon/
    static QString userDataProgramDir();
};

// ".ini", followed by the instance number when it is above 1.
QString instanceSuffixFor(int instanceNo);

} // namespace zep
