#include "app/appcontext.h"
#include "app/instanceserver.h"
#include "app/startup.h"
#include "core/messages.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <unistd.h>

using namespace zep;
using namespace zep::test;

namespace {

const QString kResetQuestion =
    QStringLiteral("Last ZEP startup failed. Do you want to reset you settings?");

// Records what the sequence asks of the windows.
class RecordingHooks : public StartupHooks
{
public:
    void setTitle(const QString &t) override { titles << t; }
    void addSplashInfo(const QString &line) override { info << line; }
    void stepDone(const QString &name) override { steps << name; }
    void showMainWindow(AppContext &app, bool first) override
    {
        firstStart = first;
        startingUpWhenShown = app.StartingUp;
    }
    void gatherWindowState(AppContext &) override { ++gathered; }

    QStringList titles, info, steps;
    bool firstStart = false;
    bool startingUpWhenShown = false;
    int gathered = 0;
};

// A program directory with one main text, two sublinears, default settings and presets.
struct Fixture
{
    QTemporaryDir tmp;
    QString programDir;
    QString configDir;

    explicit Fixture(int translations = 2)
    {
        programDir = tmp.filePath(QStringLiteral("prog"));
        configDir = tmp.filePath(QStringLiteral("config"));
        FixtureBuilder fb(programDir);
        StreamBuilder s;
        s.book(QStringLiteral("MAT"), QStringLiteral("Matthew"), QStringLiteral("Mat"))
            .chapter(1)
            .verse(1)
            .words({0, 1})
            .verse(2)
            .words({2});
        WordListFixture main;
        main.entries = rings({{"biblos"}, {"geneseos"}, {"iesou"}});
        main.id = QStringLiteral("SBLGNT");
        main.lng = QStringLiteral("greek");
        SublinearFixture strong;
        strong.wordList.fileName = QStringLiteral("strong.wl");
        strong.wordList.entries = rings({{"976"}, {"1078"}, {"2424"}});
        SublinearFixture english;
        english.wordList.fileName = QStringLiteral("TL_KJV.wl");
        english.wordList.entries = rings({{"book"}, {"generation"}, {"Jesus"}});
        QVERIFY(fb.writeMainText(QStringLiteral("SBLGNT"), s, main, {strong, english}));
        for (int i = 0; i < translations; ++i)
            QVERIFY(QDir().mkpath(programDir +
                                  QStringLiteral("/T%1.v1.t").arg(i, 2, 10, QLatin1Char('0'))));

        const QString defaults = programDir + QStringLiteral("/Default.ini/");
        QVERIFY(QDir().mkpath(defaults));
        QFile::remove(defaults + QStringLiteral("ZEP.ini"));
        QVERIFY(QFile::copy(qEnvironmentVariable("ZEP_SOURCE_DIR") +
                                QStringLiteral("/data/Default.ini/ZEP.ini"),
                            defaults + QStringLiteral("ZEP.ini")));
        // The current preset names a sublinear file that does not exist between the two.
        QVERIFY(writePreset(defaults + QStringLiteral("default.pre"),
                            "[OrgTxt]\n1=SBLGNT\n[WL]\nmax=3\n0name=SBLGNT.WL0\n1name=strong.wl\n"
                            "2name=missing.wl\n3name=TL_KJV.wl\n[LineOption]\nJustify=1\n"));
        QVERIFY(writePreset(defaults + QStringLiteral("OT.pre"),
                            "[OrgTxt]\n1=WLC\n[WL]\nmax=0\n0name=WLC.WL0\n"));
    }

    static bool writePreset(const QString &path, const char *text)
    {
        IniFile ini(path);
        ini.parse(text);
        return ini.save();
    }

