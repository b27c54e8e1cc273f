#include "scenariosession.h"

#include "app/settings.h"
#include "display/ui/intlinwin.h"
#include "navigation/ui/frmselpas.h"
#include "notes/ui/trnnotewin.h"
#include "textdb/intlin.h"

#include "app/translationslots.h"
#include "navigation/passagehistory.h"
#include "navigation/ui/rangepanel.h"
#include "print/ui/frmprint.h"
#include "search/ui/frmsearch.h"
#include "search/ui/frmsearchtext.h"
#include "search/ui/searchwindows.h"
#include "search/ui/srchresults.h"
#include "textdb/bookref.h"
#include "textdb/calcpos.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

using namespace zep;
using namespace zep::test;

namespace {

struct Want
{
    QString name; // the book's name as the panels show it
    int chapter;
    int verse;
};

TFrmSelPas *selector(ScenarioSession &s)
{
    return s.main().findChild<TFrmSelPas *>(QStringLiteral("TFrmSelPas"));
}

// Types a passage into the open selector, then Enter, as a user does.
void typeIntoSelector(ScenarioSession &s, const QString &typed)
{
    TFrmSelPas *sel = selector(s);
    QVERIFY(sel && sel->isVisible());
    QTest::keyClick(sel->bookList, Qt::Key_Tab); // leaves the list alone
    sel->passageEdit->setFocus();
    QTest::keyClick(sel->passageEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sel->passageEdit, typed);
    QTest::keyClick(sel->passageEdit, Qt::Key_Return);
}

// Opens the selector for a testament and types the passage.
void typePassage(ScenarioSession &s, const char *menu, const QString &typed)
{
    s.action(QLatin1String(menu))->trigger();
    typeIntoSelector(s, typed);
}

QString interlinearLabel(ScenarioSession &s)
{
    return s.main().intLinWin()->findChild<QLabel *>(QStringLiteral("PassageLabel"))->text();
}

bool rightToLeft(ScenarioSession &s)
{
    return s.app->Settings->active.lineOptions.right2left;
}

} // namespace

QString key(const TPassageRef &p)
{
    return displayBookCode(p.Bks).toUpper() + QStringLiteral(" %1:%2").arg(p.Chapter).arg(p.Verse);
}

// Every visible panel shows `want`: the main window's label, the interlinear, the translations
// panel (its first verse, unless the translation lacks that verse, and its highlight).
void checkShown(ScenarioSession &s, const TPassageRef &want, const QString &step)
{
    TFrmZEPMain &m = s.main();
    const QString where = step + QStringLiteral(": want ") + key(want);
    QVERIFY2(key(m.currentPassage()) == key(want),
             qPrintable(where + " current " + key(m.currentPassage())));
    QVERIFY2(s.passageLabel().endsWith(key(want)),
             qPrintable(where + " label " + s.passageLabel()));
    const QString name = s.passageLabel().section(QStringLiteral("  "), 0, 0);
    if (m.panel(PanelInt)->isVisible()) {
        const QString shown = interlinearLabel(s);
        QVERIFY2(shown == name + QStringLiteral(" %1:%2 ").arg(want.Chapter).arg(want.Verse),
                 qPrintable(where + " interlinear " + shown));
        QVERIFY2(key(m.intLinWin()->passage()) == key(want),
                 qPrintable(where + " interlinear window " + key(m.intLinWin()->passage())));
    }
    TTrnNoteWin *tn = m.trnNoteWin();
    if (m.panel(PanelTN)->isVisible() && tn) {
        tn->render();
        QVERIFY2(tn->passageLabel()->text() == name + QStringLiteral(" %1").arg(want.Chapter),
                 qPrintable(where + " translations label " + tn->passageLabel()->text()));
        QVERIFY2(key(tn->currentPassage()) == key(want),
                 qPrintable(where + " translations highlight " + key(tn->currentPassage())));
        const TCellVs &v = tn->shownVerses(1);
        const bool hasVerse = TFrmSelPas::translationVerseText(m.translationSlots().TrnWordGP(1),
                                                               m.translationSlots().TrnCalcpos(1),
                                                               want) != QStringLiteral("___");
        if (hasVerse)
            QVERIFY2(!v.isEmpty() && key(v.first().passage) == key(want),
                     qPrintable(where + " translations first verse " +
                                (v.isEmpty() ? QString() : key(v.first().passage))));
    }
}

