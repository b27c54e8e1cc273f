#include "app/settings.h"
#include "app/settingsaccess.h"
#include "core/inifile.h"
#include "core/settingsstore.h"
#include "textdb/wordlist.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace zep;

namespace {

const QRect kDesktop(0, 0, 1600, 900);

IniFile iniOf(const char *text)
{
    IniFile ini;
    ini.parse(QByteArray(text));
    return ini;
}

TSettings readMain(const IniFile &ini)
{
    TSettings s;
    s.ReadMain(ini, kDesktop, kDesktop);
    s.ReadRangesAndFonts(ini);
    return s;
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
        for (int k = 0; k < 3; ++k)
            s.fonts[k] = {QStringLiteral("Font%1%2").arg(n).arg(k), -20 - n - k, 0x123456 + n,
                          3 + k, 4 + n};
    }
    for (int k = 0; k < 3; ++k)
        wl.spacing[k] = {2 + k, 11 + k, 5 + k, 12 + k};
    return wl;
}

} // namespace

class TstSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitToDesktop_data();
    void fitToDesktop();
    void mainSettingsBoundsAndDefaults();
    void bookmarksEndAtFirstEmpty();
    void verseSuffixOfThePassages_data();
    void verseSuffixOfThePassages();
    void mainSettingsRoundTrip();
    void presetRoundTrip();
    void presetCapsSlotsAndKeepsCurrent();
    void zoomRescalesLayoutKinds();
    void commitAndRevert();
    void writeOptionIsOnDiskAtOnce();
    void copyPresetAndSaveAsDefaults();
    void startUpValuesReadMinusOneWhenMissing();
};

void TstSettings::fitToDesktop_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("expected");
    const QRect d(0, 0, 1600, 900);
    QTest::newRow("too-small") << d << QRect(10, 10, 50, 20) << QRect(10, 10, 100, 50);
    QTest::newRow("larger-than-desktop") << d << QRect(0, 0, 3000, 2000) << QRect(0, 0, 1600, 900);
    QTest::newRow("before-left-top") << d << QRect(-300, -40, 400, 300) << QRect(0, 0, 400, 300);
    QTest::newRow("beyond-right-bottom")
        << d << QRect(1500, 800, 400, 300) << QRect(1200, 600, 400, 300);
    QTest::newRow("fits") << d << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
    QTest::newRow("desktop-not-at-origin")
        << QRect(1600, 100, 1280, 1024) << QRect(0, 0, 500, 400) << QRect(1600, 100, 500, 400);
}

void TstSettings::fitToDesktop()
{
    QFETCH(QRect, desktop);
    QFETCH(QRect, saved);
    QFETCH(QRect, expected);
    const FormPlace p =
        zep::fitToDesktop({saved.x(), saved.y(), saved.width(), saved.height(), 2}, desktop);
    QCOMPARE(QRect(p.left, p.top, p.width, p.height), expected);
}

