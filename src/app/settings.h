#pragma once

#include "app/inifields.h"
#include "app/lineoptions.h"
#include "textdb/passageref.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>

namespace zep {

class IniFile;
class TWl;

constexpr int kColourCount = 20;
constexpr int kFormCount = 25;
// The layouts the settings keep geometry, pane fonts and item heights for: the screen and the
// two print presets. The numbers index the stored tables and name their keys.
enum class LayoutKind : int { Screen = 0, PrintPresetA = 1, PrintPresetB = 2 };
constexpr int kLayoutKinds = 3;
constexpr int kItemHeights = 11;
constexpr int kMaxBookmarks = 10;
constexpr int kMaxStrongNoteDbs = 10;
constexpr int kMaxSearchHistory = 10;
constexpr int kPaneSlots = 10;
constexpr int kConcordantColumns = 21;
constexpr int kMaxZoomIdx = 32;

// One of the 20 colours: display name, key of section "Colors", built-in default
// (0x00BBGGRR).
struct ColourInfo
{
    const char *displayName;
    const char *key;
    qint32 defaultValue;
};
const std::array<ColourInfo, kColourCount> &colourTable();

// Entries of the "Form Coordinates" table that a form uses.
enum FormIndex : int {
    FormMain = 0,
    FormStrongNote = 2,
    FormSelPas = 3,
    FormTrnSearch = 4,
    FormPrint = 6,
    FormSettings = 7,
    FormEdit = 8,
    FormExImport = 12,
    FormCountRange = 13,
    FormSearch = 14,
    FormPreview = 15,
    FormMemo = 16,
    FormCVFindReplace = 17,
    FormHelp = 18,
    FormCellView = 19, // "All cell view"
    FormSearchAssist = 23,
    FormTxtLinkEdit = 24,
};

// Saved window state: 0 hidden, 1 minimized, 2 normal, 3 maximized.
struct FormPlace
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 status = 0;

    bool operator==(const FormPlace &o) const = default;
};

// Makes a rectangle fit the desktop: at least 100 x 50, no larger than the desktop, not
// before its left or top edge, moved back when it sticks out beyond the right or bottom.
FormPlace fitToDesktop(FormPlace place, const QRect &desktop);
// The default rectangles, computed from the desktop's work area.
std::array<FormPlace, kFormCount> defaultFormPlaces(const QRect &workArea);

// The 22 geometry values of one layout kind (0 screen, 1 and 2 the two output kinds).
struct LayoutGeometry
{
    std::array<qint32, 8> Wxa{};
    std::array<qint32, 4> Wya{};
    std::array<qint32, 8> further{};
    std::array<qint32, 2> margins{};

    bool operator==(const LayoutGeometry &o) const = default;
    LayoutGeometry scaled(double factor) const; // each value times factor, rounded
};
LayoutGeometry defaultLayoutGeometry(LayoutKind kind);

// Font of the translation or note panes for one layout kind.
struct PaneFont
{
    QString name = QStringLiteral("Arial");
    qint32 height = -12;
    qint32 colour = 0;
    qint32 lineSpace = 0;

    bool operator==(const PaneFont &o) const = default;
};

// The concordant-view options of a full preset.
struct ConcordantOptions
{
    std::array<QString, kConcordantColumns> colWL;
    std::array<qint32, kConcordantColumns> colWidth;
    qint32 SortColumn = 0;
    bool ShowCount = true;
    bool AutoBlanking = false;
    bool AutoColWidth = true;
    bool AllRenderings = true;
    bool StrongStep = false;
    qint32 Zoom = 0;
    qint32 ColWMode = 0;

    ConcordantOptions() { colWidth.fill(100); }
    bool operator==(const ConcordantOptions &o) const = default;
};

// What exists in an edited and an active copy (Commit copies edited to active, Revert back).
struct SettingsCopy
{
    LineOptions lineOptions;
    std::array<qint32, kColourCount> colours{};
    std::array<PaneFont, kLayoutKinds> tranFonts;
    std::array<PaneFont, kLayoutKinds> noteFonts;
    std::array<std::array<qint32, kItemHeights>, kLayoutKinds> itemHeights{};
    QString presetName = QStringLiteral("default");
    QString presetNT;
    QString presetOT;
    bool AutoPresetLoad = true;
    std::array<TPassageRef, 2> passages; // interlinear window, translations panel

    bool operator==(const SettingsCopy &o) const = default;
};

// Options for WriteMain.
struct WriteMainOptions
{
    bool shippedDefaults = false; // bookmarks written as "MAT" 1:1, no notes-directory key
    int bookmarkCount = -1;       // how many bookmarks the passage selection lists; -1: all
};

// Where a preset's slot table and main text go (the interlinear database's working copies).
struct PresetTarget
{
    TWl &wl;
    QString &mainTextName;
};

// The settings object: colours, zoom, layout geometry and the in-memory copy of the main
// settings and of the current preset.
class TSettings
{
public:
    TSettings();

