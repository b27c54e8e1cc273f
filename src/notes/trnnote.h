#pragma once

#include "textdb/passageref.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

namespace zep {

class NotesSlots;
class TCalcpos;
class TWordGP;

// One verse drawn in a column box.
struct TCellVsItem
{
    TPassageRef passage;
    int verse = 0; // the verse number in the source
    int top = 0;
    int bottom = 0;
    QRect text; // the text's geometry as drawn
    // The verse text with its control codes: single bytes for a translation, UTF-8 for a
    // note (utf8 set), so that a note keeps every character.
    QByteArray content;
    bool utf8 = false;

    QString displayText() const
    {
        return utf8 ? QString::fromUtf8(content) : QString::fromLatin1(content);
    }
};
using TCellVs = QList<TCellVsItem>;

// Reads consecutive verses of one source for one column: a translation (kind "T") through
// its word-coded text, or a notes source ("N" notes file, "V" verse-notes database) through
// one of the verse-note stores. Notes have no verse stream of their own: a notes column reads
// the note of each verse a translation column shows (readNoteAt).
class TtrnNote
{
public:
    enum Kind : char { Translation = 'T', NotesFile = 'N', VerseNotes = 'V' };

    TtrnNote() = default;

    char kind() const { return m_kind; }
    int translationSlot() const { return m_slot; }
    int notesSlot() const { return m_notesSlot; }
    QString sourceName() const { return m_name; }

    // A translation column over slot `slot`; null stores make an empty column.
    void setTranslation(int slot, const QString &name, TWordGP *text, TCalcpos *books);
    // A notes column over store slot `notesSlot` of `store`; a null store makes an empty column.
    void setNotes(char kind, int notesSlot, const QString &name, NotesSlots *store = nullptr,
                  int versesPerFile = 50);

    // Box on the canvas and the column's font height before scaling.
    QRect box;
    int textStartY = 0;
    int fontSize = 0;

    // For a translation: selects the start passage's book in its table; true when the table
    // has it. Always true for other kinds.
    bool BookExists();

    // Sets the start passage, empties the shown verses and positions the source.
    void startAtPassage(const TPassageRef &p);
    TPassageRef startPassage() const { return m_start; }
    // The passage of the verse after the last one read.
    TPassageRef nextPassage() const { return m_next; }
    // False once the source can give no further verse (or none at all).
    bool hasMore() const { return m_more; }
    // Reads the next verse: its passage, verse number and display text. False when there is
    // none; `out` is then unchanged.
    bool readNext(TCellVsItem &out);
    // For a notes source: the note of verse `p`; false when the verse has none. A notes file
    // that cannot be read is told once and then passed over until the column shows another
    // chapter or source.
    bool readNoteAt(const TPassageRef &p, TCellVsItem &out);

    TCellVs &shownVerses() { return m_shown; }
    const TCellVs &shownVerses() const { return m_shown; }

    // Flags of the last draw.
    bool boxFull = false;
    bool textFound = false;
    bool redrawFromStart = false;

    // The verse heading form: full book name, a blank, chapter and verse each three wide,
    // joined by ":" ("Matthew   5:  3").
    static QString verseReferenceText(const QString &bookName, int chapter, int verse);

private:
    char m_kind = Translation;
    int m_slot = 0;
    int m_notesSlot = 0;
    QString m_name;
    TWordGP *m_text = nullptr;
    TCalcpos *m_books = nullptr;
    NotesSlots *m_notes = nullptr;
    int m_versesPerFile = 50;
    QSet<QString> m_badFiles;
    QString m_badFilesChapter;
    TPassageRef m_start;
    TPassageRef m_next;
    bool m_more = false;
    TCellVs m_shown;
};

} // namespace zep