TPassageRef passage(const QString &code, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = code;
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

// Picks a book, a chapter and a verse of a testament from the selector's lists with the mouse.
TPassageRef clickPassage(ScenarioSession &s, QRandomGenerator &rng)
{
    const bool old = rng.bounded(2) == 0;
    s.action(QLatin1String(old ? "act_OT" : "act_NT"))->trigger();
    TFrmSelPas *sel = selector(s);
    auto click = [](QListWidget *l, int row) {
        QListWidgetItem *item = l->item(row);
        l->scrollToItem(item);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
    };
    const int book = int(rng.bounded(sel->bookList->count()));
    click(sel->bookList, book);
    const int chapter = int(rng.bounded(sel->chapterList->count()));
    click(sel->chapterList, chapter);
    const int verse = int(rng.bounded(sel->verseList->count()));
    const TPassageRef want =
        passage(sel->selectorPassage().Bks, sel->chapterList->item(chapter)->text().toInt(),
                sel->verseList->item(verse)->text().toInt());
    click(sel->verseList, verse);
    return want;
}

class TstNavigationWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textFollowsTheBook();
    void randomWalkKeepsEveryPanelOnThePassage();
    void nothingMovesThePassageUnasked();
    void bookmarksCarryTheirVerse();
    void rangeFieldsTakePassages();
    void translationColumnsStayThroughLayoutsAndRestarts();
};

// Going to a book of the other testament loads that testament's text and preset, and back.
void TstNavigationWalk::textFollowsTheBook()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    const QString greek = s.app->IntLin->MainTextName;
    const int greekSlots = s.app->IntLin->Wl.count;
    QVERIFY(!rightToLeft(s));

    // With the Greek loaded, the OT menu lists the Old Testament books.
    s.action(QStringLiteral("act_OT"))->trigger();
    QCOMPARE(selector(s)->bookList->count(), 39);
    selector(s)->hide();

    typePassage(s, "act_OT", QStringLiteral("Gen 1:1"));
    QCOMPARE(s.passageLabel(), QStringLiteral("Genesis  GEN 1:1"));
    QCOMPARE(interlinearLabel(s), QStringLiteral("Genesis 1:1 "));
    QVERIFY(s.app->IntLin->MainTextName != greek);
    QCOMPARE(s.app->Settings->active.presetName, QStringLiteral("OT"));
    QVERIFY(rightToLeft(s));

    typePassage(s, "act_NT", QStringLiteral("mat 5 3"));
    QCOMPARE(s.passageLabel(), QStringLiteral("Matthew  MAT 5:3"));
    QCOMPARE(interlinearLabel(s), QStringLiteral("Matthew 5:3 "));
    QCOMPARE(s.app->IntLin->MainTextName, greek);
    QCOMPARE(int(s.app->IntLin->Wl.count), greekSlots);
    QVERIFY(!rightToLeft(s));
    QVERIFY(!s.action(QStringLiteral("act_RightToLeft"))->isChecked());
}