    // Zoom factor; setting it rescales layout kind 0.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Zoom level 0..32 (factor 1 + level / 16); larger values are cut to 32, negative to 0.
    void setZoomIdx(int idx);
    int zoomIdx() const { return ZoomIdx; }

    // Unscaled values as stored, and the values after the last Rescale of each kind.
    const LayoutGeometry &baseGeometry(LayoutKind kind) const;
    LayoutGeometry &baseGeometry(LayoutKind kind);
    const LayoutGeometry &geometry(LayoutKind kind) const;
    void Rescale(LayoutKind kind, double factor);

    void setDefaultColours();
    // The spacing, slot fonts and pane fonts of the three layout kinds before any reading.
    void setLayoutDefaults(TWl &wl);
    static void setSlotFontDefaults(TWl &wl, int slot);

    // Reading into the edited copies (missing keys keep their defaults).
    void ReadColors(const IniFile &ini);
    void ReadMain(const IniFile &ini, const QRect &desktop, const QRect &workArea);
    void ReadRangesAndFonts(const IniFile &ini);
    void ReadPreset(const IniFile &ini, bool full, PresetTarget target);

    // Writing from the active copies.
    void WriteColors(IniFile &ini) const;
    void WriteMain(IniFile &ini, const WriteMainOptions &options = {}) const;
    void WritePreset(IniFile &ini, bool full, const TWl &committed,
                     const QString &mainTextName) const;
    // Just the line-option keys a preset file ships (WritePreset's "LineOption" section
    // with the four that are otherwise written one at a time).
    void writeAllLineOptions(IniFile &ini) const;

    void Commit() { active = edited; }
    void Revert() { edited = active; }

    SettingsCopy edited;
    SettingsCopy active;
    std::array<qint32, kColourCount> defaultColours{};

    // Main settings kept in one copy.
    int ZoomIdx = 0;
    std::array<FormPlace, kFormCount> forms{};
    bool NonInterlinearMode = false;
    qint32 DpanelMode = 1;
    bool MenuFlag = true;
    bool Synchronize = true;
    bool helpform = true;
    bool cntwrdOn = true;
    bool InitSize = true;
    bool Synchronize2ZEP = true;
    bool AutoOrganize = true;
    bool FloatingCVbox = true;
    qint32 SrchLogicMode = 2;
    // Search folding of the preset: Greek rows compared without accents, Hebrew rows without
    // points (off: every mark counts).
    bool IgnoreAccents = false;
    bool IgnorePoints = false;
    qint32 Gndmode = 1;
    qint32 Intmode = 1;
    QString notesDir; // ProgramDir + "olb/", set by the caller; written, not read
    QString VSdatabase;
    QString LocalBackupDir;
    // The web page Help › "ZEP updates" opens.
    static constexpr const char *kDefaultUpdatesURL = "https://zephalon.org/updates";
    QString UpdatesURL = QString::fromLatin1(kDefaultUpdatesURL);
    QStringList strongNoteDbs;
    qint32 Ysplitter = 50;
    QString TBXTheme = QStringLiteral("Office11Adaptive");
    std::array<std::array<QString, kPaneSlots>, 3> dbNames; // "DBname1".."DBname3", slots 1..10
    TPassageRef searchRangeStart;
    TPassageRef searchRangeEnd;
    QList<TPassageRef> bookmarks;
    QStringList searchHistory;
    // The dock-panel sections ("Panel..."), kept as read for the layouts that own them.
    QList<QPair<QString, QList<QPair<QString, QString>>>> panelSections;

    // Preset values kept in one copy.
    QString MIresetNonEntrychecked;
    ConcordantOptions concordant;
    std::array<qint32, 20> wlCols{};
    std::array<qint32, 20> wlColsWidth{};

private:
    // Which readers and writers walk a row of the tables below.
    enum FieldGroup : quint32 {
        MainColours = 1 << 0,
        MainKeys = 1 << 1,     // read by ReadMain
        MainRanges = 1 << 2,   // read by ReadRangesAndFonts
        MainUserOnly = 1 << 3, // not in the shipped file
        PresetAlways = 1 << 4,
        PresetColumns = 1 << 5, // read always, written with a full preset
        PresetFull = 1 << 6,
        PresetLineOptions = 1 << 7,
        PresetAllLineOptions = 1 << 8, // read always, written by writeAllLineOptions
    };
    // The keys of the main settings and of a preset, in file order, bound to this object
    // (src/app/settingsfields.cpp).
    IniFieldTable mainFields(const WriteMainOptions &options = {});
    IniFieldTable presetFields(TWl &wl, QString &mainTextName);
    IniFieldTable presetTable(const TWl &wl, const QString &mainTextName) const;

    double m_zoom = 1.0;
    std::array<LayoutGeometry, kLayoutKinds> m_base;
    std::array<LayoutGeometry, kLayoutKinds> m_scaled;
};

// A passage as the settings store it: book code (first 3 characters), chapter and verse.
TPassageRef settingsPassage(const QString &bks, int chapter, int verse, char suffix = ' ');

} // namespace zep
