#pragma once

#include "app/startup.h"

#include <memory>

class QThread;

namespace zep {

class TFrmZEPMain;
class TFrmZEPsplash;

// The windows' side of the start-up and exit sequences: the splash, the main window and its
// menus, and what the exit sequence gathers from them.
class GuiStartupHooks : public StartupHooks
{
public:
    GuiStartupHooks();
    ~GuiStartupHooks() override;

    TFrmZEPMain *mainWindow() const { return m_main.get(); }
    TFrmZEPsplash *splash() const { return m_splash.get(); }
    QString title() const { return m_title; }

    QRect desktop() const override;
    QRect workArea() const override;
    void setTitle(const QString &t) override;
    void processEvents() override;
    void showSplash() override;
    void setProgress(int value) override;
    void setSplashLabel(const QString &text) override;
    void addSplashInfo(const QString &line) override;
    void stepDone(const QString &name) override;

    void createMainForm(AppContext &app) override;
    void createPassageSelection(AppContext &app) override;
    void initMenus(AppContext &app) override;
    void readBookmarks(AppContext &app) override;
    void showMainWindow(AppContext &app, bool firstStart) override;
    void createLateForms(AppContext &app) override;
    void finalSteps(AppContext &app) override;
    void showLanguageMessage(AppContext &app) override;

    void offerBackup(AppContext &app) override;
    void releaseViews(AppContext &app) override;
    void gatherWindowState(AppContext &app) override;

    // True when combining marks widen the pointed Hebrew test word by more than 3 pixels,
    // that is, when the marks are not composed.
    static bool marksNotComposed();

private:
    // marksNotComposed() measured on a thread of its own while the start-up goes on: the
    // font fallback for Hebrew is slow to resolve.
    std::unique_ptr<QThread> m_marksCheck;
    bool m_marksNotComposed = false;
    std::unique_ptr<TFrmZEPsplash> m_splash;
    std::unique_ptr<TFrmZEPMain> m_main;
    QString m_title;
};

} // namespace zep