// A long walk of what users do to move around, on the real main window; after each step every
// visible panel shows the passage asked for, and after a restart the last one.
void TstNavigationWalk::randomWalkKeepsEveryPanelOnThePassage()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    TFrmZEPMain &m = s.main();
    QRandomGenerator rng(2112);
    TPassageRef want = m.currentPassage();
    checkShown(s, want, QStringLiteral("start"));

    const QList<QPair<QString, TPassageRef>> typed = {
        {QStringLiteral("Gen 1:1"), passage(QStringLiteral("GEN"), 1, 1)},
        {QStringLiteral("Exod 3:14"), passage(QStringLiteral("EXO"), 3, 14)},
        {QStringLiteral("Ps 23:1"), passage(QStringLiteral("PSA"), 23, 1)},
        {QStringLiteral("Isa 53:5"), passage(QStringLiteral("ISA"), 53, 5)},
        {QStringLiteral("mat 5 3"), passage(QStringLiteral("MAT"), 5, 3)},
        {QStringLiteral("John 3:16"), passage(QStringLiteral("JHN"), 3, 16)},
        {QStringLiteral("Rom 8:28"), passage(QStringLiteral("ROM"), 8, 28)},
        {QStringLiteral("Rev 22:21"), passage(QStringLiteral("REV"), 22, 21)},
    };
    const QStringList layouts = {QStringLiteral("sbtn_STD"), QStringLiteral("sbtn_TRN"),
                                 QStringLiteral("sbtn_CV"), QStringLiteral("sbtn_SR"),
                                 QStringLiteral("sbtn_INT")};
    const QStringList panels = {QStringLiteral("DPanel_Int"), QStringLiteral("DPanel_CV"),
                                QStringLiteral("DPanel_SR"), QStringLiteral("DPanel_TN")};
    TPassageHistory *history = m.passageHistory();
    TSrchResults *results = m.findChild<TSrchResults *>(QStringLiteral("SrchResults"));
    QVERIFY(history && results);
    QSignalSpy hits(results, &TSrchResults::passageRequested);

    // where the Back button sits: the passage label before it never pushes it aside
    QWidget *back = nullptr;
    for (QToolBar *bar : m.findChildren<QToolBar *>())
        if (QWidget *w = bar->widgetForAction(m.tb_Back))
            back = w;
    QVERIFY(back);
    const QPoint backAt = back->mapTo(&m, QPoint(0, 0));
    std::array<int, 9> done{};
    for (int step = 0; step < 80; ++step) {
        // the passage stayed current long enough to be recorded
        if (m.TimerAddHistory().isActive()) {
            m.TimerAddHistory().stop();
            history->record(m.currentPassage());
        }
        QString what;
        const int kind = int(rng.bounded(9));
        switch (kind) {
        case 0: {
            const auto &t = typed[int(rng.bounded(typed.size()))];
            const bool old = s.app->BookRef->testamentOf(t.second.Bks) == Testament::Old;
            // half the time through the other testament's menu: the typed book decides
            typePassage(s, rng.bounded(2) ? "act_OT" : (old ? "act_OT" : "act_NT"), t.first);
            want = t.second;
            what = QStringLiteral("typed ") + t.first;
            break;
        }
        case 1:
            want = clickPassage(s, rng);
            what = QStringLiteral("selector ") + key(want);
            break;
        case 2:
            if (!history->canGoBack())
                continue;
            want = history->items()[history->currentIndex() + 1].passage;
            what = QStringLiteral("back");
            m.tb_Back->trigger();
            break;
        case 3: {
            if (selector(s)->bookmarks().isEmpty())
                continue;
            s.action(QStringLiteral("act_BookMarks"))->trigger();
            TFrmSelPas *sel = selector(s);
            const int row = int(rng.bounded(sel->bookmarkList->count()));
            want = sel->bookmarks()[row].bcv.passage;
            // the first item is selected at the opening; the keys move on to the row
            for (int i = 0; i < row; ++i)
                QTest::keyClick(sel->bookmarkList, Qt::Key_Down);
            QTest::keyClick(sel->bookmarkList, Qt::Key_Return);
            what = QStringLiteral("bookmark ") + key(want);
            break;
        }
        case 4: {
            // a search in the translations, then a step through the hits
            if (hits.isEmpty()) {
                s.action(QStringLiteral("act_TrnSearch"))->trigger();
                TFrmSearch *form = m.findChild<TFrmSearch *>();
                QVERIFY(form);
                form->queryLine()->setText(QStringLiteral("shepherd"));
                QTest::mouseClick(form->searchButton(), Qt::LeftButton);
                form->hide();
            }
            if (m.tb_SR_Forward->isEnabled())
                m.tb_SR_Forward->trigger();
            else if (m.tb_SR_Back->isEnabled())
                m.tb_SR_Back->trigger();
            if (hits.isEmpty())
                continue;
            want = hits.last().first().value<TPassageRef>();
            what = QStringLiteral("search hit ") + key(want);
            break;
        }
        case 5: {
            const QString b = layouts[int(rng.bounded(layouts.size()))];
            s.action(b)->trigger();
            what = QStringLiteral("layout ") + b;
            break;
        }
        case 6: {
            const bool ot = rng.bounded(2) == 0;
            s.action(QLatin1String(ot ? "miPreset_OT" : "miPreset_default"))->trigger();
            // a text without the book starts at its first verse
            const bool has =
                s.app->BookRef->testamentOf(want.Bks) == (ot ? Testament::Old : Testament::New);
            if (!has)
                want = passage(QLatin1String(ot ? "GEN" : "MAT"), 1, 1);
            what = QStringLiteral("preset ") + (ot ? "OT" : "default");
            break;
        }
        case 7: {
            const QString name = panels[int(rng.bounded(panels.size()))];
            auto *button = m.findChild<QToolButton *>(name + QStringLiteral("_min"));
            QVERIFY(button);
            if (button->isVisible())
                QTest::mouseClick(button, Qt::LeftButton);
            what = QStringLiteral("minimize/restore ") + name;
            break;
        }
        case 8:
            // the translations panel scrolled a verse: the main window follows
            if (!m.panel(PanelTN)->isVisible() || !m.trnNoteWin())
                continue;
            m.trnNoteWin()->scrollVerses(1);
            want = m.trnNoteWin()->startPassage();
            what = QStringLiteral("translations scrolled to ") + key(want);
            break;
        }
        ++done[size_t(kind)];
        QCoreApplication::processEvents();
        checkShown(s, want, QStringLiteral("step %1 ").arg(step) + what);
        QCOMPARE(back->mapTo(&m, QPoint(0, 0)), backAt);
        if (QTest::currentTestFailed())
            return;
    }
    // every kind of step was taken
    for (size_t k = 0; k < done.size(); ++k)
        QVERIFY2(done[k] > 0, qPrintable(QStringLiteral("kind %1 never ran").arg(k)));
    s.restart();
    QVERIFY(s.ok());
    checkShown(s, want, QStringLiteral("after restart"));
}