void TstSettings::mainSettingsBoundsAndDefaults()
{
    const TSettings s =
        readMain(iniOf("[Form Coordinates]\n"
                       "F0.l=0\nF0.t=0\nF0.w=50\nF0.h=20\n"
                       "F2.l=5\nF2.t=5\nF2.w=50\nF2.h=20\n"
                       "[Form Status]\nF0=1\nF2=1\nF3=300\n"
                       "[misc]\nZoomIdx=40\n"
                       "[Passage]\nbks0=MATT\ncr0=0\nvs0=-5\nbks1=JHN\ncr1=300\nvs1=70000\n"
                       "[Modes]\nGndmode=300\nIntmode=7\n"
                       "[Booleans]\nsynchronize=0\nInitSize=1\n"));
    // Saved minimized, the main window starts normal; its width is at least 210.
    QCOMPARE(s.forms[FormMain], (FormPlace{0, 0, 210, 50, 2}));
    QCOMPARE(s.forms[FormStrongNote], (FormPlace{5, 5, 100, 50, 1}));
    QCOMPARE(s.forms[FormSelPas].status, 0);
    QCOMPARE(s.zoomIdx(), 32);
    QCOMPARE(s.zoom(), 3.0);
    QCOMPARE(s.edited.passages[0].Bks, QStringLiteral("MAT"));
    QCOMPARE(int(s.edited.passages[0].Chapter), 1);
    QCOMPARE(int(s.edited.passages[0].Verse), 1);
    QCOMPARE(int(s.edited.passages[1].Chapter), 1); // above 255: rejected
    QCOMPARE(int(s.edited.passages[1].Verse), 1);   // outside 16 bits: rejected
    QCOMPARE(s.Gndmode, 1);
    QCOMPARE(s.Intmode, 7);
    QCOMPARE(s.Synchronize, false);

    // Keys that are missing take their defaults.
    const TSettings d = readMain(IniFile());
    QCOMPARE(d.edited.colours, d.defaultColours);
    QCOMPARE(d.edited.colours[14], 0xC66931);
    QCOMPARE(d.forms[FormMain], (FormPlace{0, 0, 1024, 900, 0}));
    QCOMPARE(d.forms[FormEdit], (FormPlace{1600 - 216, 0, 216, 900, 0}));
    QCOMPARE(d.edited.presetName, QStringLiteral("default"));
    QCOMPARE(d.searchRangeEnd.Bks, QStringLiteral("REV"));
    QCOMPARE(int(d.searchRangeEnd.Chapter), 22);
    QCOMPARE(int(d.searchRangeEnd.Verse), 21);
    QCOMPARE(d.dbNames[2][9], QStringLiteral("TAV"));
    QCOMPARE(d.TBXTheme, QStringLiteral("Office11Adaptive"));
    QCOMPARE(d.SrchLogicMode, 2);
    QCOMPARE(d.edited.lineOptions.ST_YellowBG, true);
}

void TstSettings::bookmarksEndAtFirstEmpty()
{
    TSettings s = readMain(iniOf("[Bookmarks]\n1bks=GEN\n1cr=1\n1vs=1\n2bks=EXO\n2cr=3\n2vs=14\n"
                                 "3bks=JHN\n3cr=3\n3vs=16\n4bks=\n5bks=ROM\n5cr=8\n6bks=REV\n"));
    QCOMPARE(s.bookmarks.size(), 3);
    QCOMPARE(s.bookmarks[1].Bks, QStringLiteral("EXO"));
    QCOMPARE(int(s.bookmarks[1].Verse), 14);

    // Writing fewer clears the entry after the last, so stale ones never come back.
    s.bookmarks.removeLast();
    IniFile out = iniOf("[Bookmarks]\n3bks=JHN\n3cr=3\n3vs=16\n");
    s.WriteMain(out);
    QCOMPARE(readMain(out).bookmarks.size(), 2);
}

void TstSettings::verseSuffixOfThePassages_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<char>("suffix");
    QTest::newRow("letter") << QByteArray("vsx1=b\n") << 'b';
    QTest::newRow("missing") << QByteArray() << ' ';
    QTest::newRow("empty") << QByteArray("vsx1=\n") << ' ';
    QTest::newRow("two-characters") << QByteArray("vsx1=ab\n") << ' ';
    QTest::newRow("beyond-one-byte") << QByteArray("vsx1=\xce\xb1\n") << ' ';
}

void TstSettings::verseSuffixOfThePassages()
{
    QFETCH(QByteArray, stored);
    QFETCH(char, suffix);
    IniFile ini;
    ini.parse("[Passage]\nbks1=EST\ncr1=1\nvs1=1\n" + stored);
    const TSettings s = readMain(ini);
    QCOMPARE(s.edited.passages[1].VerseSuffix, suffix);
    QCOMPARE(s.edited.passages[1].Bks, QStringLiteral("EST"));
}

