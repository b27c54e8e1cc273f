#pragma once

#include <QChar>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace zep {

class BuildContext;

// One entry of a Strong's dictionary, its texts with the references to other entries written
// as Strong labels ("G1006", "H24").
struct StrongEntry
{
    int number = 0;
    QChar language; // 'G' Greek, 'H' Hebrew
    QString lemma;  // the headword in Greek or Hebrew letters
    QString translit;
    QString pronunciation;
    QString partOfSpeech; // Hebrew entries only ("n-m")
    QString derivation;
    QString definition;
    QString usage;   // the KJV renderings
    QStringList see; // further entries to compare, as labels

    // The lines of the entry's Strong note, in the note markup: the headword in bold, the
    // section names in italics; the labels in the texts are the note's Strong references.
    QStringList noteLines() const;
};

struct StrongDictionary
{
    QString title;
    QList<StrongEntry> entries;
    QString error; // empty when the whole file was read
    bool ok() const { return error.isEmpty(); }
};

// Strong's Greek dictionary in its XML edition (<entry strongs="00976"> with greek,
// pronunciation, strongs_derivation, strongs_def, kjv_def, see).
StrongDictionary readGreekStrongs(QIODevice &device);
// Strong's Hebrew dictionary of the Open Scriptures lexicon (<entry id="H1"> with w, source,
// meaning, usage; editorial notes are left out).
StrongDictionary readHebrewStrongs(QIODevice &device);

// The "GREEK" and "HEBREW" Strong-note databases in ProgramDir + "olb/", from
// sblgnt/strongsgreek.xml and hebrewlexicon/HebrewStrong.xml of the sources directory, each
// with its source and licence notice in "olb/GREEK.xml" and "olb/HEBREW.xml".
bool buildStrongNotes(BuildContext &ctx);

} // namespace zep