    AppDirs dirs() const { return AppDirs::fromProgramDir(programDir); }
    SettingsStore store() const { return SettingsStore(configDir); }
    void setMain(const QString &suffix, const QString &section, const QString &key, int value)
    {
        SettingsStore st = store();
        IniFile ini = st.open(mainSettingsKey(suffix));
        ini.writeInteger(section, key, value);
        QVERIFY(ini.save());
    }
    int mainValue(const QString &suffix, const QString &section, const QString &key)
    {
        return store().open(mainSettingsKey(suffix)).readInteger(section, key, -99);
    }
};

} // namespace

class TstStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartCopiesDefaults();
    void startAfterKilledStartAsks_data();
    void startAfterKilledStartAsks();
    void secondCopyKeepsItsOwnSettings();
    void translationDirectories_data();
    void translationDirectories();
    void noOriginalTextTerminates();
    void switchedOptionSurvivesACrash();
    void exitSequenceRunsOnceAfterStartUp();
    void instanceNumbers();
    void squattedInstanceNameKeepsTheNumber();
    void shippedDefaultsHoldEveryMainKey();
};

void TstStartup::firstStartCopiesDefaults()
{
    Fixture f;
    RecordingMessageSink messages;
    RecordingHooks hooks;
    AppContext app(messages, f.dirs(), f.configDir);
    QCOMPARE(runStartup(app, hooks, 1), StartupResult::Ready);

    QCOMPARE(app.startUpModeRead, -1);
    QVERIFY(app.ResetSettings);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(
        f.mainValue(QStringLiteral(".ini"), QStringLiteral("Misc"), QStringLiteral("StartUpMode")),
        2);
    QCOMPARE(
        f.mainValue(QStringLiteral(".ini"), QStringLiteral("Misc"), QStringLiteral("SkipLngMsg")),
        -1);
    QStringList presets = f.store().presetNames();
    presets.sort();
    QCOMPARE(presets, QStringList({QStringLiteral("OT"), QStringLiteral("default")}));
    QVERIFY(hooks.firstStart);
    QVERIFY(hooks.startingUpWhenShown);
    QVERIFY(!app.StartingUp);

    // The preset's missing sublinear is dropped and the next one moves up.
    const TintLin &il = *app.IntLin;
    QCOMPARE(il.MainTextNameCommitted, QStringLiteral("SBLGNT"));
    QCOMPARE(int(il.WlCommitted.count), 3);
    QCOMPARE(il.WlCommitted.slot(1).fileName, QStringLiteral("strong.wl"));
    QCOMPARE(il.WlCommitted.slot(2).fileName, QStringLiteral("TL_KJV.wl"));
    QCOMPARE(il.Special.TL_KJV, 2);
    QVERIFY(app.Settings->active.lineOptions.Justify);
    QVERIFY(!app.HebrewMainText);
    QCOMPARE(app.mainCaption, QStringLiteral("SBLGNT : strong / TL_KJV"));
    QCOMPARE(hooks.titles, QStringList({QStringLiteral("ZEP"), QStringLiteral("(1) ZEP"),
                                        QStringLiteral("[1] ZEP")}));
    QCOMPARE(hooks.steps.first(), QStringLiteral("Initial state"));
    QCOMPARE(hooks.steps.last(), QStringLiteral("Final steps"));
    QCOMPARE(hooks.steps.size(), 19);
    QVERIFY(hooks.info.contains(QStringLiteral("Interlinear")));
    // The saved passage of the interlinear window ("MAT" 1 by default) is the book table's.
    QCOMPARE(app.IntLin->Calcpos().Bks(), QStringLiteral("MAT"));
    QCOMPARE(int(app.IntLin->Calcpos().Chapter()), 1);

    // A second start finds its settings and asks nothing.
    RecordingMessageSink again;
    AppContext next(again, f.dirs(), f.configDir);
    RecordingHooks h2;
    QCOMPARE(runStartup(next, h2, 1), StartupResult::Ready);
    QCOMPARE(next.startUpModeRead, 2);
    QVERIFY(!next.ResetSettings);
    QVERIFY(!h2.firstStart);
    QCOMPARE(again.texts(), QStringList());
}