// With no other copy running, the passage stays where the user put it while the program runs
// on (history timer, messages, repaints), and comes back after a restart.
void TstNavigationWalk::nothingMovesThePassageUnasked()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    typePassage(s, "act_NT", QStringLiteral("John 3:16"));
    const TPassageRef want = passage(QStringLiteral("JHN"), 3, 16);
    checkShown(s, want, QStringLiteral("typed"));
    QTest::qWait(3500); // past the history timer
    checkShown(s, want, QStringLiteral("left alone"));
    s.restart();
    QVERIFY(s.ok());
    QTest::qWait(500);
    checkShown(s, want, QStringLiteral("after restart"));
}

// A passage gone to through the selector is bookmarked with its verse's text, also after a
// restart.
void TstNavigationWalk::bookmarksCarryTheirVerse()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    typePassage(s, "act_NT", QStringLiteral("John 3:16"));
    QVERIFY(!selector(s)->bookmarks().isEmpty());
    QVERIFY2(selector(s)->bookmarks().first().label.contains(QStringLiteral("God so loved")),
             qPrintable(selector(s)->bookmarks().first().label));
    s.restart();
    QVERIFY(s.ok());
    QVERIFY(!selector(s)->bookmarks().isEmpty());
    QVERIFY2(selector(s)->bookmarks().first().label.contains(QStringLiteral("God so loved")),
             qPrintable(selector(s)->bookmarks().first().label));
    QCOMPARE(selector(s)->bookmarkList->item(0)->text(), selector(s)->bookmarks().first().label);
}

