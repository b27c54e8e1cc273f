#include "scenariosession.h"

#include "app/settings.h"
#include "display/ui/cellview.h"
#include "display/ui/hintcontroller.h"
#include "display/ui/intlinwin.h"

#include <QMenu>
#include <QToolButton>

using namespace zep;
using namespace zep::test;

namespace {

THintWindowX *hintWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *h = qobject_cast<THintWindowX *>(w))
            return h;
    return nullptr;
}

void hover(QWidget *w, const QPoint &p)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

// The hint window and non-interlinear mode, from the main window.
class TstInterlinearPeriphery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hintsShowAfterTheirPauseAndGoAtAClick();
    void nonInterlinearModeHidesTheInterlinearCommandsUntilSwitchedOff();
};

void TstInterlinearPeriphery::hintsShowAfterTheirPauseAndGoAtAClick()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    auto *plus =
        s.main().intLinWin()->findChild<QToolButton *>(QStringLiteral("tb_AddTranslation"));
    QVERIFY(plus);
    THintWindowX *hint = hintWindow();
    QVERIFY(hint);
    hover(plus, QPoint(3, 3));
    QVERIFY(!hint->isVisible()); // not before the pause
    QTRY_VERIFY_WITH_TIMEOUT(hint->isVisible(), 3000);
    QCOMPARE(hint->shownText(), QStringLiteral("Add translation"));
    QTest::mousePress(plus, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(plus, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(!hint->isVisible());
    // The next hint while hints are being read comes after the short pause.
    auto *minus =
        s.main().intLinWin()->findChild<QToolButton *>(QStringLiteral("tb_RemoveTranslation"));
    hover(minus, QPoint(3, 3));
    QTRY_VERIFY_WITH_TIMEOUT(hint->isVisible(), 3000);
    QCOMPARE(hint->shownText(), QStringLiteral("Remove translation"));
    hover(plus, QPoint(3, 3));
    auto *controller = s.main().findChild<THintController *>();
    QVERIFY(controller);
    QCOMPARE(controller->pendingPause(), THintController::kShortHintPause);
}

void TstInterlinearPeriphery::nonInterlinearModeHidesTheInterlinearCommandsUntilSwitchedOff()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    QAction *mode = s.action(QStringLiteral("Act_NonInterlinearMode"));
    QVERIFY(mode);
    QAction *intSearch = s.action(QStringLiteral("act_IntSearch"));
    QVERIFY(intSearch && intSearch->isVisible());
    mode->trigger();
    QVERIFY(mode->isChecked());
    QVERIFY(!intSearch->isVisible());
    QVERIFY(!s.action(QStringLiteral("act_Print"))->isVisible());
    QVERIFY(!s.main().menuPreset->menuAction()->isVisible());
    QVERIFY(!s.main().menuInterlinear->menuAction()->isVisible());
    QVERIFY(s.app->Settings->NonInterlinearMode);
    // Kept: the next start comes up in the same mode.
    s.restart();
    QVERIFY(s.ok());
    mode = s.action(QStringLiteral("Act_NonInterlinearMode"));
    QVERIFY(mode->isChecked());
    QVERIFY(!s.action(QStringLiteral("act_IntSearch"))->isVisible());
    mode->trigger();
    QVERIFY(s.action(QStringLiteral("act_IntSearch"))->isVisible());
    QVERIFY(s.main().menuPreset->menuAction()->isVisible());
    QVERIFY(!s.app->Settings->NonInterlinearMode);
}

QTEST_MAIN(TstInterlinearPeriphery)
#include "tst_interlinear_periphery.moc"
