#include "app/startup.h"

#include "app/appcontext.h"
#include "app/editinfo.h"
#include "app/instanceserver.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "textdb/bookref.h"
#include "textdb/gndstream.h"
#include "textdb/intlin.h"

#include <QDir>
#include <QFileInfo>

namespace zep {

namespace {

const QString kResetQuestion =
    QStringLiteral("Last ZEP startup failed. Do you want to reset you settings?");
const QString kNoOriginalText =
    QStringLiteral("No original text available. Program will terminate.");

// The steps of the start-up sequence, each named as it is labelled.
class StartupSequence
{
public:
    StartupSequence(AppContext &app, StartupHooks &hooks) : app(app), hooks(hooks) {}

    StartupResult run(int instanceNo)
    {
        initialState();
        instanceCount(instanceNo);
        checkRegistry();
        loadRegistry();
        createMainForm();
        createSettingsForm();
        loadPreset();
        loadInterlinearStream();
        initTranslations();
        createMainObjects();
        createPassageSelectionForm();
        createPrintForm();
        initMenus();
        createHistoryAndSearchForms();
        createAdvSearchFormAndResultsPanel();
        createCViewPanel();
        createStrongNoteForm();
        readBookmarks();
        finalSteps();
        return app.TerminateRequested ? StartupResult::Terminate : StartupResult::Ready;
    }

private:
    void step(const QString &name) { hooks.stepDone(name); }
    void setTitle(const QString &t)
    {
        app.title = t;
        hooks.setTitle(t);
    }

    // 1
    void initialState()
    {
        app.StartingUp = true;
        app.ExitDone = false;
        app.TerminateRequested = false;
        hooks.showSplash();
        setTitle(QStringLiteral("ZEP"));
        step(QStringLiteral("Initial state"));
    }

    // 2
    void instanceCount(int instanceNo)
    {
        if (instanceNo <= 0) {
            if (!app.Instance)
                app.Instance = std::make_unique<InstanceServer>(
                    PeerAddresses::forSettings(app.store().root()));
            instanceNo = app.Instance->claim();
        }
        app.setInstanceNo(instanceNo);
        setTitle(QStringLiteral("(%1) ZEP").arg(app.InstanceNo));
        hooks.processEvents();
        step(QStringLiteral("Instance count"));
    }

    // 3
    void checkRegistry()
    {
        SettingsAccess &access = app.access();
        app.Settings = std::make_unique<TSettings>();
        app.IntLin = std::make_unique<TintLin>();
        app.IntLin->InterlinearDir = app.dirs().interlinearDir;
        app.Settings->setDefaultColours();
        app.Settings->notesDir = app.dirs().notesDir;
        app.Settings->setLayoutDefaults(app.IntLin->Wl);
        app.IntLin->WlCommitted = app.IntLin->Wl;

        // A copy starting for the first time has no main settings of its own yet: it takes
        // the defaults for those, but the presets another copy saved stay as they are.
        const bool firstStartOfThisCopy = !access.mainExists();
        // The reset rule: no settings yet, or the last start never reached its end.
        app.ResetSettings = false;
        const int mode = access.StartUpMode();
        app.startUpModeRead = mode;
        if (mode <= 0)
            app.ResetSettings = true;
        if (mode == 1 && app.messages().confirm(kResetQuestion, MessageButtons::YesNo))
            app.ResetSettings = true;
        // Settings about to be replaced by the defaults get their StartUpMode with them: one
        // write (and flush to disk) fewer on a first start.
        if (!app.ResetSettings && !firstStartOfThisCopy)
            writeOrReport(access.setStartUpMode(1));

        if (presetNamesIncomplete())
            app.ResetSettings = true;

        if (app.ResetSettings || firstStartOfThisCopy) {
            const IniFile defaults = access.OpenMain(true);
            TSettings &s = *app.Settings;
            s.ReadMain(defaults, hooks.desktop(), hooks.workArea());
            s.ReadRangesAndFonts(defaults);
            s.Commit();
            // The defaults replace the whole key, so nothing of the failed settings lingers.
            IniFile reg(access.store().filePath(access.mainKey()));
            reg.writeInteger(QStringLiteral("Misc"), QStringLiteral("StartUpMode"), 1);
            s.WriteMain(reg);
            reg.writeInteger(QStringLiteral("Misc"), QStringLiteral("SkipLngMsg"), -1);
            writeOrReport(reg);
        }

        const IniFile main = access.OpenMain(false);
        for (const QString &name : presetNamesOf(main)) {
            if (name.isEmpty())
                continue;
            if ((app.ResetSettings && !firstStartOfThisCopy) || !access.presetExists(name)) {
                QString working = app.IntLin->MainTextName;
                QString committed = app.IntLin->MainTextNameCommitted;
                access.CopyPreset(name, *app.Settings, app.IntLin->Wl, app.IntLin->WlCommitted,
                                  working, committed);
            }
        }

        m_main = access.OpenMain(false);

        app.GndStream = std::make_unique<TGndStream>(app.IntLin->Gs, app.IntLin->Switches);
        app.BookRef = std::make_unique<TbookRef>();
        app.BookRef->setPrgDir(app.dirs().programDir);
        app.BookRef->Load();
        // Layout defaults again: a copied preset may have filled the slot table.
        app.IntLin->Wl = TWl();
        app.Settings->setLayoutDefaults(app.IntLin->Wl);
        app.IntLin->WlCommitted = app.IntLin->Wl;
        step(QStringLiteral("Check registry"));
    }

