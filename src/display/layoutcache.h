#pragma once

#include "app/lineoptions.h"
#include "textdb/outputkind.h"
#include "textdb/passageref.h"
#include "textdb/wordlist.h"

#include <QByteArray>
#include <QHash>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QtGlobal>
#include <array>
#include <stdexcept>

class QPainter;

namespace zep {

class TKeptInk;

// The layout caches of one engine, one per client that lays out by turns with the other: the
// interlinear page (the window; printing and images lay it out in an engine of their own) and
// the list of search results. Each keeps its cells, fonts and row geometry apart.
enum class LayoutBank : int { Interlinear = 0, SearchResults = 1 };
constexpr int kLayoutBanks = 2;

// What one client draws on: copied into the engine before every call.
struct TDrawContext
{
    OutputKind outputKind = OutputKind::Screen;
    QPainter *canvas = nullptr;
    int clipLeft = 0;
    int clipRight = 0;
    double deviceScale = 1.0;
    double zoom = 1.0;
    LayoutBank bank = LayoutBank::Interlinear;
    // Where the canvas holds nothing but the background colour before the lines are drawn.
    // Cells drawn wholly inside it may come from kept images of their earlier draws; empty
    // draws every cell afresh.
    QRect plainArea;
    // Where the canvas is drawn on; cells known to leave it untouched are skipped. Empty
    // draws everywhere.
    QRegion drawArea;
    // Where the engine paints the background itself, a line or two ahead of the lines it
    // draws, instead of the client filling it first: on large canvases the rows are then
    // still in the processor's cache when the cells are copied onto them. Empty: none.
    QRect backgroundArea;
    // The canvas is kept from draw to draw and this knows where its background area holds
    // more than the background: the engine clears only there, and every cell drawn is marked
    // in it. None: the background area is filled.
    TKeptInk *keptInk = nullptr;
};

// Switches a client sets before laying out lines.
struct TClientFlags
{
    bool VerseNumberCell = true;
    bool VerseNumberMargin = false;
    bool HeadingBreak = true;
    bool nvnl = false;
    bool Justify = false;
    bool NoDraw = false;
    bool SearchTags = false;
    // Printing keeps the open variant markers and pending attributes across restarts.
    bool KeepVariantState = false;
};

// Heading and verse-break state, readable by the client after each line.
struct TLineBreakState
{
    bool HeadingPending = false;
    bool ChapterPending = false;
    bool HeadingDone = false;
    bool VerseBreak = false;
    bool NewLineBreak = false;
    bool VerseStarted = false;
    int headingVerse = 0;        // verse number that last set a pending flag
    qint32 headingPosition = -1; // its position
};

// One laid-out cell.
struct TCell
{
    enum Kind : quint8 { Empty = 0, Word = 1, Verse = 2, Sign = 3 };

    qint32 x = 0;
    qint32 width = 0;
    qint32 lineTop = 0;
    quint8 noBreakBefore = 0;
    quint8 noBreakAfter = 0;
    quint8 gapBefore = 1;
    quint8 gapAfter = 1;
    qint32 spaceBefore = 0;
    qint32 spaceAfter = 0;
    qint32 extraLeft = 0;
    qint32 extraRight = 0;
    qint32 position = 0;
    quint16 mainCode = 0;
    std::array<quint8, 20> entryBytes{};
    quint8 kind = Empty;
    quint8 signKind = 0;
    qint32 lineNumber = 0;
    qint32 chapter = 0;
    qint32 verseNumber = 0;
    quint8 markerLow = ' ';
    quint8 startFlag1 = 0;
    quint8 startFlag2 = 0;
    std::array<quint8, 13> attributes{};
    std::array<quint8, 5> variants{};
    quint8 inNoEnabledVariant = 0;
    quint8 inNoneOrAllVariants = 0;
    quint8 variantSign = 0;
    quint8 searchHit = 0;
    quint8 fullyVisible = 1;
    quint8 greyed = 0;
    std::array<quint8, 20> connected{};
    qint32 connectedCount = 0;
    // Where this cell's row texts start in the row-text cache, and how many there are.
    qint32 rowFirst = 0;
    qint32 rowCount = 0;

