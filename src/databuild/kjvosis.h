#pragma once

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace zep {

// One piece of a KJV verse: the text of one <w> element (often several English words that
// render one original word) with its tags, or a run of untagged text between elements
// (punctuation, spaces, words the file leaves untagged). Pieces concatenate to the verse text.
struct KjvWord
{
    QString text;        // markup removed, whitespace kept as in the file; the divine
                         // name in capitals ("the LORD")
    QStringList strongs; // "H07225", "G976", as written after "strong:"
    QStringList lemmaTR; // Greek forms from "lemma.TR:", NT only
    QStringList morph;   // morph attribute values without their scheme prefix
    bool added = false;  // inside <transChange type="added">: the translators' own words
    bool tagged = false; // came from a <w> element
};

struct KjvVerse
{
    QString osisBook; // "Gen", "Matt"
    int book = 0;     // 1..66 in the order of the English Bible, 0 when unknown
    int chapter = 0;
    int verse = 0;
    bool paragraph = false; // a paragraph mark stands at the start of the verse
    QList<KjvWord> words;
    // The canonical psalm title printed before verse 1 (its own verse in the Hebrew numbering).
    QList<KjvWord> title;

    // The words concatenated, with runs of whitespace made single and the ends trimmed.
    QString plainText() const;
};

struct KjvBible
{
    QString title; // the work's <title> from the header
    QList<KjvVerse> verses;
    QString error; // empty when the whole file was read
    bool ok() const { return error.isEmpty(); }
};

// Reads the OSIS KJV: milestone verses, words with Strong numbers, the Greek forms and the
// translators' additions. Titles inside verses (the acrostic letters), notes and everything
// outside verses are left out.
class KjvOsisParser
{
public:
    static KjvBible parse(QIODevice &device);
    static KjvBible parseFile(const QString &path);

    // 1..66 for an OSIS book code, 0 when unknown.
    static int bookNumber(const QString &osisBook);
    static const QStringList &osisBooks();
};

} // namespace zep
