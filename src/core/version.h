#pragma once

#include <QString>

namespace zep {

// The program's version: major and minor are compared with the compatibility entries of word
// lists; all four name the update-reminder key.
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 1;
constexpr int kVersionRelease = 5;
constexpr int kVersionBuild = 0;

// The code a word list must carry in one of its compatibility entries to load here.
inline const char *const kCompatibilityCode = "ZEPHALON";

inline const char *const kApplicationFullName = "Zephalon";
inline const char *const kApplicationShortName = "ZEP";

inline QString versionString()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionRelease)
        .arg(kVersionBuild);
}

} // namespace zep
