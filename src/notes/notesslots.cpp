#include "notes/notesslots.h"

#include "notes/trnnote.h"

#include <QDir>

namespace zep {

NotesSlots::NotesSlots(MessageSink &messages, const QString &programDir, const QString &notesDir)
    : m_programDir(programDir), m_notesDir(notesDir)
{
    for (auto &s : m_slots)
        s = std::make_unique<Tnotes>(messages);
}

void NotesSlots::setBookTable(const TCalcpos *table)
{
    for (auto &s : m_slots)
        s->setBookTable(table);
}

void NotesSlots::closeAll()
{
    for (auto &s : m_slots)
        s->setOpen(false);
}

Tnotes *NotesSlots::slot(int n)
{
    return n >= 1 && n <= kSlots ? m_slots[size_t(n - 1)].get() : nullptr;
}

bool NotesSlots::setSource(int n, char kind, const QString &name, int versesPerFile)
{
    Tnotes *notes = slot(n);
    if (!notes || (kind != Tnotes::NotesFile && kind != Tnotes::VerseNotes) || name.isEmpty())
        return false;
    notes->setKind(kind);
    notes->setVersesPerFile(versesPerFile);
    notes->setDBDir(kind == Tnotes::NotesFile ? notesSourceDir(m_programDir, name, QLatin1Char('N'))
                                              : QDir(m_notesDir).filePath(name));
    return true;
}

bool NotesSlots::readVerse(int n, const TPassageRef &p, TCellVsItem &out)
{
    Tnotes *notes = slot(n);
    if (!notes)
        return false;
    const QString text = notes->noteAt(p);
    if (text.isEmpty())
        return false;
    out = TCellVsItem();
    out.passage = p;
    out.verse = p.Verse;
    out.content = text.toUtf8();
    out.utf8 = true;
    return true;
}

} // namespace zep
