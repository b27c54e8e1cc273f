#pragma once

#include "app/lineoptions.h"
#include "display/colours.h"
#include "display/layoutcache.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QPainter;

namespace zep {

class TintLin;
class TRenderTxt;

// The link-highlight rule of a client: may wrap the first visible row's text in "h1".."h3" tags.
using LinkHighlightRule = std::function<QByteArray(const QByteArray &text, qint32 position)>;

// How the cells of one line are drawn: what the client chose, set by the engine per line.
struct TCellStyle
{
    const LineOptions *options = nullptr;
    const TClientFlags *flags = nullptr;
    WinColour background = 0xFFFFFF;
    WinColour searchTag = 0x80F8FF;
    const LinkHighlightRule *linkHighlight = nullptr;
};

// Draws the placed cells of a layout cache on the cache's canvas through the renderer: the
// rows of a word cell with their marks, the signs before it, and the verse labels and margin
// marks. It lays nothing out; the engine tells it where each cell's text starts.
class TCellPainter
{
public:
    static constexpr WinColour kVerseNumberColour = 0x888888;
    static constexpr WinColour kVariantNameColour = 0xFF8888;
    static constexpr WinColour kSilver = 0xC0C0C0;
    static constexpr WinColour kRedLine = 0x0000FF;

    TCellPainter(TintLin &intLin, TRenderTxt &render);

    // The line about to be drawn: its cache (canvas, geometry, rows), the renderer's font
    // table, the style, and the line's extent (right-to-left lines grow from its right).
    void beginLine(const TLayoutCache &cache, int table, const TCellStyle &style, int lineLeft,
                   int lineRight);
    // Screen x of a logical offset from the line's start, for a box of width w.
    int mapX(int logicalX, int w) const;
    // Selects the renderer's font and run state for a row of the given slot, as it is drawn.
    void selectRow(int slot);

    // Draws one placed cell: its text starts at textLogical, its extra space at extraLogical.
    void drawCell(const TCell &c, int extraLogical, int textLogical, int topY, bool singleLine);

    // The sign drawn before a cell, and its width in the main-text font of a table.
    static QString signGlyph(int kind);
    int signWidth(int table, int kind) const;

private:
    void drawSigns(const TCell &c, int textX, int topY);
    void drawWordCell(const TCell &c, int textX, int topY);
    void drawVerseMarks(const TCell &c, int extraX, int textX, int topY, bool singleLine);
    void drawMainRow(const TCell &c, const TRowText &rt, int x, int topY, const TRowGeometry &g,
                     WinColour colour, const QByteArray *override = nullptr);
    void drawRowText(const TRowText &rt, int x, int baseline, WinColour colour,
                     const QByteArray *override = nullptr);
    int scaled(double units) const;
    const LineOptions &options() const { return *m_style.options; }

    TintLin &m_intLin;
    TRenderTxt &m_render;
    const TLayoutCache *m_cache = nullptr;
    int m_table = 0;
    TCellStyle m_style;
    int m_lineLeft = 0;
    int m_lineRight = 0;
};

} // namespace zep
