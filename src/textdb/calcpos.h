#pragma once

#include "textdb/passageref.h"
#include "textdb/testaments.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace zep {

class MessageSink;

// One chapter: also the 7-byte record of the ".gdi" file and of the stream's chapter index.
// In the main text the start is the index of the chapter's first code in the word-code stream;
// in a translation it is the record number of the chapter's first verse in its verse index.
struct TChapterRec
{
    quint8 Book = 0;
    quint8 Chapter = 0;
    quint8 Verses = 0;
    qint32 Start = 0;

    static constexpr int kSize = 7;

    bool operator==(const TChapterRec &o) const = default;
};

// Decodes packed chapter records; false when the size is not a whole number of records or
// there are more than `maxRecords` of them (`out` then holds nothing).
bool decodeChapterRecords(const QByteArray &bytes, QList<TChapterRec> &out, int maxRecords);
QByteArray encodeChapterRecords(const QList<TChapterRec> &records);

// One book of a table; entry 0 of a table is the text's own header (text name, abbreviation,
// code, number of books in `Chapters`, type letter in `Testament`).
struct Tbk_rec
{
    QString Name;
    QString Abbr; // at most 5 characters
    QString Code; // at most 3 characters
    quint8 Chapters = 0;
    Testament testament = Testament::Old; // entry 0: the table's type letter, as read

    bool operator==(const Tbk_rec &o) const = default;
};

// Looks up a verse marker in the storage a book table points into: the main text's word-code
// stream or a translation's verse index.
class VerseLocator
{
public:
    virtual ~VerseLocator() = default;
    // Position of the first marker of `verse` at or after `start` (the last position when none).
    virtual qint32 findVerse(qint32 start, int verse) const = 0;
    // Verse number and suffix of the verse that holds `position`.
    virtual void verseAt(qint32 position, qint16 &verse, char &suffix) const = 0;
};

// A VerseLocator over a word-code stream held in memory (codes 65000 + n are verse markers,
// the code after a marker carries the suffix letter in its low byte). `last` is the last real
// position; -1 means the stream's last index.
class CodeStreamVerses : public VerseLocator
{
public:
    explicit CodeStreamVerses(const QList<quint16> &codes, qint32 last = -1);
    qint32 findVerse(qint32 start, int verse) const override;
    void verseAt(qint32 position, qint16 &verse, char &suffix) const override;

private:
    const QList<quint16> &m_codes;
    qint32 m_last;
};

// The book table of one text: its books and, per chapter, verse count and start position.
class TCalcpos
{
public:
    static constexpr int kMaxBooks = 70;
    static constexpr int kMaxChapterRecords = 1500; // the sentinel takes index 1500 at most
    static constexpr qint32 kSentinelStart = 10000000;

    explicit TCalcpos(MessageSink *messages = nullptr);
    void setMessages(MessageSink *messages) { m_messages = messages; }

    QString Dir() const { return m_dir; }
    void setDir(const QString &dir) { m_dir = dir; }
    QString Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Loads Dir + Name + ".gdi" then ".bk"; 0 on success, else the number of failed files.
    // Nothing is loaded when Name is empty.
    quint8 Init();

    int Bnr() const { return m_bnr; }
    void setBnr(int bnr);
    QString Bks() const { return m_bks; }
    void setBks(const QString &code);
    QString Bka() const { return m_bka; }
    QString Bkn() const { return m_bkn; }
    quint8 Chapter() const { return m_chapter; }
    void setChapter(quint8 chapter);
    quint8 VerseChapter() const { return m_verseChapter; }
    // Verses from the first chapter record up to and including the current one.
    int VerseCount() const;
    qint32 Position() const { return m_position; }
    void setPosition(qint32 position);
    int BkCr() const { return m_bkcr; }
    void setBkCr(int index);
    int BkCrbuf() const { return m_bkcrbuf; }
    void setBkCrbuf(int v) { m_bkcrbuf = v; }
    quint8 Error() const { return m_error; }
    void setError(quint8 v) { m_error = v; }

    // Set by every selection.
    bool found() const { return m_found; }
    bool isNewTestament() const { return m_newTestament; }

    // Compare (book number, chapter, verse) after resolving both codes through this table;
    // the suffix is ignored. They leave b's book current.
    bool Later(const TPassageRef &a, const TPassageRef &b);
    bool AtOrAfter(const TPassageRef &a, const TPassageRef &b);
    bool Same(const TPassageRef &a, const TPassageRef &b);
    bool BookKnown(const TPassageRef &p);
    // The book is in the table, the chapter in the book and the verse within the chapter's
    // count; leaves that chapter current.
    bool PassageKnown(const TPassageRef &p);

    // The current book and chapter as a passage of verse `verse`.
    TPassageRef currentPassage(qint16 verse = 1, char suffix = ' ') const;

    // Table contents.
    int bookCount() const; // N, books 1..N
    // 0..70, entry 0 being the header; other indexes give an empty entry.
    const Tbk_rec &book(int index) const;
    int recordCount() const { return m_lastRecord < 0 ? 0 : m_lastRecord + 1; }
    int lastRecordIndex() const { return m_lastRecord; }
    const TChapterRec &record(int index) const; // 0..1500; outside gives an empty record
    // Index of the chapter record holding `position` (the last one starting at or before it);
    // -1 before the first record. Selects nothing.
    int recordIndexAt(qint32 position) const;
    int searchStep() const { return m_step; }
    QStringList headerComments() const { return m_comments; }
    QStringList variantCaptions() const { return m_variants; }

    // Filling by a loader (the stream loader fills the main text's table this way).
    void clear();
    void setHeader(const Tbk_rec &header) { m_books[0] = header; }
    // Books 1..N; false (and nothing changed) when more than 70.
    bool setBooks(const QList<Tbk_rec> &books);
    // False (and nothing changed) when more than 1500 records; stores the sentinel and the
    // search step.
    bool setChapterRecords(const QList<TChapterRec> &records);
    // At most 5 kept.
    void setVariantCaptions(const QStringList &captions);
    void setHeaderComments(const QStringList &comments);

    // Called where a corrupt table file should make the system beep (default: nothing).
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

private:
    bool loadGdi(const QString &path);
    bool loadBk(const QString &path);
    void selectRecord(int index);

    MessageSink *m_messages = nullptr;
    std::function<void()> m_beep;
    QString m_dir;
    QString m_name;
    int m_bnr = 0;
    QString m_bks = QStringLiteral("MAT");
    QString m_bka;
    QString m_bkn;
    quint8 m_chapter = 0;
    quint8 m_verseChapter = 0;
    qint32 m_position = 0;
    int m_bkcr = 0;
    int m_bkcrbuf = 0;
    quint8 m_error = 0;
    bool m_found = false;
    bool m_newTestament = false;
    QList<TChapterRec> m_records; // kMaxChapterRecords + 1 entries
    int m_lastRecord = -1;
    int m_step = 0;
    QList<Tbk_rec> m_books; // kMaxBooks + 1 entries
    QStringList m_comments;
    QStringList m_variants;
};

// Position of passage `p` in the storage that `table` addresses: the chapter's start, then
// forward to the marker of p's verse.
qint32 PositionOf(TCalcpos &table, const VerseLocator &verses, const TPassageRef &p);

// The passage that holds `position`: book and chapter from the table, verse and suffix from
// the nearest marker at or before it.
TPassageRef PassageAt(TCalcpos &table, const VerseLocator &verses, qint32 position);

} // namespace zep
