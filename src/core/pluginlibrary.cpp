#include "core/pluginlibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <dlfcn.h>
#include <mutex>

namespace zep {

namespace {

struct Loaded
{
    const void *functions = nullptr;
    QString error;
};

// Where an installed program keeps its plugins, then the build tree's, only for a program run
// from its build tree: an installed copy never loads code from a directory it does not own.
QStringList pluginDirs()
{
    const QString programDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QStringList dirs{
        QDir::cleanPath(programDir + QLatin1Char('/') + QStringLiteral(ZEP_PLUGIN_INSTALL_DIR))};
    const QString buildDir = QFileInfo(QStringLiteral(ZEP_BUILD_DIR)).canonicalFilePath();
    if (!buildDir.isEmpty() && programDir.startsWith(buildDir + QLatin1Char('/')))
        dirs << QStringLiteral(ZEP_PLUGIN_BUILD_DIR);
    return dirs;
}

Loaded load(const char *name, const char *symbol)
{
    const QString file = QStringLiteral("zephalon-%1.so").arg(QLatin1String(name));
    QString why;
    for (const QString &dir : pluginDirs()) {
        const QString path = dir + QLatin1Char('/') + file;
        if (!QFileInfo::exists(path))
            continue;
        // Never closed: the functions stay in use until the program ends.
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            why = QString::fromLocal8Bit(dlerror());
            continue;
        }
        const void *table = dlsym(handle, symbol);
        if (!table)
            return {nullptr, QString::fromLocal8Bit(dlerror())};
        return {table, QString()};
    }
    return {nullptr, why.isEmpty() ? file + QStringLiteral(" was not found") : why};
}

} // namespace

const void *pluginFunctions(const char *name, const char *symbol, const QString &feature,
                            QString *error)
{
    static std::mutex mutex;
    static QHash<QByteArray, Loaded> loaded;
    const std::lock_guard lock(mutex);
    const QByteArray key = QByteArray(name) + '/' + symbol;
    auto it = loaded.find(key);
    if (it == loaded.end())
        it = loaded.insert(key, load(name, symbol));
    if (!it->functions && error)
        *error = feature + QStringLiteral(" could not be loaded: ") + it->error;
    return it->functions;
}

} // namespace zep
