#pragma once

#include <QString>

namespace zep {

// The 66 books of the English Bible order as the default data names them.
struct BookInfo
{
    const char *code;      // "GEN", three letters
    const char *osis;      // "Gen", the OSIS code of the sources
    const char *abbr;      // "Gen", at most five characters
    const char *name;      // "Genesis"
    const char *shortName; // "Gen.", used in note captions
};

constexpr int kBookCount = 66;
constexpr int kFirstNtBook = 40;

// Book 1..66; nullptr outside.
const BookInfo *bookInfo(int book);
// 1..66 for an OSIS code, 0 when unknown.
int bookFromOsis(const QString &osis);

// The text of "books.ini": sections BKS1 (code -> short name), BKS2 (code -> display name),
// BKN (name -> code) and BKA (abbreviation -> code).
QByteArray booksIniText();

} // namespace zep
