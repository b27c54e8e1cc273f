#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

namespace zep {

class AppContext;

// What the start-up and exit sequences ask of the windows. The GUI implements these; every
// default does nothing, so the sequences run headless (tools, tests).
class StartupHooks
{
public:
    virtual ~StartupHooks() = default;

    // The desktop rectangle and its work area that saved window places are fitted to.
    virtual QRect desktop() const { return QRect(0, 0, 1920, 1080); }
    virtual QRect workArea() const { return desktop(); }

    virtual void setTitle(const QString &) {}
    virtual void processEvents() {}
    virtual void showSplash() {}
    virtual void setProgress(int) {}
    virtual void setSplashLabel(const QString &) {}
    virtual void addSplashInfo(const QString &) {}
    // Called after a step has run (the step's name as the sequence labels it).
    virtual void stepDone(const QString &) {}

    virtual void createMainForm(AppContext &) {}
    // Lists presets and original texts; the sequence computes both lists itself.
    virtual void createSettingsForm(AppContext &) {}
    virtual void initTranslationsView(AppContext &) {}
    virtual void createMainObjects(AppContext &) {}
    virtual void createPassageSelection(AppContext &) {}
    virtual void createPrintForm(AppContext &) {}
    virtual void initMenus(AppContext &) {}
    virtual void createSearchForms(AppContext &) {}
    virtual void createSearchResults(AppContext &) {}
    virtual void createConcordantView(AppContext &) {}
    virtual void createStrongNoteForm(AppContext &) {}
    // Bookmarks, saved window states; the complex-script test sets MissingScriptSupport.
    virtual void readBookmarks(AppContext &) {}
    virtual void showMainWindow(AppContext &, bool firstStart) { (void)firstStart; }
    virtual void createLateForms(AppContext &) {}
    virtual void finalSteps(AppContext &) {}
    // The language information form, when script support is missing and not skipped.
    virtual void showLanguageMessage(AppContext &) {}

    // Exit sequence.
    virtual void saveDockLayouts(AppContext &) {}
    virtual void offerBackup(AppContext &) {}
    virtual void releaseViews(AppContext &) {}
    // Gathers window places, bookmarks, history, pane selections and the current passages into
    // the settings (the single-copy fields and the active copy), before they are written.
    virtual void gatherWindowState(AppContext &) {}
};

enum class StartupResult {
    Ready,     // the message loop may run
    Terminate, // a step requested termination; the loop ends at once
};

// Runs the start-up steps in their order. `instanceNo` comes from the instance count (the
// local-socket servers); pass 0 to let the sequence claim one.
StartupResult runStartup(AppContext &app, StartupHooks &hooks, int instanceNo = 0);

// Names of the translation directories of `programDir` (names ending in ".t", sorted), each
// up to its first "."; at most the first ten.
QStringList translationNames(const QString &programDir);

// The exit sequence: runs once, and never while starting up. True when it ran.
bool closeDown(AppContext &app, StartupHooks &hooks);

} // namespace zep
