#pragma once

#include "app/appcontext.h"
#include "app/startup.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/guistartup.h"
#include "mainwinfixture.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

namespace zep::test {

// A started program on the fixture directory: the real start-up sequence, the real windows.
struct Session
{
    QTemporaryDir tmp;
    QString programDir = tmp.filePath(QStringLiteral("prog"));
    QString configDir = tmp.filePath(QStringLiteral("config"));
    RecordingMessageSink messages;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<GuiStartupHooks> hooks;
    StartupResult result = StartupResult::Terminate;

    Session()
    {
        if (!writeMainWindowProgramDir(programDir, qEnvironmentVariable("ZEP_SOURCE_DIR")))
            return;
        app =
            std::make_unique<AppContext>(messages, AppDirs::fromProgramDir(programDir), configDir);
        hooks = std::make_unique<GuiStartupHooks>();
        result = runStartup(*app, *hooks, 1);
    }
    ~Session() { hooks.reset(); }

    bool ok() const { return app && result == StartupResult::Ready && hooks->mainWindow(); }
    TFrmZEPMain &main() { return *hooks->mainWindow(); }
    IniFile preset(const QString &name = QStringLiteral("default")) const
    {
        return SettingsStore(configDir).open(presetKey(name));
    }
    IniFile mainSettings() const
    {
        return SettingsStore(configDir).open(mainSettingsKey(QStringLiteral(".ini")));
    }
    QAction *action(const QString &name) { return main().findChild<QAction *>(name); }
    QString passageLabel()
    {
        return main().findChild<QLabel *>(QStringLiteral("lblPassage"))->text();
    }
    // The interlinear window's own label, empty in a build without the window.
    QString windowLabel()
    {
        auto *l = main().findChild<QLabel *>(QStringLiteral("PassageLabel"));
        return l ? l->text().trimmed() : QString();
    }
};

} // namespace zep::test
