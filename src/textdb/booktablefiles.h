#pragma once

#include "textdb/calcpos.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zep {

// The contents of a ".bk" book-table text file.
struct BookTableText
{
    QStringList comments; // the leading "*" lines, at most 5, as written
    QStringList variants; // captions of the "*V" comments, at most 5
    Tbk_rec header;       // text name, abbreviation, code, number of books, type letter
    QList<Tbk_rec> books; // at most 70
};

// Parses a ".bk" file: comment lines starting with "*", then five header lines, then five
// lines per book (name, abbreviation, code, chapters, testament letter). Abbreviations keep 5
// characters, codes 3; a code "LUC" is stored as "LUK". False (and `out` empty) when the file
// cannot be read to its end: an empty first line, a bare "*", a number that is not one, more
// than 70 books, or missing lines. Text is UTF-8, or Latin-1 when it is not valid UTF-8.
bool parseBkText(const QByteArray &bytes, BookTableText &out);

// The ".bk" text for a table; header.Chapters is replaced by the number of books. Comments
// are written as given (each must start with "*"); variants become "*V" comments after them.
QByteArray encodeBkText(const BookTableText &table);

// Atomic writers of the two book-table files; false with `error` set on failure.
bool writeGdiFile(const QString &path, const QList<TChapterRec> &records, QString *error = nullptr);
bool writeBkFile(const QString &path, const BookTableText &table, QString *error = nullptr);

// "books.ini": sections in order, each a list of key/value pairs in order.
using IniSection = QPair<QString, QList<QPair<QString, QString>>>;
QByteArray encodeIni(const QList<IniSection> &sections);
bool writeIniFile(const QString &path, const QList<IniSection> &sections, QString *error = nullptr);
// Reads sections of an ini text in order ("[name]" lines, "key=value" lines; blank lines and
// lines starting with ";" are skipped; a key line outside any section is ignored).
QList<IniSection> parseIni(const QByteArray &bytes);

} // namespace zep
