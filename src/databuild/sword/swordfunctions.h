#pragma once

#include "databuild/swordsource.h"

namespace zep {

// The table of the SWORD plugin (zephalon-sword), the one part that links libsword.
struct SwordFunctions
{
    QList<SwordModuleInfo> (*bibleModules)();
    // readSwordModule(), with `prepare` turning a verse's raw entry into the markup whose
    // text is kept.
    bool (*read)(const QString &module, SwordModuleText &out, QString *error,
                 QString (*prepare)(const QString &raw));
};

} // namespace zep

extern "C" const zep::SwordFunctions zephalon_sword_functions;
