#pragma once

#include "textdb/passageref.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>

namespace zep {

class TCalcpos;

// Whether two words of a translation verse are written without a blank between them: the next
// word starts with a closing mark or the current one ends with an opening mark. Hit marks
// ("@word@") are looked through.
bool joinsWithoutBlank(const QByteArray &current, const QByteArray &next);

// Reads one translation stored in word-coded form: a vocabulary (".WI1" word lengths, ".WI2"
// offsets of every hundredth word, ".Wgp" the words one after another) held in memory, and a
// stream of 16-bit records (".GD", record 0 a header word, then word codes, verse markers
// 65000 + verse each followed by a verse-information code) that stays on disk and is read in
// blocks. Positions are record numbers in the stream; the translation's book table maps
// chapters to them.
class TWordGP
{
public:
    static constexpr int kReadBlock = 2048;
    static constexpr int kVerseRecords = 1024;
    static constexpr int kMaxVerseWords = 1024;
    static constexpr int kMaxHits = 101;
    static constexpr int kMaxPunctuationWords = 51;
    static constexpr int kMoveLimit = 9999;

    // `books` is the book table of the same translation slot.
    TWordGP(int slot, TCalcpos &books);
    ~TWordGP();
    TWordGP(const TWordGP &) = delete;
    TWordGP &operator=(const TWordGP &) = delete;

    int slot() const { return m_slot; }

    QString Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString Dir() const { return m_dir; }
    void setDir(const QString &dir);

    // Loads the vocabulary and opens the stream; false when a file is missing, unreadable or
    // damaged (the slot then stays closed and reads give nothing).
    bool init();
    // After a failed init: which file is damaged and how, for the user; empty when the files
    // were only missing.
    QString damage() const { return m_damage; }
    bool isOpen() const { return m_stream.isOpen(); }
    // Opens the stream when closed, closes it when open.
    void OpenClose();

    qint32 Position() const { return m_position; }
    void setPosition(qint32 position) { m_position = position; }
    quint16 NextVerse() const { return m_nextVerse; }
    // From Position, finds the marker of `verse`; Position becomes its record, or the last
    // record read when there is none.
    void setNextVerse(quint16 verse);
    quint16 Lastverse() const { return m_lastVerse; }
    void setLastverse(quint16 v) { m_lastVerse = v; }
    quint16 VerseBuf() const { return m_verseBuf; }
    void setVerseBuf(quint16 v) { m_verseBuf = v; }
    quint8 Error() const { return m_error; }
    void setError(quint8 e) { m_error = e; }
    bool VerseExist() const { return m_verseExist; }
    void setVerseExist(bool v) { m_verseExist = v; }

    // Positions on passage `p`; false (VerseExist false) when the translation lacks the book.
    bool GoToPassage(const TPassageRef &p);
    // Reads the verse at Position; 0 when a following verse exists (Position and NextVerse then
    // name it), 1 otherwise.
    int ReadVerse();
    // The verse holding `position`: scans back at most 100 records for its marker, which becomes
    // Position; its number becomes Lastverse and the current passage's verse. False (nothing
    // changed) when no marker lies there, as before the first verse.
    bool VerseAt(qint32 position);

    struct MoveResult
    {
        qint32 position = 0;
        int verse = 0;
        char suffix = ' ';
        bool endReached = false;
    };
    // Steps n verse markers forward (n >= 1) or back to the start of the verse n before the one
    // holding `position` (n < 1), over at most 9999 records.
    MoveResult MoveVerses(qint32 position, int n, bool clampToEnd);

    // The stored text of vocabulary word n; empty when n is out of range.
    QByteArray WordText(int n) const;

    // Search-hit marking: when set, ReadVerse asks it for every word place and wraps hits in
    // "@"; null turns marking off.
    void setHitTest(std::function<bool(qint32 place)> isHit) { m_isHit = std::move(isHit); }

    // The verse just read.
    const QList<QByteArray> &verseWords() const { return m_words; }
    const QByteArray &displayText() const { return m_display; }
    const QList<qint32> &hitPlaces() const { return m_hits; }
    TPassageRef currentPassage() const { return m_current; }
    TPassageRef previousPassage() const { return m_previous; }

    int vocabularySize() const { return int(m_lengths.size()); }
    qint32 lastRecord() const { return m_lastRecord; }
    quint16 headerWord() const { return m_header; }
    const QList<QByteArray> &punctuationWords() const { return m_punctuation; }
    // Their word numbers, in the same order.
    const QList<quint16> &punctuationCodes() const { return m_punctuationCodes; }
    // The code stream's file.
    QString streamPath() const { return m_stream.fileName(); }

    // Reads up to `count` records from `start`; fewer at the end of the stream.
    QList<quint16> readRecords(qint32 start, int count);

private:
    bool damaged(const QString &extension, const QString &why);
    bool checkStream();
    bool checkRecords(const uchar *data, qsizetype bytes, const QString &gd);
    void clear();
    QString filePath(const QString &extension) const;
    void collectPunctuation();
    void buildDisplayText();

    int m_slot;
    TCalcpos &m_books;
    QString m_name;
    QString m_dir;
    QFile m_stream;
    QByteArray m_lengths;     // one byte per vocabulary word
    QList<qint32> m_hundreds; // 1-based blob offset of word 100 x k
    QList<qint32> m_offsets;  // 0-based blob offset of every word, -1 when out of the blob
    QByteArray m_blob;
    qint32 m_lastRecord = -1;
    quint16 m_header = 0;
    QList<QByteArray> m_punctuation;
    QList<quint16> m_punctuationCodes;
    qint32 m_position = 0;
    quint16 m_nextVerse = 0;
    quint16 m_lastVerse = 0;
    quint16 m_verseBuf = 0;
    quint8 m_error = 0;
    QString m_damage;
    bool m_verseExist = false;
    TPassageRef m_current;
    TPassageRef m_previous;
    QList<QByteArray> m_words;
    QByteArray m_display;
    QList<qint32> m_hits;
    std::function<bool(qint32)> m_isHit;
};

} // namespace zep