void TstStartup::startAfterKilledStartAsks_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<int>("zoomAfter");
    QTest::newRow("no-keeps-settings") << false << 5;
    QTest::newRow("yes-resets") << true << 0;
}

void TstStartup::startAfterKilledStartAsks()
{
    QFETCH(bool, answerYes);
    QFETCH(int, zoomAfter);
    Fixture f;
    {
        RecordingMessageSink m;
        RecordingHooks h;
        AppContext first(m, f.dirs(), f.configDir);
        QCOMPARE(runStartup(first, h, 1), StartupResult::Ready);
    }
    // A start killed half-way left mode 1; the user had changed the zoom before.
    f.setMain(QStringLiteral(".ini"), QStringLiteral("Misc"), QStringLiteral("StartUpMode"), 1);
    f.setMain(QStringLiteral(".ini"), QStringLiteral("Misc"), QStringLiteral("ZoomIdx"), 5);
    f.setMain(QStringLiteral(".ini"), QStringLiteral("PanelTrn3"), QStringLiteral("old"), 1);

    RecordingMessageSink messages;
    messages.answers = {answerYes ? MessageAnswer::Yes : MessageAnswer::No};
    RecordingHooks hooks;
    AppContext app(messages, f.dirs(), f.configDir);
    QCOMPARE(runStartup(app, hooks, 1), StartupResult::Ready);
    QCOMPARE(messages.texts(), QStringList{kResetQuestion});
    QCOMPARE(messages.messages.first().kind, MessageKind::Confirmation);
    QCOMPARE(app.ResetSettings, answerYes);
    QCOMPARE(app.Settings->zoomIdx(), zoomAfter);
    // A reset replaces the settings: nothing of the old layout stays behind.
    QCOMPARE(
        f.mainValue(QStringLiteral(".ini"), QStringLiteral("PanelTrn3"), QStringLiteral("old")),
        answerYes ? -99 : 1);
    QCOMPARE(
        f.mainValue(QStringLiteral(".ini"), QStringLiteral("Misc"), QStringLiteral("StartUpMode")),
        2);
}

void TstStartup::secondCopyKeepsItsOwnSettings()
{
    Fixture f;
    RecordingMessageSink messages;
    RecordingHooks hooks;
    AppContext app(messages, f.dirs(), f.configDir);
    QCOMPARE(runStartup(app, hooks, 2), StartupResult::Ready);
    QCOMPARE(app.InstanceSuffix, QStringLiteral(".ini2"));
    QCOMPARE(hooks.titles.last(), QStringLiteral("[2] ZEP"));
    QVERIFY(f.store().keyExists(QStringLiteral("Software\\ZEP2\\ZEP.ini.ini2")));
    QVERIFY(!f.store().keyExists(QStringLiteral("Software\\ZEP2\\ZEP.ini.ini")));
}

void TstStartup::translationDirectories_data()
{
    QTest::addColumn<int>("made");
    QTest::addColumn<int>("used");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("two") << 2 << 2;
    QTest::newRow("eleven") << 11 << 10;
}

void TstStartup::translationDirectories()
{
    QFETCH(int, made);
    QFETCH(int, used);
    Fixture f(made);
    QVERIFY(QDir().mkpath(f.programDir + QStringLiteral("/notes.tx")));
    RecordingMessageSink messages;
    RecordingHooks hooks;
    AppContext app(messages, f.dirs(), f.configDir);
    runStartup(app, hooks, 1);
    QCOMPARE(app.translationNames.size(), used);
    if (used > 0)
        QCOMPARE(app.translationNames.first(), QStringLiteral("T00"));
    const qsizetype at = hooks.info.indexOf(QStringLiteral("Translations"));
    QVERIFY(at >= 0);
    QVERIFY(hooks.info.at(at + 1).startsWith(QString::number(used) +
                                             QStringLiteral(" translations loaded - ")));
    QVERIFY(hooks.info.at(at + 1).endsWith(
        QStringLiteral(" - for more info see Help - Database info")));
}

