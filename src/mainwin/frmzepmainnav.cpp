// The main window's passage selection: the selector behind " &OT ", " &NT " and
// "&BookMarks", the bookmarks and the back/forward history.

#include "mainwin/frmzepmain.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "textdb/calcpos.h"
#include "textdb/intlin.h"
#include "textdb/shared.h"

#ifdef ZEP_HAVE_NAVIGATION
#include "navigation/frmselpas.h"
#include "navigation/passagehistory.h"
#endif
#ifdef ZEP_HAVE_TRNNOTEWIN
#include "notes/ui/trnnotewin.h"
#endif

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QScrollBar>

namespace zep {

void TFrmZEPMain::createNavigation(QMenuBar *bar)
{
#ifdef ZEP_HAVE_NAVIGATION
    if (!m_app.IntLin || !m_app.BookRef)
        return;
    m_selPas = new TFrmSelPas(m_app.IntLin->Calcpos(), *m_app.BookRef, this);
    m_owned << m_selPas;
    m_selPas->hide();
    m_selPas->installMenuBar(bar);
    if (m_app.Settings)
        m_selPas->applyListColours(*m_app.Settings);
    connect(m_selPas, &TFrmSelPas::passageChosen, this, [this](const TPassageRef &p, int purpose) {
        SelectorPassage = p;
        m_actions.setSelectorPurpose(quint8(purpose));
        clickContext = ClickSelector;
        RunWordAction();
    });
    connect(m_selPas, &TFrmSelPas::keyForwarded, this,
            [this](int key, Qt::KeyboardModifiers m) { KeyDispatch(m_selPas, key, m, true); });
    connect(act_FloatingCVbox, &QAction::toggled, m_selPas, &TFrmSelPas::setFloatingCVbox);

    m_history = new TPassageHistory(this);
    connect(this, &TFrmZEPMain::historyOffered, m_history, &TPassageHistory::record);
    connect(m_history, &TPassageHistory::goTo, this,
            [this](const TPassageRef &p) { GoToPassage(p, 3, true, true); });
    tb_Back = makeAction("tb_Back", QStringLiteral("<"), nullptr);
    tb_Back->setToolTip(QStringLiteral("Back"));
    tb_Forward = makeAction("tb_Forward", QStringLiteral(">"), nullptr);
    tb_Forward->setToolTip(QStringLiteral("Forward"));
    connect(tb_Back, &QAction::triggered, m_history, &TPassageHistory::Back);
    connect(tb_Forward, &QAction::triggered, m_history, &TPassageHistory::Forward);
    auto steps = [this] {
        tb_Back->setEnabled(m_history->canGoBack());
        tb_Forward->setEnabled(m_history->canGoForward());
    };
    connect(m_history, &TPassageHistory::changed, this, steps);
    steps();
    tb_SetBookmark = makeAction("tb_SetBookmark", QStringLiteral("Set bookmark"), nullptr);
    tb_SetBookmark->setToolTip(QStringLiteral("Set bookmark"));
    connect(tb_SetBookmark, &QAction::triggered, this, &TFrmZEPMain::setBookmark);
#else
    (void)bar;
#endif
}

void TFrmZEPMain::setBookmark()
{
#ifdef ZEP_HAVE_NAVIGATION
    if (!m_selPas)
        return;
    // The interlinear's passage when its scroll bar has the focus, else the translations'.
    TPassageRef p = m_trnPassage;
    QWidget *focus = QApplication::focusWidget();
    if (!m_trnWin || (focus && DPanel_Int->isAncestorOf(focus)))
        p = m_intPassage;
    m_selPas->AddBookmark(p);
#endif
}

void TFrmZEPMain::loadNavigationState()
{
#ifdef ZEP_HAVE_NAVIGATION
    if (m_selPas && m_app.Settings) {
        m_selPas->loadBookmarks(m_app.Settings->bookmarks);
        m_selPas->setFloatingCVbox(m_app.Settings->FloatingCVbox);
    }
#endif
}

void TFrmZEPMain::saveNavigationState()
{
#ifdef ZEP_HAVE_NAVIGATION
    if (m_selPas && m_app.Settings)
        m_app.Settings->bookmarks = m_selPas->savedBookmarks();
#endif
}

} // namespace zep
