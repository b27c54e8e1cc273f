#include "app/settings.h"
#include "app/settingsaccess.h"
#include "core/inifile.h"
#include "core/settingsstore.h"
#include "textdb/wordlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace zep;

namespace {

const QRect kDesktop(0, 0, 1600, 900);

QString fixturePath(const QString &name)
{
    return QDir(qEnvironmentVariable("ZEP_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/app/fixtures/") + name);
}

QByteArray fixture(const QString &name)
{
    QFile f(fixturePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Main settings with every field away from its default.
TSettings sampleMain()
{
    TSettings a;
    a.setDefaultColours();
    TWl wl;
    a.setLayoutDefaults(wl);
    a.edited.colours[3] = 0x010203;
    a.edited.colours[19] = 0x7F0000;
    a.edited.lineOptions.lineBreak = false;
    a.edited.lineOptions.ST_Bold = true;
    a.edited.lineOptions.ST_RedLine = true;
    a.edited.lineOptions.ST_YellowBG = false;
    a.edited.tranFonts[1] = {QStringLiteral("Gentium"), -70, 255, 3};
    a.edited.noteFonts[2] = {QStringLiteral("DejaVu Sans"), -44, 7, 2};
    a.edited.presetName = QStringLiteral("mine");
    a.edited.presetNT = QStringLiteral("nt");
    a.edited.presetOT = QStringLiteral("ot");
    a.edited.AutoPresetLoad = false;
    a.edited.passages[0] = settingsPassage(QStringLiteral("JHN"), 3, 16);
    a.edited.passages[1] = settingsPassage(QStringLiteral("ROM"), 8, 28);
    a.Commit();
    a.setZoomIdx(5);
    a.forms = defaultFormPlaces(kDesktop);
    a.forms[FormPrint] = {30, 40, 500, 250, 3};
    a.forms[FormMain] = {0, 0, 1200, 800, 2};
    a.NonInterlinearMode = true;
    a.DpanelMode = 4;
    a.MenuFlag = false;
    a.Synchronize = false;
    a.helpform = false;
    a.cntwrdOn = false;
    a.Synchronize2ZEP = false;
    a.AutoOrganize = false;
    a.FloatingCVbox = false;
    a.SrchLogicMode = 1;
    a.Gndmode = 3;
    a.Intmode = 4;
    a.notesDir = QStringLiteral("/data/olb/");
    a.VSdatabase = QStringLiteral("vs1");
    a.LocalBackupDir = QStringLiteral("/backup");
    a.strongNoteDbs = {QStringLiteral("SN1"), QStringLiteral("SN2")};
    a.Ysplitter = 70;
    a.TBXTheme = QStringLiteral("Plain");
    for (auto &pane : a.dbNames)
        pane.fill(QStringLiteral("TAV"));
    a.dbNames[1][4] = QStringLiteral("NMyNotes");
    a.searchRangeStart = settingsPassage(QStringLiteral("ACT"), 2, 3);
    a.searchRangeEnd = settingsPassage(QStringLiteral("JUD"), 1, 25);
    a.bookmarks = {settingsPassage(QStringLiteral("GEN"), 1, 1),
                   settingsPassage(QStringLiteral("PSA"), 119, 176)};
    a.searchHistory = {QStringLiteral("logos"), QStringLiteral("agape*")};
    a.panelSections = {
        {QStringLiteral("PanelInt1"),
         {{QStringLiteral("dockTag"), QStringLiteral("1")},
          {QStringLiteral("ttline"), QStringLiteral("200")}}},
        {QStringLiteral("PanelTrn2"), {{QStringLiteral("TNColCnt"), QStringLiteral("3")}}}};
    return a;
}

// A slot table with every preset field away from its default.
TWl sampleTable()
{
    TWl wl;
    wl.count = 3;
    const char *names[] = {"SBLGNT.WL0", "strong.wl", "TL_KJV.wl"};
    for (int n = 0; n < 3; ++n) {
        Tsubl &s = wl.slot(n);
        s.fileName = QLatin1String(names[n]);
        s.visible = n != 1;
        if (n == 2)
            s.displayName = QStringLiteral("KJV words");
        for (int k = 0; k < 3; ++k)
            s.fonts[k] = {QStringLiteral("Font%1%2").arg(n).arg(k), -20 - n - k, 0x123456 + n,
                          3 + k, 4 + n};
    }
    for (int k = 0; k < 3; ++k)
        wl.spacing[k] = {2 + k, 11 + k, 5 + k, 12 + k};
    return wl;
}

// A preset with every field away from its default (layout kind 0 is not read: it stays).
TSettings samplePreset()
{
    TSettings a;
    LineOptions &o = a.active.lineOptions;
    o.cUnderline = o.CenterWord = o.Justify = o.ShowWordsConnect = true;
    o.ShowVarMode = 2;
    o.nvnl = o.right2left = o.translit = o.ModernGreek = true;
    o.TxtCmsShow = o.toggles = o.colorfill = o.ShowCompleteFields = o.variantsigns = false;
    o.TxtCmsSrch = o.ShowNonEntries = o.BlankIfSameUp = o.BlankIfSameDn = true;
    o.variantBool = {false, true, false, true, false};
    for (int k = 0; k < kLayoutKinds; ++k)
        for (int i = 0; i < kItemHeights; ++i)
            a.active.itemHeights[k][i] = 10 + k * 20 + i;
    a.baseGeometry(LayoutKind::PrintPresetA).Wxa[6] = 123;
    a.baseGeometry(LayoutKind::PrintPresetB).Wya[3] = 321;
    a.concordant.SortColumn = 3;
    a.concordant.colWL[20] = QStringLiteral("strong");
    a.concordant.colWidth[0] = 77;
    a.concordant.AllRenderings = false;
    a.concordant.StrongStep = true;
    a.concordant.Zoom = 2;
    a.concordant.ColWMode = 1;
    a.wlCols = {2, 0, 1};
    a.wlColsWidth.fill(50);
    a.wlColsWidth[1] = 99;
    a.MIresetNonEntrychecked = QStringLiteral("yes");
    a.IgnoreAccents = true;
    a.Revert();
    return a;
}

enum class FileKind { Main, MainShipped, PresetFull, PresetPartial };

WriteMainOptions shippedOptions()
{
    WriteMainOptions options;
    options.shippedDefaults = true;
    options.bookmarkCount = 1;
    return options;
}

QByteArray written(FileKind kind)
{
    IniFile ini;
    switch (kind) {
    case FileKind::Main:
        sampleMain().WriteMain(ini);
        break;
    case FileKind::MainShipped:
        sampleMain().WriteMain(ini, shippedOptions());
        break;
    case FileKind::PresetFull:
    case FileKind::PresetPartial: {
        const TSettings s = samplePreset();
        const bool full = kind == FileKind::PresetFull;
        s.WritePreset(ini, full, sampleTable(), QStringLiteral("SBLGNT"));
        if (full)
            s.writeAllLineOptions(ini);
        break;
    }
    }
    return ini.toText();
}

// Reads a file into fresh settings and writes it again.
QByteArray rewritten(FileKind kind, const QByteArray &text)
{
    IniFile in;
    in.parse(text);
    IniFile out;
    TSettings s;
    switch (kind) {
    case FileKind::Main:
    case FileKind::MainShipped:
        s.setDefaultColours();
        s.ReadMain(in, kDesktop, kDesktop);
        s.ReadRangesAndFonts(in);
        s.Commit();
        s.notesDir = sampleMain().notesDir; // written, not read
        s.WriteMain(out, kind == FileKind::Main ? WriteMainOptions{} : shippedOptions());
        break;
    case FileKind::PresetFull:
    case FileKind::PresetPartial: {
        const bool full = kind == FileKind::PresetFull;
        TWl wl;
        QString mainText;
        s.ReadPreset(in, full, {wl, mainText});
        s.Commit();
        s.WritePreset(out, full, wl, mainText);
        if (full)
            s.writeAllLineOptions(out);
        break;
    }
    }
    return out.toText();
}

// One running copy of the program: its settings object over a settings directory.
struct Copy
{
    explicit Copy(const QString &root) : store(root), access(store, QString(), QString()) {}

    void load()
    {
        const IniFile main = access.OpenMain(false);
        settings.setDefaultColours();
        settings.ReadMain(main, kDesktop, kDesktop);
        settings.ReadRangesAndFonts(main);
        access.remember(main);
        const IniFile preset = access.OpenPreset(settings.edited.presetName, false);
        settings.ReadPreset(preset, true, {wl, mainText});
        access.remember(preset);
        settings.Commit();
    }
    void save()
    {
        QVERIFY(access.savePreset(settings, true, wl, mainText));
        QVERIFY(access.saveMain(settings));
    }

    SettingsStore store;
    SettingsAccess access;
    TSettings settings;
    TWl wl;
    QString mainText;
};

} // namespace

class TstSettingsFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesAsBefore_data();
    void filesAsBefore();
    void twoCopiesKeepEachOthersChanges();
    void savingWhatWasLoadedLeavesTheFile();
};

void TstSettingsFiles::filesAsBefore_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("main") << FileKind::Main << "main.ini";
    QTest::newRow("main-shipped") << FileKind::MainShipped << "main-shipped.ini";
    QTest::newRow("preset-full") << FileKind::PresetFull << "preset-full.pre";
    QTest::newRow("preset-partial") << FileKind::PresetPartial << "preset-partial.pre";
}

