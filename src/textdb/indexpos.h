#pragma once

#include "textdb/passageref.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace zep {

// One level (book, chapter or verse) of a label index.
struct T2IDX
{
    struct Entry
    {
        qint32 label = 0; // index of the label in the blob
        qint32 child = 0; // first chapter / first verse / position in the text
        bool operator==(const Entry &o) const = default;
    };

    QByteArray blob;       // all labels of the level, one after another
    QList<qint32> offsets; // 1-based start offsets; label k runs from offsets[k] to offsets[k+1]
    QList<Entry> entries;  // ends with one sentinel entry

    // Builds the offsets from one length per label (first 1, each next = previous + length);
    // false when the lengths run past the blob.
    bool setLengths(const QList<quint8> &lengths);
    int labelCount() const { return offsets.isEmpty() ? 0 : int(offsets.size()) - 1; }
    QByteArray label(qint32 index) const;                    // empty when out of range
    int lastReal() const { return int(entries.size()) - 2; } // -1 when no real entry
    int sentinel() const { return int(entries.size()) - 1; }
    qint32 child(int index) const; // 0 when out of range
    QByteArray entryLabel(int index) const;
};

// Addressing by labels: book, chapter and verse entries, each pointing at its first child.
class Tindexpos
{
public:
    enum Level { BookLevel = 0, ChapterLevel = 1, VerseLevel = 2 };

    // Each level must end with its sentinel entry; false (level left unchanged) when it has none.
    bool setLevel(int level, const T2IDX &idx);
    const T2IDX &level(int level) const;
    void clear();

    // The verse's position in the text; when only book and chapter are found, the position of
    // the chapter's first verse; -1 when the book or the chapter is not found. Labels compare
    // exactly. Each level's scan starts at the parent's child and runs to the level's end.
    qint32 Find(const tbcvs &labels);
    // Find, then the found entries become current; false when nothing was found.
    bool Select(const tbcvs &labels);
    // Makes the verse with this verse-entry index current, with its chapter and book.
    void LocateVerse(int verseIndex);
    // The labels at the current indexes (each clamped to the last real entry).
    tbcvs Labels() const;
    // Steps the verse index; false when the sentinel (forward) or index 0 (backward, before all
    // steps were made) was reached.
    bool Move(int n);
    bool MoveNext() { return Move(1); }

    int current(int level) const;
    qint32 position() const { return m_position; }
    // The text position of the current verse entry (the sentinel's child at the end).
    qint32 currentPosition() const;
    void save();
    void restore();

private:
    struct Found
    {
        int book = -1;
        int chapter = -1;
        int verse = -1;
    };
    Found findIndexes(const tbcvs &labels) const;

    T2IDX m_levels[3];
    int m_cur[3] = {0, 0, 0};
    int m_saved[3] = {0, 0, 0};
    qint32 m_position = -1;
};

} // namespace zep
