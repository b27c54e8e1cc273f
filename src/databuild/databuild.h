#pragma once

#include <QString>
#include <QStringList>

namespace zep {

class MessageSink;

struct DataBuildOptions
{
    QString outDir;      // the program directory to fill
    QString sourcesDir;  // the installed public sources
    QString dataDir;     // the shipped small files (books.ini, Default.ini/ZEP.ini); may be empty
    bool force = false;  // rebuild even when nothing changed; replace a directory not built here
    bool verbose = true; // progress lines on standard output
    bool translations = true;      // also the translations and Strong notes
    bool swordTranslations = true; // also the translations read from installed SWORD modules
};

enum class DataBuildResult { Built, UpToDate, Failed };

// $XDG_DATA_HOME/zephalon (~/.local/share/zephalon).
QString defaultDataBuildOutDir();
QString defaultDataBuildSourcesDir();

// Builds the program directory in a temporary directory beside the target and moves the built
// parts into place only when everything was built. A second run with the same sources and
// program version does nothing unless forced. `summary` receives the summary lines.
DataBuildResult runDataBuild(const DataBuildOptions &options, MessageSink &messages,
                             QStringList *summary = nullptr);

// Adds an installed SWORD Bible module to the program directory as a translation (its ".t"
// directory replaced whole); the rest of the directory is left as it is.
DataBuildResult addSwordTranslation(const DataBuildOptions &options, const QString &module,
                                    MessageSink &messages, QStringList *summary = nullptr);

// The name of the file in the program directory that records what it was built from.
inline QString dataBuildStampName()
{
    return QStringLiteral(".databuild-stamp");
}

} // namespace zep
