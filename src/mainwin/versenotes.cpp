#include "mainwin/versenotes.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "display/ui/intlinwin.h"
#include "mainwin/frmzepmain.h"
#include "notes/memonote.h"
#include "notes/notes.h"
#include "notes/notesslots.h"
#include "notes/ui/frmmemo.h"
#include "notes/ui/frmsnote.h"
#include "notes/ui/intlincolumns.h"
#include "notes/ui/trnnotewin.h"

#include <QDir>
#include <QDockWidget>
#include <QTextEdit>

namespace zep {

VerseNotesCommands::VerseNotesCommands(TFrmZEPMain &main, AppContext &app)
    : QObject(&main), m_main(main), m_app(app)
{
}

void VerseNotesCommands::attach()
{
    TfrmRichEdit *memo = m_main.memoWindow();
    TTrnNoteWin *panel = m_main.trnNoteWin();
    if (!memo)
        return;
    connect(memo, &TfrmRichEdit::displayPassageRequested, this, [this] {
        // the columns read the saved note, not the file as they last loaded it
        if (NotesSlots *notes = m_main.notesSlots())
            notes->closeAll();
        if (TIntLinColumns *columns = m_main.intLinColumns())
            columns->closeNotes();
        m_main.DisplayPassage(PassageRefresh::NewPassage, true, true);
    });
    memo->setColumnLookup(MemoFromInterlinear,
                          [this](int column) { return interlinearColumn(column); });
    if (TIntLinWin *win = m_main.intLinWin()) {
        connect(win, &TIntLinWin::boxDoubleClicked, this, [memo](int column, const QPoint &point) {
            memo->OpenVerseInMemo(MemoFromInterlinear, column, point);
        });
        connect(win, &TIntLinWin::boxPressed, this, &VerseNotesCommands::selectInterlinearNote);
    }
    if (!panel)
        return;
    memo->setColumnLookup(MemoFromTranslations, [this](int column) { return panelColumn(column); });
    connect(panel, &TTrnNoteWin::editRequested, this,
            [memo](int column, const TPassageRef &, const QPoint &point) {
                memo->OpenVerseInMemo(MemoFromTranslations, column, point);
            });
    connect(panel, &TTrnNoteWin::noteRequested, this,
            [this](int column, const TPassageRef &p) { addNote(column, p); });
}

QString VerseNotesCommands::notesDirOf(const TrnSource &source) const
{
    if (source.kind == 'N')
        return notesSourceDir(m_app.dirs().programDir, source.name, QLatin1Char('N'));
    return QDir(m_app.dirs().notesDir).filePath(source.name);
}

std::optional<MemoColumn> VerseNotesCommands::panelColumn(int column) const
{
    const TTrnNoteWin *panel = m_main.trnNoteWin();
    if (!panel || !m_app.Settings || column < 1 || column > panel->columnCount() ||
        panel->sources().isEmpty())
        return std::nullopt;
    return memoColumn(panel->sources()[panel->columnSource(column)], panel->shownVerses(column));
}

std::optional<MemoColumn> VerseNotesCommands::interlinearColumn(int column) const
{
    const TIntLinColumns *columns = m_main.intLinColumns();
    const TIntLinWin *win = m_main.intLinWin();
    if (!columns || !win || !m_app.Settings || column < 1 || column > win->columnCount() ||
        columns->sources().isEmpty())
        return std::nullopt;
    return memoColumn(columns->sources()[columns->columnSource(column)],
                      columns->shownVerses(column));
}

void VerseNotesCommands::selectInterlinearNote(int column, int y)
{
    m_selectedColumn = 0;
    const TIntLinColumns *columns = m_main.intLinColumns();
    const std::optional<MemoColumn> c = interlinearColumn(column);
    if (!columns || !c || (c->kind != 'N' && c->kind != 'V'))
        return;
    const int i = columns->verseAt(column, y);
    if (i < 0)
        return;
    m_selectedColumn = column;
    m_selectedVerse = c->boxes.at(i).passage;
}

bool VerseNotesCommands::openSelectedInterlinearNote()
{
    TfrmRichEdit *memo = m_main.memoWindow();
    const std::optional<MemoColumn> c = interlinearColumn(m_selectedColumn);
    if (!memo || !c)
        return false;
    // Only while the selected verse is still shown in its column.
    for (const TCellVsItem &verse : c->boxes)
        if (verse.passage.Bks.compare(m_selectedVerse.Bks, Qt::CaseInsensitive) == 0 &&
            verse.passage.Chapter == m_selectedVerse.Chapter &&
            verse.passage.Verse == m_selectedVerse.Verse) {
            memo->openVerse(MemoFromInterlinear, m_selectedColumn, *c, verse);
            return true;
        }
    return false;
}

MemoColumn VerseNotesCommands::memoColumn(const TrnSource &s, const TCellVs &boxes) const
{
    MemoColumn c;
    c.kind = s.kind;
    c.sourceName = s.name;
    c.translationSlot = s.kind == 'T' ? s.slot : 0;
    if (s.kind != 'T')
        c.notesDir = notesDirOf(s);
    c.versesPerFile = s.versesPerFile;
    const TSettings &settings = *m_app.Settings;
    const PaneFont &font =
        s.kind == 'T' ? settings.active.tranFonts[0] : settings.active.noteFonts[0];
    c.fontName = font.name;
    c.fontHeight = font.height;
    c.colour = WinColour(font.colour);
    c.zoom = settings.zoom() > 0 ? settings.zoom() : 1.0;
    c.boxes = boxes;
    return c;
}

int VerseNotesCommands::userNotesColumn(int preferred)
{
    TTrnNoteWin *panel = m_main.trnNoteWin();
    const QList<TrnSource> &sources = panel->sources();
    auto isUserNotes = [&](int column) {
        return column >= 1 && column <= panel->columnCount() && !sources.isEmpty() &&
               sources[panel->columnSource(column)].kind == 'N';
    };
    if (isUserNotes(preferred))
        return preferred;
    for (int c = 1; c <= panel->columnCount(); ++c)
        if (isUserNotes(c))
            return c;
    int source = -1;
    for (int i = 0; i < sources.size() && source < 0; ++i)
        if (sources[i].kind == 'N')
            source = i;
    if (source < 0 || panel->columnCount() >= TTrnNoteWin::kMaxColumns)
        return -1;
    // The note is written where it will be seen: in a new column beside the others.
    panel->addAction()->trigger();
    const int column = panel->columnCount();
    panel->setColumnSource(column, source);
    if (QDockWidget *dock = m_main.DPanel_TN; dock && !dock->isVisible())
        dock->show();
    return column;
}

bool VerseNotesCommands::addNote(int column, const TPassageRef &passage)
{
    TfrmRichEdit *memo = m_main.memoWindow();
    TTrnNoteWin *panel = m_main.trnNoteWin();
    if (!memo || !panel)
        return false;
    const int notesColumn = userNotesColumn(column);
    if (notesColumn < 0) {
        m_app.messages().information(
            QStringLiteral("There is no verse-notes database to write the note in. Make one on "
                           "the Comments/Notes page of the settings (\"New Verse Note\")."));
        return false;
    }
    const std::optional<MemoColumn> c = panelColumn(notesColumn);
    if (!c)
        return false;
    TCellVsItem verse;
    verse.passage = passage;
    verse.verse = passage.Verse;
    memo->openVerse(MemoFromTranslations, notesColumn, *c, verse);
    memo->noteEdit()->setFocus();
    return true;
}

void VerseNotesCommands::showMemo()
{
    TfrmRichEdit *memo = m_main.memoWindow();
    if (!memo)
        return;
    const bool empty = memo->noteEdit()->document()->isEmpty();
    if (!memo->isVisible() && empty && openSelectedInterlinearNote()) {
        memo->showNormal();
        memo->raise();
        return;
    }
    if (!memo->isVisible() && empty && m_main.trnNoteWin() &&
        !m_main.currentPassage().Bks.isEmpty()) {
        const TTrnNoteWin *panel = m_main.trnNoteWin();
        bool hasUserNotes = false;
        for (const TrnSource &s : panel->sources())
            hasUserNotes = hasUserNotes || s.kind == 'N';
        if (hasUserNotes && addNote(0, m_main.currentPassage()))
            return;
    }
    memo->showNormal();
    memo->raise();
}

void VerseNotesCommands::refreshSources()
{
    const AppDirs &dirs = m_app.dirs();
    const NotesSources found = scanNotesSources(dirs.programDir, dirs.notesDir);
    if (TTrnNoteWin *panel = m_main.trnNoteWin()) {
        const QList<TrnSource> old = panel->sources();
        QList<QPair<QString, char>> shown;
        for (int c = 1; c <= TTrnNoteWin::kMaxColumns; ++c) {
            const TrnSource *s = old.isEmpty() ? nullptr : &old[panel->columnSource(c)];
            shown.append(s ? qMakePair(s->name, s->kind) : qMakePair(QString(), 'T'));
        }
        const QList<TrnSource> sources = TTrnNoteWin::allSources(m_main.translationSlots(), found);
        auto indexOf = [&sources](const QPair<QString, char> &named) {
            for (int i = 0; i < sources.size(); ++i)
                if (sources[i].kind == named.second &&
                    sources[i].name.compare(named.first, Qt::CaseInsensitive) == 0)
                    return i;
            return 0;
        };
        panel->setSources(sources);
        for (int c = 1; c <= TTrnNoteWin::kMaxColumns; ++c)
            panel->setColumnSource(c, indexOf(shown[c - 1]));
        if (TIntLinColumns *columns = m_main.intLinColumns()) {
            QList<QPair<QString, char>> intShown;
            for (int c = 1; c <= TIntLinColumns::kMaxColumns; ++c) {
                const QList<TrnSource> &was = columns->sources();
                const TrnSource *s = was.isEmpty() ? nullptr : &was[columns->columnSource(c)];
                intShown.append(s ? qMakePair(s->name, s->kind) : qMakePair(QString(), 'T'));
            }
            columns->setSources(sources);
            for (int c = 1; c <= TIntLinColumns::kMaxColumns; ++c)
                columns->setColumnSource(c, indexOf(intShown[c - 1]));
        }
    }
    if (TFrmSNote *snote = m_main.strongNoteForm()) {
        // a database made just now is shown at once, beside those kept checked
        QStringList checked = checkedStrongNoteNames(snote->databases());
        QStringList known;
        for (const StrongNoteDb &db : snote->databases())
            known << db.name;
        for (const NotesSource &s : found.strongNotes)
            if (!known.contains(s.name))
                checked << s.name;
        snote->setDatabases(strongNoteDatabases(found.strongNotes, checked));
        if (m_app.Settings)
            m_app.Settings->strongNoteDbs = checkedStrongNoteNames(snote->databases());
    }
    m_main.DisplayPassage(PassageRefresh::NewPassage, false, true);
}

} // namespace zep
