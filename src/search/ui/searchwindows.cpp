#include "search/ui/searchwindows.h"

#include "search/ui/frmsearch.h"
#include "search/ui/frmsearchtext.h"
#include "search/ui/srchresults.h"

#include "app/settings.h"
#include "search/search.h"
#include "textdb/passageref.h"

#include <QComboBox>

#include <algorithm>

namespace zep {

SearchWindows::SearchWindows(TintLin &intLin, TSettings *settings, MessageSink &messages,
                             QWidget *mainWindow)
    : QObject(mainWindow), m_engine(std::make_unique<TSearch>(intLin, messages))
{
    // The results panel is reparented into its dock; the forms stay on top of the window.
    m_results = new TSrchResults(*m_engine, intLin, settings, mainWindow);
    m_match = new TFrmSearchText(*m_engine, intLin, messages, mainWindow);
    m_form = new TFrmSearch(*m_engine, intLin, *m_match, messages, mainWindow);
    m_match->hide();
    m_form->hide();
    m_results->setMatchForm(m_match);
    m_match->setResultsPanel(m_results);
    m_form->setResultsPanel(m_results);
    m_engine->setQuery(&m_match->Query);

    connect(m_match, &TFrmSearchText::searchTagsChanged, this, &SearchWindows::searchTagsChanged);
    connect(m_results, &TSrchResults::searchTagsChanged, this, &SearchWindows::searchTagsChanged);
    connect(m_results, &TSrchResults::browseModeChanged, this, [this](bool on) {
        if (!on)
            Q_EMIT searchTagsChanged(false);
    });
    connect(m_form, &TFrmSearch::logicModeChanged, m_match,
            [this](int mode) { m_match->LogicMode = quint8(std::max(0, mode)); });
    m_engine->ResultReady = [this] { m_results->ShowResults(); };
}

SearchWindows::~SearchWindows()
{
    if (!parent()) { // without a main window the windows are ours to free
        delete m_form;
        delete m_match;
        delete m_results;
    }
}

namespace {

void placeForm(QWidget *w, const FormPlace &f)
{
    if (f.width > 0 && f.height > 0)
        w->setGeometry(f.left, f.top, f.width, f.height);
}

FormPlace formPlace(const QWidget *w)
{
    const QRect r = w->geometry();
    return {r.left(), r.top(), r.width(), r.height(), w->isVisible() ? 2 : 0};
}

} // namespace

void SearchWindows::loadState(const TSettings &settings)
{
    placeForm(m_form, settings.forms[FormSearch]);
    placeForm(m_match, settings.forms[FormTrnSearch]);
    m_form->loadHistory(settings.searchHistory);
    m_form->logicBox()->setCurrentIndex(std::clamp(int(settings.SrchLogicMode), 0, 2));
    m_match->LogicMode = quint8(m_form->logicBox()->currentIndex());
    m_match->setRange(FormatPassage(settings.searchRangeStart),
                      FormatPassage(settings.searchRangeEnd));
}

void SearchWindows::saveState(TSettings &settings) const
{
    settings.forms[FormSearch] = formPlace(m_form);
    settings.forms[FormTrnSearch] = formPlace(m_match);
    settings.searchHistory = m_form->historyValues();
    settings.SrchLogicMode = std::max(0, m_form->logicBox()->currentIndex());
    if (const std::optional<TPassageRef> a = ParsePassage(m_match->rangeStart()))
        settings.searchRangeStart = settingsPassage(a->Bks, a->Chapter, a->Verse);
    if (const std::optional<TPassageRef> b = ParsePassage(m_match->rangeEnd()))
        settings.searchRangeEnd = settingsPassage(b->Bks, b->Chapter, b->Verse);
}

void SearchWindows::showSearchForm(int page)
{
    m_form->setPage(page);
    m_form->show();
    m_form->raise();
    m_form->activateWindow();
}

} // namespace zep
