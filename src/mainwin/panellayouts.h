#pragma once

#include <QList>
#include <QString>

#include <array>

namespace zep {

class IniFile;

// Panel tags and dock tags of the main window's arrangement.
enum PanelTag : int { PanelInt = 1, PanelCV = 2, PanelSR = 3, PanelTN = 4 };
enum DockTag : int { DockClient = 1, DockRight = 2, DockBottom = 3, DockLeft = 4, DockTop = 5 };

constexpr int kLayoutCount = 5;
constexpr int kPanelCount = 4;
constexpr int kCollapsedHeight = 21; // a panel shrunk to its caption bar
constexpr int kMaxSplitHeight = 9999;
constexpr int kMaxLayoutColumns = 10;

// Stack operations on the panels of one dock.
enum StackOp : int {
    StackMinimize = 1,
    StackMaximize = 2,
    StackRestoreMinimized = 3,
    StackRestoreMaximized = 4,
    StackSetHeight = 5
};

// Where one panel sits in a layout and how it was stacked.
struct TPanelRec
{
    int dockTag = DockClient;
    int DockPos = 0;
    int SplitHeight = 300;
    int restoreTop = 0;
    bool Minimized = false;
    bool Maximized = false;
    bool MaximizedMin = false;
    bool visible = true;
    int Width = 0;
    bool operator==(const TPanelRec &) const = default;
};

// One of the five saved arrangements; panels indexed by tag - 1.
struct TLayoutSlot
{
    std::array<TPanelRec, kPanelCount> panels;
    int intColCnt = 0;
    double intFraction = 0.2;
    int intMode = 2;
    int srColCnt = 0;
    double srFraction = 0.2;
    int trnColCnt = 1;
    TPanelRec &panel(int tag) { return panels[size_t(tag - 1)]; }
    const TPanelRec &panel(int tag) const { return panels[size_t(tag - 1)]; }
    bool operator==(const TLayoutSlot &) const = default;
};

// The built-in arrangement of layout n (1..5).
TLayoutSlot defaultLayoutSlot(int n);
// Section name of a panel in layout n: "PanelInt1", "PanelTrn3", ...
QString layoutSection(int tag, int n);
// Reads layout n's keys; a key that is absent keeps the slot's present value. Values out of
// range are cut back (heights to 9999, column counts to 10, translations columns to 1..10).
void readLayoutSlot(const IniFile &ini, int n, TLayoutSlot &slot);
void writeLayoutSlot(IniFile &ini, int n, const TLayoutSlot &slot);

// Raw "Panel..." sections as the settings object keeps them, and back.
using PanelSections = QList<QPair<QString, QList<QPair<QString, QString>>>>;
void sectionsToIni(const PanelSections &sections, IniFile &ini);
PanelSections iniToSections(const IniFile &ini);

// One panel of a dock's stack (the end marker has tag -1 and top = the dock's height).
struct TStackEntry
{
    int top = 0;
    int restoreTop = 0;
    int tag = -1;
    bool minimized = false;
    bool maximized = false;
    bool maximizedMin = false;
};

// Runs stack operation `op` for panel `tag` on `entries` (the panels of one dock plus the
// end marker, any order). On success the list is sorted by top and every panel's height is
// the distance to the next entry (at least 21); false when the panel is not in the list.
bool stackEntries(QList<TStackEntry> &entries, int tag, int op, int value);
// Height of entry i after stackEntries.
int stackHeight(const QList<TStackEntry> &entries, int i);

} // namespace zep