    // 4
    void loadRegistry()
    {
        hooks.setSplashLabel(QStringLiteral("reading form coordinates..."));
        app.Settings->ReadMain(m_main, hooks.desktop(), hooks.workArea());
        app.access().remember(m_main);
        hooks.setProgress(12);
        step(QStringLiteral("Load registry"));
    }

    // 5
    void createMainForm()
    {
        hooks.createMainForm(app);
        step(QStringLiteral("Create Main Form"));
    }

    // 6
    void createSettingsForm()
    {
        m_presets = app.access().presetNames();
        m_originalTexts = originalTexts();
        hooks.createSettingsForm(app);
        if (m_originalTexts.isEmpty())
            app.TerminateRequested = true;
        hooks.setProgress(25);
        step(QStringLiteral("Create Settings Form"));
    }

    // 7
    void loadPreset()
    {
        m_preset = app.access().OpenPreset(app.Settings->edited.presetName, false);
        m_presetMainText = app.IntLin->MainTextName;
        app.Settings->ReadPreset(m_preset, true, {app.IntLin->Wl, m_presetMainText});
        app.access().remember(m_preset);
        step(QStringLiteral("Load Preset"));
    }

    // 8
    void loadInterlinearStream()
    {
        TintLin &il = *app.IntLin;
        QString name;
        for (const QString &t : m_originalTexts) {
            if (t.compare(m_presetMainText, Qt::CaseInsensitive) == 0)
                name = t;
        }
        if (name.isEmpty()) {
            if (m_originalTexts.isEmpty()) {
                app.messages().error(kNoOriginalText);
                app.TerminateRequested = true;
                step(QStringLiteral("Load interlinear stream"));
                return;
            }
            name = m_originalTexts.front();
            app.Settings->edited.AutoPresetLoad = false;
        }
        il.setMainText(name);

        if (!il.ReadGroundStream()) {
            app.messages().error(QStringLiteral("Open Error ") + il.DataDir + name +
                                 QStringLiteral(".gs"));
            app.TerminateRequested = true;
            step(QStringLiteral("Load interlinear stream"));
            return;
        }
        hooks.addSplashInfo(QStringLiteral("Interlinear"));
        // The hook outlives this sequence (every later reload runs it), so it holds the
        // context, never the sequence.
        AppContext &context = app;
        il.ReadEditInfoHook = [&context](TintLin &i) { ReadEditInfo(context.store(), i); };
        const bool ok = il.LoadAtStartUp(app.messages(), [&](int slot) {
            const Tsubl &s = il.Wl.slot(slot);
            hooks.addSplashInfo(s.id + QStringLiteral(" - ") + s.desS + QStringLiteral(" - ") +
                                s.rights);
        });
        if (!ok)
            app.TerminateRequested = true;
        app.HebrewMainText =
            il.Wl.slot(0).lng.compare(QStringLiteral("hebrew"), Qt::CaseInsensitive) == 0;
        step(QStringLiteral("Load interlinear stream"));
    }

    // 9
    void initTranslations()
    {
        app.translationNames = translationNames(app.dirs().programDir);
        hooks.addSplashInfo(QStringLiteral("Translations"));
        hooks.addSplashInfo(QString::number(app.translationNames.size()) +
                            QStringLiteral(" translations loaded - ") +
                            app.translationNames.join(QStringLiteral(" \u25CF ")) +
                            QStringLiteral(" - for more info see Help - Database info"));
        app.Settings->ReadRangesAndFonts(m_main);
        hooks.initTranslationsView(app);
        step(QStringLiteral("Init Translations"));
    }

    // 10
    void createMainObjects()
    {
        hooks.setSplashLabel(QStringLiteral("Create objects 1..."));
        hooks.setSplashLabel(QStringLiteral("Create objects 2..."));
        hooks.setSplashLabel(QStringLiteral("Create objects 4..."));
        hooks.createMainObjects(app);
        step(QStringLiteral("Create main objects"));
    }

    // 11
    void createPassageSelectionForm()
    {
        hooks.createPassageSelection(app);
        hooks.setProgress(37);
        app.Commit();
        step(QStringLiteral("Create passage selection form"));
    }

    // 12
    void createPrintForm()
    {
        hooks.createPrintForm(app);
        if (app.IntLin && !app.TerminateRequested) {
            TCalcpos &books = app.IntLin->Calcpos();
            const TPassageRef &p = app.Settings->active.passages[0];
            books.setBks(p.Bks);
            if (!books.found())
                books.setBnr(1);
            books.setChapter(p.Chapter);
        }
        hooks.setSplashLabel(QString());
        setTitle(QStringLiteral("[%1] ZEP").arg(app.InstanceNo));
        step(QStringLiteral("Create print form"));
    }

