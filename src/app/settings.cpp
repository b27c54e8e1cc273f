#include "app/settings.h"

#include "core/inifile.h"
#include "textdb/wordlist.h"

#include <algorithm>
#include <cmath>

namespace zep {

namespace {

const std::array<ColourInfo, kColourCount> kColours{{
    {"Interlinear Backgnd", "clBgInt", 0xFFFFFF},
    {"Interlinear Header", "clBgIntHdr", 0xE8F4F9},
    {"Interlinear Hor. Rule", "clHorRule", 0xF5E5E0},
    {"Translations Backgnd", "clBgTN", 0xFFFFFF},
    {"Translations Header", "clBgTNHdr", 0xE8F4F9},
    {"Translations Verse Select", "clVsSelect", 0xFFE3D6},
    {"CView Header Bg", "clBgCVhdr", 0xE8F4F9},
    {"CView Table Header Bg", "clBgCVtableHdr", 0xF5F5F5},
    {"CView Table Bg", "clBgCVtable", 0xFFFFFF},
    {"SearchResults Header", "clBgSrchResHdr", 0xE8F4F9},
    {"SearchResults Backgnd", "clBgSrchRes", 0xFFFFFF},
    {"SearchResults Margin", "clSrchResMargin", 0xE8F4F9},
    {"SearchResults Ref. list", "clSrchResRefList", 0xFFFFFF},
    {"List Backgnd", "clListBg", 0xFFFFFF},
    {"List HighLight frame", "clListHLpen", 0xC66931},
    {"List HighLight Backgnd", "clListHL", 0xEFD3C6},
    {"Mouse focus", "clMoveFoc", 0xFF0000},
    {"Keyboard focus", "clKeyBFoc", 0xFF0000},
    {"Select focus", "clMsdnFoc", 0x0000FF},
    {"Search Tag BackGround", "clSrchTag", 0x80F8FF},
}};

QString S(const char *s)
{
    return QLatin1String(s);
}

// Layout distances, fonts and item heights of the three kinds before any reading.
struct KindDefaults
{
    qint32 dyFirst, dyLast, dyLine, spcWdth;
    qint32 sublHeight, sublDyH, sublDyL;
    qint32 mainHeight;
    qint32 paneHeight;
    std::array<qint32, 7> items;
};
const std::array<KindDefaults, kLayoutKinds> kKindDefaults{{
    {10, 3, 1, 10, -10, 1, 1, -13, -12, {14, 12, 20, 16, 16, -12, -12}},
    {89, 29, 1, 50, -60, 10, 10, -60, -65, {60, 65, 100, 80, 55, -55, -55}},
    {58, 18, 1, 18, -40, 6, 6, -40, -45, {60, 65, 100, 80, 55, -55, -55}},
}};

const QString kMainTextFont = QStringLiteral("koine ZEP");
const QString kArial = QStringLiteral("Arial");

int kindIndex(int kind)
{
    return std::clamp(kind, 0, kLayoutKinds - 1);
}

qint32 roundScaled(qint32 v, double f)
{
    return static_cast<qint32>(std::lround(static_cast<double>(v) * f));
}

// Values that must fit an unsigned byte (statuses, modes): others are rejected.
qint32 byteOr(qint32 v, qint32 def)
{
    return (v >= 0 && v <= 255) ? v : def;
}

TPassageRef readPassage(const IniFile &ini, const QString &section, const QString &bksKey,
                        const QString &crKey, const QString &vsKey, const QString &defBks,
                        int defCr, int defVs)
{
    const QString bks = ini.readString(section, bksKey, defBks);
    int cr = ini.readInteger(section, crKey, defCr);
    int vs = ini.readInteger(section, vsKey, defVs);
    // A chapter above 255 or a verse outside 16 bits is rejected.
    if (cr > 255 || cr < 0)
        cr = defCr;
    if (vs > 32767 || vs < -32768)
        vs = defVs;
    return settingsPassage(bks, cr, vs);
}

void readPaneFonts(const IniFile &ini, const QString &section,
                   std::array<PaneFont, kLayoutKinds> &fonts)
{
    for (int k = 0; k < kLayoutKinds; ++k) {
        PaneFont &f = fonts[k];
        const QString p = QString::number(k);
        f.name = ini.readString(section, p + S("_FontName"), f.name);
        const qint32 h = ini.readInteger(section, p + S("_Fontheight"), 0);
        if (h != 0)
            f.height = h;
        f.colour = ini.readInteger(section, p + S("_FontColor"), f.colour);
        f.lineSpace = ini.readInteger(section, p + S("_linespace"), f.lineSpace);
    }
}

void writePaneFonts(IniFile &ini, const QString &section,
                    const std::array<PaneFont, kLayoutKinds> &fonts)
{
    for (int k = 0; k < kLayoutKinds; ++k) {
        const PaneFont &f = fonts[k];
        const QString p = QString::number(k);
        ini.writeString(section, p + S("_FontName"), f.name);
        ini.writeInteger(section, p + S("_Fontheight"), f.height);
        ini.writeString(section, p + S("_FontColor"), QString::number(f.colour));
        ini.writeInteger(section, p + S("_LineSpace"), f.lineSpace);
    }
}

bool isPanelSection(const QString &name)
{
    return name.startsWith(S("Panel"), Qt::CaseInsensitive);
}

} // namespace

const std::array<ColourInfo, kColourCount> &colourTable()
{
    return kColours;
}

TPassageRef settingsPassage(const QString &bks, int chapter, int verse, char suffix)
{
    TPassageRef p;
    p.Bks = bks.left(TPassageRef::kBksMax);
    p.Chapter = static_cast<quint8>(std::clamp(chapter < 1 ? 1 : chapter, 0, 255));
    p.Verse = static_cast<qint16>(std::clamp(verse < 1 ? 1 : verse, -32768, 32767));
    p.VerseSuffix = suffix;
    return p;
}

FormPlace fitToDesktop(FormPlace p, const QRect &d)
{
    p.width = std::max(p.width, 100);
    p.height = std::max(p.height, 50);
    p.width = std::min(p.width, d.width());
    p.height = std::min(p.height, d.height());
    p.left = std::max(p.left, d.left());
    p.top = std::max(p.top, d.top());
    const qint32 right = d.left() + d.width();
    const qint32 bottom = d.top() + d.height();
    if (p.left + p.width > right)
        p.left = right - p.width;
    if (p.top + p.height > bottom)
        p.top = bottom - p.height;
    p.left = std::max(p.left, d.left());
    p.top = std::max(p.top, d.top());
    return p;
}

std::array<FormPlace, kFormCount> defaultFormPlaces(const QRect &a)
{
    const qint32 L = a.left(), T = a.top(), W = a.width(), H = a.height();
    auto centered = [&](qint32 w, qint32 h) {
        return FormPlace{L + (W - w) / 2, T + (H - h) / 2, w, h, 0};
    };
    auto bottomRight = [&](qint32 w, qint32 h, qint32 up = 0) {
        return FormPlace{L + W - w, T + H - h - up, w, h, 0};
    };
    std::array<FormPlace, kFormCount> f;
    for (FormPlace &p : f)
        p = centered(300, 200);
    f[FormMain] = {L, T, std::min(W, 1024), H, 0};
    f[FormStrongNote] = {L, T + 100, 500, 400, 0};
    f[FormTrnSearch] = {L + W - 550, T, 550, 300, 0};
    f[FormPrint] = centered(485, 210);
    f[FormSettings] = centered(556, 450);
    f[FormEdit] = {L + W - 216, T, 216, H, 0};
    f[FormExImport] = {0, 0, 600, 400, 0};
    f[FormCountRange] = centered(214, 224);
    f[FormSearch] = {L, T, 550, 300, 0};
    f[10] = {L, T + 300, 550, H - 300, 0};
    f[FormPreview] = {L, T, W, H, 0};
    f[FormMemo] = centered(550, 400);
    f[FormCVFindReplace] = centered(400, 200);
    f[FormHelp] = bottomRight(235, 165);
    f[19] = bottomRight(235, 165, 165);
    f[20] = bottomRight(737, 240);
    f[21] = bottomRight(800, 600);
    f[22] = bottomRight(700, 500);
    f[FormSearchAssist] = bottomRight(800, 400);
    f[FormTxtLinkEdit] = bottomRight(800, 400);
    return f;
}

LayoutGeometry LayoutGeometry::scaled(double factor) const
{
    LayoutGeometry g = *this;
    for (auto &v : g.Wxa)
        v = roundScaled(v, factor);
    for (auto &v : g.Wya)
        v = roundScaled(v, factor);
    for (auto &v : g.further)
        v = roundScaled(v, factor);
    for (auto &v : g.margins)
        v = roundScaled(v, factor);
    return g;
}

LayoutGeometry defaultLayoutGeometry(int kind)
{
    LayoutGeometry g;
    if (kindIndex(kind) == 0) {
        g.Wxa = {0, 10, 10, 10, 25, 25, 10, 0};
        g.Wya = {0, 0, 0, 0};
        g.further = {0, 20, 2, 7, 4, 0, 0, 0};
        g.margins = {50, 4};
    } else {
        g.Wxa = {200, 100, 0, 50, 50, 75, 100, 0};
        g.Wya = {0, 100, 50, 300};
        g.margins = {600, 60};
    }
    return g;
}

TSettings::TSettings()
{
    for (int k = 0; k < kLayoutKinds; ++k) {
        m_base[k] = defaultLayoutGeometry(k);
        Rescale(k, 1.0);
    }
    setDefaultColours();
    for (SettingsCopy *c : {&edited, &active}) {
        for (int k = 0; k < kLayoutKinds; ++k) {
            c->tranFonts[k] = {kArial, kKindDefaults[k].paneHeight, 0, 0};
            c->noteFonts[k] = c->tranFonts[k];
            c->itemHeights[k].fill(0);
            std::copy(kKindDefaults[k].items.begin(), kKindDefaults[k].items.end(),
                      c->itemHeights[k].begin());
        }
        c->passages = {settingsPassage(S("MAT"), 1, 1), settingsPassage(S("MAT"), 1, 1)};
    }
    forms = defaultFormPlaces(QRect(0, 0, 1024, 768));
    for (auto &pane : dbNames)
        pane.fill(S("TAV"));
    searchRangeStart = settingsPassage(S("MAT"), 1, 1);
    searchRangeEnd = settingsPassage(S("REV"), 22, 21);
    for (int n = 0; n < 20; ++n) {
        wlCols[n] = n;
        wlColsWidth[n] = 50;
    }
}

void TSettings::setZoom(double zoom)
{
    m_zoom = zoom;
    Rescale(0, zoom);
}

void TSettings::setZoomIdx(int idx)
{
    ZoomIdx = std::clamp(idx, 0, kMaxZoomIdx);
    setZoom(1.0 + ZoomIdx / 16.0);
}

const LayoutGeometry &TSettings::baseGeometry(int kind) const
{
    return m_base[kindIndex(kind)];
}

LayoutGeometry &TSettings::baseGeometry(int kind)
{
    return m_base[kindIndex(kind)];
}

const LayoutGeometry &TSettings::geometry(int kind) const
{
    return m_scaled[kindIndex(kind)];
}

void TSettings::Rescale(int kind, double factor)
{
    const int k = kindIndex(kind);
    m_scaled[k] = m_base[k].scaled(factor);
}

void TSettings::setDefaultColours()
{
    for (int i = 0; i < kColourCount; ++i)
        defaultColours[i] = kColours[i].defaultValue;
    edited.colours = defaultColours;
    active.colours = defaultColours;
}

void TSettings::setSlotFontDefaults(TWl &wl, int slot)
{
    if (!TWl::validSlot(slot))
        return;
    Tsubl &s = wl.slot(slot);
    for (int k = 0; k < kLayoutKinds; ++k) {
        const KindDefaults &d = kKindDefaults[k];
        if (slot == 0)
            s.fonts[k] = {kMainTextFont, d.mainHeight, 0, d.sublDyH, d.sublDyL};
        else
            s.fonts[k] = {kArial, d.sublHeight, 0, d.sublDyH, d.sublDyL};
    }
}

void TSettings::setLayoutDefaults(TWl &wl)
{
    for (int k = 0; k < kLayoutKinds; ++k) {
        const KindDefaults &d = kKindDefaults[k];
        wl.spacing[k] = {d.dyLine, d.dyFirst, d.dyLast, d.spcWdth};
    }
    for (int slot = 0; slot < kMaxWordLists; ++slot)
        setSlotFontDefaults(wl, slot);
    for (SettingsCopy *c : {&edited, &active}) {
        for (int k = 0; k < kLayoutKinds; ++k) {
            c->tranFonts[k] = {kArial, kKindDefaults[k].paneHeight, 0, 0};
            c->noteFonts[k] = c->tranFonts[k];
        }
    }
}

// --- Main settings -------------------------------------------------------------------------

void TSettings::ReadColors(const IniFile &ini)
{
    for (int i = 0; i < kColourCount; ++i)
        edited.colours[i] = ini.readInteger(S("Colors"), S(kColours[i].key), active.colours[i]);
}

void TSettings::ReadMain(const IniFile &ini, const QRect &desktop, const QRect &workArea)
{
    ReadColors(ini);
    setZoomIdx(ini.readInteger(S("Misc"), S("ZoomIdx"), ZoomIdx));

    const std::array<FormPlace, kFormCount> defaults = defaultFormPlaces(workArea);
    for (int n = 0; n < kFormCount; ++n) {
        const QString f = S("F") + QString::number(n);
        const QString coords = S("Form Coordinates");
        FormPlace p;
        p.left = ini.readInteger(coords, f + S(".l"), defaults[n].left);
        p.top = ini.readInteger(coords, f + S(".t"), defaults[n].top);
        p.width = ini.readInteger(coords, f + S(".w"), defaults[n].width);
        p.height = ini.readInteger(coords, f + S(".h"), defaults[n].height);
        p.status = byteOr(ini.readInteger(S("Form Status"), f, 0), 0);
        if (p.status > 3)
            p.status = 0;
        forms[n] = fitToDesktop(p, desktop);
    }
    if (forms[FormMain].status == 1)
        forms[FormMain].status = 2;

    edited.lineOptions.lineBreak = ini.readBool(S("LineOption"), S("lineBreak"), true);
    NonInterlinearMode = ini.readBool(S("Booleans"), S("NonInterlinearMode"), false);
    DpanelMode = ini.readInteger(S("Misc"), S("DpanelMode"), 1);
    MenuFlag = ini.readBool(S("Booleans"), S("MenuFlag"), true);
    Synchronize = ini.readBool(S("booleans"), S("Synchronize"), true);
    helpform = ini.readBool(S("booleans"), S("helpform"), true);
    cntwrdOn = ini.readBool(S("Booleans"), S("cntwrdOn"), true);
    InitSize = ini.readBool(S("Booleans"), S("InitSize"), true);
    edited.lineOptions.ST_Bold = ini.readBool(S("LineOption"), S("ST_Bold"), false);
    edited.lineOptions.ST_RedLine = ini.readBool(S("LineOption"), S("ST_RedLine"), false);
    edited.lineOptions.ST_YellowBG = ini.readBool(S("LineOption"), S("ST_YellowBG"), true);
    Synchronize2ZEP = ini.readBool(S("Booleans"), S("Synchronize2ZEP"), true);
    AutoOrganize = ini.readBool(S("Booleans"), S("AutoOrganize"), true);
    FloatingCVbox = ini.readBool(S("fSelPas"), S("FloatingCVbox"), true);
    SrchLogicMode = ini.readInteger(S("fSrchText"), S("SrchLogicMode"), 2);

    panelSections.clear();
    for (const QString &s : ini.sections()) {
        if (!isPanelSection(s))
            continue;
        QList<QPair<QString, QString>> values;
        for (const QString &k : ini.keys(s))
            values.append({k, ini.readString(s, k)});
        panelSections.append({s, values});
    }
    forms[FormMain].width = std::max(forms[FormMain].width, 210);

    Gndmode = byteOr(ini.readInteger(S("modes"), S("Gndmode"), 1), 1);
    Intmode = byteOr(ini.readInteger(S("modes"), S("Intmode"), 1), 1);

    VSdatabase = ini.readString(S("misc"), S("VSdatabase"));
    LocalBackupDir = ini.readString(S("misc"), S("LocalBackupDir"));
    UpdatesURL =
        ini.readString(S("misc"), S("UpdatesURL"), QString::fromLatin1(kDefaultUpdatesURL));

    strongNoteDbs.clear();
    const int count =
        std::clamp(ini.readInteger(S("StrongNotes"), S("count"), 0), 0, kMaxStrongNoteDbs);
    for (int i = 1; i <= count; ++i) {
        const QString name = ini.readString(S("StrongNotes"), QString::number(i));
        if (!name.isEmpty())
            strongNoteDbs << name;
    }

    Ysplitter = ini.readInteger(S("misc"), S("Ysplitter"), 50);

    for (int n = 0; n < 2; ++n) {
        const QString i = QString::number(n);
        edited.passages[n] =
            readPassage(ini, S("Passage"), S("bks") + i, S("cr") + i, S("vs") + i, S("MAT"), 1, 1);
    }

    TBXTheme = ini.readString(S("misc"), S("TBXTheme"), S("Office11Adaptive"));

    edited.presetName = ini.readString(S("misc"), S("presetName"), S("default"));
    edited.presetNT = ini.readString(S("misc"), S("presetNT"));
    edited.presetOT = ini.readString(S("misc"), S("presetOT"));
    edited.AutoPresetLoad = ini.readBool(S("misc"), S("AutoPresetLoad"), true);

    for (int pane = 0; pane < 3; ++pane) {
        const QString section = S("DBname") + QString::number(pane + 1);
        for (int n = 1; n <= kPaneSlots; ++n)
            dbNames[pane][n - 1] = ini.readString(section, QString::number(n), S("TAV"));
    }

    searchHistory.clear();
    for (int i = 0; i < kMaxSearchHistory; ++i) {
        const QString h = ini.readString(S("SearchHistory"), QString::number(i));
        if (!h.isEmpty())
            searchHistory << h;
    }
}

void TSettings::ReadRangesAndFonts(const IniFile &ini)
{
    searchRangeStart =
        readPassage(ini, S("SearchRangeStart"), S("bks"), S("cr"), S("vs"), S("MAT"), 1, 1);
    searchRangeEnd =
        readPassage(ini, S("SearchRangeEnd"), S("bks"), S("cr"), S("vs"), S("REV"), 22, 21);
    bookmarks.clear();
    for (int i = 1; i <= kMaxBookmarks; ++i) {
        const QString n = QString::number(i);
        const QString bks = ini.readString(S("Bookmarks"), n + S("bks"));
        if (bks.isEmpty())
            break;
        bookmarks << readPassage(ini, S("Bookmarks"), n + S("bks"), n + S("cr"), n + S("vs"), bks,
                                 1, 1);
    }
    readPaneFonts(ini, S("Tran"), edited.tranFonts);
    readPaneFonts(ini, S("Note"), edited.noteFonts);
}

void TSettings::WriteColors(IniFile &ini) const
{
    for (int i = 0; i < kColourCount; ++i)
        ini.writeInteger(S("Colors"), S(kColours[i].key), active.colours[i]);
}

void TSettings::WriteMain(IniFile &ini, const WriteMainOptions &options) const
{
    WriteColors(ini);
    ini.writeInteger(S("Misc"), S("ZoomIdx"), ZoomIdx);
    for (int n = 0; n < kFormCount; ++n) {
        const QString f = S("F") + QString::number(n);
        const QString coords = S("Form Coordinates");
        ini.writeInteger(coords, f + S(".l"), forms[n].left);
        ini.writeInteger(coords, f + S(".t"), forms[n].top);
        ini.writeInteger(coords, f + S(".w"), forms[n].width);
        ini.writeInteger(coords, f + S(".h"), forms[n].height);
        ini.writeInteger(S("Form Status"), f, forms[n].status);
    }
    ini.writeInteger(S("Misc"), S("DpanelMode"), DpanelMode);
    for (const auto &section : panelSections) {
        for (const auto &kv : section.second)
            ini.writeString(section.first, kv.first, kv.second);
    }
    ini.writeBool(S("Booleans"), S("cntwrdOn"), cntwrdOn);
    ini.writeBool(S("Booleans"), S("MenuFlag"), MenuFlag);
    ini.writeBool(S("LineOption"), S("lineBreak"), active.lineOptions.lineBreak);
    ini.writeBool(S("booleans"), S("Synchronize"), Synchronize);
    ini.writeBool(S("Booleans"), S("helpform"), helpform);
    ini.writeBool(S("Booleans"), S("InitSize"), false);
    ini.writeBool(S("Booleans"), S("TranslationInRam"), false);
    ini.writeBool(S("Booleans"), S("InterlinearInRam"), false);
    ini.writeBool(S("Booleans"), S("Synchronize2ZEP"), Synchronize2ZEP);
    ini.writeBool(S("Booleans"), S("NonInterlinearMode"), NonInterlinearMode);
    ini.writeBool(S("LineOption"), S("ST_Bold"), active.lineOptions.ST_Bold);
    ini.writeBool(S("LineOption"), S("ST_RedLine"), active.lineOptions.ST_RedLine);
    ini.writeBool(S("LineOption"), S("ST_YellowBG"), active.lineOptions.ST_YellowBG);
    ini.writeBool(S("Booleans"), S("AutoOrganize"), AutoOrganize);
    ini.writeBool(S("fSelPas"), S("FloatingCVbox"), FloatingCVbox);
    ini.writeInteger(S("fSrchText"), S("SrchLogicMode"), SrchLogicMode);
    ini.writeInteger(S("modes"), S("Gndmode"), Gndmode);
    ini.writeInteger(S("modes"), S("Intmode"), Intmode);
    if (!options.shippedDefaults)
        ini.writeString(S("misc"), S("dir_olb"), notesDir);
    ini.writeString(S("misc"), S("VSdatabase"), VSdatabase);
    ini.writeString(S("misc"), S("LocalBackupDir"), LocalBackupDir);
    ini.writeString(S("misc"), S("UpdatesURL"), UpdatesURL);
    ini.writeString(S("misc"), S("TBXTheme"), TBXTheme);

    // The list ends at the first empty entry, so the entry after the last is cleared.
    int count = options.bookmarkCount < 0 ? int(bookmarks.size()) : options.bookmarkCount;
    count = std::clamp(count, 0, std::min<int>(kMaxBookmarks, int(bookmarks.size())));
    for (int i = 1; i <= kMaxBookmarks; ++i) {
        const QString n = QString::number(i);
        if (i <= count) {
            const TPassageRef p =
                options.shippedDefaults ? settingsPassage(S("MAT"), 1, 1) : bookmarks[i - 1];
            ini.writeString(S("Bookmarks"), n + S("bks"), p.Bks);
            ini.writeInteger(S("Bookmarks"), n + S("cr"), p.Chapter);
            ini.writeInteger(S("Bookmarks"), n + S("vs"), p.Verse);
        } else if (i == count + 1) {
            ini.writeString(S("Bookmarks"), n + S("bks"), QString());
        }
    }

    ini.writeInteger(S("misc"), S("Ysplitter"), Ysplitter);
    for (int pane = 0; pane < 3; ++pane) {
        const QString section = S("DBname") + QString::number(pane + 1);
        for (int n = 1; n <= kPaneSlots; ++n)
            ini.writeString(section, QString::number(n), dbNames[pane][n - 1]);
    }
    for (int i = 0; i < kMaxSearchHistory; ++i) {
        ini.writeString(S("SearchHistory"), QString::number(i),
                        i < searchHistory.size() ? searchHistory[i] : QString());
    }
    writePaneFonts(ini, S("Tran"), active.tranFonts);
    writePaneFonts(ini, S("Note"), active.noteFonts);
    for (int n = 0; n < 2; ++n) {
        const QString i = QString::number(n);
        const TPassageRef &p = active.passages[n];
        ini.writeString(S("Passage"), S("bks") + i, p.Bks);
        ini.writeInteger(S("Passage"), S("cr") + i, p.Chapter);
        ini.writeInteger(S("Passage"), S("vs") + i, p.Verse);
        ini.writeString(S("Passage"), S("vsx") + i, QString(QLatin1Char(p.VerseSuffix)));
    }
    for (const auto &[section, p] : {std::pair{S("SearchRangeStart"), searchRangeStart},
                                     std::pair{S("SearchRangeEnd"), searchRangeEnd}}) {
        ini.writeString(section, S("bks"), p.Bks);
        ini.writeInteger(section, S("cr"), p.Chapter);
        ini.writeInteger(section, S("vs"), p.Verse);
    }
    const int dbs = std::min<int>(int(strongNoteDbs.size()), kMaxStrongNoteDbs);
    for (int i = 0; i < dbs; ++i)
        ini.writeString(S("StrongNotes"), QString::number(i + 1), strongNoteDbs[i]);
    ini.writeInteger(S("StrongNotes"), S("count"), dbs);
    ini.writeString(S("misc"), S("presetName"), active.presetName);
    ini.writeBool(S("misc"), S("AutoPresetLoad"), active.AutoPresetLoad);
    ini.writeString(S("misc"), S("presetNT"), active.presetNT);
    ini.writeString(S("misc"), S("presetOT"), active.presetOT);
}

// --- Presets -------------------------------------------------------------------------------

void TSettings::ReadPreset(const IniFile &ini, bool full, PresetTarget target)
{
    edited.lineOptions.readPreset(ini);

    if (full) {
        MIresetNonEntrychecked = ini.readString(S("fMain"), S("MIresetNonEntrychecked"));
        const QString cv = S("fConcView");
        for (int n = 0; n < kConcordantColumns; ++n) {
            const QString i = QString::number(n);
            concordant.colWL[n] = ini.readString(cv, S("CVcolWL") + i);
            concordant.colWidth[n] = ini.readInteger(cv, S("CVcolWidth") + i, 100);
        }
        concordant.SortColumn = ini.readInteger(cv, S("SortColumn"), 0);
        concordant.ShowCount = ini.readBool(cv, S("ShowCount"), true);
        concordant.AutoBlanking = ini.readBool(cv, S("AutoBlanking"), false);
        concordant.AutoColWidth = ini.readBool(cv, S("AutoColWidth"), true);
        concordant.AllRenderings = ini.readBool(cv, S("AllRenderings"), true);
        concordant.StrongStep = ini.readBool(cv, S("StrongStep"), false);
        concordant.Zoom = ini.readInteger(cv, S("Zoom"), 0);
        concordant.ColWMode = ini.readInteger(cv, S("ColWMode"), 0);
        IgnoreAccents = ini.readBool(S("fSrchText"), S("IgnoreAccents"), false);
        IgnorePoints = ini.readBool(S("fSrchText"), S("IgnorePoints"), false);
    }

    target.mainTextName = ini.readString(S("OrgTxt"), S("1"), target.mainTextName);

    TWl &wl = target.wl;
    const int max = ini.readInteger(S("WL"), S("max"), 0);
    const int count = std::clamp(max + 1, 1, kMaxWordLists);
    wl.count = static_cast<quint8>(count);
    for (int n = 0; n < count; ++n) {
        const QString i = QString::number(n);
        Tsubl &s = wl.slot(n);
        s.fileName = ini.readString(S("WL"), i + S("name"), s.fileName);
        s.visible = ini.readBool(S("WL"), i + S("visible"), true);
    }
    for (int n = 0; n < count; ++n) {
        const QString i = QString::number(n);
        wlCols[n] = ini.readInteger(S("WLCols"), i, n);
        wlColsWidth[n] = ini.readInteger(S("WLColsWidth"), i, 50);
    }

    for (int k = 0; k < kLayoutKinds; ++k) {
        const QString ks = QString::number(k);
        if (k > 0) {
            LayoutGeometry &g = m_base[k];
            for (int i = 0; i < 7; ++i)
                g.Wxa[i] = ini.readInteger(S("Wxa"), QString::number(i) + S(" ") + ks, g.Wxa[i]);
            for (int i = 0; i < 4; ++i)
                g.Wya[i] = ini.readInteger(S("Wya"), QString::number(i) + S(" ") + ks, g.Wya[i]);
        }
        Rescale(k, m_zoom);
        TWlSpacing &sp = wl.spacing[k];
        sp.spaceBefore = ini.readInteger(S("WL"), ks + S("_dyFirst"), sp.spaceBefore);
        sp.spaceAfter = ini.readInteger(S("WL"), ks + S("_dyLast"), sp.spaceAfter);
        sp.lineSpacing = ini.readInteger(S("WL"), ks + S("_dyLine"), sp.lineSpacing);
        sp.wordSpacing = ini.readInteger(S("WL"), ks + S("_spcWdth"), sp.wordSpacing);
    }

    for (int i = 0; i < kItemHeights; ++i) {
        for (int k = 0; k < kLayoutKinds; ++k) {
            const qint32 h = ini.readInteger(S("ItemHeight"),
                                             QString::number(i) + S(" ") + QString::number(k), 0);
            if (h != 0)
                edited.itemHeights[k][i] = h;
        }
    }

    for (int n = 0; n < count; ++n) {
        Tsubl &s = wl.slot(n);
        if (s.fileName.isEmpty())
            continue;
        s.displayName = ini.readString(s.fileName, S("DisplayName"), QString());
        for (int k = 0; k < kLayoutKinds; ++k) {
            const QString ks = QString::number(k);
            TSublFont &f = s.fonts[k];
            f.name = ini.readString(s.fileName, ks + S("_FontName"), f.name);
            const qint32 h = ini.readInteger(s.fileName, ks + S("_Fontheight"), 0);
            if (h != 0)
                f.height = h;
            f.colour = ini.readInteger(s.fileName, ks + S("_FontColor"), f.colour);
            f.dyH = ini.readInteger(s.fileName, ks + S("_WL_dyH"), f.dyH);
            f.dyL = ini.readInteger(s.fileName, ks + S("_WL_dyL"), f.dyL);
        }
    }
}

void TSettings::WritePreset(IniFile &ini, bool full, const TWl &wl,
                            const QString &mainTextName) const
{
    ini.writeString(S("OrgTxt"), S("1"), mainTextName);
    const int count = std::clamp<int>(wl.count, 1, kMaxWordLists);
    ini.writeInteger(S("WL"), S("max"), count - 1);
    for (int n = 0; n < count; ++n) {
        const QString i = QString::number(n);
        ini.writeString(S("WL"), i + S("Name"), wl.slot(n).fileName);
        ini.writeBool(S("WL"), i + S("visible"), wl.slot(n).visible);
    }
    for (int k = 0; k < kLayoutKinds; ++k) {
        const QString ks = QString::number(k);
        for (int i = 0; i < kItemHeights; ++i)
            ini.writeInteger(S("ItemHeight"), QString::number(i) + S(" ") + ks,
                             active.itemHeights[k][i]);
        const LayoutGeometry &g = m_base[k];
        for (int i = 0; i < 7; ++i)
            ini.writeInteger(S("Wxa"), QString::number(i) + S(" ") + ks, g.Wxa[i]);
        for (int i = 0; i < 4; ++i)
            ini.writeInteger(S("Wya"), QString::number(i) + S(" ") + ks, g.Wya[i]);
        const TWlSpacing &sp = wl.spacing[k];
        ini.writeInteger(S("WL"), ks + S("_dyFirst"), sp.spaceBefore);
        ini.writeInteger(S("WL"), ks + S("_dyLast"), sp.spaceAfter);
        ini.writeInteger(S("WL"), ks + S("_dyLine"), sp.lineSpacing);
        ini.writeInteger(S("WL"), ks + S("_spcWdth"), sp.wordSpacing);
        for (int n = 0; n < count; ++n) {
            const Tsubl &s = wl.slot(n);
            if (s.fileName.isEmpty())
                continue;
            const TSublFont &f = s.fonts[k];
            ini.writeString(s.fileName, ks + S("_FontName"), f.name);
            ini.writeInteger(s.fileName, ks + S("_Fontheight"), f.height);
            ini.writeString(s.fileName, ks + S("_FontColor"), QString::number(f.colour));
            ini.writeInteger(s.fileName, ks + S("_WL_dyH"), f.dyH);
            ini.writeInteger(s.fileName, ks + S("_WL_dyL"), f.dyL);
        }
    }
    for (int n = 0; n < count; ++n) {
        const Tsubl &s = wl.slot(n);
        if (!s.fileName.isEmpty() && !s.displayName.isEmpty())
            ini.writeString(s.fileName, S("DisplayName"), s.displayName);
    }
    if (full) {
        for (int n = 0; n < count; ++n) {
            ini.writeInteger(S("WLCols"), QString::number(n), wlCols[n]);
            ini.writeInteger(S("WLColsWidth"), QString::number(n), wlColsWidth[n]);
        }
        ini.writeString(S("fMain"), S("MIresetNonEntrychecked"), MIresetNonEntrychecked);
        const QString cv = S("fConcView");
        for (int n = 0; n < kConcordantColumns; ++n) {
            const QString i = QString::number(n);
            ini.writeString(cv, S("CVcolWL") + i, concordant.colWL[n]);
            ini.writeInteger(cv, S("CVcolWidth") + i, concordant.colWidth[n]);
        }
        ini.writeInteger(cv, S("SortColumn"), concordant.SortColumn);
        ini.writeBool(cv, S("ShowCount"), concordant.ShowCount);
        ini.writeBool(cv, S("AutoBlanking"), concordant.AutoBlanking);
        ini.writeBool(cv, S("AutoColWidth"), concordant.AutoColWidth);
        ini.writeBool(cv, S("AllRenderings"), concordant.AllRenderings);
        ini.writeBool(cv, S("StrongStep"), concordant.StrongStep);
        ini.writeInteger(cv, S("Zoom"), concordant.Zoom);
        ini.writeInteger(cv, S("ColWMode"), concordant.ColWMode);
        ini.writeBool(S("fSrchText"), S("IgnoreAccents"), IgnoreAccents);
        ini.writeBool(S("fSrchText"), S("IgnorePoints"), IgnorePoints);
    }
    active.lineOptions.writePreset(ini);
}

void TSettings::writeAllLineOptions(IniFile &ini) const
{
    const LineOptions &o = active.lineOptions;
    o.writePreset(ini);
    ini.writeBool(S("LineOption"), S("cUnderline"), o.cUnderline);
    ini.writeBool(S("LineOption"), S("CenterWord"), o.CenterWord);
    ini.writeBool(S("LineOption"), S("Justify"), o.Justify);
    ini.writeBool(S("LineOption"), S("ShowWordsConnect"), o.ShowWordsConnect);
}

} // namespace zep
