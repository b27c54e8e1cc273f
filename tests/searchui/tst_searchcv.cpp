#include "../search/searchfixture.h"

#include "app/settings.h"
#include "concordant/ui/cview.h"
#include "search/ui/searchcv.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>

using namespace zep;
using namespace zep::test;
using namespace zep::test::search;

class TestSearchCV : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resultsAndFormsReachTheConcordantView()
    {
        Fixture f;
        QVERIFY(f.loaded);
        TSettings settings;
        SearchWindows sw(f.lin, &settings, f.sink, nullptr);
        TCView cv(sw.engine(), f.lin, settings.concordant, f.sink);
        cv.AbortDelay = 100000;
        connectConcordantView(sw, &cv);
        cv.show();

        // "CV" on the results: the match form's query with mode byte 2, box hidden and set
        // from the results panel's box.
        sw.searchForm()->setPage(1);
        sw.searchForm()->setCellText(1, English, "son");
        sw.searchForm()->Search();
        QCOMPARE(sw.engine().HitCount, 6);
        sw.results()->allRenderingsBox()->setChecked(true);
        sw.results()->ShowInConcordantView();
        QCOMPARE(cv.viewQuery(), &sw.matchForm()->Query);
        QCOMPARE(int(sw.matchForm()->Query.StartMode), 2);
        QVERIFY(cv.allRenderingsBox()->isHidden());
        QVERIFY(cv.allRenderingsBox()->isChecked());

        // "C.View" of the search form: its first cell with mode byte 3, box shown.
        sw.searchForm()->CView();
        QCOMPARE(cv.viewQuery(), &sw.matchForm()->Query);
        QCOMPARE(int(sw.matchForm()->Query.StartMode), 3);
        QVERIFY(!cv.allRenderingsBox()->isHidden());

        // The range of the match form is the view's search range.
        sw.matchForm()->setRange("MAT 1:2", "MAT 1:4");
        tSrchQuery q;
        QVERIFY(cv.RangeFromSearchForm(q));
        QCOMPARE(q.RangeStart, QStringLiteral("MAT 1:2"));
        QCOMPARE(q.RangeEnd, QStringLiteral("MAT 1:4"));
    }
};

QTEST_MAIN(TestSearchCV)
#include "tst_searchcv.moc"
