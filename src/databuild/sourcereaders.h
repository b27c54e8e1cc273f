#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zep {

// One word of an original-language source as the source gives it.
struct SourceWord
{
    QString text;   // as written, accented (Hebrew with "/" between morphemes)
    QString lemma;  // MorphGNT: the lemma; OSHB: the lemma attribute ("b/7225")
    int strong = 0; // the main Strong number, 0 when none
    QString pos;    // MorphGNT part of speech ("V-"); empty for OSHB
    QString morph;  // MorphGNT parsing ("3IAI-S--"); OSHB morphology ("HR/Ncfsa")
};

struct SourceVerse
{
    int book = 0; // 1..66 in the order of the English Bible
    int chapter = 0;
    int verse = 0;
    QList<SourceWord> words;
};

struct SourceText
{
    QList<SourceVerse> verses;
    QString notice;    // licence and source notice to keep with the data
    QStringList files; // the files read
};

// The MorphGNT files NN-Bk-morphgnt.txt of a folder (61..87). False with `error` naming the
// file and what was expected when a file is missing or a line is malformed.
bool readMorphGnt(const QString &dir, SourceText &out, QString *error);

// The OSHB book files of a folder (Gen.xml .. Mal.xml). Words inside notes (the Qere readings)
// are left out; the Ketiv stays.
bool readOshb(const QString &dir, SourceText &out, QString *error);

// A Strong dictionary entry.
struct LexiconEntry
{
    QString headword; // Unicode, accented / pointed
    QString translit;
    QString gloss; // a short English gloss
};

// strongsgreek.xml: number -> entry.
bool readGreekLexicon(const QString &path, QHash<int, LexiconEntry> &out, QString *error);
// HebrewStrong.xml: number -> entry.
bool readHebrewLexicon(const QString &path, QHash<int, LexiconEntry> &out, QString *error);

// OSHB's VerseMap.xml: "Gen.32.1" (Hebrew numbering) -> the English references it covers
// ("Gen.31.55"). Parts of verses ("!a") count as the whole verse.
bool readVerseMap(const QString &path, QHash<QString, QStringList> &out, QString *error);

// Matches MorphGNT lemmas to the headwords of the Greek Strong dictionary: accents and case
// folded, parentheses dropped, then the small rules -ομαι/-ω and -μαι/-μι.
class GreekLemmaMatcher
{
public:
    explicit GreekLemmaMatcher(const QHash<int, LexiconEntry> &dictionary);
    int match(const QString &lemma) const; // 0 when no headword matches

private:
    QHash<QString, int> m_byHeadword;
};

// The OSIS code of book 1..66 in the English order ("Gen", "Matt"); empty outside.
QString osisBookCode(int book);

} // namespace zep
