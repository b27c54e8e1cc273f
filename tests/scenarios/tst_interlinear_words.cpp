#include "interlinearscenario.h"
#include "scenariosession.h"

#include "app/settings.h"
#include "concordant/ui/cview.h"
#include "display/txtdrw.h"
#include "display/ui/cellview.h"
#include "display/ui/frminfo2.h"
#include "display/ui/intlinwin.h"
#include "notes/ui/intlincolumns.h"
#include "textdb/intlin.h"
#include "tools/ui/frmedit.h"

#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

using namespace zep;
using namespace zep::test;

namespace {

QMenu *shownMenu(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w);
            m && m->objectName() == QLatin1String(name) && m->isVisible())
            return m;
    return nullptr;
}

} // namespace

// What a user does with the words of the interlinear, from the main window only.
class TstInterlinearWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rightClickChoosesConcordantViewAndTheChoiceStays();
    void wordCursorStepsByKeyboardAndEnterActs();
    void cellViewRowOpensTheEditForm();
    void parsingOfGreekAndHebrewWordsAtZoomTwoIsWhole();
    void kjvVerseOneStandsBesideGenesisOneOne();
};

void TstInterlinearWords::rightClickChoosesConcordantViewAndTheChoiceStays()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TIntLinWin &win = *s.main().intLinWin();
    const QPoint greek = wordPoint(win, 0, 2); // "Jesus": many places
    QVERIFY(greek.x() >= 0);
    hover(win.paintArea(), greek);
    QTest::mousePress(win.paintArea(), Qt::RightButton, {}, greek);
    QMenu *menu = shownMenu("pmGnd");
    QVERIFY(menu);
    QStringList captions;
    for (QAction *a : menu->actions())
        if (a->isVisible())
            captions << a->text();
    QCOMPARE(captions, (QStringList{"Concordant View", "&Search", "Search +", "Strong&Notes"}));
    const qint32 clicked = win.currentWord().position;
    const QByteArray word = s.app->IntLin->CellText(0, clicked);
    menu->findChild<QAction *>(QStringLiteral("pmGnd_CView"))->trigger();
    menu->hide();
    QCOMPARE(s.app->Settings->Gndmode, 7);

    // The word's rows come up; its Greek row goes to the concordant view.
    TfrmCellView *cells = s.main().ensureCellView();
    QVERIFY(cells->isVisible());
    QCOMPARE(cells->windowTitle(), QStringLiteral("CView"));
    QCOMPARE(cells->rowText(0), word);
    QTest::mouseClick(cells, Qt::LeftButton, {}, cells->rowBand(0).center());
    QVERIFY(!cells->isVisible());
    QVERIFY(!s.main().DPanel_CV->isHidden());
    QTRY_VERIFY(s.main().concordantView()->model()->rowCount() > 1);

    // A left click on a word now does the same: the cursor says so.
    hover(win.paintArea(), greek);
    QVERIFY(win.paintArea()->cursor().shape() == Qt::BitmapCursor);

    // The sublinear menu switches the sublinear action; the choice is there after a restart.
    const QPoint english = wordPoint(win, s.app->IntLin->Special.TL_KJV);
    hover(win.paintArea(), english);
    QTest::mousePress(win.paintArea(), Qt::RightButton, {}, english);
    menu = shownMenu("pmInt");
    QVERIFY(menu);
    menu->findChild<QAction *>(QStringLiteral("pmInt_Search"))->trigger();
    menu->hide();
    if (QWidget *v = s.main().ensureCellView())
        v->hide();
    QCOMPARE(s.app->Settings->Intmode, 2);
    s.restart();
    QVERIFY(s.ok());
    QCOMPARE(s.app->Settings->Gndmode, 7);
    QCOMPARE(s.app->Settings->Intmode, 2);
    QVERIFY(s.main().pmGnd->findChild<QAction *>(QStringLiteral("pmGnd_CView"))->isChecked());
    QVERIFY(s.main().pmInt->findChild<QAction *>(QStringLiteral("pmInt_Search"))->isChecked());
}

