#pragma once

#include "app/lineoptions.h"
#include "display/colours.h"
#include "display/keptink.h"
#include "display/layoutcache.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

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
//
// Blending glyphs is most of the cost of a screen, and most cells come back paint after paint
// (scrolling, hovering, a new layout of the same passage). Where the client says the canvas is
// plain background, a cell drawn a second time is drawn once more into an image of its own on
// that background and kept; later draws copy the pixels that differ from the background. A
// kept image is used only where the result is the same as drawing afresh: the cell's pixels
// stay inside its line, and touch nothing drawn before them on the line.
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

    // Kept cell images: how many, and how many cells were copied from them since construction.
    int keptImageCount() const { return int(m_images.size() + m_oldImages.size()); }
    int imagesCopied() const { return m_copied; }
    int cellsDrawnAfresh() const { return m_fresh; }
    static constexpr qint64 kImageGenerationBytes = 24LL << 20;

private:
    struct CellImage
    {
        // Seen: drawn once, afresh. Kept: `runs` hold the pixels that differ from the
        // background (runs a few pixels apart joined), at `ink` from the cell's box at the top
        // of its line; an empty ink draws nothing. Unkeepable: its pixels may leave the line.
        enum State : quint8 { Seen, Kept, Unkeepable };
        // Shared with the kept canvas, which finds them again where they were written.
        std::shared_ptr<const TKeptRuns> kept;
        QRect ink;
        State state = Seen;
        qint64 byteSize() const
        {
            return kept ? qint64(kept->runs.size() * sizeof(TKeptRuns::Run) +
                                 kept->pixels.size() * sizeof(QRgb))
                        : 0;
        }
    };
    // Everything of a line that all its cells' images depend on.
    struct ImageStamp
    {
        LineOptions options;
        int table = 0;
        int kind = 0;
        double deviceScale = 1;
        double zoom = 1;
        WinColour background = 0;
        WinColour searchTag = 0;
        bool searchTags = false;
        bool verseNumberCell = false;
        bool verseNumberMargin = false;
        quint32 fonts = 0;
        size_t rowsAndMaps = 0;
        int lineHeight = 0;
        QImage::Format format = QImage::Format_Invalid;
        QPainter::RenderHints hints;
        bool operator==(const ImageStamp &) const = default;
    };

    void markDrawnAfresh(const TCell &c, int boxX, int topY) const;
    void noteLineInk(const QRect &r);
    bool touchesLineInk(const QRect &ink) const;
    void drawCellDirect(const TCell &c, int extraLogical, int textLogical, int topY,
                        bool singleLine);
    bool imagesUsable(QPainter *p) const;
    void keyOf(const TCell &c, int extraLogical, int textLogical, bool singleLine);
    void makeImage(CellImage &e, const TCell &c, int extraLogical, int textLogical,
                   bool singleLine);
    static void keepRuns(CellImage &e, const QImage &img, const QRect &ink, QRgb bg);
    void copyRuns(const CellImage &e, QPoint at, const QRect &reach) const;
    CellImage *findImage();
    CellImage &addImage(CellImage e);
    ImageStamp stampOf(QPainter *p) const;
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
    QPainter *m_target = nullptr; // what the drawing goes to: the canvas, or a cell's image

    // Kept images, in two generations like the renderer's shapes.
    bool m_imagesOn = false;
    ImageStamp m_stamp;
    QHash<QByteArray, CellImage> m_images;
    QHash<QByteArray, CellImage> m_oldImages;
    qint64 m_imageBytes = 0;
    QByteArray m_key;
    QList<QRect> m_lineInk; // what the cells of this line have drawn, on the canvas
    QRect m_lineInkSpan;    // their bounding box
    QRect m_copyArea;       // where kept pixels may be copied: plain and inside the clip
    int m_copied = 0;
    int m_fresh = 0;
};

} // namespace zep
