#include "scenariosession.h"

#include "app/settings.h"

using namespace zep;
using namespace zep::test;

// Two copies of the program on one settings directory.
class TstNavigationCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyKeepsThePresetsTheFirstSaved();
};

// The first copy changes a display option of its preset and quits; a second copy's first
// start takes the shipped main settings but leaves that preset as the first copy saved it.
void TstNavigationCopies::secondCopyKeepsThePresetsTheFirstSaved()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    QAction *justify = s.action(QStringLiteral("act_Justify"));
    QVERIFY(justify);
    const bool before = justify->isChecked();
    justify->trigger();
    QCOMPARE(justify->isChecked(), !before);
    const QString preset = s.app->Settings->active.presetName;
    s.stop();

    RecordingMessageSink messages;
    auto second =
        std::make_unique<AppContext>(messages, AppDirs::fromProgramDir(s.programDir), s.configDir);
    auto hooks = std::make_unique<GuiStartupHooks>();
    QCOMPARE(runStartup(*second, *hooks, 2), StartupResult::Ready);
    QCOMPARE(second->InstanceNo, 2);
    const IniFile stored = second->access().OpenPreset(preset, false);
    QCOMPARE(stored.readBool(QStringLiteral("LineOption"), QStringLiteral("justify"), before),
             !before);
    QCOMPARE(second->Settings->active.lineOptions.Justify, !before);
    if (QAction *exit = hooks->mainWindow()->findChild<QAction *>(QStringLiteral("act_Exit")))
        exit->trigger();
    hooks.reset();
    second.reset();

    // and the first copy finds its choice again
    s.start();
    QVERIFY(s.ok());
    QCOMPARE(s.action(QStringLiteral("act_Justify"))->isChecked(), !before);
}

QTEST_MAIN(TstNavigationCopies)
#include "tst_navigation_copies.moc"
