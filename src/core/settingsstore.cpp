#include "core/settingsstore.h"

#include "core/atomicfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zep {

namespace {

QStringList splitKey(const QString &key)
{
    QString k = key;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return k.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The entry of `dir` named `name` without regard to case; `name` itself when there is none.
QString matchName(const QDir &dir, const QString &name)
{
    if (dir.exists(name))
        return name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return name;
}

} // namespace

SettingsStore::SettingsStore(const QString &rootDir) : m_root(QDir::cleanPath(rootDir)) {}

QString SettingsStore::defaultRoot()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("zephalon"));
}

QString SettingsStore::filePath(const QString &key) const
{
    const QStringList names = splitKey(key);
    if (names.isEmpty() || m_root.isEmpty())
        return QString();
    QDir dir(m_root);
    QString path = m_root;
    for (const QString &n : names) {
        if (n == QLatin1String(".") || n == QLatin1String(".."))
            return QString();
        const QString actual = matchName(dir, n);
        path = dir.filePath(actual);
        dir.setPath(path);
    }
    return path;
}

bool SettingsStore::keyExists(const QString &key) const
{
    const QString p = filePath(key);
    return !p.isEmpty() && QFileInfo::exists(p);
}

IniFile SettingsStore::open(const QString &key) const
{
    IniFile f(filePath(key));
    if (f.existsOnDisk())
        f.load();
    return f;
}

bool SettingsStore::deleteKey(const QString &key)
{
    const QString p = filePath(key);
    if (p.isEmpty())
        return false;
    QFileInfo fi(p);
    if (fi.isDir())
        return QDir(p).removeRecursively();
    if (fi.exists())
        return QFile::remove(p);
    return true;
}

QStringList SettingsStore::subkeys(const QString &key) const
{
    const QString p = filePath(key);
    if (p.isEmpty() || !QFileInfo(p).isDir())
        return {};
    return QDir(p).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList SettingsStore::presetNames() const
{
    QStringList out;
    const QString pre = QStringLiteral(".pre");
    for (const QString &k : subkeys(productKey())) {
        // A temporary file left by a kill while a preset was written is no preset.
        if (isTemporaryFileName(k))
            continue;
        const qsizetype at = k.indexOf(pre, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const QString name = k.left(at);
        if (!out.contains(name, Qt::CaseInsensitive))
            out << name;
    }
    return out;
}

QString productKey()
{
    return QStringLiteral("Software\\ZEP2");
}

QString mainSettingsKey(const QString &instanceSuffix)
{
    return productKey() + QStringLiteral("\\ZEP.ini") + instanceSuffix;
}

QString presetKey(const QString &presetName)
{
    return productKey() + QLatin1Char('\\') + presetName + QStringLiteral(".pre");
}

QString editInfoKey(const QString &mainTextName)
{
    return productKey() + QStringLiteral("\\EditInfo\\WL\\") + mainTextName;
}

} // namespace zep
