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

int kindIndex(LayoutKind kind)
{
    return std::clamp(int(kind), 0, kLayoutKinds - 1);
}

qint32 roundScaled(qint32 v, double f)
{
    return static_cast<qint32>(std::lround(static_cast<double>(v) * f));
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
    f[FormCellView] = bottomRight(235, 165, 165);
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

LayoutGeometry defaultLayoutGeometry(LayoutKind kind)
{
    LayoutGeometry g;
    if (kind == LayoutKind::Screen) {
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
        m_base[k] = defaultLayoutGeometry(LayoutKind(k));
        Rescale(LayoutKind(k), 1.0);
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
    Rescale(LayoutKind::Screen, zoom);
}

void TSettings::setZoomIdx(int idx)
{
    ZoomIdx = std::clamp(idx, 0, kMaxZoomIdx);
    setZoom(1.0 + ZoomIdx / 16.0);
}

const LayoutGeometry &TSettings::baseGeometry(LayoutKind kind) const
{
    return m_base[kindIndex(kind)];
}

LayoutGeometry &TSettings::baseGeometry(LayoutKind kind)
{
    return m_base[kindIndex(kind)];
}

const LayoutGeometry &TSettings::geometry(LayoutKind kind) const
{
    return m_scaled[kindIndex(kind)];
}

void TSettings::Rescale(LayoutKind kind, double factor)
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
    readFields(mainFields(), ini, MainColours);
}

void TSettings::ReadMain(const IniFile &ini, const QRect &desktop, const QRect &workArea)
{
    // Missing coordinates keep these.
    forms = defaultFormPlaces(workArea);
    readFields(mainFields(), ini, MainColours | MainKeys);
    setZoomIdx(ZoomIdx);
    for (FormPlace &p : forms)
        p = fitToDesktop(p, desktop);
    if (forms[FormMain].status == 1)
        forms[FormMain].status = 2;
    forms[FormMain].width = std::max(forms[FormMain].width, 210);
}

void TSettings::ReadRangesAndFonts(const IniFile &ini)
{
    readFields(mainFields(), ini, MainRanges);
}

void TSettings::WriteColors(IniFile &ini) const
{
    // The writer only reads through the rows.
    writeFields(const_cast<TSettings *>(this)->mainFields(), ini, MainColours);
}

void TSettings::WriteMain(IniFile &ini, const WriteMainOptions &options) const
{
    quint32 groups = MainColours | MainKeys | MainRanges;
    if (!options.shippedDefaults)
        groups |= MainUserOnly;
    writeFields(const_cast<TSettings *>(this)->mainFields(options), ini, groups);
}

// --- Presets -------------------------------------------------------------------------------

void TSettings::ReadPreset(const IniFile &ini, bool full, PresetTarget target)
{
    quint32 groups = PresetAlways | PresetColumns | PresetLineOptions | PresetAllLineOptions;
    if (full)
        groups |= PresetFull;
    readFields(presetFields(target.wl, target.mainTextName), ini, groups);
    for (int k = 0; k < kLayoutKinds; ++k)
        Rescale(LayoutKind(k), m_zoom);
}

void TSettings::WritePreset(IniFile &ini, bool full, const TWl &wl,
                            const QString &mainTextName) const
{
    quint32 groups = PresetAlways | PresetLineOptions;
    if (full)
        groups |= PresetColumns | PresetFull;
    writeFields(presetTable(wl, mainTextName), ini, groups);
}

void TSettings::writeAllLineOptions(IniFile &ini) const
{
    TWl unusedWl;
    QString unusedText;
    writeFields(presetTable(unusedWl, unusedText), ini, PresetLineOptions | PresetAllLineOptions);
}

IniFieldTable TSettings::presetTable(const TWl &wl, const QString &mainTextName) const
{
    // The writer only reads through the rows.
    return const_cast<TSettings *>(this)->presetFields(const_cast<TWl &>(wl),
                                                       const_cast<QString &>(mainTextName));
}

} // namespace zep