// A press on a range field of the print and export forms opens the passage menu; the passage
// picked there fills the field and leaves the current passage alone.
void TstNavigationWalk::rangeFieldsTakePassages()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TFrmZEPMain &m = s.main();
    const TPassageRef here = m.currentPassage();
    // the passage menu the press opened: its "&OT" or "&NT", then the passage typed
    auto choose = [&](const QString &typed) {
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *item = menu->actions().at(typed.startsWith(QLatin1String("Gen")) ? 0 : 1);
        menu->hide();
        item->trigger();
        typeIntoSelector(s, typed);
    };
    auto pick = [&](TRangePanel *panel, int box, const QString &typed) {
        QTest::mousePress(panel->valueBox(box), Qt::LeftButton);
        choose(typed);
    };

    s.action(QStringLiteral("act_Print"))->trigger();
    QVERIFY(m.printForm());
    TRangePanel *print = m.printForm()->rangePanel;
    QVERIFY(print && print->isVisible());
    pick(print, 0, QStringLiteral("John 3:16"));
    QCOMPARE(key(print->startPassage()), QStringLiteral("JHN 3:16"));
    pick(print, 1, QStringLiteral("John 3:18"));
    QCOMPARE(key(print->endPassage()), QStringLiteral("JHN 3:18"));
    QCOMPARE(key(m.currentPassage()), key(here));

    s.action(QStringLiteral("Act_ExportIntWlOrText"))->trigger();
    QWidget *exportForm = m.findChild<QWidget *>(QStringLiteral("FrmExImport"));
    QVERIFY(exportForm);
    auto *exportRange = exportForm->findChild<TRangePanel *>(QStringLiteral("interlinearRange"));
    QVERIFY(exportRange && exportRange->isVisible());
    pick(exportRange, 0, QStringLiteral("Rom 8:28"));
    QCOMPARE(key(exportRange->startPassage()), QStringLiteral("ROM 8:28"));
    QCOMPARE(key(m.currentPassage()), key(here));

    // the word-list match form's range: a double click on its start text
    TFrmSearchText *match = m.searchWindows()->matchForm();
    match->show();
    QTest::mouseDClick(match->rangeStartEdit(), Qt::LeftButton);
    choose(QStringLiteral("Gen 2:7"));
    QCOMPARE(match->rangeStartEdit()->text(), QStringLiteral("GEN 2:7"));
    match->hide();
    checkShown(s, here, QStringLiteral("after the range picks"));
}

// The column the user adds to the translations panel stays through layout switches and a
// restart.
void TstNavigationWalk::translationColumnsStayThroughLayoutsAndRestarts()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TTrnNoteWin *tn = s.main().trnNoteWin();
    QVERIFY(tn);
    const int before = tn->columnCount();
    tn->addAction()->trigger();
    QCOMPARE(tn->columnCount(), before + 1);
    tn->render();
    const QString added = tn->columnLabel(before + 1)->text();
    QVERIFY(!added.trimmed().isEmpty());
    for (const char *layout : {"sbtn_TRN", "sbtn_SR", "sbtn_STD"}) {
        s.action(QLatin1String(layout))->trigger();
        QCOMPARE(tn->columnCount(), before + 1);
    }
    checkShown(s, s.main().currentPassage(), QStringLiteral("after the layouts"));
    s.restart();
    QVERIFY(s.ok());
    tn = s.main().trnNoteWin();
    QCOMPARE(tn->columnCount(), before + 1);
    tn->render();
    QCOMPARE(tn->columnLabel(before + 1)->text(), added);
}

QTEST_MAIN(TstNavigationWalk)
#include "tst_navigation_walk.moc"
