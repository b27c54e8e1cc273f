#pragma once

#include <QImage>
#include <QRect>
#include <QtGlobal>
#include <climits>
#include <vector>

namespace zep {

// Where a canvas kept from draw to draw may hold more than its background: an area of it, in
// blocks of a few pixels on every pixel row. A draw then clears only the blocks the draws
// before it inked instead of filling the whole area; on a large screen the fill alone moves
// as many bytes as all the rest of a draw, and most of the area stays background.
//
// Whatever draws into the area between two clears marks what it may have inked; a clear of
// rows fills the marked blocks of those rows with the background, so that they hold just what
// a fill would have left there.
class TKeptInk
{
public:
    static constexpr int kBlock = 16; // pixels: a cache line of 32-bit pixels

    // Starts a draw on `canvas` whose `area` holds the background colour `bg` except where
    // marked, clearing only inside the rows clipTop..clipBottom-1. Another buffer, size, area
    // or colour than at the last draw: all of the area is marked. Only 32-bit canvases are
    // kept; for any other the map stays inactive.
    void begin(const QImage &canvas, const QRect &area, QRgb bg, int clipTop = INT_MIN,
               int clipBottom = INT_MAX);
    bool active() const { return m_bits != nullptr; }
    // The next begin marks the whole area (its pixels were drawn outside the map).
    void forget() { m_bits = nullptr, m_area = QRect(); }
    // Ends a draw: the canvas may be drawn on by anyone until the next begin.
    void end() { m_bits = nullptr; }

    // What a draw may have inked: a rectangle, or a run of pixels on one row.
    void mark(const QRect &r);
    void markRun(int y, int x, int length);
    // Fills what is marked in rows [from, to) of the area, inside the clip rows, with the
    // background, and unmarks it.
    void clearRows(int from, int to);
    // The rows top..bottom-1 of the canvas moved up by dy pixels (down when negative): the
    // marks move with them, and the rows they leave behind are marked.
    void scroll(int dy, int top, int bottom);

private:
    void markBlocks(int y0, int y1, int b0, int b1);
    quint64 *row(int y) { return m_marks.data() + size_t(y - m_area.top()) * size_t(m_words); }

    QRect m_area;
    const uchar *m_buffer = nullptr; // the canvas buffer, size, stride and colour last drawn
    QSize m_size;
    qsizetype m_stride = 0;
    QRgb m_background = 0;
    uchar *m_bits = nullptr; // while a draw runs
    int m_clipTop = 0;
    int m_clipBottom = 0;
    int m_words = 0; // per pixel row
    std::vector<quint64> m_marks;
};

} // namespace zep
