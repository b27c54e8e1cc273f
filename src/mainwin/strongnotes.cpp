#include "mainwin/strongnotes.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "concordant/ui/cview.h"
#include "mainwin/frmzepmain.h"
#include "notes/memonote.h"
#include "notes/notes.h"
#include "notes/strongwordlookup.h"
#include "notes/ui/frmsnote.h"
#include "textdb/intlin.h"

namespace zep {

StrongNotesWindow::StrongNotesWindow(TFrmZEPMain &main, AppContext &app) : m_main(main), m_app(app)
{
}

StrongNotesWindow::~StrongNotesWindow() = default;

TFrmSNote *StrongNotesWindow::create()
{
    const AppDirs &dirs = m_app.dirs();
    m_memo = std::make_unique<TmemoNote>(m_app.messages(), dirs.programDir, dirs.notesDir);
    m_form = new TFrmSNote(*m_memo, &m_main);
    m_form->setWindowFlag(Qt::Tool);
    m_form->hide();
    const QStringList kept = m_app.Settings ? m_app.Settings->strongNoteDbs : QStringList();
    m_form->setDatabases(
        strongNoteDatabases(scanNotesSources(dirs.programDir, dirs.notesDir).strongNotes, kept));
    connect(m_form, &TFrmSNote::databasesChanged, this, [this] {
        if (m_app.Settings)
            m_app.Settings->strongNoteDbs = checkedStrongNoteNames(m_form->databases());
    });
    // typed Greek, Hebrew or transliteration: the words of the loaded main text
    m_form->wordLookup = [this](const QString &typed) {
        return m_app.IntLin ? lookUpMainTextWords(*m_app.IntLin, typed, m_app.mainTextScript())
                            : QList<SNoteWord>();
    };
    connect(m_form, &TFrmSNote::keyForwarded, this,
            [this](int key, Qt::KeyboardModifiers m) { m_main.KeyDispatch(m_form, key, m, true); });
    connect(m_form, &TFrmSNote::concordantViewRequested, this, [this](const QString &text) {
        TCView *view = m_main.concordantView();
        if (view && m_app.IntLin && m_app.IntLin->Special.strong > 0)
            view->FromText(m_app.IntLin->Special.strong, text.toLatin1());
    });
    return m_form;
}

void StrongNotesWindow::show()
{
    if (!m_form)
        return;
    if (m_app.Settings)
        m_form->setZoom(m_app.Settings->zoom());
    m_form->setHebrewMainText(m_app.HebrewMainText);
    m_form->showNormal();
    m_form->raise();
}

bool StrongNotesWindow::showForWord(qint32 position)
{
    if (!m_form || !m_app.IntLin || position < 0)
        return false;
    const int slot = m_app.IntLin->Special.strong;
    if (m_app.Settings)
        m_form->setZoom(m_app.Settings->zoom());
    m_form->setHebrewMainText(m_app.HebrewMainText);
    m_form->ShowForWord(QString::fromLatin1(m_app.IntLin->CellText(slot, position)));
    return true;
}

void StrongNotesWindow::hide()
{
    if (m_form)
        m_form->hide();
}

} // namespace zep
