#include "textdb/editlog.h"

#include <QFile>

namespace zep {

QString EditLog::logPath(const QString &dataDir, const QString &wordListFileName)
{
    const qsizetype dot = wordListFileName.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? wordListFileName : wordListFileName.left(dot);
    return dataDir + base + QStringLiteral(".log");
}

QByteArray EditLog::formatLine(const QDateTime &when, qint32 place, const QString &label,
                               const QByteArray &action, const QByteArray &oldText,
                               const QByteArray &newText)
{
    QByteArray line = when.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")).toLatin1();
    line += '\t';
    line += QString::asprintf("%6.6d", int(place)).toLatin1();
    line += '\t';
    line += label.toUtf8();
    line += '\t';
    line += action;
    line += '\t';
    line += oldText;
    line += '\t';
    line += newText;
    line += "\r\n";
    return line;
}

bool EditLog::append(const QString &path, const QByteArray &line, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const bool ok = f.write(line) == line.size() && f.flush();
    if (!ok && error)
        *error = f.errorString();
    f.close();
    return ok;
}

} // namespace zep
