// Non-interlinear mode: the program as a reader of translations and notes only.
#include "mainwin/frmzepmain.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "mainwin/frmsettings.h"

#include "search/ui/frmsearch.h"
#include "search/ui/searchwindows.h"
#include "tools/ui/frmeximport.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

namespace zep {

void TFrmZEPMain::createNonInterlinearMode()
{
    // No menu item: the saved setting switches it on at start, Ctrl+Shift+I by hand.
    Act_NonInterlinearMode =
        makeAction("Act_NonInterlinearMode", QStringLiteral("Non interlinear mode"), nullptr, true);
    Act_NonInterlinearMode->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    addAction(Act_NonInterlinearMode);
    connect(Act_NonInterlinearMode, &QAction::triggered, this,
            [this](bool on) { setNonInterlinearMode(on); });
}

void TFrmZEPMain::setNonInterlinearMode(bool on)
{
    if (Act_NonInterlinearMode)
        Act_NonInterlinearMode->setChecked(on);
    if (m_app.Settings)
        m_app.Settings->NonInterlinearMode = on;
    for (QAction *a :
         {act_IntSearch, act_TrnSearch, Act_ExportIntWlOrText, act_ExportIntAsPNG, act_Print})
        if (a)
            a->setVisible(!on);
    // The menus of the interlinear: by their titles, wherever they are.
    for (QMenu *m : findChildren<QMenu *>())
        if (m->title() == QLatin1String("&Preset") || m->title() == QLatin1String("&Interlinear") ||
            m->title() == QLatin1String("Preferences") || m->title() == QLatin1String("&Window"))
            m->menuAction()->setVisible(!on);
    for (const char *name : {"tb_WordList", "tb_Memo", "tb_AllView"})
        if (QAction *a = findChild<QAction *>(QLatin1String(name)))
            a->setEnabled(!on);
    // The search form keeps its translation page, without the tabs.
    if (m_search)
        m_search->whenFormsMade([on](TFrmSearchText &, TFrmSearch &form) {
            QTabWidget *pages = form.pages();
            if (on && pages->count() > 0)
                pages->setCurrentIndex(0);
            pages->tabBar()->setVisible(!on);
            form.adjustSize();
        });
    if (m_settingsDialog && m_settingsDialog->pages) {
        m_settingsDialog->pages->setTabVisible(TfrmSettings::PageTexts, !on);
        m_settingsDialog->pages->setTabVisible(TfrmSettings::PageFonts, !on);
    }
    if (!on && m_exImport)
        if (auto *pages = m_exImport->findChild<QTabWidget *>())
            for (int p : {int(TFrmExImport::PageExportInterlinear), int(TFrmExImport::PageImport)})
                pages->setTabVisible(p, true);
}

} // namespace zep
