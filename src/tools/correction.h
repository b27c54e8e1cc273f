#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <compare>
#include <optional>

namespace zep {

// A place in an import file: book, chapter, verse and cell number.
struct TImportPos
{
    int book = 0;
    int chapter = 0;
    int verse = 0;
    int cell = 0;

    auto operator<=>(const TImportPos &) const = default;
    bool sameVerse(const TImportPos &o) const
    {
        return book == o.book && chapter == o.chapter && verse == o.verse;
    }
};

// Parses four TAB-separated integers from the start of `fields`; nullopt when one is missing
// or not a number.
std::optional<TImportPos> parseImportPos(const QList<QByteArray> &fields, int first = 0);

// One line of "correction_in.txt": a position and its directive.
struct TCorrection
{
    enum Kind { Force, Skip, SkipAndShift, MoveTo, Unknown };
    TImportPos pos;
    Kind kind = Unknown;
    TImportPos target; // MoveTo
};

// The lines of a correction file in file order; lines that cannot be read are left out.
QList<TCorrection> parseCorrections(const QByteArray &text);

} // namespace zep
