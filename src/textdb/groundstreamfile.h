#pragma once

#include "textdb/calcpos.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zep {

constexpr qint16 kTagStreamCodes = 3000;
constexpr qint16 kTagChapterIndex = 3010;
constexpr int kMaxStreamBooks = 70;
constexpr int kMaxStreamVariants = 5;

// One variant of the text: caption = abbreviation + " : " + description.
struct GsVariant
{
    QString abbreviation;
    QString description;
    QString caption() const { return abbreviation + QStringLiteral(" : ") + description; }
    bool operator==(const GsVariant &o) const = default;
};

// Contents of a ".gs" file.
struct GroundStreamContent
{
    QByteArray headerXml; // as stored
    bool xmlParsed = false;
    QList<Tbk_rec> books;      // at most 70: code 3 characters, abbreviation 5
    QList<GsVariant> variants; // at most 5
    QString ont;               // "NT", "OT" or "ALL"
    bool hasCodes = false;
    QList<quint16> codes;
    bool hasChapters = false;
    QList<TChapterRec> chapters; // at most 1500

    QStringList variantCaptions() const;
};

enum class GroundStreamResult {
    Ok,           // file header valid; the chunks present were read
    WrongTag,     // not a ground-stream file: ignored
    WrongVersion, // file header version not 100: no chunk read
    Truncated,    // shorter than a file header
};

// Parses a ".gs" file held in memory. Extra books (over 70) and variants (over 5) are left
// out; a chapter index of more than 1500 records, or one that is not whole records, is left
// out (hasChapters false).
GroundStreamResult parseGroundStreamFile(const QByteArray &file, GroundStreamContent &out);

// Reads the header XML of a ground stream into `out` (books, variants, ONT).
void parseGroundStreamHeader(const QByteArray &xml, GroundStreamContent &out);

// Builds the header XML for books, variants and coverage.
QByteArray groundStreamHeaderXml(const QList<Tbk_rec> &books, const QList<GsVariant> &variants,
                                 const QString &ont);

// Encodes a ".gs" file: header XML (when not empty), codes, chapter index.
QByteArray encodeGroundStreamFile(const QByteArray &headerXml, const QList<quint16> &codes,
                                  const QList<TChapterRec> &chapters);
bool writeGroundStreamFile(const QString &path, const QByteArray &headerXml,
                           const QList<quint16> &codes, const QList<TChapterRec> &chapters,
                           QString *error = nullptr);

} // namespace zep
