#include "scenariosession.h"

#include "display/txtdrw.h"
#include "display/ui/intlinwin.h"
#include "interlinearscenario.h"

#include <QAction>
#include <QTest>

#include <functional>
#include <tuple>
#include <utility>

using namespace zep;
using namespace zep::test;

// The interlinear window draws words it has drawn before from kept images: whatever the user
// does, the window must show exactly what drawing every word afresh shows.
class TstDrawingRepaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scrollingDownAndBackShowsTheSamePixels();
    void scrollingShiftsTheScreenWithTheSamePixels();
    void startUpRendersOnce();
    void keptBitmapHoldsNothingStale();
};

void TstDrawingRepaint::scrollingDownAndBackShowsTheSamePixels()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TIntLinWin &win = *s.main().intLinWin();
    QWidget *area = win.paintArea();
    QTest::qWait(100); // the window settles to its size
    // Zoomed in: every word of the screen is drawn in new fonts for the first time, afresh.
    s.main().findChild<QAction *>(QStringLiteral("Act_FontZoomPlus1"))->trigger();
    win.Repaint(2);
    const QImage first = win.bitmap().copy();
    QVERIFY(!first.isNull());

    // Three lines down, line by line with the keyboard, and back up.
    const qint32 top = win.position();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(area, Qt::Key_Down);
    QTRY_VERIFY(win.bitmap() != first);
    const QImage scrolled = win.bitmap().copy();
    win.Repaint(2);
    win.Repaint(2);
    QCOMPARE(win.bitmap(), scrolled);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(area, Qt::Key_Up);
    QTRY_COMPARE(win.bitmap(), first);
    QCOMPARE(win.position(), top);
    // The words came from kept images this time.
    QVERIFY(s.main().layoutEngine()->painter().imagesCopied() > 0);
}

// A scroll moves what is drawn and lays out and draws only the lines that come into view: after
// every step the window shows (and finds under the mouse) what a whole render of the same place
// shows, in both testaments (the Hebrew one right to left), with the translations on top and in
// the margin, scrolling down by parts of a line and by whole lines, step after step, and back up.
void TstDrawingRepaint::scrollingShiftsTheScreenWithTheSamePixels()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TIntLinWin &win = *s.main().intLinWin();
    QWidget *area = win.paintArea();
    QTest::qWait(100);
    for (const char *layout : {"LayoutMode2", "LayoutMode4"})
        for (const TPassageRef &p : {passage("JHN", 1, 1), passage("GEN", 1, 1)}) {
            win.findChild<QAction *>(QString::fromLatin1(layout))->trigger();
            s.main().GoToPassage(p, PassageRefresh::NewPassage, true, true);
            QVERIFY(win.moreBelow());
            const int shifts = win.scrollRenderCount();
            const int kept = win.linesTakenOverCount();
            int step = 0;
            // What the user sees, what the mouse finds under each point, and the verses the
            // translation links read from the layout.
            auto shown = [&] {
                QList<int> hits;
                for (int y = 0; y < area->height(); y += 7)
                    for (int x = 0; x < area->width(); x += 23) {
                        int cell = -1, row = -1;
                        hits << (win.HitTest(QPoint(x, y), &cell, &row) ? cell * 32 + row : -1);
                    }
                const QImage shot = win.bitmap().copy();
                QList<qint32> verses;
                const TTxtDrw &engine = *s.main().layoutEngine();
                for (int i = 0; i < engine.layout(LayoutBank::Interlinear).verseCount(); ++i)
                    verses << engine.layout(LayoutBank::Interlinear).verse(i).position;
                return std::tuple(shot, hits, win.lineStarts(), win.wholeLinesHeight(),
                                  win.moreBelow(), verses);
            };
            auto compareWithWholeRender = [&] {
                ++step;
                const auto shifted = shown();
                win.Repaint(3);
                QVERIFY2(shown() == shifted, qPrintable(QStringLiteral("%1 %2 step %3, offset %4")
                                                            .arg(QString::fromLatin1(layout), p.Bks)
                                                            .arg(step)
                                                            .arg(win.pixelOffset())));
            };
            QTest::keyClick(area, Qt::Key_Down);
            for (int i = 0; i < 3; ++i) {
                QTest::qWait(40); // part of the way, as the smooth scroll draws it
                compareWithWholeRender();
            }
            win.finishScroll();
            compareWithWholeRender();
            QTest::keyClick(area, Qt::Key_Down);
            QTest::keyClick(area, Qt::Key_Down);
            win.finishScroll();
            compareWithWholeRender();
            // Several steps on from one another, down and back up.
            QTest::keyClick(area, Qt::Key_Down);
            QTest::keyClick(area, Qt::Key_Down);
            for (int i = 0; i < 4; ++i)
                QTest::qWait(30);
            compareWithWholeRender();
            win.finishScroll();
            QTest::keyClick(area, Qt::Key_Up);
            QTest::keyClick(area, Qt::Key_Up);
            for (int i = 0; i < 4; ++i)
                QTest::qWait(30);
            compareWithWholeRender();
            QTest::keyClick(area, Qt::Key_Up);
            QTest::qWait(40);
            compareWithWholeRender();
            win.finishScroll();
            compareWithWholeRender();
            QVERIFY(win.scrollRenderCount() > shifts);
            if (QString::fromLatin1(layout) == QLatin1String("LayoutMode2"))
                QVERIFY(win.linesTakenOverCount() > kept); // the columns beside need them all
        }
}