void TstSettings::mainSettingsRoundTrip()
{
    TSettings a;
    a.setDefaultColours();
    a.edited.colours[3] = 0x010203;
    a.edited.lineOptions.lineBreak = false;
    a.edited.lineOptions.ST_Bold = true;
    a.edited.lineOptions.ST_YellowBG = false;
    a.edited.tranFonts[1] = {QStringLiteral("Gentium"), -70, 255, 3};
    a.edited.noteFonts[2] = {QStringLiteral("DejaVu Sans"), -44, 7, 2};
    a.edited.presetName = QStringLiteral("mine");
    a.edited.presetNT = QStringLiteral("nt");
    a.edited.presetOT = QStringLiteral("ot");
    a.edited.AutoPresetLoad = false;
    a.edited.passages[1] = settingsPassage(QStringLiteral("ROM"), 8, 28, 'a');
    a.Commit();
    a.setZoomIdx(5);
    a.forms[FormPrint] = {30, 40, 500, 250, 3};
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
    a.dbNames[1][4] = QStringLiteral("NMyNotes");
    a.searchRangeStart = settingsPassage(QStringLiteral("ACT"), 2, 3);
    a.searchRangeEnd = settingsPassage(QStringLiteral("JUD"), 1, 25);
    a.bookmarks = {settingsPassage(QStringLiteral("GEN"), 1, 1),
                   settingsPassage(QStringLiteral("PSA"), 119, 176)};
    a.searchHistory = {QStringLiteral("logos"), QStringLiteral("agape*")};
    a.panelSections = {
        {QStringLiteral("PanelTrn2"), {{QStringLiteral("ttline[1,2]"), QStringLiteral("5")}}}};

    IniFile ini;
    a.WriteMain(ini);
    QCOMPARE(ini.readString(QStringLiteral("booleans"), QStringLiteral("Synchronize")),
             QStringLiteral("0"));
    QCOMPARE(ini.readString(QStringLiteral("misc"), QStringLiteral("dir_olb")), a.notesDir);
    QCOMPARE(ini.readInteger(QStringLiteral("Booleans"), QStringLiteral("InitSize"), -1), 0);
    QCOMPARE(ini.readString(QStringLiteral("Passage"), QStringLiteral("vsx1")),
             QStringLiteral("a"));

    IniFile reread;
    reread.parse(ini.toText());
    TSettings b = readMain(reread);
    b.notesDir = a.notesDir;
    b.Commit();
    QCOMPARE(b.active.colours, a.active.colours);
    QCOMPARE(b.active.lineOptions, a.active.lineOptions);
    QCOMPARE(b.active.tranFonts, a.active.tranFonts);
    QCOMPARE(b.active.noteFonts, a.active.noteFonts);
    QCOMPARE(b.active.presetName, a.active.presetName);
    QCOMPARE(b.active.presetNT, a.active.presetNT);
    QCOMPARE(b.active.presetOT, a.active.presetOT);
    QCOMPARE(b.active.AutoPresetLoad, false);
    QCOMPARE(b.active.passages[1].Bks, QStringLiteral("ROM"));
    QCOMPARE(int(b.active.passages[1].Verse), 28);
    QCOMPARE(b.active.passages[1].VerseSuffix, 'a');
    QCOMPARE(b.zoomIdx(), 5);
    QCOMPARE(b.forms[FormPrint], a.forms[FormPrint]);
    QCOMPARE(b.NonInterlinearMode, true);
    QCOMPARE(b.DpanelMode, 4);
    QCOMPARE(b.MenuFlag, false);
    QCOMPARE(b.Synchronize, false);
    QCOMPARE(b.helpform, false);
    QCOMPARE(b.cntwrdOn, false);
    QCOMPARE(b.InitSize, false);
    QCOMPARE(b.Synchronize2ZEP, false);
    QCOMPARE(b.AutoOrganize, false);
    QCOMPARE(b.FloatingCVbox, false);
    QCOMPARE(b.SrchLogicMode, 1);
    QCOMPARE(b.Gndmode, 3);
    QCOMPARE(b.Intmode, 4);
    QCOMPARE(b.VSdatabase, a.VSdatabase);
    QCOMPARE(b.LocalBackupDir, a.LocalBackupDir);
    QCOMPARE(b.strongNoteDbs, a.strongNoteDbs);
    QCOMPARE(b.Ysplitter, 70);
    QCOMPARE(b.TBXTheme, a.TBXTheme);
    QCOMPARE(b.dbNames, a.dbNames);
    QCOMPARE(b.searchRangeStart, a.searchRangeStart);
    QCOMPARE(b.searchRangeEnd, a.searchRangeEnd);
    QCOMPARE(b.bookmarks, a.bookmarks);
    QCOMPARE(b.searchHistory, a.searchHistory);
    QCOMPARE(b.panelSections, a.panelSections);
}

