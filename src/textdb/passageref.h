#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace zep {

// A passage: book, chapter and verse. Travels whole between running copies and to the
// companion viewer, so it has an exact 15-byte image (see toBytes).
struct TPassageRef
{
    QString Bka;    // book abbreviation as the book table gives it, at most 5 characters
    QString Bks;    // book code, upper case ("MAT"), at most 3 characters
    quint8 Bnr = 0; // index of the book in the table it was resolved against (1..70)
    quint8 Chapter = 0;
    qint16 Verse = 0;
    char VerseSuffix = ' '; // verse suffix letter, blank when none

    static constexpr int kSize = 15;
    static constexpr int kBkaMax = 5;
    static constexpr int kBksMax = 3;

    // Packed image: Bka as a length byte and 5 characters, Bks as a length byte and 3
    // characters (single-byte, Latin-1), Bnr, Chapter, Verse (little-endian), VerseSuffix.
    QByteArray toBytes() const;
    // Reads the first 15 bytes; nullopt when fewer are given. Length bytes beyond the field
    // are clamped to the field.
    static std::optional<TPassageRef> fromBytes(const QByteArray &bytes);

    // The copy that is kept: texts cut to their fields, a code "LUC" stored as "LUK".
    TPassageRef copied() const;

    bool operator==(const TPassageRef &o) const = default;
};

// Passage labels, for texts whose verses are named by labels rather than numbers.
struct tbcvs
{
    QByteArray book;
    QByteArray chapter;
    QByteArray verse;

    bool operator==(const tbcvs &o) const = default;
};

// "MAT 1:1"; a code "LUC" is shown as "LUK".
QString FormatPassage(const TPassageRef &p);

// Compact form: "MAT 1:1", "MAT1:1", "mat1:1". Defaults MAT 1:1 where parts are missing;
// nullopt when the chapter is not a number.
std::optional<TPassageRef> ParsePassage(const QString &text);

// Dotted form: "MAT.1:1" (the "." must be the fourth character, otherwise the defaults).
// nullopt when the chapter or the verse is not a number.
std::optional<TPassageRef> ParseDottedPassage(const QString &text);

// From labels: code = first three characters of the book label; chapter and verse are the
// numbers of their labels (1 when empty). nullopt when a label is not a number.
std::optional<TPassageRef> PassageFromLabels(const tbcvs &labels);

// The code shown and kept for a book code ("LUC" becomes "LUK").
QString displayBookCode(const QString &code);

// A passage as a user types it: the book part runs up to the first blank or point, or to the
// second when it starts with a number followed by a name ("1 John", "2.Kings"); the chapter
// is the digits after it, the verse the digits after the next single separator.
struct TypedPassageParts
{
    QString book;
    QString chapter;
    QString verse;
};
TypedPassageParts SplitTypedPassage(const QString &text);

} // namespace zep
