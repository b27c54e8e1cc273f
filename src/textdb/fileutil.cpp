#include "textdb/fileutil.h"

#include "core/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zep {

namespace {

void report(MessageSink &messages, const QString &text)
{
    messages.show(MessageKind::Information, QStringLiteral("Error"), text);
}

constexpr qint64 copyBlockSize = 4096;

} // namespace

bool CopyFileOrReport(const QString &source, const QString &target, MessageSink &messages)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        report(messages, QStringLiteral("Open Error ") + source);
        return false;
    }
    // A read-only target must stay as it is, although its directory would let us replace it.
    const QFileInfo targetInfo(target);
    QSaveFile out(target);
    if ((targetInfo.exists() && (!targetInfo.isFile() || !targetInfo.isWritable())) ||
        !out.open(QIODevice::WriteOnly)) {
        report(messages, QStringLiteral("Write Error ") + target);
        return false;
    }
    // Leaving without commit() discards the temporary copy.
    char block[copyBlockSize];
    for (;;) {
        const qint64 got = in.read(block, copyBlockSize);
        if (got < 0) {
            report(messages, QStringLiteral("Open Error ") + source);
            return false;
        }
        if (got == 0)
            break;
        if (out.write(block, got) != got) {
            report(messages, QStringLiteral("Write Error ") + target);
            return false;
        }
    }
    // The flush shows a full disk before the temporary copy is renamed over the target.
    if (!out.flush() || !out.commit()) {
        report(messages, QStringLiteral("Write Error ") + target);
        return false;
    }
    return true;
}

bool MakeDirOrReport(const QString &path, MessageSink &messages)
{
    if (QFileInfo(path).isDir())
        return true;
    if (path.isEmpty() || !QDir().mkdir(path)) {
        report(messages, QStringLiteral("Cannot create Directory ") + path);
        return false;
    }
    return true;
}

bool DeleteFileOrReport(const QString &path, MessageSink &messages)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isSymLink())
        QFile::setPermissions(path, info.permissions() | QFileDevice::WriteOwner);
    if (!QFile::remove(path)) {
        report(messages, QStringLiteral("Delete Error ") + path);
        return false;
    }
    return true;
}

} // namespace zep