void TstSettings::presetRoundTrip()
{
    TSettings a;
    LineOptions &o = a.active.lineOptions;
    o.cUnderline = o.CenterWord = o.Justify = o.ShowWordsConnect = true;
    o.ShowVarMode = 2;
    o.nvnl = o.right2left = o.flipword = o.translit = o.ModernGreek = true;
    o.TxtCmsShow = o.toggles = o.colorfill = o.ShowCompleteFields = o.variantsigns = false;
    o.TxtCmsSrch = o.ShowNonEntries = o.BlankIfSameUp = o.BlankIfSameDn = true;
    o.variantBool = {false, true, false, true, false};
    a.active.itemHeights[2][10] = 33;
    a.baseGeometry(LayoutKind::PrintPresetA).Wxa[6] = 123;
    a.baseGeometry(LayoutKind::PrintPresetB).Wya[3] = 321;
    a.concordant.SortColumn = 3;
    a.concordant.colWL[20] = QStringLiteral("strong");
    a.concordant.colWidth[0] = 77;
    a.concordant.AllRenderings = false;
    a.wlCols[2] = 0;
    a.wlColsWidth[1] = 99;
    a.MIresetNonEntrychecked = QStringLiteral("yes");
    const TWl wl = sampleTable();

    IniFile ini;
    a.WritePreset(ini, true, wl, QStringLiteral("SBLGNT"));
    a.writeAllLineOptions(ini);

    TSettings b;
    TWl read;
    QString mainText = QStringLiteral("before");
    b.ReadPreset(ini, true, {read, mainText});
    QCOMPARE(mainText, QStringLiteral("SBLGNT"));
    QCOMPARE(int(read.count), 3);
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(read.slot(n).fileName, wl.slot(n).fileName);
        QCOMPARE(read.slot(n).visible, wl.slot(n).visible);
        QCOMPARE(read.slot(n).fonts, wl.slot(n).fonts);
    }
    QCOMPARE(read.spacing, wl.spacing);
    LineOptions expected = o;
    expected.flipword = false; // written, never read
    QCOMPARE(b.edited.lineOptions, expected);
    QCOMPARE(b.edited.itemHeights[2][10], 33);
    QCOMPARE(b.baseGeometry(LayoutKind::PrintPresetA).Wxa[6], 123);
    QCOMPARE(b.baseGeometry(LayoutKind::PrintPresetB).Wya[3], 321);
    QCOMPARE(b.concordant, a.concordant);
    QCOMPARE(b.wlCols[2], 0);
    QCOMPARE(b.wlColsWidth[1], 99);
    QCOMPARE(b.MIresetNonEntrychecked, QStringLiteral("yes"));

    // Not full: the concordant-view keys are left alone.
    TSettings c;
    c.ReadPreset(ini, false, {read, mainText});
    QCOMPARE(c.concordant, ConcordantOptions());
}