    // Total width the cell takes before its space after.
    qint32 total() const { return spaceBefore + extraLeft + width + extraRight; }
};

// One empty word list shared by the rows that lie in none (a list of their own each would be
// an allocation per row of the ring).
const WordEntryList &noWordList();

// The prepared text of one row of one cell.
struct TRowText
{
    QByteArray text;
    WordEntryList source = noWordList(); // the word list `text` lies in: kept alive with it
    qint32 width = 0;
    qint32 slot = 0;
    quint16 mainCode = 0;
    quint8 entry = 0;
    bool unique = false;
    bool tooWide = false;
};

struct TvsInfo
{
    tbcvs labels;
    qint32 position = -1;
};

// A visible row of the row geometry.
struct TRowGeometry
{
    int slot = 0;
    int top = 0;
    int baseline = 0;
};

// Row geometry of one bank: the visible rows plus a closing entry whose top is the bottom of
// the last row, and the full-height geometry in which every loaded slot counts.
struct TGeometry
{
    static constexpr int kMaxRows = 21;
    std::array<TRowGeometry, kMaxRows + 1> rows{};
    int rowCount = 0; // visible rows, without the closing entry
    int lineHeight = 0;
    // Vertical variant modes.
    int variantLineHeight = 0;
    int variantLines = 1;
    int lastVariant = 0; // number 1..5 of the last enabled variant, 0 none
    std::array<TRowGeometry, kMaxRows + 1> full{};
    int fullCount = 0;
    int fullLineHeight = 0;
};

// Where laying out stands between lines: what a line reads and leaves for the next.
struct TLayoutProgress
{
    qint32 nextOffset = 0; // the next line's first word, from the range base
    // Cells [firstCell, builtEnd) are built and not yet laid out; building resumes at
    // buildOffset.
    qint32 buildOffset = 0;
    int firstCell = 0;
    int builtEnd = 0;
    bool builtToEnd = false;
    // Position mode: the stop position was built, building has ended there for good (until
    // the restart), and the width built after it.
    bool stopReached = false;
    bool builtToStop = false;
    qint32 widthAfterStop = 0;
    int rowNext = 0; // the next row text of the ring
    int verseCounter = -1;
    int hitCount = 0;
    int lastDrawn = -1;
    // The last line: its cells, the last that fitted, how many, their width and gaps.
    int lineFirst = 0;
    int lineLast = -1;
    int lastFit = -1;
    int lineCount = 0;
    int usedWidth = 0;
    int gaps = 0;
    int lineVerseCount = 0;
    std::array<int, 10> lineVerses{};
    bool endOfRange = false;
    bool variantPending = false;
    TLineBreakState breaks;
    std::array<bool, 5> openVariants{};
    std::array<bool, 13> pendingAttributes{};
};

// Where the engine stood before a line, taken before LayoutLine: handed back, the lines from
// there are laid out once more as they came out then, without those before them.
struct TLineStart
{
    TLayoutProgress at;
    int oldestRow = 0;           // the first row text the line reads back
    qint32 firstSpaceBefore = 0; // the line's first cell loses its space before when placed
    quint8 firstGapBefore = 1;
};

// Raised when a fixed table of a bank would overflow; the current paint is aborted.
class LayoutRangeError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// What the layout engine has laid out for one client: the cells built from the word range,
// the prepared row texts, the verses and search hits met, the row geometry and the widths
// measured, and where the last line began and ended. The engine (`TTxtDrw`) fills it; clients
// and the cell painter read it. Every table has a fixed size allocated once, so a paint
// allocates nothing but row strings.
class TLayoutCache
{
public:
    static constexpr int kMaxCells = 4096;
    // A ring: a screen of the largest windows with the lines scrolled above it fits.
    static constexpr int kMaxRowTexts = 16384;
    static constexpr int kMaxVerses = 1000;
    static constexpr int kMaxHits = 201;
    static constexpr int kMaxLineVerses = 10;

