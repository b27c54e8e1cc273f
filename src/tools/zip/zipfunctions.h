#pragma once

#include "tools/backup.h"

#include <QByteArray>
#include <QList>

namespace zep {

// The table of the zip plugin (zephalon-zip), the one part that links libzip.
struct ZipFunctions
{
    // BuildZipArchive() once the files are read: entry i is `names[i]` holding `contents[i]`.
    bool (*build)(const QList<QByteArray> &names, const QList<QByteArray> &contents,
                  QByteArray &archive, QString *error, const ZipProgress &progress,
                  const ZipCancelled &cancelled);
};

} // namespace zep

extern "C" const zep::ZipFunctions zephalon_zip_functions;