void TstSettings::presetCapsSlotsAndKeepsCurrent()
{
    QByteArray text = "[WL]\nmax=25\n";
    for (int n = 0; n < 26; ++n)
        text += QByteArray::number(n) + "name=L" + QByteArray::number(n) + ".wl\n";
    text += "[L1.wl]\n0_FontName=Gentium\n0_Fontheight=0\n[ItemHeight]\n0 0=0\n1 0=44\n";
    TSettings s;
    TWl wl;
    s.setLayoutDefaults(wl);
    QString mainText = QStringLiteral("SBLGNT");
    s.ReadPreset(iniOf(text.constData()), true, {wl, mainText});
    QCOMPARE(int(wl.count), 20);
    QCOMPARE(wl.slot(19).fileName, QStringLiteral("L19.wl"));
    QCOMPARE(wl.slot(20).fileName, QString());
    QCOMPARE(mainText, QStringLiteral("SBLGNT")); // no "OrgTxt": the current one stays
    // Height 0 keeps the current height; the name is read.
    QCOMPARE(wl.slot(1).fonts[0], (TSublFont{QStringLiteral("Gentium"), -10, 0, 1, 1}));
    QCOMPARE(wl.slot(0).fonts[1].name, QStringLiteral("koine ZEP"));
    QCOMPARE(s.edited.itemHeights[0][0], 14);
    QCOMPARE(s.edited.itemHeights[0][1], 44);
    QCOMPARE(wl.spacing[1], (TWlSpacing{1, 89, 29, 50}));
}

void TstSettings::zoomRescalesLayoutKinds()
{
    TSettings s;
    QCOMPARE(s.geometry(LayoutKind::Screen), defaultLayoutGeometry(LayoutKind::Screen));
    s.setZoomIdx(8);                                     // factor 1.5
    QCOMPARE(s.geometry(LayoutKind::Screen).Wxa[4], 38); // 25 * 1.5 = 37.5, rounded
    QCOMPARE(s.geometry(LayoutKind::Screen).margins[0], 75);
    QCOMPARE(
        s.geometry(LayoutKind::PrintPresetA),
        defaultLayoutGeometry(LayoutKind::PrintPresetA)); // other kinds: at the next preset read

    TWl wl;
    QString mainText;
    s.ReadPreset(iniOf("[Wxa]\n0 1=10\n[Wya]\n3 2=3\n"), false, {wl, mainText});
    QCOMPARE(s.baseGeometry(LayoutKind::PrintPresetA).Wxa[0], 10);
    QCOMPARE(s.geometry(LayoutKind::PrintPresetA).Wxa[0], 15);
    QCOMPARE(s.geometry(LayoutKind::PrintPresetB).Wya[3], 5); // 4.5 rounds away from zero
    s.setZoomIdx(-3);
    QCOMPARE(s.zoom(), 1.0);
}

void TstSettings::commitAndRevert()
{
    TSettings s;
    s.edited.lineOptions.Justify = true;
    s.edited.colours[0] = 0x000001;
    QCOMPARE(s.active.lineOptions.Justify, false);
    s.Commit();
    QCOMPARE(s.active, s.edited);
    s.edited.colours[0] = 0x000002;
    s.Revert();
    QCOMPARE(s.edited.colours[0], 0x000001);
}

void TstSettings::writeOptionIsOnDiskAtOnce()
{
    QTemporaryDir tmp;
    SettingsStore store(tmp.path());
    SettingsAccess access(store, tmp.filePath(QStringLiteral("Default.ini")),
                          QStringLiteral(".ini"));
    IniFile preset = access.OpenPreset(QStringLiteral("default"), false);
    preset.writeString(QStringLiteral("WL"), QStringLiteral("0name"), QStringLiteral("SBLGNT.WL0"));
    QVERIFY(SettingsAccess::Close(preset));

    TSettings s;
    s.active.lineOptions.variantBool = {true, false, true, false, true};
    QVERIFY(access.WriteOption(QStringLiteral("default"), QStringLiteral("LineOption"),
                               QStringLiteral("justify"), true));
    QVERIFY(access.WriteOption(QStringLiteral("default"), QStringLiteral("LineOption"),
                               QStringLiteral("ShowVarMode"), qint32(1)));
    QVERIFY(access.WriteVariantSwitches(QStringLiteral("default"), s));

    // What a new process would find: nothing held in memory.
    SettingsStore again(tmp.path());
    TSettings r;
    TWl wl;
    QString mainText;
    r.ReadPreset(again.open(presetKey(QStringLiteral("DEFAULT"))), true, {wl, mainText});
    QCOMPARE(r.edited.lineOptions.Justify, true);
    QCOMPARE(r.edited.lineOptions.ShowVarMode, 1);
    QCOMPARE(r.edited.lineOptions.variantBool, s.active.lineOptions.variantBool);
    QCOMPARE(wl.slot(0).fileName, QStringLiteral("SBLGNT.WL0"));
}

