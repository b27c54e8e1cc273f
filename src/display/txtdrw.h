#pragma once

#include "app/lineoptions.h"
#include "display/cellpainter.h"
#include "display/colours.h"
#include "display/layoutcache.h"

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>

namespace zep {

class TintLin;
class TRenderTxt;

// The interlinear layout engine: turns the word codes of a range into lines of word cells,
// kept in a layout cache, and has the cell painter draw each line as it is placed. Two banks
// (two caches) keep independent state so that two clients can lay out alternately; a client
// that must not disturb them (printing) makes an engine of its own.
class TTxtDrw
{
public:
    static constexpr int kMaxCells = TLayoutCache::kMaxCells;
    static constexpr int kMaxRowTexts = TLayoutCache::kMaxRowTexts;
    static constexpr int kMaxVerses = TLayoutCache::kMaxVerses;
    static constexpr int kMaxHits = TLayoutCache::kMaxHits;
    static constexpr int kMaxLineVerses = TLayoutCache::kMaxLineVerses;
    static constexpr int kBanks = kLayoutBanks;

    static constexpr WinColour kVerseNumberColour = TCellPainter::kVerseNumberColour;
    static constexpr WinColour kVariantNameColour = TCellPainter::kVariantNameColour;
    static constexpr WinColour kSilver = TCellPainter::kSilver;
    static constexpr WinColour kRedLine = TCellPainter::kRedLine;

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
    LinkHighlightRule linkHighlight;

    // The word range: first word of the loaded range and its last position.
    void setRange(qint32 base, qint32 end);
    // Position mode: where building stops.
    void setStopPosition(qint32 p);
    // Hits at positions above this are listed; -1 lists none.
    void setHitThreshold(qint32 p);

    // --- Operations on the current bank ---
    // Starts laying out at the start of the range, and the background area afresh.
    void Restart();
    void LayoutLine(int leftX, int rightX, int contextWidth, bool stopAtStop, bool positionMode,
                    bool singleLine, int topY);
    // Where the next line starts, and laying out from such a start again. Resuming needs the
    // tables as they were when it was taken: since then nothing may have been laid out from
    // other inputs, nor (`rowsSince`: the most row texts prepared by any layout since) so many
    // rows that the ring of row texts dropped the line's; false when it did (nothing changes).
    TLineStart lineStart() const;
    bool resumeAt(const TLineStart &start, int rowsSince);
    // Cells of lines laid out earlier that a scroll keeps, moved down by dy: they belong to
    // this layout again (their verses are listed again); called after resuming past them.
    void keepLines(int first, int last, int dy);
    // Paints the background area of the context down to y (lines paint ahead of themselves;
    // the client calls this before drawing there itself, and with the bottom at the end).
    void fillBackground(int y);
    // The same to the bottom of the background area, at the end of a draw.
    void finishBackground();

    // --- Results: what is laid out, of the current bank or of a given one ---
    TLayoutCache &layout() { return bank(); }
    const TLayoutCache &layout() const { return bank(); }
    const TLayoutCache &layout(LayoutBank bank) const; // throws LayoutRangeError outside them

    const TCellPainter &painter() const { return m_painter; }

    // Geometry helpers shared with the clients.
    int spaceWidth() const; // scaled `_spcWdth` of the output kind
    int scaled(double units) const;
    double scale() const;

private:
    TLayoutCache &cacheOf(LayoutBank bank) const;
    // The renderer keeps a font table per bank.
    int fontTable() const { return int(m_bank); }
    TLayoutCache &bank();
    const TLayoutCache &bank() const;
    void beginKeptInk(const TDrawContext &ctx) const;
    void clearCell(TCell &c) const;
    void clearForBuilding(TCell &c) const;
    // Building.
    void buildCells(TLayoutCache &b, int available, int contextWidth, bool stopAtStop,
                    bool positionMode);
    void makeVerseCell(TLayoutCache &b, TCell &c, qint32 pos, quint16 code);
    void makeWordCell(TLayoutCache &b, TCell &c, qint32 pos, quint16 code);
    void makeSignCell(TCell &c, qint32 pos, int kind, int before, int after, int extraL, int extraR,
                      bool noBreakBefore, bool noGapBefore, bool noGapAfter);
    void shareEntryText(TRowText &rt, int slot, QByteArrayView text) const;
    int measureRow(TLayoutCache &b, int slot, const QByteArray &text);
    TRowText &nextRowText(TLayoutCache &b);
    void listVerse(TLayoutCache &b, TCell &c);
    void writeVerse(TLayoutCache &b, const TCell &c, int index);
    int chapterAt(qint32 pos, int *book, bool *chapterStart, bool *bookStart) const;

    TintLin &m_intLin;
    TRenderTxt &m_render;
    TCellPainter m_painter;
    mutable std::array<std::unique_ptr<TLayoutCache>, kBanks> m_banks;
    LayoutBank m_bank = LayoutBank::Interlinear;
};

} // namespace zep
