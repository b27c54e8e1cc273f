#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace zep {

// The files of a translation's word-coded text, all named by the translation name:
//   ".WI1"  one unsigned byte per vocabulary word: its length; words are numbered from 0
//   ".WI2"  one signed 32-bit value per hundred words: the 1-based offset in the blob of
//           word 100 x k
//   ".Wgp"  the blob: every vocabulary word, one after another
//   ".GD"   unsigned 16-bit records: record 0 a header word, then word codes, each verse
//           opened by a marker 65000 + verse and a verse-information code
namespace wordgp {
constexpr quint16 kHeaderWord = 257;
constexpr quint16 kVerseMarkerBase = 65000;
constexpr quint16 kControlBase = 64000;
constexpr int kMaxWords = 64000; // word codes stay below the control codes
constexpr int kMaxWordLength = 255;
constexpr int kMaxVerseWords = 1024;
// The verse-information code written after every marker. It stays in the control range so
// that a walker over the stream never takes it for a word; its low byte is the suffix letter.
// Its chapter bits (13, 14) are therefore always set, so readers re-take the chapter from the
// book table at every verse, which is always right.
constexpr quint16 kVerseInfo = kControlBase;

// The byte sets of the rule by which readers put blanks between the words of a verse: no blank
// goes before a word that begins with one of `noBlankBefore`, nor after one that ends with one
// of `noBlankAfter`. Writers split text into words so that this rule gives the text back.
bool noBlankBefore(char c);
bool noBlankAfter(char c);
} // namespace wordgp

// Builds the vocabulary and code stream of a translation and writes its four files.
class WordGroupWriter
{
public:
    // Record number the next code will take (record 0 is the header word).
    qint32 position() const { return qint32(m_codes.size()) + 1; }
    // Opens verse `verse` (1..535) with its marker and information code; returns the marker's
    // record number, -1 when the verse number is out of range.
    qint32 beginVerse(int verse, char suffix = 0);
    // Appends a word of the current verse; false (nothing added) when the word is empty,
    // longer than 255 bytes, or would be the 64001st distinct word.
    bool addWord(const QByteArray &word);

    int wordCount() const { return int(m_words.size()); }
    qint64 codeCount() const { return m_codes.size(); }

    // The vocabulary is written sorted (ignoring letter case, then by bytes) and the codes
    // renumbered to match. Each file is written whole or not at all.
    bool write(const QString &dir, const QString &name, QString *error = nullptr) const;

private:
    QList<QByteArray> m_words;
    QHash<QByteArray, quint16> m_index;
    QList<quint16> m_codes;
};

} // namespace zep
