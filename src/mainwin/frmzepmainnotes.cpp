// The main window's Strong notes: the "StrongNote" window, opened by F8, "Strong note" and a
// click on a main-text word.

#include "mainwin/frmzepmain.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "core/messages.h"
#include "mainwin/versenotes.h"
#include "textdb/intlin.h"

#include "concordant/ui/cview.h"
#include "notes/memonote.h"
#include "notes/notes.h"
#include "notes/strongwordlookup.h"
#include "notes/ui/frmmemo.h"
#include "notes/ui/frmsnote.h"
#include "tools/ui/frmcountrange.h"
#include "tools/ui/frmedit.h"

#include <QAction>
#include <QMenu>

namespace zep {

void TFrmZEPMain::createStrongNotes(QMenu *window)
{
    const AppDirs &dirs = m_app.dirs();
    m_memo = std::make_shared<TmemoNote>(m_app.messages(), dirs.programDir, dirs.notesDir);
    m_snote = new TFrmSNote(*m_memo, this);
    m_owned << m_snote;
    m_snote->setWindowFlag(Qt::Tool);
    m_snote->hide();
    const QStringList kept = m_app.Settings ? m_app.Settings->strongNoteDbs : QStringList();
    m_snote->setDatabases(
        strongNoteDatabases(scanNotesSources(dirs.programDir, dirs.notesDir).strongNotes, kept));
    connect(m_snote, &TFrmSNote::databasesChanged, this, [this] {
        if (m_app.Settings)
            m_app.Settings->strongNoteDbs = checkedStrongNoteNames(m_snote->databases());
    });
    // typed Greek, Hebrew or transliteration: the words of the loaded main text
    m_snote->wordLookup = [this](const QString &typed) {
        return m_app.IntLin ? lookUpMainTextWords(*m_app.IntLin, typed) : QList<SNoteWord>();
    };
    connect(m_snote, &TFrmSNote::keyForwarded, this,
            [this](int key, Qt::KeyboardModifiers m) { KeyDispatch(m_snote, key, m, true); });
    connect(m_snote, &TFrmSNote::concordantViewRequested, this, [this](const QString &text) {
        if (concordantView() && m_app.IntLin && m_app.IntLin->Special.strong > 0)
            concordantView()->FromText(m_app.IntLin->Special.strong, text.toLatin1());
    });
    m_memoWin = new TfrmRichEdit(m_app.messages(), *m_trnSlots, this);
    m_owned << m_memoWin;
    m_memoWin->hide();
    m_verseNotes = new VerseNotesCommands(*this, m_app);
    m_verseNotes->attach();
    act_Memo = makeAction("act_Memo", QStringLiteral("Memo"), window);
    act_Memo->setShortcut(Qt::Key_F7);
    act_Memo->setShortcutContext(Qt::WidgetShortcut); // F7 goes through the dispatcher
    connect(act_Memo, &QAction::triggered, this, &TFrmZEPMain::showMemoWindow);
    act_ShowMemo = makeAction("act_ShowMemo", QStringLiteral("Strong note"), window);
    act_ShowMemo->setShortcut(Qt::Key_F8);
    act_ShowMemo->setShortcutContext(Qt::WidgetShortcut); // F8 goes through the dispatcher
    connect(act_ShowMemo, &QAction::triggered, this, &TFrmZEPMain::showStrongNoteForm);
}

void TFrmZEPMain::showMemoWindow()
{
    if (m_verseNotes)
        m_verseNotes->showMemo();
}

void TFrmZEPMain::showStrongNoteForm()
{
    if (!m_snote)
        return;
    if (m_app.Settings)
        m_snote->setZoom(m_app.Settings->zoom());
    m_snote->setHebrewMainText(m_app.HebrewMainText);
    m_snote->showNormal();
    m_snote->raise();
}

bool TFrmZEPMain::showStrongNoteForWord(qint32 position)
{
    if (!m_snote || !m_app.IntLin || position < 0)
        return false;
    const int slot = m_app.IntLin->Special.strong;
    if (m_app.Settings)
        m_snote->setZoom(m_app.Settings->zoom());
    m_snote->setHebrewMainText(m_app.HebrewMainText);
    m_snote->ShowForWord(QString::fromLatin1(m_app.IntLin->CellText(slot, position)));
    return true;
}

void TFrmZEPMain::HideDependentToolWindows()
{
    if (m_snote)
        m_snote->hide();
    if (m_edit)
        m_edit->hide();
    if (m_countRange)
        m_countRange->hide();
}

} // namespace zep
