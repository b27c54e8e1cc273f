#pragma once

#include <QString>

namespace zep {

// Which testaments a main text covers, as flags. A ground stream's header names its coverage
// "NT", "OT" or "ALL".
enum class Testaments : int { None = 0, New = 1, Old = 2, Both = New | Old };

inline Testaments testamentsFromCoverage(const QString &coverage)
{
    const QString c = coverage.toUpper();
    if (c == QLatin1String("NT"))
        return Testaments::New;
    if (c == QLatin1String("OT"))
        return Testaments::Old;
    if (c == QLatin1String("ALL"))
        return Testaments::Both;
    return Testaments::None;
}

// True when `covered` holds any testament of `wanted`.
inline bool coversAny(Testaments covered, Testaments wanted)
{
    return (int(covered) & int(wanted)) != 0;
}

} // namespace zep
