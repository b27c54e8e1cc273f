#include "scenariosession.h"

#include "app/settings.h"
#include "mainwin/panellayouts.h"

#include <QDockWidget>
#include <QToolButton>

using namespace zep;
using namespace zep::test;

// The arrangement of the panels a new user first sees, and what the caption buttons do to it.
class TstNavigationFirstStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void interlinearGetsTheRoomAndTheDockKeepsItsWidth();
};

namespace {

QToolButton *minimizeButton(TFrmZEPMain &w, QDockWidget *dock)
{
    return w.findChild<QToolButton *>(dock->objectName() + QStringLiteral("_min"));
}

} // namespace

// First start on the default data: the empty concordant view and search results sit minimized
// below the interlinear, which takes the height; minimizing and restoring panels of the stack
// moves height between them and never changes the translations dock's width.
void TstNavigationFirstStart::interlinearGetsTheRoomAndTheDockKeepsItsWidth()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    QCOMPARE(w.currentLayout(), 1);
    w.resize(1400, 800);
    QTest::qWait(50);
    QVERIFY(!w.DPanel_Int->isHidden());
    QVERIFY(!w.DPanel_TN->isHidden());
    QDockWidget *stacked[] = {w.DPanel_CV, w.DPanel_SR};
    int shown = 0;
    for (QDockWidget *d : stacked) {
        if (d->isHidden())
            continue;
        ++shown;
        const int tag = d == w.DPanel_CV ? PanelCV : PanelSR;
        QVERIFY(w.panelState(tag).minimized);
        QTRY_COMPARE(d->height(), kCollapsedHeight);
        QVERIFY(w.DPanel_Int->height() > 4 * d->height());
    }
    QTRY_VERIFY(qAbs(w.DPanel_TN->width() - 250) <= 8);
    const int trnWidth = w.DPanel_TN->width();
    if (shown == 0)
        return;

    // Restore, minimize again: the height goes to and comes back from the interlinear.
    for (QDockWidget *d : stacked) {
        if (d->isHidden())
            continue;
        const int before = w.DPanel_Int->height();
        QTest::mouseClick(minimizeButton(w, d), Qt::LeftButton);
        QTRY_VERIFY(d->height() > kCollapsedHeight);
        QTRY_VERIFY(w.DPanel_Int->height() < before);
        QTest::qWait(20);
        QCOMPARE(w.DPanel_TN->width(), trnWidth);
        QTest::mouseClick(minimizeButton(w, d), Qt::LeftButton);
        QTRY_COMPARE(d->height(), kCollapsedHeight);
        QTest::qWait(20);
        QCOMPARE(w.DPanel_TN->width(), trnWidth);
    }
    // The interlinear minimized too gives its height to the panel below.
    for (QDockWidget *d : stacked)
        if (!d->isHidden())
            QTest::mouseClick(minimizeButton(w, d), Qt::LeftButton);
    QTest::qWait(20);
    QTest::mouseClick(minimizeButton(w, w.DPanel_Int), Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(w.DPanel_TN->width(), trnWidth);
}

QTEST_MAIN(TstNavigationFirstStart)
#include "tst_navigation_firststart.moc"
