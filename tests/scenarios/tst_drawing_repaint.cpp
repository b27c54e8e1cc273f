#include "scenariosession.h"

#include "display/txtdrw.h"
#include "display/ui/intlinwin.h"
#include "interlinearscenario.h"

#include <QAction>
#include <QTest>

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

// A scroll moves what is drawn and draws only the lines that come into view: after every step
// the window shows what a whole render of the same place shows, in both testaments (the Hebrew
// one right to left), with the translations on top and in the margin, scrolling down by parts
// of a line and by whole lines, and back up.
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
            int step = 0;
            auto compareWithWholeRender = [&] {
                ++step;
                const QImage shifted = win.bitmap().copy();
                win.Repaint(3);
                QVERIFY2(win.bitmap() == shifted,
                         qPrintable(QStringLiteral("%1 %2 step %3, offset %4")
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
            QTest::keyClick(area, Qt::Key_Up);
            QTest::qWait(40);
            compareWithWholeRender();
            win.finishScroll();
            compareWithWholeRender();
            QVERIFY(win.scrollRenderCount() > shifts);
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

QTEST_MAIN(TstDrawingRepaint)
#include "tst_drawing_repaint.moc"