void TstStartup::noOriginalTextTerminates()
{
    Fixture f;
    QVERIFY(QDir(f.programDir + QStringLiteral("/interlinear")).removeRecursively());
    RecordingMessageSink messages;
    RecordingHooks hooks;
    AppContext app(messages, f.dirs(), f.configDir);
    QCOMPARE(runStartup(app, hooks, 1), StartupResult::Terminate);
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("No original text available. Program will terminate.")});
    QCOMPARE(messages.messages.first().kind, MessageKind::Error);
    QCOMPARE(hooks.steps.last(), QStringLiteral("Final steps")); // the remaining steps still ran
}

void TstStartup::switchedOptionSurvivesACrash()
{
    Fixture f;
    {
        RecordingMessageSink messages;
        RecordingHooks hooks;
        AppContext app(messages, f.dirs(), f.configDir);
        QCOMPARE(runStartup(app, hooks, 1), StartupResult::Ready);
        QVERIFY(app.Settings->active.lineOptions.Justify);
        app.Settings->active.lineOptions.Justify = false;
        QVERIFY(app.writeOption(QStringLiteral("LineOption"), QStringLiteral("justify"), false));
        app.Settings->active.lineOptions.variantBool[3] = false;
        QVERIFY(app.writeVariantSwitches());
        // The copy ends here without its exit sequence.
    }
    RecordingMessageSink messages;
    RecordingHooks hooks;
    AppContext app(messages, f.dirs(), f.configDir);
    QCOMPARE(runStartup(app, hooks, 1), StartupResult::Ready);
    QCOMPARE(app.Settings->active.lineOptions.Justify, false);
    QCOMPARE(app.Settings->active.lineOptions.variantBool[3], false);
    QCOMPARE(app.IntLin->Switches.variantBool[3], false);
}

void TstStartup::exitSequenceRunsOnceAfterStartUp()
{
    Fixture f;
    RecordingMessageSink messages;
    RecordingHooks hooks;
    AppContext app(messages, f.dirs(), f.configDir);
    app.StartingUp = true;
    QVERIFY(!closeDown(app, hooks)); // during start-up: nothing
    QCOMPARE(runStartup(app, hooks, 1), StartupResult::Ready);

    app.Settings->setZoomIdx(7);
    app.IntLin->WlCommitted.slot(1).editCount = 12;
    QVERIFY(closeDown(app, hooks));
    QVERIFY(!closeDown(app, hooks));
    QCOMPARE(hooks.gathered, 1);
    QVERIFY(app.ExitDone);
    QCOMPARE(f.mainValue(QStringLiteral(".ini"), QStringLiteral("Misc"), QStringLiteral("ZoomIdx")),
             7);
    // The exit does not touch the start-up mode.
    QCOMPARE(
        f.mainValue(QStringLiteral(".ini"), QStringLiteral("Misc"), QStringLiteral("StartUpMode")),
        2);
    const IniFile edit = f.store().open(QStringLiteral("Software\\ZEP2\\EditInfo\\WL\\SBLGNT"));
    QCOMPARE(edit.readInteger(QStringLiteral("strong"), QStringLiteral("EditCnt"), -1), 12);
    const IniFile preset = f.store().open(presetKey(QStringLiteral("default")));
    QCOMPARE(preset.readString(QStringLiteral("WL"), QStringLiteral("2name")),
             QStringLiteral("TL_KJV.wl"));
    QCOMPARE(preset.readInteger(QStringLiteral("WL"), QStringLiteral("max"), -1), 2);
    QCOMPARE(messages.texts(), QStringList());

    // The next start reads the edit bookkeeping back.
    RecordingMessageSink m2;
    RecordingHooks h2;
    AppContext next(m2, f.dirs(), f.configDir);
    QCOMPARE(runStartup(next, h2, 1), StartupResult::Ready);
    QCOMPARE(next.IntLin->WlCommitted.slot(1).editCount, 12);
    QCOMPARE(next.Settings->zoomIdx(), 7);
}