// From the start to the first paint the window draws its lines once, however many settings
// the start-up applies to it.
void TstDrawingRepaint::startUpRendersOnce()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TIntLinWin &win = *s.main().intLinWin();
    QVERIFY(QTest::qWaitForWindowExposed(&s.main()));
    QTest::qWait(100);
    QCOMPARE(win.renderCount(), 1);
}

// The window keeps its bitmap from render to render and clears only what the render before
// drew there: after each thing the user does, and after a move on to another passage from
// there, it shows what a render on a bitmap filled afresh shows. Anything a render left
// behind or failed to note down shows on the screens after it.
void TstDrawingRepaint::keptBitmapHoldsNothingStale()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TFrmZEPMain &main = s.main();
    TIntLinWin &win = *main.intLinWin();
    QWidget *area = win.paintArea();
    QTest::qWait(100);
    auto go = [&](const TPassageRef &p) {
        main.GoToPassage(p, PassageRefresh::NewPassage, true, true);
    };
    auto trigger = [&](const char *name) {
        QAction *a = main.findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(a, name);
        a->trigger();
    };
    auto scrollDown = [&] {
        QTest::keyClick(area, Qt::Key_Down);
        QTest::qWait(40);
    };
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"a book's start, its name over the lines", [&] { go(passage("MAT", 1, 1)); }},
        {"a book's start again, from kept images", [&] { go(passage("MAT", 1, 1)); }},
        {"part of a line's scroll", scrollDown},
        {"a scroll to its end",
         [&] {
             scrollDown();
             win.finishScroll();
         }},
        {"a word selected",
         [&] { QTest::mouseClick(area, Qt::LeftButton, {}, wordPoint(win, 0, 3)); }},
        {"centred words", [&] { trigger("act_CenterWords"); }},
        {"a row switched off", [&] { trigger("miSublinear2"); }},
        {"zoomed in", [&] { trigger("Act_FontZoomPlus1"); }},
        {"a smaller window", [&] { main.resize(main.width() - 150, main.height() - 90); }},
        {"a larger window", [&] { main.resize(main.width() + 300, main.height() + 150); }},
        {"the other testament, right to left", [&] { go(passage("GEN", 1, 1)); }},
        {"translations on top", [&] { trigger("LayoutMode2"); }},
        {"a translation column beside",
         [&] {
             trigger("LayoutMode4");
             win.setColumnCount(1);
         }},
    };
    bool there = false;
    for (const auto &[after, step] : steps) {
        step();
        (void)win.bitmap(); // drawn over what the screen before left
        // And on to another passage, drawn over what this one left.
        go(there ? passage("ROM", 8, 1) : passage("JHN", 3, 16));
        there = !there;
        const QImage kept = win.bitmap().copy();
        win.RepaintAfresh();
        QVERIFY2(win.bitmap() == kept, after);
    }
}

QTEST_MAIN(TstDrawingRepaint)
#include "tst_drawing_repaint.moc"