void TstSettings::copyPresetAndSaveAsDefaults()
{
    QTemporaryDir tmp;
    const QString defaultDir = tmp.filePath(QStringLiteral("prog/Default.ini/"));
    LineOptions options;
    options.Justify = true;
    options.CenterWord = true;
    options.nvnl = true;
    QVERIFY(writePresetFile(defaultDir + QStringLiteral("nt.pre"), sampleTable(),
                            QStringLiteral("SBLGNT"), options));

    SettingsStore store(tmp.filePath(QStringLiteral("config")));
    SettingsAccess access(store, defaultDir, QStringLiteral(".ini"));
    TSettings s;
    TWl working, committed;
    QString mainText, committedMain;
    QVERIFY(!access.CopyPreset(QStringLiteral("missing"), s, working, committed, mainText,
                               committedMain));
    QVERIFY(
        access.CopyPreset(QStringLiteral("nt"), s, working, committed, mainText, committedMain));
    QCOMPARE(committedMain, QStringLiteral("SBLGNT"));
    QCOMPARE(int(committed.count), 3);
    QCOMPARE(access.presetNames(), QStringList{QStringLiteral("nt")});

    // The copy in the store carries the options that are otherwise written one at a time.
    TSettings r;
    TWl wl;
    QString name;
    r.ReadPreset(access.OpenPreset(QStringLiteral("nt"), false), true, {wl, name});
    QCOMPARE(r.edited.lineOptions.Justify, true);
    QCOMPARE(r.edited.lineOptions.CenterWord, true);
    QCOMPARE(r.edited.lineOptions.nvnl, true);
    QCOMPARE(wl.slot(2).fonts, sampleTable().slot(2).fonts);

    s.active.presetName = QStringLiteral("shipped");
    s.bookmarks = {settingsPassage(QStringLiteral("ROM"), 8, 1)};
    s.notesDir = QStringLiteral("/home/me/olb/");
    QVERIFY(access.SaveAsDefaults(s, committed, committedMain));
    const IniFile main = access.OpenMain(true);
    QCOMPARE(main.readString(QStringLiteral("Bookmarks"), QStringLiteral("1bks")),
             QStringLiteral("MAT"));
    QVERIFY(!main.hasKey(QStringLiteral("misc"), QStringLiteral("dir_olb")));
    QVERIFY(QFileInfo::exists(defaultDir + QStringLiteral("shipped.pre")));
}

void TstSettings::startUpValuesReadMinusOneWhenMissing()
{
    QTemporaryDir tmp;
    SettingsStore store(tmp.path());
    SettingsAccess access(store, QString(), QStringLiteral(".ini2"));
    QCOMPARE(access.StartUpMode(), -1);
    QCOMPARE(access.SkipLngMsg(), -1);
    QCOMPARE(access.UpdateReminderDays(), -1);
    QVERIFY(access.setStartUpMode(1));
    QVERIFY(access.setSkipLngMsg(1));
    QVERIFY(access.setUpdateReminderDays(30));
    QCOMPARE(access.StartUpMode(), 1);
    QCOMPARE(access.SkipLngMsg(), 1);
    QCOMPARE(access.UpdateReminderDays(), 30);
    const IniFile main = store.open(mainSettingsKey(QStringLiteral(".ini2")));
    QCOMPARE(main.readInteger(QStringLiteral("UpdMsg2.1.5.0"), QStringLiteral("days"), 0), 30);
    QVERIFY(!store.keyExists(mainSettingsKey(QStringLiteral(".ini"))));
}

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
