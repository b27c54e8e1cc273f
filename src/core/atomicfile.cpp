#include "core/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zep {

namespace {

const QLatin1String kTempMark(".~tmp");

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

bool isTemporaryFileName(const QString &fileName)
{
    return fileName.startsWith(QLatin1Char('.')) && fileName.contains(kTempMark);
}

bool writeTemporaryBeside(const QString &path, const QByteArray &data, QString &tempPath,
                          QString *error)
{
    const QFileInfo target(path);
    struct stat st
    {
    };
    const bool targetExists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QLatin1Char('.') + target.fileName() + kTempMark +
                             QString::number(QRandomGenerator::global()->generate(), 36);
        const QString candidate = target.absolutePath() + QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(candidate);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(error, systemError(errno));
        }
        bool ok = writeAll(fd, data);
        if (ok && targetExists)
            ok = ::fchmod(fd, st.st_mode & 07777) == 0;
        if (ok)
            ok = ::fsync(fd) == 0;
        const int code = errno;
        if (::close(fd) != 0)
            ok = false;
        if (!ok) {
            ::unlink(native.constData());
            return fail(error, systemError(code ? code : EIO));
        }
        tempPath = candidate;
        return true;
    }
    return fail(error, QStringLiteral("no free temporary name"));
}

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fail(error, systemError(errno));
    return true;
}

bool syncDirectory(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    if (QFileInfo(path).isDir())
        return fail(error, QStringLiteral("is a directory"));
    QString temp;
    if (!writeTemporaryBeside(path, data, temp, error))
        return false;
    if (!replaceFile(temp, path, error)) {
        QFile::remove(temp);
        return false;
    }
    syncDirectory(QFileInfo(path).absolutePath());
    return true;
}

bool readWholeFile(const QString &path, QByteArray &data, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace zep
