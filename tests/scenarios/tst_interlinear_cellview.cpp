#include "scenariosession.h"

#include "display/ui/cellview.h"

using namespace zep;
using namespace zep::test;

// "All cell view" keeps the place the user gave it, in the session and over a restart.
class TstInterlinearCellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allCellViewKeepsItsBounds();
};

namespace {

TfrmCellView *shownCellView(ScenarioSession &s)
{
    QAction *toggle = s.action(QStringLiteral("act_ShowAllCellView"));
    if (!toggle)
        return nullptr;
    if (!toggle->isChecked())
        toggle->trigger();
    auto *view = s.main().findChild<TfrmCellView *>();
    return view && view->isVisible() ? view : nullptr;
}

} // namespace

void TstInterlinearCellView::allCellViewKeepsItsBounds()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TfrmCellView *view = shownCellView(s);
    QVERIFY(view);
    QCOMPARE(view->windowTitle(), QStringLiteral("All Cell View"));
    // The user drags the window elsewhere, closes it with the command and opens it again.
    const QPoint first(230, 140);
    view->move(first);
    s.action(QStringLiteral("act_ShowAllCellView"))->trigger();
    QVERIFY(!view->isVisible());
    view->move(0, 0); // as another use of the view would
    view = shownCellView(s);
    QVERIFY(view);
    QCOMPARE(view->pos(), first);

    // Closed by its own close box, then the program ends: the next run opens it there.
    const QPoint second(310, 170);
    view->move(second);
    const int width = view->width();
    view->close();
    QVERIFY(!s.action(QStringLiteral("act_ShowAllCellView"))->isChecked());
    s.restart();
    QVERIFY(s.ok());
    view = shownCellView(s);
    QVERIFY(view);
    QCOMPARE(view->pos(), second);
    QCOMPARE(view->width(), width);

    // Still open when the program ends: the place it has then.
    const QPoint third(120, 90);
    view->move(third);
    s.restart();
    QVERIFY(s.ok());
    view = shownCellView(s);
    QVERIFY(view);
    QCOMPARE(view->pos(), third);
}

QTEST_MAIN(TstInterlinearCellView)
#include "tst_interlinear_cellview.moc"
