#include "core/appdirs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zep {

QString withTrailingSlash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

AppDirs AppDirs::fromProgramDir(const QString &programDir)
{
    AppDirs d;
    d.programDir = withTrailingSlash(programDir);
    d.defaultDir = d.programDir + QStringLiteral("Default.ini/");
    d.interlinearDir = d.programDir + QStringLiteral("interlinear/");
    d.notesDir = d.programDir + QStringLiteral("olb/");
    d.helpFile = d.programDir + QStringLiteral("help/ZEP.chm");
    return d;
}

QString AppDirs::userDataProgramDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return withTrailingSlash(QDir(base).filePath(QStringLiteral("zephalon")));
}

AppDirs AppDirs::resolve(const QString &executableDir, const QString &overrideDir)
{
    if (!overrideDir.isEmpty())
        return fromProgramDir(QDir::cleanPath(QDir(overrideDir).absolutePath()));
    if (!executableDir.isEmpty() &&
        QFileInfo(QDir(executableDir).filePath(QStringLiteral("interlinear"))).isDir())
        return fromProgramDir(QDir::cleanPath(QDir(executableDir).absolutePath()));
    return fromProgramDir(userDataProgramDir());
}

QString instanceSuffixFor(int instanceNo)
{
    QString s = QStringLiteral(".ini");
    if (instanceNo > 1)
        s += QString::number(instanceNo);
    return s;
}

} // namespace zep