void TstStartup::instanceNumbers()
{
    const PeerAddresses addresses =
        PeerAddresses::forSettings(QDir::tempPath() + QStringLiteral("/settings-") +
                                   QUuid::createUuid().toString(QUuid::Id128));
    QVERIFY2(addresses.usable(), qPrintable(addresses.error()));
    InstanceServer a(addresses), b(addresses), c(addresses), d(addresses);
    QCOMPARE(a.claim(), 1);
    QCOMPARE(b.claim(), 2);
    QCOMPARE(c.claim(), 3);
    QCOMPARE(d.claim(), 3); // a fourth copy still runs, as number 3, without a server
    QVERIFY(d.server() == nullptr);
    QCOMPARE(a.otherInstances(), QList<int>({2, 3}));

    // A socket left by a copy that crashed does not keep its number taken.
    const PeerAddresses other =
        PeerAddresses::forSettings(QDir::tempPath() + QStringLiteral("/other"));
    QFile file(other.instance(1));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    InstanceServer e(other);
    QCOMPARE(e.claim(), 1);
    QVERIFY(e.server() != nullptr);
}

void TstStartup::squattedInstanceNameKeepsTheNumber()
{
    // A listener of another user (the test's own, seen as a stranger's) on the first number.
    const PeerAddresses addresses =
        PeerAddresses::forSettings(QDir::tempPath() + QStringLiteral("/squatted"));
    QLocalServer squatter;
    QLocalServer::removeServer(addresses.instance(1));
    QVERIFY(squatter.listen(addresses.instance(1)));
    setExpectedPeerUidForTesting(quint32(getuid()) + 1);
    InstanceServer copy(addresses);
    const int n = copy.claim();
    setExpectedPeerUidForTesting(std::nullopt);
    QCOMPARE(n, 1); // not moved to number 2 and its settings file
    QVERIFY(copy.server() != nullptr);

    // The name is this copy's now: a sender reaches it, not the squatter.
    QTRY_VERIFY(squatter.hasPendingConnections()); // the claim's own probe
    while (QLocalSocket *asked = squatter.nextPendingConnection())
        delete asked;
    QLocalSocket probe;
    probe.connectToServer(addresses.instance(1));
    QVERIFY(probe.waitForConnected(1000));
    QTRY_VERIFY(copy.server()->hasPendingConnections());
    QTest::qWait(50);
    QVERIFY(!squatter.hasPendingConnections());
}

void TstStartup::shippedDefaultsHoldEveryMainKey()
{
    IniFile shipped(qEnvironmentVariable("ZEP_SOURCE_DIR") +
                    QStringLiteral("/data/Default.ini/ZEP.ini"));
    QVERIFY(shipped.load());
    TSettings s;
    IniFile written;
    WriteMainOptions o;
    o.shippedDefaults = true;
    s.WriteMain(written, o);
    for (const QString &section : written.sections()) {
        if (section == QLatin1String("Form Coordinates"))
            continue; // follows the desktop
        for (const QString &key : written.keys(section))
            QVERIFY2(shipped.hasKey(section, key), qPrintable(section + '/' + key));
    }
    QCOMPARE(shipped.readString(QStringLiteral("misc"), QStringLiteral("presetName")),
             QLatin1String(kShippedPresetName));
    QCOMPARE(shipped.readString(QStringLiteral("misc"), QStringLiteral("presetNT")),
             QLatin1String(kShippedPresetNT));
    QCOMPARE(shipped.readString(QStringLiteral("misc"), QStringLiteral("presetOT")),
             QLatin1String(kShippedPresetOT));
}

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