// Keys, sections, value formats and their order stay as the files on users' disks have them,
// and reading such a file and writing it again gives it back byte for byte.
void TstSettingsFiles::filesAsBefore()
{
    QFETCH(FileKind, kind);
    QFETCH(QString, file);
    const QByteArray expected = fixture(file);
    QVERIFY2(!expected.isEmpty(), qPrintable(fixturePath(file)));
    QCOMPARE(written(kind), expected);
    QCOMPARE(rewritten(kind, expected), expected);
}

// Two copies on one settings directory: each saves only what it changed, so the one that
// saves last does not undo the other's changes, in the main settings and in the preset.
void TstSettingsFiles::twoCopiesKeepEachOthersChanges()
{
    QTemporaryDir dir;
    {
        Copy first(dir.path());
        first.settings = samplePreset();
        first.wl = sampleTable();
        first.mainText = QStringLiteral("SBLGNT");
        first.save();
    }
    Copy a(dir.path());
    Copy b(dir.path());
    a.load();
    b.load();

    a.settings.Ysplitter = 33;
    a.settings.concordant.SortColumn = 7;
    a.settings.active.lineOptions.nvnl = false;
    a.wl.slot(2).fonts[1].height = -31;
    b.settings.Synchronize = false;
    b.settings.bookmarks = {settingsPassage(QStringLiteral("LUK"), 2, 14)};
    b.settings.active.lineOptions.ModernGreek = false;
    b.settings.concordant.colWL[4] = QStringLiteral("lemma");
    b.save();
    a.save();

    Copy next(dir.path());
    next.load();
    QCOMPARE(next.settings.Ysplitter, 33);
    QCOMPARE(next.settings.concordant.SortColumn, 7);
    QCOMPARE(next.settings.active.lineOptions.nvnl, false);
    QCOMPARE(next.wl.slot(2).fonts[1].height, -31);
    QCOMPARE(next.settings.Synchronize, false);
    QCOMPARE(next.settings.bookmarks, b.settings.bookmarks);
    QCOMPARE(next.settings.active.lineOptions.ModernGreek, false);
    QCOMPARE(next.settings.concordant.colWL[4], QStringLiteral("lemma"));
    // What neither changed is as it was.
    QCOMPARE(next.settings.concordant.colWidth[0], 77);
    QCOMPARE(next.settings.active.lineOptions.translit, true);

    // A later change by the other copy stays when the first saves again unchanged.
    b.settings.Ysplitter = 40;
    b.save();
    a.save();
    Copy last(dir.path());
    last.load();
    QCOMPARE(last.settings.Ysplitter, 40);
    QCOMPARE(last.settings.concordant.SortColumn, 7);
}

// With one copy, a save after a load writes the file as the whole write did.
void TstSettingsFiles::savingWhatWasLoadedLeavesTheFile()
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    SettingsAccess access(store, QString(), QString());
    QVERIFY(QDir().mkpath(QFileInfo(store.filePath(access.mainKey())).absolutePath()));
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("main.ini")), store.filePath(access.mainKey())));
    Copy copy(dir.path());
    copy.load();
    copy.settings.notesDir = sampleMain().notesDir;
    QVERIFY(copy.access.saveMain(copy.settings));
    QFile f(store.filePath(access.mainKey()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), fixture(QStringLiteral("main.ini")));
}

QTEST_GUILESS_MAIN(TstSettingsFiles)
#include "tst_settingsfiles.moc"