    // 13
    void initMenus()
    {
        hooks.initMenus(app);
        hooks.processEvents();
        step(QStringLiteral("Init menus"));
    }

    // 14
    void createHistoryAndSearchForms()
    {
        hooks.createSearchForms(app);
        hooks.setProgress(50);
        step(QStringLiteral("Create search form"));
    }

    // 15
    void createAdvSearchFormAndResultsPanel()
    {
        hooks.createSearchResults(app);
        hooks.setProgress(63);
        step(QStringLiteral("Create search results panel"));
    }

    // 16
    void createCViewPanel()
    {
        hooks.createConcordantView(app);
        hooks.setProgress(75);
        step(QStringLiteral("Create CView panel"));
    }

    // 17
    void createStrongNoteForm()
    {
        hooks.createStrongNoteForm(app);
        hooks.setProgress(87);
        step(QStringLiteral("Create StrongNote form"));
    }

    // 18
    void readBookmarks()
    {
        hooks.readBookmarks(app);
        hooks.setProgress(100);
        hooks.processEvents();
        hooks.showMainWindow(app, app.startUpModeRead <= 0);
        app.StartingUp = false;
        m_preset = IniFile();
        m_main = IniFile();
        hooks.createLateForms(app);
        step(QStringLiteral("Read bookmarks"));
    }

    // 19
    void finalSteps()
    {
        hooks.finalSteps(app);
        writeOrReport(app.access().setStartUpMode(2));
        if (app.MissingScriptSupport && app.access().SkipLngMsg() <= 0)
            hooks.showLanguageMessage(app);
        step(QStringLiteral("Final steps"));
    }

    bool presetNamesIncomplete() const
    {
        const IniFile main = app.access().OpenMain(false);
        for (const QString &n : presetNamesOf(main)) {
            if (n.isEmpty())
                return true;
        }
        return false;
    }

    static QStringList presetNamesOf(const IniFile &main)
    {
        const QString misc = QStringLiteral("misc");
        return {main.readString(misc, QStringLiteral("presetName"), QStringLiteral("default")),
                main.readString(misc, QStringLiteral("presetNT")),
                main.readString(misc, QStringLiteral("presetOT"))};
    }

    QStringList originalTexts() const
    {
        QDir dir(app.dirs().interlinearDir);
        QStringList out;
        for (const QString &n : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!n.startsWith(QLatin1Char('.')))
                out << n;
        }
        return out;
    }

    void writeOrReport(const IniFile &ini)
    {
        QString error;
        if (!ini.save(&error))
            app.messages().error(QStringLiteral("Write Error ") + ini.path());
    }
    void writeOrReport(bool ok)
    {
        if (!ok)
            app.messages().error(QStringLiteral("Write Error ") +
                                 app.store().filePath(app.access().mainKey()));
    }

    AppContext &app;
    StartupHooks &hooks;
    IniFile m_main;   // the main settings, open from step 3 to step 18
    IniFile m_preset; // the current preset, open from step 7 to step 18
    QString m_presetMainText;
    QStringList m_presets;
    QStringList m_originalTexts;
};

} // namespace

QStringList translationNames(const QString &programDir)
{
    QDir dir(programDir);
    QStringList out;
    const QStringList dirs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &n : dirs) {
        if (!n.endsWith(QStringLiteral(".t"), Qt::CaseInsensitive))
            continue;
        out << n.left(n.indexOf(QLatin1Char('.')));
        if (out.size() == kMaxTranslations)
            break;
    }
    return out;
}

StartupResult runStartup(AppContext &app, StartupHooks &hooks, int instanceNo)
{
    StartupSequence sequence(app, hooks);
    return sequence.run(instanceNo);
}

bool closeDown(AppContext &app, StartupHooks &hooks)
{
    if (app.ExitDone || app.StartingUp)
        return false;
    auto report = [&](const QString &path) {
        app.messages().error(QStringLiteral("Write Error ") + path);
    };
    try {
        hooks.saveDockLayouts(app);
        hooks.offerBackup(app);
        hooks.processEvents();
        hooks.releaseViews(app);
        // Only what this copy changed goes over: another copy on the same settings
        // directory may have saved its own changes since.
        SettingsAccess &access = app.access();
        if (app.Settings && app.IntLin &&
            !access.savePreset(*app.Settings, true, app.IntLin->WlCommitted,
                               app.IntLin->MainTextNameCommitted))
            report(access.store().filePath(presetKey(app.Settings->active.presetName)));
        hooks.gatherWindowState(app);
        if (app.Settings && !access.saveMain(*app.Settings))
            report(access.store().filePath(access.mainKey()));
        if (app.IntLin && !app.IntLin->MainTextNameCommitted.isEmpty()) {
            QString error;
            if (!WriteEditInfo(app.store(), *app.IntLin, &error))
                report(app.store().filePath(editInfoKey(app.IntLin->MainTextNameCommitted)));
        }
    } catch (...) {
        // The flags below are set whatever failed, so a second close does not run it again.
    }
    app.ExitDone = true;
    app.TerminateRequested = true;
    return true;
}

} // namespace zep
