#pragma once

#include <QImage>
#include <QRect>
#include <QtGlobal>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zep {

// The pixels of a drawing that differ from its background, as runs along its rows (from the
// corner of its ink), the runs' pixels one after another.
struct TKeptRuns
{
    struct Run
    {
        int y, x, length;
    };
    std::vector<Run> runs;
    std::vector<QRgb> pixels;
};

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
    void forget();
    // Ends a draw: the canvas may be drawn on by anyone until the next begin.
    void end() { m_bits = nullptr; }

    // What a draw is about to ink: a rectangle, or a run of pixels on one row.
    void mark(const QRect &r);
    void markRun(int y, int x, int length);

    // Kept runs written whole at `at`, their ink `ink`, by a draw that clears every row: the
    // next such draw finds them where they are if nothing else was drawn over them, and writes
    // nothing there when it puts the same runs at the same place. `reuse` says whether they
    // are still there (and keeps them); `placing` is told before they are written again.
    bool reuse(const std::shared_ptr<const TKeptRuns> &runs, QPoint at);
    void placing(const std::shared_ptr<const TKeptRuns> &runs, QPoint at, const QRect &ink);
    // Ends a draw that cleared every row: what the draw before left and this one did not put
    // there again is cleared.
    void finish();
    // Fills what is marked in rows [from, to) of the area, inside the clip rows, with the
    // background, and unmarks it.
    void clearRows(int from, int to);
    // The rows top..bottom-1 of the canvas moved up by dy pixels (down when negative): the
    // marks move with them, and the rows they leave behind are marked.
    void scroll(int dy, int top, int bottom);

    // Runs of the last draws found in place and not written again (for figures and tests).
    qint64 reusedCount() const { return m_reused; }

private:
    struct Placed
    {
        std::shared_ptr<const TKeptRuns> runs;
        QPoint at;
        QRect ink;
        bool there = true;
    };
    void markBlocks(int y0, int y1, int b0, int b1);
    void markRect(const QRect &r);
    bool anyMarked(const QRect &r);
    QRect blocksOf(const QRect &r) const;
    void clearPlaced(Placed &p);
    void takeBack(const QRect &r);
    void keepPlaced(bool findable);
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
    // Runs the draw before placed and nothing marked over (by top), and those of this draw.
    std::vector<Placed> m_found;
    int m_foundHeight = 0; // the tallest ink among them
    std::unordered_map<quint64, size_t> m_foundAt;
    std::vector<Placed> m_placed;
    bool m_whole = false; // this draw clears every row
    qint64 m_reused = 0;
};

} // namespace zep
