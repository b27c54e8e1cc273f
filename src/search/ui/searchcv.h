#pragma once

#include "search/search.h"
#include "search/ui/frmsearch.h"
#include "search/ui/frmsearchtext.h"
#include "search/ui/searchwindows.h"
#include "search/ui/srchresults.h"

#include <QCheckBox>
#include <QObject>

namespace zep {

// Connects the search windows with the concordant view (a class with FromPositions,
// FromSearchQuery, setAllRenderingsBox, viewQuery, allRenderingsBox, RangeFromSearchForm and
// the signal searchResultsReady). A template so that the search windows need not link the
// view: whoever holds both instantiates it.
template <class CView> void connectConcordantView(SearchWindows &windows, CView *view)
{
    TSrchResults *results = windows.results();
    TSearch *engine = &windows.engine();
    QObject::connect(
        results, &TSrchResults::concordantViewRequested, view,
        [engine, view](tSrchQuery *query) { view->FromPositions(engine->Map, query); });
    QObject::connect(
        results, &TSrchResults::concordantBoxSync, view,
        [view](bool shown, int checked) { view->setAllRenderingsBox(shown, checked); });
    windows.whenFormsMade([view](TFrmSearchText &match, TFrmSearch &form) {
        // The forms name the cell by its tab (0-based); the view counts from 1.
        QObject::connect(
            &match, &TFrmSearchText::concordantViewRequested, view,
            [view](tSrchQuery *query, int cell) { view->FromSearchQuery(query, cell + 1); });
        QObject::connect(
            &form, &TFrmSearch::concordantViewRequested, view,
            [view](tSrchQuery *query, int cell) { view->FromSearchQuery(query, cell + 1); });
        QObject::connect(&form, &TFrmSearch::advancedSearchOpened, view, [view] {
            if (view->viewQuery() && view->viewQuery()->StartMode == 4)
                view->allRenderingsBox()->setEnabled(false);
        });
    });
    QObject::connect(view, &CView::searchResultsReady, results, &TSrchResults::ShowResults);
    view->RangeFromSearchForm = [&windows](tSrchQuery &query) {
        TFrmSearchText *match = windows.matchForm();
        query.RangeStart = match->rangeStart();
        query.RangeEnd = match->rangeEnd();
        return match->rangeValid();
    };
}

} // namespace zep
