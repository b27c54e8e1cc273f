// File > Add Bible Module...: installed SWORD Bible modules become translations.
#include "mainwin/frmzepmain.h"
#include "mainwin/translationspanel.h"

#include "app/appcontext.h"
#include "app/startup.h"
#include "app/translationslots.h"
#include "mainwin/frmswordmodules.h"

#include "notes/ui/intlincolumns.h"
#include "notes/ui/trnnotewin.h"

#include <QAction>
#include <QMenu>

namespace zep {

void TFrmZEPMain::createBibleModuleCommand(QMenu *file)
{
    act_AddBibleModule =
        makeAction("act_AddBibleModule", QStringLiteral("Add Bible Module..."), file);
    connect(act_AddBibleModule, &QAction::triggered, this, &TFrmZEPMain::showBibleModules);
}

void TFrmZEPMain::showBibleModules()
{
    if (!m_bibleModules) {
        m_bibleModules = new TFrmSwordModules(m_app.messages(), m_app.dirs().programDir, this);
        m_owned << m_bibleModules;
        connect(m_bibleModules, &TFrmSwordModules::translationsChanged, this,
                &TFrmZEPMain::reloadTranslations);
    }
    m_bibleModules->refresh();
    m_bibleModules->show();
    m_bibleModules->raise();
    m_bibleModules->activateWindow();
}

void TFrmZEPMain::reloadTranslations()
{
    // the columns are kept by translation name
    m_translations->saveState();
    if (m_intColumns && m_app.Settings)
        m_intColumns->saveState(*m_app.Settings);
    m_app.translationNames = translationNames(m_app.dirs().programDir);
    initTranslations({});
    if (trnNoteWin())
        trnNoteWin()->render();
}

} // namespace zep
