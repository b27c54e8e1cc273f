#pragma once

#include "notes/notes.h"

#include <QString>
#include <array>
#include <memory>

namespace zep {

class MessageSink;
class TCalcpos;
struct TCellVsItem;

// The ten verse-note stores of the notes columns (slots 1..10) and how a column source is
// pointed at its directory: "N" sources at ProgramDir + name + ".N", "V" sources at the notes
// directory + name.
class NotesSlots
{
public:
    static constexpr int kSlots = 10;

    NotesSlots(MessageSink &messages, const QString &programDir, const QString &notesDir);

    void setNotesDir(const QString &dir) { m_notesDir = dir; }
    // Translation slot 1's book table, through which "V" databases count their verses.
    void setBookTable(const TCalcpos *table);

    // Forgets the files the slots hold, so that notes saved elsewhere are read again.
    void closeAll();

    // Slot 1..10; null outside.
    Tnotes *slot(int n);

    // Points slot `n` at source `name` of kind 'N' or 'V' (`versesPerFile` as the notes-directory
    // scan found it). False for a bad slot or kind.
    bool setSource(int n, char kind, const QString &name, int versesPerFile = 50);

    // A column's verse: the note of `p` from slot `n` as drawn text (CR stays the line-break
    // code). False when the verse has no note.
    bool readVerse(int n, const TPassageRef &p, TCellVsItem &out);

private:
    QString m_programDir;
    QString m_notesDir;
    std::array<std::unique_ptr<Tnotes>, kSlots> m_slots;
};

} // namespace zep
