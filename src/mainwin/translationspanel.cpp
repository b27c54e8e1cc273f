#include "mainwin/translationspanel.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "app/translationslots.h"
#include "mainwin/frmzepmain.h"
#include "notes/notes.h"
#include "notes/notesslots.h"
#include "notes/ui/trnnotewin.h"
#include "print/print1.h"

#include <QDockWidget>

namespace zep {

TranslationsPanel::TranslationsPanel(TFrmZEPMain &main, AppContext &app, TranslationSlots &slots)
    : m_main(main), m_app(app), m_slots(slots)
{
}

TranslationsPanel::~TranslationsPanel() = default;

void TranslationsPanel::create(QDockWidget *dock)
{
    m_dock = dock;
    if (!m_app.Settings)
        return;
    auto *win = new TTrnNoteWin(m_slots, *m_app.Settings, dock);
    win->setObjectName(QStringLiteral("TrnNoteWin"));
    delete dock->widget();
    dock->setWidget(win);
    m_window = win;
    connect(win, &TTrnNoteWin::passageClicked, this, [this](const TPassageRef &p) {
        m_current = p;
        m_main.GoToPassage(p, PassageRefresh::NewPassage, true, false);
        m_window->setCurrentPassage(p);
    });
    // A column the user adds or removes stays in every layout and is saved with them.
    connect(win, &TTrnNoteWin::columnCountChanged, this, [this](int count) {
        if (m_main.applyingLayout())
            return;
        for (int n = 1; n <= kLayoutCount; ++n)
            m_main.layoutSlot(n).trnColCnt = count;
    });
    // Scrolling the panel moves the main window to its new first verse.
    connect(win, &TTrnNoteWin::startPassageChanged, this, [this](const TPassageRef &p) {
        m_main.GoToPassage(p, PassageRefresh::NewPassage, true, true);
    });
}

QList<TrnSource> TranslationsPanel::openSources()
{
    if (!m_window || !m_app.Settings)
        return {};
    const AppDirs &dirs = m_app.dirs();
    m_notes = std::make_unique<NotesSlots>(m_app.messages(), dirs.programDir, dirs.notesDir);
    m_window->setNotesSlots(m_notes.get());
    const QList<TrnSource> sources =
        TTrnNoteWin::allSources(m_slots, scanNotesSources(dirs.programDir, dirs.notesDir));
    m_window->setSources(sources);
    return sources;
}

void TranslationsPanel::restoreColumns()
{
    if (!m_window || !m_app.Settings)
        return;
    m_window->loadState(*m_app.Settings);
    m_dock->setVisible(m_slots.count() > 0);
}

void TranslationsPanel::show()
{
    if (!m_window)
        return;
    m_window->showPassage(m_start);
    m_window->setCurrentPassage(m_current);
}

void TranslationsPanel::loadState()
{
    if (m_window && m_app.Settings)
        m_window->loadState(*m_app.Settings);
}

void TranslationsPanel::saveState()
{
    if (m_window && m_app.Settings)
        m_window->saveState(*m_app.Settings);
}

bool TranslationsPanel::wheel(QWidget *focus, int dy)
{
    if (!m_window || !focus || (m_window != focus && !m_window->isAncestorOf(focus)))
        return false;
    if (dy != 0)
        m_window->scrollVerses(dy > 0 ? -1 : 1);
    return true;
}

QList<TtrnNote> TranslationsPanel::exportSources() const
{
    QList<TtrnNote> out;
    if (!m_window)
        return out;
    for (const TrnSource &s : m_window->sources()) {
        TtrnNote n;
        if (s.kind == TtrnNote::Translation)
            n.setTranslation(s.slot, s.name,
                             m_slots.isOpen(s.slot) ? &m_slots.TrnWordGP(s.slot) : nullptr,
                             m_slots.isOpen(s.slot) ? &m_slots.TrnCalcpos(s.slot) : nullptr);
        else
            n.setNotes(s.kind, 1, s.name, m_notes.get(), s.versesPerFile);
        out << n;
    }
    return out;
}

QList<TPrintColumn> TranslationsPanel::printColumns() const
{
    QList<TPrintColumn> out;
    if (!m_window || m_dock->isHidden())
        return out;
    const QList<TrnSource> &sources = m_window->sources();
    for (int c = 1; c <= m_window->columnCount(); ++c) {
        const int i = m_window->columnSource(c);
        if (i < 0 || i >= sources.size())
            continue;
        out << TPrintColumn{sources[i].name, sources[i].kind, sources[i].slot};
    }
    return out;
}

} // namespace zep
