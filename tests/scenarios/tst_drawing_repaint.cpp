#include "scenariosession.h"

#include "display/txtdrw.h"
#include "display/ui/intlinwin.h"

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

QTEST_MAIN(TstDrawingRepaint)
#include "tst_drawing_repaint.moc"
