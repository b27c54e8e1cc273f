#pragma once

#include <QString>

namespace zep {

// The testament of one book. Its value is the letter book tables store ('A' Old,
// 'B' New); convert with testamentLetter / testamentOfLetter only where a letter is read or
// written. A letter that is neither (a table header's type letter) is kept as read.
enum class Testament : char { Old = 'A', New = 'B' };

constexpr char testamentLetter(Testament t)
{
    return char(t);
}

constexpr Testament testamentOfLetter(char letter)
{
    return Testament(letter);
}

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

// The coverage flag of one testament.
constexpr Testaments coverageOf(Testament t)
{
    return t == Testament::New ? Testaments::New : Testaments::Old;
}

// True when `covered` holds any testament of `wanted`.
inline bool coversAny(Testaments covered, Testaments wanted)
{
    return (int(covered) & int(wanted)) != 0;
}

} // namespace zep
