#pragma once

#include "app/lineoptions.h"
#include "display/colours.h"
#include "textdb/passageref.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

class QPainter;

namespace zep {

class TintLin;
class TRenderTxt;

// What one client draws on: copied into the engine before every call.
struct TDrawContext
{
    int outputKind = 0; // 0 screen, 1 printer, 2 image
    QPainter *canvas = nullptr;
    int clipLeft = 0;
    int clipRight = 0;
    double deviceScale = 1.0;
    double zoom = 1.0;
    int bank = 0; // 0 interlinear window and printing, 1 search results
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

// The prepared text of one row of one cell.
struct TRowText
{
    QByteArray text;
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

// Raised when a fixed table of a bank would overflow; the current paint is aborted.
class LayoutRangeError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// The interlinear layout engine: turns the word codes of a range into lines of word cells
// and draws them through the renderer on the context's canvas. Two banks keep independent
// state so that two clients can lay out alternately. Bank state lives in fixed arrays
// allocated once; a paint allocates nothing but row strings.
class TTxtDrw
{
public:
    static constexpr int kMaxCells = 4096;
    static constexpr int kMaxRowTexts = 4096;
    static constexpr int kMaxVerses = 1000;
    static constexpr int kMaxHits = 201;
    static constexpr int kMaxLineVerses = 10;
    static constexpr int kBanks = 2;

    static constexpr WinColour kVerseNumberColour = 0x888888;
    static constexpr WinColour kVariantNameColour = 0xFF8888;
    static constexpr WinColour kSilver = 0xC0C0C0;
    static constexpr WinColour kRedLine = 0x0000FF;

    TTxtDrw(TintLin &intLin, TRenderTxt &render);
    ~TTxtDrw();
    TTxtDrw(const TTxtDrw &) = delete;
    TTxtDrw &operator=(const TTxtDrw &) = delete;

    // --- Set by the client before its calls ---
    // Selects the bank and copies the context; fonts and row geometry are rebuilt when the
    // output kind or the scale changed for that bank.
    void setContext(const TDrawContext &ctx);
    const TDrawContext &context() const;
    // Rebuilds fonts and row geometry of the current bank (visible rows changed).
    void ComputeGeometry();
    void ensureGeometry();
    const TGeometry &geometry() const;
    // Someone else rebuilt the renderer's tables, or a character map changed: the next
    // geometry rebuilds the fonts and every text is measured again.
    void fontsChanged();
    int lineHeight() const { return geometry().lineHeight; }

    TClientFlags flags;
    LineOptions options;
    WinColour clBgInt = 0xFFFFFF;
    WinColour clSrchTag = 0x80F8FF;
    // Search-hit test of a word position; none means nothing is a hit.
    std::function<bool(qint32 position)> searchHit;
    // Link-highlight rule: may wrap the first visible row's text in "h1".."h3" tags.
    std::function<QByteArray(const QByteArray &text, qint32 position)> linkHighlight;

    // The word range: first word of the loaded range and its last position.
    void setRange(qint32 base, qint32 end);
    qint32 rangeBase() const;
    qint32 rangeEnd() const;
    // Position mode: where building stops.
    void setStopPosition(qint32 p);
    // Hits at positions above this are listed; -1 lists none.
    void setHitThreshold(qint32 p);

    // --- Operations on the current bank ---
    void Restart();
    void LayoutLine(int leftX, int rightX, int contextWidth, bool stopAtStop, bool positionMode,
                    bool singleLine, int topY);

    // --- Results of the current bank ---
    qint32 nextOffset() const;
    int firstCell() const;
    bool endOfRange() const;
    TLineBreakState &breakState();
    const TLineBreakState &breakState() const;
    // Cells of the last line: [lineFirstCell, lineLastCell]; lineLastCell < lineFirstCell when
    // the line is empty. Cells of earlier lines stay until the next Restart.
    int lineFirstCell() const;
    int lineLastCell() const;
    // Last cell drawn since the restart (-1 none).
    int lastDrawnCell() const;
    const TCell &cell(int index) const; // throws LayoutRangeError outside the store
    const TCell &cell(int bank, int index) const;
    const TRowText &rowText(const TCell &c, int row) const;
    int lineVerseCount() const;
    int lineVerse(int i) const;
    int verseCount() const; // entries of the verse list in use
    const TvsInfo &verse(int i) const;
    int hitCount() const;
    int hit(int i) const;
    int usedWidth() const;
    int gapCount() const;

    // Geometry helpers shared with the clients.
    int spaceWidth() const; // scaled `_spcWdth` of the output kind
    int scaled(double units) const;
    double scale() const;

private:
    struct Bank;

    Bank &bank();
    const Bank &bank() const;
    void clearCell(TCell &c) const;
    // Building.
    void buildCells(Bank &b, int available, int contextWidth, bool stopAtStop, bool positionMode);
    void makeVerseCell(Bank &b, TCell &c, qint32 pos, quint16 code);
    void makeWordCell(Bank &b, TCell &c, qint32 pos, quint16 code);
    void makeSignCell(TCell &c, qint32 pos, int kind, int before, int after, int extraL, int extraR,
                      bool noBreakBefore, bool noGapBefore, bool noGapAfter);
    int measureRow(Bank &b, int slot, const QByteArray &text);
    TRowText &nextRowText(Bank &b);
    // Drawing.
    int mapX(int logicalX, int w) const;
    void drawSigns(const TCell &c, int textX, int topY);
    void drawWordCell(const TCell &c, int textX, int topY);
    void drawVerseCell(Bank &b, TCell &c, int extraX, int textX, int topY, bool singleLine);
    void drawMainRow(const TCell &c, const TRowText &rt, int x, int topY, const TRowGeometry &g,
                     WinColour colour, const QByteArray *override = nullptr);
    void drawRowText(const TRowText &rt, int x, int baseline, WinColour colour,
                     const QByteArray *override = nullptr);
    void setupRow(int slot);
    int chapterAt(qint32 pos, int *book, bool *chapterStart, bool *bookStart) const;
    QString signGlyph(int kind) const;
    int glyphWidth(int kind) const;

    TintLin &m_intLin;
    TRenderTxt &m_render;
    std::array<std::unique_ptr<Bank>, kBanks> m_banks;
    int m_bank = 0;
    // Per-line drawing state.
    int m_lineLeft = 0;
    int m_lineRight = 0;
};

} // namespace zep
