#include "notes/trnnote.h"

#include "notes/notesslots.h"
#include "textdb/calcpos.h"
#include "textdb/wordgp.h"

#include <QFileInfo>

namespace zep {

void TtrnNote::setTranslation(int slot, const QString &name, TWordGP *text, TCalcpos *books)
{
    m_kind = Translation;
    m_slot = slot;
    m_name = name;
    m_text = text;
    m_books = books;
    m_notes = nullptr;
    m_more = false;
}

void TtrnNote::setNotes(char kind, int notesSlot, const QString &name, NotesSlots *store,
                        int versesPerFile)
{
    if (kind != m_kind || name != m_name || notesSlot != m_notesSlot)
        m_badFiles.clear();
    m_kind = kind;
    m_notesSlot = notesSlot;
    m_name = name;
    m_text = nullptr;
    m_books = nullptr;
    m_notes = store;
    m_versesPerFile = versesPerFile;
    m_more = false;
}

bool TtrnNote::BookExists()
{
    if (m_kind != Translation)
        return true;
    if (!m_books)
        return false;
    m_books->setBks(m_start.Bks);
    return m_books->found() && m_books->Bnr() > 0;
}

void TtrnNote::startAtPassage(const TPassageRef &p)
{
    m_start = p;
    m_next = p;
    m_shown.clear();
    boxFull = false;
    textFound = false;
    m_more = false;
    if (m_kind != Translation) {
        // a file that failed is tried again once the column shows another chapter
        const QString chapter = p.Bks.toUpper() + ' ' + QString::number(p.Chapter);
        if (chapter != m_badFilesChapter)
            m_badFiles.clear();
        m_badFilesChapter = chapter;
        m_more = m_notes && m_notes->setSource(m_notesSlot, m_kind, m_name, m_versesPerFile);
        return;
    }
    if (!m_text || !m_books || !m_text->isOpen())
        return;
    // a missing book or chapter leaves the column empty
    if (!m_text->GoToPassage(p) || !m_books->found()) {
        m_text->setVerseExist(false);
        return;
    }
    // the verse search runs on past the chapter; a verse the chapter lacks is not shown as
    // the verse of that number in some later chapter
    const int index = m_books->BkCr();
    const qint32 chapterEnd = index >= 0 ? m_books->record(index + 1).Start : 0;
    if (index < 0 || (chapterEnd > 0 && m_text->Position() >= chapterEnd)) {
        m_text->setVerseExist(false);
        return;
    }
    m_more = true;
}

bool TtrnNote::readNoteAt(const TPassageRef &p, TCellVsItem &out)
{
    if (m_kind == Translation || !m_more || !m_notes)
        return false;
    Tnotes *notes = m_notes->slot(m_notesSlot);
    if (!notes)
        return false;
    notes->setPassage(p);
    const QString path = notes->filePath();
    if (path.isEmpty() || m_badFiles.contains(path))
        return false;
    TCellVsItem item;
    const bool found = m_notes->readVerse(m_notesSlot, p, item);
    if (!notes->Open() && QFileInfo::exists(path))
        m_badFiles.insert(path); // its message has been given
    if (!found)
        return false;
    item.passage.VerseSuffix = ' ';
    out = item;
    textFound = true;
    return true;
}

bool TtrnNote::readNext(TCellVsItem &out)
{
    if (m_kind != Translation || !m_more || !m_text)
        return false;
    const TPassageRef at = m_text->currentPassage();
    const qint32 before = m_text->Position();
    const int rc = m_text->ReadVerse();
    if (m_text->verseWords().isEmpty()) {
        m_more = false;
        return false;
    }
    TCellVsItem item;
    item.passage = at;
    item.passage.Verse = qint16(m_text->Lastverse());
    item.passage.VerseSuffix = ' ';
    item.verse = m_text->Lastverse();
    item.content = m_text->displayText();
    out = item;
    textFound = true;
    m_next = m_text->currentPassage();
    // a stream that does not move on would repeat the verse for ever
    m_more = rc == 0 && m_text->Position() > before;
    return true;
}

QString TtrnNote::verseReferenceText(const QString &bookName, int chapter, int verse)
{
    return bookName + ' ' + QString::asprintf("%3d", chapter) + ':' +
           QString::asprintf("%3d", verse);
}

} // namespace zep
