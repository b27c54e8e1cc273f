#pragma once

#include "display/colours.h"
#include "notes/trnnote.h"
#include "notes/ui/trnnotewin.h"
#include "notes/ui/verseboxpainter.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QPainter;

namespace zep {

class MessageSink;
class NotesSlots;
class TIntLinWin;
class TSettings;
class TranslationSlots;
class VerseBoxPainter;

// The translation columns of the interlinear window's full layout: beside each line that
// begins verses, every column draws those verses of its source in its box, each box starting
// at the line or below the column's previous box, whichever is lower.
//
// attach() installs the window's column hooks; the main window keeps the column sources
// (setSources, setColumnSource) and gives the window columnNames() for its labels.
class TIntLinColumns
{
public:
    static constexpr int kMaxColumns = 10;

    TIntLinColumns(TranslationSlots &slots, TSettings &settings);
    ~TIntLinColumns();
    TIntLinColumns(const TIntLinColumns &) = delete;
    TIntLinColumns &operator=(const TIntLinColumns &) = delete;

    void setSources(const QList<TrnSource> &sources);
    const QList<TrnSource> &sources() const { return m_sources; }
    int columnSource(int column) const;
    void setColumnSource(int column, int source);
    // Names for the window's labels, "[" name "]" for notes sources.
    QStringList columnNames() const;

    // The column sources kept in the settings (the interlinear's pane of "DBname2": the kind
    // letter, then the name); a name no longer found shows the first source.
    void loadState(const TSettings &settings);
    void saveState(TSettings &settings) const;

    // Notes columns read the notes sources through stores of their own; without this call
    // they stay empty.
    void useNotes(MessageSink &messages, const QString &programDir, const QString &notesDir);
    // Forgets the notes files read, so that a note saved elsewhere is read again.
    void closeNotes();
    // The verse of a column's last paint whose box holds `y`; -1 when none does.
    int verseAt(int column, int y) const;

    // The passage of a verse marker of the main text, with the book code the translations
    // know (the verse list's labels carry the book's abbreviation only).
    std::function<TPassageRef(qint32 position)> passageAt;

    // Sets the window's hooks so that its paint drives this object.
    void attach(TIntLinWin &window);

    // Before the lines of a paint.
    void reset();
    // The verses begun on the line at `lineTop`, into `boxes` (one per shown column), down to
    // `limit` at most.
    void placeVerses(QPainter &painter, const QList<TPassageRef> &passages, int lineTop,
                     const QList<QRect> &boxes, int limit);

    // The translation-on-top layout: each box shows consecutive verses of its source from
    // `first` until it is full (a verse that does not fit is cut at the box's bottom); a notes
    // box shows the notes of the verses the first translation box shows.
    void drawTopBoxes(QPainter &painter, const TPassageRef &first, const QList<QRect> &boxes);

    const TCellVs &shownVerses(int column) const;
    int storeReads() const { return m_storeReads; }

    // The translation links to mark in a verse of column 1..10 (unset: none).
    std::function<QList<VerseBoxPainter::Mark>(int column, const TCellVsItem &verse)> linkMarks;

private:
    void drawTopNotes(const TPassageRef &first, const QList<QRect> &boxes, int lineHeight,
                      WinColour bg);
    // `emptyPlaces`: a verse without a note of a user-notes source keeps a line (beside the
    // text, where a double click writes it).
    void placeNote(int c, const TrnSource &s, const TPassageRef &passage, const QRect &box,
                   int lineTop, int limit, int lineHeight, WinColour bg, bool emptyPlaces = true);

    TranslationSlots &m_slots;
    TSettings &m_settings;
    std::unique_ptr<VerseBoxPainter> m_painter;
    std::unique_ptr<NotesSlots> m_notes;
    QList<TrnSource> m_sources;
    std::array<int, kMaxColumns> m_columnSources{};
    TtrnNote m_reader;
    std::array<TCellVs, kMaxColumns> m_shown;
    const TIntLinWin *m_window = nullptr; // renders on demand: the shown verses are its output
    std::array<int, kMaxColumns> m_nextTop{};
    int m_storeReads = 0;
};

} // namespace zep
