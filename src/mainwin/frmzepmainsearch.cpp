// The main window's side of the search: the results panel in DPanel_SR, the search commands
// and the passage moves the results ask for.

#include "mainwin/concordantpanel.h"
#include "mainwin/frmzepmain.h"
#include "search/search.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "core/messages.h"
#include "textdb/intlin.h"

#include "search/ui/frmsearch.h"
#include "search/ui/frmsearchtext.h"
#include "search/ui/searchwindows.h"
#include "search/ui/srchresults.h"

#include "concordant/ui/cview.h"

#include "app/settingsaccess.h"
#include "display/ui/frminfo2.h"
#include "display/ui/intlinwin.h"
#include "mainwin/wordactions.h"
#include "search/positionmap.h"

#include <QDockWidget>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

namespace zep {

void TFrmZEPMain::createSearchWindows()
{
    if (!m_app.IntLin)
        return;
    m_search = new SearchWindows(*m_app.IntLin, m_app.Settings.get(), m_app.messages(), this);
    m_owned << m_search << m_search->results();
    TSrchResults *results = m_search->results();
    results->setObjectName(QStringLiteral("SrchResults"));
    if (m_txtDrw)
        results->setLayoutEngine(m_txtDrw.get());
    delete DPanel_SR->widget();
    DPanel_SR->setWidget(results);
    connect(results, &TSrchResults::passageRequested, this,
            [this](const TPassageRef &p) { GoToPassage(p, PassageRefresh::Relayout, true, true); });
    connect(results, &TSrchResults::minimizeRequested, this,
            [this] { panelMinimizeOrRestore(PanelSR); });
    connect(results, &TSrchResults::restoreRequested, this, [this] {
        panelRestore(PanelSR, StackRestoreMinimized);
        panelRestore(PanelSR, StackRestoreMaximized);
    });
    connect(results, &TSrchResults::mainWindowToFront, this, [this] {
        raise();
        activateWindow();
    });
    connect(results, &TSrchResults::keyForwarded, this,
            [this](int key, Qt::KeyboardModifiers m) { KeyDispatch(m_search, key, m, true); });
    connect(results, &TSrchResults::browseModeChanged, this, &TFrmZEPMain::setBrowseMode);
    connect(results, &TSrchResults::stepButtonsChanged, this, [this](bool back, bool forward) {
        if (tb_SR_Back) {
            tb_SR_Back->setEnabled(back);
            tb_SR_Forward->setEnabled(forward);
        }
    });
    auto showResults = [this] {
        if (DPanel_SR->isHidden())
            DPanel_SR->show();
        panelRestore(PanelSR, StackRestoreMinimized);
    };
    // While results are browsed the interlinear marks the hits.
    connect(m_search, &SearchWindows::searchTagsChanged, this, [this](bool on) {
        if (m_intLinWin) {
            const PositionMap *hits = &m_search->engine().Map;
            m_intLinWin->searchHit =
                on ? std::function<bool(qint32)>([hits](qint32 place) { return hits->test(place); })
                   : std::function<bool(qint32)>();
        }
        refresh(Refresh::Redraw);
    });
    connect(results, &TSrchResults::refreshRequested, this, [this] { refresh(Refresh::Redraw); });
    connect(results, &TSrchResults::exportRequested, this, [this] { showExImport(2); });
    // The forms are made when first opened.
    m_search->whenFormsMade([this, showResults](TFrmSearchText &matchForm, TFrmSearch &searchForm) {
        m_owned << &matchForm << &searchForm;
        // Both read and show the main text in the script the interlinear uses.
        searchForm.MainTextScript = [this] { return m_app.mainTextScript(); };
        matchForm.mainTextScript = [this] { return m_app.mainTextScript(); };
        TFrmSearchText *match = &matchForm;
        connect(match, &TFrmSearchText::browseModeRequested, this, [this] { setBrowseMode(true); });
        connect(match, &TFrmSearchText::resultsRestoreRequested, this, showResults);
        connect(match, &TFrmSearchText::resultsMinimizeRequested, this, [this] {
            if (!panelState(PanelSR).minimized)
                panelMinimizeOrRestore(PanelSR);
        });
        auto restoreConcordant = [this] { m_concordant->open(); };
        connect(match, &TFrmSearchText::concordantRestoreRequested, this, restoreConcordant);
        TFrmSearch *form = &searchForm;
        connect(form, &TFrmSearch::resultsMinimizeRequested, this, [this] {
            if (!panelState(PanelSR).minimized)
                panelMinimizeOrRestore(PanelSR);
        });
        connect(
            form, &TFrmSearch::keyForwarded, this,
            [this, form](int key, Qt::KeyboardModifiers m) { KeyDispatch(form, key, m, true); });
        connect(form, &TFrmSearch::concordantRestoreRequested, this, restoreConcordant);
        connect(form, &TFrmSearch::switchTestamentRequested, this, [this] {
            if (const QString other = otherTestamentPreset(); !other.isEmpty())
                ApplyPreset(other, true);
        });
    });
    // The parsing pop-up over the hits as over the interlinear.
    if (m_info2)
        m_info2->addSurface(
            results->drawArea(), [this, results](const QPoint &pos, TInfo2Request &request) {
                QRect r;
                const qint32 place = results->wordAt(pos, &r);
                request.slot = m_info2->parsingSlot();
                if (place < 0 || request.slot <= 0 || request.slot >= kMaxWordLists)
                    return false;
                request.mainCode = m_app.IntLin->Gs.at(place);
                request.entry = m_app.IntLin->Selectors[size_t(request.slot)].at(place);
                request.left = r.left();
                request.top = r.top();
                request.right = r.right();
                request.bottom = r.bottom();
                return true;
            });
    // A finished search shows its hits.
    connect(results, &TSrchResults::exportEnabled, this, [showResults](bool on) {
        if (on)
            showResults();
    });
}

void TFrmZEPMain::createConcordantView()
{
    if (TCView *view = m_concordant->create(DPanel_CV)) {
        m_owned << view;
        connect(view, &TCView::editsApplied, this, [this] { refresh(Refresh::Relayout); });
    }
}

bool TFrmZEPMain::runWordSearch(int code, int slot, qint32 position)
{
    if (!m_app.IntLin || position < 0 || slot >= kMaxWordLists)
        return false;
    return runTextSearch(code, slot, m_app.IntLin->CellText(slot, position));
}

bool TFrmZEPMain::runTextSearch(int code, int slot, const QByteArray &text)
{
    if (text.isEmpty() || slot < 0 || slot >= kMaxWordLists)
        return false;
    if (code == ActConcordantView && concordantView()) {
        concordantView()->FromText(slot, text);
        return true;
    }
    if ((code == ActSearch || code == ActSearchPlus) && m_search) {
        // The word's text goes into its row of the first word cell of the interlinear page.
        TFrmSearch *form = m_search->searchForm();
        form->setPage(1);
        form->setCellText(1, slot,
                          sublinearDisplayText(*m_app.IntLin, slot, text, m_app.mainTextScript()));
        m_search->showSearchForm(1);
        return true;
    }
    (void)code;
    return false;
}

void TFrmZEPMain::buildConcordantExport(QMenu *exportMenu)
{
    act_ExportCVAsPNG = m_concordant->addExportCommand(exportMenu);
}

QImage TFrmZEPMain::concordantImage() const
{
    return m_concordant->image();
}

void TFrmZEPMain::setBrowseMode(bool on)
{
    m_browseMode = on && m_search;
    // The hit steps take the places of Back and Forward; visits are not recorded meanwhile.
    if (tb_SR_Back) {
        tb_SR_Back->setVisible(m_browseMode);
        tb_SR_Forward->setVisible(m_browseMode);
    }
    if (tb_Back) {
        tb_Back->setVisible(!m_browseMode);
        tb_Forward->setVisible(!m_browseMode);
    }
    historyRecording = !m_browseMode;
}

void TFrmZEPMain::buildSearchCommands(QMenuBar *bar)
{
    if (!m_search)
        return;
    QMenu *menu = bar->addMenu(QStringLiteral("&Search"));
    menu->setObjectName(QStringLiteral("menuSearch"));
    act_TrnSearch = makeAction("act_TrnSearch", QStringLiteral("Translation"), menu);
    act_IntSearch = makeAction("act_IntSearch", QStringLiteral("Interlinear"), menu);
    connect(act_TrnSearch, &QAction::triggered, this, [this] { showSearchAsF3(0); });
    connect(act_IntSearch, &QAction::triggered, this, [this] { showSearchAsF3(1); });
    tb_Search = makeAction("tb_Search", QStringLiteral("Search"), nullptr);
    tb_Search->setToolTip(QStringLiteral("Search"));
    connect(tb_Search, &QAction::triggered, this, [this] { showSearchAsF3(-1); });
    tb_SR_Back = makeAction("tb_SR_Back", QStringLiteral("<<"), nullptr);
    tb_SR_Back->setToolTip(QStringLiteral("Back Search Results List"));
    tb_SR_Forward = makeAction("tb_SR_Forward", QStringLiteral(">>"), nullptr);
    tb_SR_Forward->setToolTip(QStringLiteral("Forward Search Results List"));
    connect(tb_SR_Back, &QAction::triggered, this, [this] { m_search->results()->StepHit(-1); });
    connect(tb_SR_Forward, &QAction::triggered, this, [this] { m_search->results()->StepHit(1); });
    tb_SR_Back->setVisible(false);
    tb_SR_Forward->setVisible(false);
}

QString TFrmZEPMain::otherTestamentPreset() const
{
    if (!m_app.Settings)
        return {};
    const TSettings &s = *m_app.Settings;
    const QString other = m_app.HebrewMainText ? s.active.presetNT : s.active.presetOT;
    if (other.isEmpty() || other.compare(s.active.presetName, Qt::CaseInsensitive) == 0 ||
        !m_app.access().presetExists(other))
        return {};
    return other;
}

void TFrmZEPMain::searchTextChanged(bool newMainText)
{
    if (m_search)
        m_search->textChanged(newMainText, !otherTestamentPreset().isEmpty(),
                              !m_app.HebrewMainText);
}

void TFrmZEPMain::showSearchAsF3(int page)
{
    if (!m_search)
        return;
    TFrmSearch *form = m_search->searchForm();
    if (page >= 0)
        form->setPage(page);
    if (form->isVisible())
        m_search->matchForm()->hide();
    m_search->showSearchForm(form->page());
}

} // namespace zep
