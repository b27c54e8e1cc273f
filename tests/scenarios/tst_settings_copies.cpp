#include "scenariosession.h"

#include "app/settings.h"

#include "concordant/ui/cview.h"

#include <QCheckBox>

using namespace zep;
using namespace zep::test;

namespace {

// Opens Search › Interlinear in `window` and clicks one of the form's folding boxes.
bool clickFoldingBox(TFrmZEPMain &window, const QString &name)
{
    QAction *open = window.findChild<QAction *>(QStringLiteral("act_IntSearch"));
    if (!open)
        return false;
    open->trigger();
    auto *box = window.findChild<QCheckBox *>(name);
    if (!box || !box->isVisible())
        return false;
    box->click();
    return true;
}

// Clicks a check box of the concordant-view panel of `window`.
bool clickConcordantBox(TFrmZEPMain &window, const QString &caption)
{
    auto *view = window.concordantView();
    if (!view)
        return false;
    for (QCheckBox *box : view->findChildren<QCheckBox *>()) {
        if (box->text() == caption) {
            box->click();
            return true;
        }
    }
    return false;
}

void quit(TFrmZEPMain &window)
{
    if (QAction *exit = window.findChild<QAction *>(QStringLiteral("act_Exit")))
        exit->trigger();
}

} // namespace

// Two copies of the program running at once on one settings directory.
class TstSettingsCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachCopyKeepsWhatTheOtherChanged();
};

// Each copy changes an option of the shared preset that is saved when it quits (the search
// form's accent folding, the concordant view's auto blanking). The copy
// that quits last keeps the other's change instead of writing its own old value over it.
void TstSettingsCopies::eachCopyKeepsWhatTheOtherChanged()
{
    ScenarioSession first;
    QVERIFY(first.ok());
    const QString preset = first.app->Settings->active.presetName;
    const bool accentsBefore = first.app->Settings->IgnoreAccents;
    const bool blankingBefore = first.app->Settings->concordant.AutoBlanking;

    RecordingMessageSink messages;
    auto second = std::make_unique<AppContext>(messages, AppDirs::fromProgramDir(first.programDir),
                                               first.configDir);
    auto hooks = std::make_unique<GuiStartupHooks>();
    QCOMPARE(runStartup(*second, *hooks, 2), StartupResult::Ready);
    QCOMPARE(second->Settings->active.presetName, preset);

    QVERIFY(clickFoldingBox(first.main(), QStringLiteral("cbIgnoreAccents")));
    QCOMPARE(first.app->Settings->IgnoreAccents, !accentsBefore);
    QVERIFY(clickConcordantBox(*hooks->mainWindow(), QStringLiteral("Auto blanking")));

    quit(*hooks->mainWindow());
    hooks.reset();
    second.reset();
    first.stop();

    const IniFile stored = SettingsStore(first.configDir).open(presetKey(preset));
    const QString section = QStringLiteral("fSrchText");
    QCOMPARE(stored.readBool(section, QStringLiteral("IgnoreAccents"), accentsBefore),
             !accentsBefore);
    QCOMPARE(stored.readBool(QStringLiteral("fConcView"), QStringLiteral("AutoBlanking"),
                             blankingBefore),
             !blankingBefore);

    // and the first copy's next start has both
    first.start();
    QVERIFY(first.ok());
    QCOMPARE(first.app->Settings->IgnoreAccents, !accentsBefore);
    QCOMPARE(first.app->Settings->concordant.AutoBlanking, !blankingBefore);
}

QTEST_MAIN(TstSettingsCopies)
#include "tst_settings_copies.moc"
