// The main window's notes commands: the "StrongNote" window (src/mainwin/strongnotes.cpp), opened
// by F8, "Strong note" and a click on a main-text word, and the memo with the verse notes (F7).

#include "mainwin/frmzepmain.h"
#include "mainwin/strongnotes.h"
#include "mainwin/versenotes.h"

#include "app/appcontext.h"
#include "notes/ui/frmmemo.h"
#include "notes/ui/frmsnote.h"
#include "tools/ui/frmcountrange.h"
#include "tools/ui/frmedit.h"

#include <QAction>
#include <QMenu>

namespace zep {

void TFrmZEPMain::createStrongNotes(QMenu *window)
{
    m_owned << m_strongNotes->create();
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

TFrmSNote *TFrmZEPMain::strongNoteForm() const
{
    return m_strongNotes->form();
}

void TFrmZEPMain::showStrongNoteForm()
{
    m_strongNotes->show();
}

bool TFrmZEPMain::showStrongNoteForWord(qint32 position)
{
    return m_strongNotes->showForWord(position);
}

void TFrmZEPMain::HideDependentToolWindows()
{
    m_strongNotes->hide();
    if (m_edit)
        m_edit->hide();
    if (m_countRange)
        m_countRange->hide();
}

} // namespace zep
