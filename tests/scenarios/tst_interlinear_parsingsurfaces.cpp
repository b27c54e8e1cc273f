#include "interlinearscenario.h"
#include "searchscenario.h"

#include "display/ui/frminfo2.h"
#include "search/ui/srchresults.h"

using namespace zep;
using namespace zep::test;

namespace {

// The first point of `surface` (scanned in steps) where `hit` says a word is.
QPoint firstPoint(QWidget *surface, const std::function<bool(const QPoint &)> &hit)
{
    for (int y = 2; y < surface->height(); y += 3)
        for (int x = 2; x < surface->width(); x += 3)
            if (hit(QPoint(x, y)))
                return QPoint(x, y);
    return QPoint(-1, -1);
}

} // namespace

// The parsing pop-up beyond the interlinear: over the words of the search results, as large as
// the zoom makes the text, gone at a click.
class TstInterlinearParsingSurfaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overTheSearchResults();

private:
    // Rests on the point at zoom 0 and 2.0; the pop-up shows the same lines, twice as wide.
    static void checkZoomAndClick(ScenarioSession &s, QWidget *surface, const QPoint &at,
                                  const QString &expected);
};

void TstInterlinearParsingSurfaces::checkZoomAndClick(ScenarioSession &s, QWidget *surface,
                                                      const QPoint &at, const QString &expected)
{
    TFrmInfo2 &popup = *s.main().parsingPopup();
    popup.hoverTimer->stop();
    s.main().SetZoom(0);
    const QStringList lines = restOn(popup, surface, at);
    QVERIFY2(popup.isVisible(), qPrintable(surface->objectName()));
    QVERIFY2(lines.join(u' ').contains(expected), qPrintable(lines.join(u'|')));
    const int width = popup.width();
    s.main().SetZoom(16); // 2.0
    QCOMPARE(restOn(popup, surface, at), lines);
    QVERIFY2(popup.width() >= width * 17 / 10,
             qPrintable(QStringLiteral("%1 %2").arg(width).arg(popup.width())));
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(!popup.isVisible());
    s.main().SetZoom(0);
}

void TstInterlinearParsingSurfaces::overTheSearchResults()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    SearchScenario u{s};
    u.openInterlinear();
    QVERIFY(u.typeInCell(u.row(QStringLiteral("Strong's number")), 1, QStringLiteral("G26")));
    QTRY_VERIFY(u.status().contains(QStringLiteral("found")));
    s.action(QStringLiteral("miLM_SR"))->trigger();
    auto *results = s.main().findChild<TSrchResults *>();
    QVERIFY(results);
    QWidget *area = results->drawArea();
    QTRY_VERIFY(area->isVisible() && area->height() > 50);
    const QPoint at = firstPoint(area, [&](const QPoint &p) { return results->wordAt(p) >= 0; });
    QVERIFY(at.x() >= 0);
    checkZoomAndClick(s, area, at, QStringLiteral("<c1>"));
}

QTEST_MAIN(TstInterlinearParsingSurfaces)
#include "tst_interlinear_parsingsurfaces.moc"