void TstInterlinearWords::wordCursorStepsByKeyboardAndEnterActs()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TIntLinWin &win = *s.main().intLinWin();
    auto *keyBar = win.findChild<QWidget *>(QStringLiteral("KeyScrollBar"));
    QTest::keyClick(keyBar, Qt::Key_Slash);
    QVERIFY(win.wordCursor());
    const TCurrentWord first = win.cursorWord();
    QVERIFY(first.valid());
    QCOMPARE(first.row, 0);
    QTest::keyClick(keyBar, Qt::Key_Right);
    QTest::keyClick(keyBar, Qt::Key_Right);
    QVERIFY(win.cursorWord().position > first.position);
    QTest::keyClick(keyBar, Qt::Key_Left);
    QVERIFY(win.cursorWord().position > first.position);
    const qint32 second = win.cursorWord().position;
    // Down to the English row; Enter runs the sublinear action: the edit form on that word.
    int english = -1;
    for (int r = 0; r < win.rowGeometry().rowCount; ++r)
        if (win.rowGeometry().rows[size_t(r)].slot == s.app->IntLin->Special.TL_KJV)
            english = r;
    QVERIFY(english > 0);
    for (int r = 0; r < english; ++r)
        QTest::keyClick(keyBar, Qt::Key_Down);
    QCOMPARE(win.cursorWord().row, english);
    QCOMPARE(win.cursorWord().position, second);
    QTest::keyClick(keyBar, Qt::Key_Return);
    QVERIFY(s.main().editForm()->isVisible());
    s.main().editForm()->hide();
    // The arrows scroll again once the cursor is off.
    QTest::keyClick(keyBar, Qt::Key_Slash);
    QVERIFY(!win.wordCursor());
    QTest::keyClick(keyBar, Qt::Key_Down);
    QTRY_VERIFY(s.passageLabel() != QStringLiteral("Matthew  MAT 1:1") || win.targetLines() > 0);
}

void TstInterlinearWords::cellViewRowOpensTheEditForm()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    s.action(QStringLiteral("act_ShowAllCellView"))->trigger();
    TfrmCellView *cells = s.main().ensureCellView();
    QVERIFY(cells->isVisible());
    QCOMPARE(cells->windowTitle(), QStringLiteral("All Cell View"));
    TIntLinWin &win = *s.main().intLinWin();
    const QPoint p = wordPoint(win, 0, 1);
    hover(win.paintArea(), p);
    const qint32 hovered = win.hoverWord().position;
    QCOMPARE(cells->mainCode(), s.app->IntLin->Gs.at(hovered));
    QCOMPARE(cells->windowTitle(), QStringLiteral("All Cell View"));
    const int lemma = s.app->IntLin->Special.Lemma;
    QVERIFY(lemma > 0);
    QTest::mouseClick(cells, Qt::LeftButton, {}, cells->rowBand(lemma).center());
    TfrmEdit *edit = s.main().editForm();
    QVERIFY(edit->isVisible());
    // "All cell view" is checked: the view stays.
    QVERIFY(cells->isVisible());
    QVERIFY(s.action(QStringLiteral("act_ShowAllCellView"))->isChecked());
}

