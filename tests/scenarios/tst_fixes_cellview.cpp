#include "interlinearscenario.h"
#include "scenariosession.h"

#include "display/ui/cellview.h"
#include "display/ui/intlinwin.h"
#include "textdb/intlin.h"
#include "tools/ui/frmedit.h"

using namespace zep;
using namespace zep::test;

// "All cell view" opened while the mouse rests on a word shows that word at once.
class TstFixesCellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheRestingWord();
};

void TstFixesCellView::opensOnTheRestingWord()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    s.main().show();
    TIntLinWin &win = *s.main().intLinWin();
    const QPoint p = wordPoint(win, 0, 2);
    QVERIFY(p.x() >= 0);
    hover(win.paintArea(), p);
    const qint32 hovered = win.hoverWord().position;
    QVERIFY(hovered >= 0);

    s.action(QStringLiteral("act_ShowAllCellView"))->trigger();
    TfrmCellView *cells = s.main().ensureCellView();
    QVERIFY(cells->isVisible());
    const TintLin &lin = *s.app->IntLin;
    QCOMPARE(cells->mainCode(), lin.Gs.at(hovered));
    const int lemma = lin.Special.Lemma;
    QVERIFY(lemma > 0);
    QCOMPARE(cells->rowText(lemma), lin.CellText(lemma, hovered));

    // The mouse has not moved: a click on a row edits that word.
    QTest::mouseClick(cells, Qt::LeftButton, {}, cells->rowBand(lemma).center());
    TfrmEdit *edit = s.main().editForm();
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->workingSublist().sublinear, lemma);
    QCOMPARE(qint32(edit->workingSublist().code), qint32(lin.Gs.at(hovered)));
}

QTEST_MAIN(TstFixesCellView)
#include "tst_fixes_cellview.moc"