    const TDrawContext &context() const { return m_ctx; }
    // The row geometry as last computed; the engine's geometry() brings it up to date first.
    const TGeometry &storedGeometry() const { return m_geo; }

    qint32 rangeBase() const { return m_base; }
    qint32 rangeEnd() const { return m_end; }
    qint32 nextOffset() const { return m_at.nextOffset; }
    int firstCell() const { return m_at.firstCell; }
    bool endOfRange() const { return m_at.endOfRange; }
    TLineBreakState &breakState() { return m_at.breaks; }
    const TLineBreakState &breakState() const { return m_at.breaks; }
    // Cells of the last line: [lineFirstCell, lineLastCell]; lineLastCell < lineFirstCell when
    // the line is empty. Cells of earlier lines stay until the next restart.
    int lineFirstCell() const { return m_at.lineFirst; }
    int lineLastCell() const { return m_at.lineLast; }
    // Last cell drawn since the restart (-1 none).
    int lastDrawnCell() const { return m_at.lastDrawn; }
    // Row texts prepared since the restart, counting those of lines laid out again.
    int rowsPrepared() const { return m_rowHigh; }
    const TCell &cell(int index) const; // throws LayoutRangeError outside the store
    const TRowText &rowText(const TCell &c, int row) const;
    int lineVerseCount() const { return m_at.lineVerseCount; }
    int lineVerse(int i) const;
    int verseCount() const { return m_at.verseCounter + 1; } // entries of the verse list in use
    const TvsInfo &verse(int i) const;
    int hitCount() const { return m_at.hitCount; }
    int hit(int i) const;
    int usedWidth() const { return m_at.usedWidth; }
    int gapCount() const { return m_at.gaps; }
    // Whether a row of this slot is drawn through its character map.
    bool usesCharMap(int slot) const { return m_useMap[size_t(slot)]; }
    // Changes whenever the row geometry, a row's colour, direction or character map, or a
    // variant's caption does: what every drawn cell depends on besides itself.
    size_t drawStamp() const { return m_drawStamp; }

private:
    friend class TTxtDrw;

    // Measured widths of row texts, valid while the fonts and character maps stay.
    struct Width
    {
        QByteArray text;
        size_t hash = 0;
        int slot = -1;
        quint8 mode = 0;
        int width = 0;
    };
    static constexpr int kWidthWays = 4;
    static constexpr int kWidthSets = 4096;
    void forgetWidths();

    TDrawContext m_ctx;
    int m_backgroundTo = 0; // rows of the background area above this are painted
    TGeometry m_geo;
    bool m_geoValid = false;
    int m_geoKind = -1;
    double m_geoScale = 0;

    qint32 m_base = 0;
    qint32 m_end = -1;
    qint32 m_stopPos = 0;
    qint32 m_hitThreshold = -1;

    TLayoutProgress m_at;
    int m_clearedCell = -1; // the cell after the built ones, once cleared for building

    std::array<TCell, kMaxCells> m_cells;
    std::array<TRowText, kMaxRowTexts> m_rows;
    int m_rowHigh = 0;
    std::array<TvsInfo, kMaxVerses> m_verses;

    std::array<int, kMaxHits> m_hits{};

    std::array<bool, kMaxWordLists> m_useMap{};
    size_t m_drawStamp = 0;
    // What the renderer's table of this cache was last built from.
    bool m_fontsBuilt = false;
    int m_fontKind = -1;
    double m_fontScale = 0;
    std::array<QString, kMaxWordLists> m_fontNames;
    std::array<int, kMaxWordLists> m_fontHeights{};
    // Sets of a few ways, the newest first: the row texts of a screen of the largest windows
    // (thousands) stay without pushing each other out, which one entry per hash did not do.
    std::array<Width, size_t(kWidthSets) * kWidthWays> m_widths;
    QHash<quint64, int> m_labelWidths; // verse labels, by chapter and verse
};

} // namespace zep