void TstInterlinearWords::parsingOfGreekAndHebrewWordsAtZoomTwoIsWhole()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TFrmInfo2 *popup = s.main().parsingPopup();
    QVERIFY(popup);
    s.action(QStringLiteral("miLM_INT"))->trigger();
    TIntLinWin &win = *s.main().intLinWin();
    QPoint global;
    popup->cursorPos = [&] { return global; };
    popup->widgetAt = [&](const QPoint &) { return win.paintArea(); };
    popup->hoverTimer->stop();
    // Rests on the word of `slot` whose parsing is `code`; the lines and the width shown.
    auto rest = [&](int cell) {
        popup->Hide();
        popup->parsingList->clear();
        const QPoint at = cellPoint(win, 0, cell);
        global = win.paintArea()->mapToGlobal(at);
        if (at.x() < 0)
            return std::make_pair(QStringList(), 0);
        popup->tick();
        popup->tick();
        QStringList lines;
        for (int i = 0; i < popup->parsingList->count(); ++i)
            lines << popup->parsingList->item(i)->text();
        return std::make_pair(lines, popup->width());
    };
    struct Case
    {
        TPassageRef where;
        QString category;
        QString detail;
    };
    const Case cases[] = {
        {passage("JHN", 1, 1), "<c1>Verb</c1>", " imperfect active indicative"},
        {passage("GEN", 1, 1), "<c1>Verb</c1>", " qal"},
    };
    for (const Case &c : cases) {
        s.main().SetZoom(0);
        s.main().GoToPassage(c.where, PassageRefresh::NewPassage, true, true);
        QVERIFY2(popup->parsingSlot() > 0, qPrintable(c.where.Bks));
        // The first word whose parsing has the wanted detail.
        int skip = -1;
        QStringList lines;
        int width1 = 0;
        for (int k = 0; k < 40 && skip < 0; ++k) {
            const auto [l, w] = rest(k);
            if (l.contains(c.category) && l.join(QString()).contains(c.detail)) {
                skip = k;
                lines = l;
                width1 = w;
            }
        }
        QVERIFY2(skip >= 0, qPrintable(c.where.Bks));
        QCOMPARE(lines.first(), QString()); // one empty line first
        QVERIFY(popup->isVisible());
        // Zoom 2.0 (level 16): the same lines, twice as wide, none of them cut.
        s.main().SetZoom(16);
        const auto [lines2, width2] = rest(skip);
        QVERIFY(popup->isVisible());
        QCOMPARE(lines2, lines);
        QVERIFY2(width2 >= width1 * 17 / 10,
                 qPrintable(QStringLiteral("%1 %2").arg(width1).arg(width2)));
        // A click anywhere sends it away.
        QTest::mouseClick(win.paintArea(), Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(!popup->isVisible());
    }
}

void TstInterlinearWords::kjvVerseOneStandsBesideGenesisOneOne()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TIntLinWin &win = *s.main().intLinWin();
    auto *plus = win.findChild<QToolButton *>(QStringLiteral("tb_AddTranslation"));
    QVERIFY(plus);
    // The interlinear alone, the translations in its right margin ("L" menu), one column.
    s.action(QStringLiteral("miLM_INT"))->trigger();
    win.findChild<QAction *>(QStringLiteral("LayoutMode4"))->trigger();
    QTRY_VERIFY(win.paintArea()->height() > 200);
    // A screen of Matthew first, so that nothing of it may stay.
    QTest::mouseClick(plus, Qt::LeftButton);
    QCOMPARE(win.columnCount(), 1);
    TIntLinColumns *columns = s.main().intLinColumns();
    QVERIFY(columns);
    QVERIFY(!columns->shownVerses(1).isEmpty());
    QCOMPARE(columns->shownVerses(1).first().passage.Bks, QStringLiteral("MAT"));
    QCOMPARE(columns->shownVerses(1).first().verse, 1);

    s.main().GoToPassage(passage("GEN", 1, 1), PassageRefresh::NewPassage, true, true);
    const TCellVs &gen = columns->shownVerses(1);
    QVERIFY(!gen.isEmpty());
    QCOMPARE(gen.first().verse, 1);
    QVERIFY(gen.first().displayText().contains(QStringLiteral("In the beginning")));
    for (int i = 0; i < gen.size(); ++i) {
        QCOMPARE(gen[i].passage.Bks, QStringLiteral("GEN"));
        QCOMPARE(gen[i].verse, i + 1); // one box per verse, in order
    }
    s.main().GoToPassage(passage("GEN", 2, 10), PassageRefresh::NewPassage, true, true);
    QVERIFY(!columns->shownVerses(1).isEmpty());
    QCOMPARE(columns->shownVerses(1).first().verse, 10);
    for (const TCellVsItem &v : columns->shownVerses(1)) {
        QCOMPARE(v.passage.Bks, QStringLiteral("GEN"));
        QCOMPARE(int(v.passage.Chapter), 2);
    }
}

QTEST_MAIN(TstInterlinearWords)
#include "tst_interlinear_words.moc"
