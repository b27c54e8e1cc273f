#include "display/keptink.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zep {

namespace {

constexpr int kBlocksPerWord = 64;

quint64 bitsFrom(int first, int last) // bits first..last of a word, both inside it
{
    const quint64 upTo = last >= kBlocksPerWord - 1 ? ~0ULL : (1ULL << (last + 1)) - 1;
    return upTo & ~((1ULL << first) - 1);
}

} // namespace

void TKeptInk::begin(const QImage &canvas, const QRect &area, QRgb bg, int clipTop, int clipBottom)
{
    const QImage::Format f = canvas.format();
    const QRect a = area & canvas.rect();
    if (a.isEmpty() || (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied &&
                        f != QImage::Format_ARGB32)) {
        forget();
        return;
    }
    const bool same = a == m_area && canvas.constBits() == m_buffer && canvas.size() == m_size &&
                      canvas.bytesPerLine() == m_stride && bg == m_background;
    if (!same) {
        m_found.clear();
        m_foundAt.clear();
        m_placed.clear();
    }
    m_area = a;
    m_buffer = canvas.constBits();
    m_size = canvas.size();
    m_stride = canvas.bytesPerLine();
    m_background = bg;
    m_words = (a.width() + kBlock * kBlocksPerWord - 1) / (kBlock * kBlocksPerWord);
    if (!same)
        m_marks.assign(size_t(a.height()) * size_t(m_words), ~0ULL);
    // The painter's own buffer: bits() could detach the image from it.
    m_bits = const_cast<uchar *>(canvas.constBits());
    m_clipTop = std::max(clipTop, a.top());
    m_clipBottom = std::min(clipBottom, a.bottom() + 1);
    const bool whole = m_clipTop == a.top() && m_clipBottom == a.bottom() + 1;
    keepPlaced(whole);
    m_whole = whole;
}

void TKeptInk::forget()
{
    m_bits = nullptr;
    m_area = QRect();
    m_found.clear();
    m_foundAt.clear();
    m_placed.clear();
}

namespace {

quint64 placeKey(const TKeptRuns *runs, QPoint at)
{
    return quint64(quintptr(runs)) ^ (quint64(quint32(at.x())) * 0x9E3779B97F4A7C15ULL) ^
           (quint64(quint32(at.y())) * 0xC2B2AE3D27D4EB4FULL);
}

} // namespace

// The blocks a rectangle of the area touches, as pixels.
QRect TKeptInk::blocksOf(const QRect &r) const
{
    const int x0 = m_area.left() + (r.left() - m_area.left()) / kBlock * kBlock;
    const int x1 = m_area.left() + ((r.right() - m_area.left()) / kBlock + 1) * kBlock;
    return QRect(x0, r.top(), x1 - x0, r.height()) & m_area;
}

bool TKeptInk::anyMarked(const QRect &r)
{
    const QRect m = r & m_area;
    if (m.isEmpty())
        return false;
    const int b0 = (m.left() - m_area.left()) / kBlock, b1 = (m.right() - m_area.left()) / kBlock;
    const int w0 = b0 / kBlocksPerWord, w1 = b1 / kBlocksPerWord;
    for (int y = m.top(); y <= m.bottom(); ++y) {
        const quint64 *words = row(y);
        for (int k = w0; k <= w1; ++k)
            if (words[k] & bitsFrom(k == w0 ? b0 % kBlocksPerWord : 0,
                                    k == w1 ? b1 % kBlocksPerWord : kBlocksPerWord - 1))
                return true;
    }
    return false;
}

void TKeptInk::markRect(const QRect &r)
{
    const QRect m = r & m_area;
    if (!m.isEmpty())
        markBlocks(m.top(), m.bottom() + 1, (m.left() - m_area.left()) / kBlock,
                   (m.right() - m_area.left()) / kBlock);
}

// What the draws before placed and nothing has drawn over since: a draw that clears every row
// finds what no marked block touches (a clear would take part of it, or more than its runs
// lies there); one that clears some rows leaves what lies outside them as it is. The rest is
// marked like everything else.
void TKeptInk::keepPlaced(bool whole)
{
    std::vector<Placed> kept = std::exchange(m_found, {});
    for (Placed &p : m_placed)
        kept.push_back(std::move(p));
    m_placed.clear();
    m_foundAt.clear();
    m_foundHeight = 0;
    if (whole) {
        // Marking one may touch the blocks of its neighbour.
        for (bool changed = true; changed;) {
            changed = false;
            for (Placed &p : kept)
                if (p.there && anyMarked(p.ink)) {
                    markRect(p.ink);
                    p.there = false;
                    changed = true;
                }
        }
    } else {
        for (Placed &p : kept)
            if (p.there && p.ink.bottom() >= m_clipTop && p.ink.top() < m_clipBottom) {
                markRect(p.ink);
                p.there = false;
            }
    }
    for (Placed &p : kept)
        if (p.there) {
            m_foundHeight = std::max(m_foundHeight, p.ink.height());
            m_found.push_back(std::move(p));
        }
    std::stable_sort(m_found.begin(), m_found.end(),
                     [](const Placed &a, const Placed &b) { return a.ink.top() < b.ink.top(); });
    if (whole)
        for (size_t i = 0; i < m_found.size(); ++i)
            m_foundAt[placeKey(m_found[i].runs.get(), m_found[i].at)] = i;
}

void TKeptInk::clearPlaced(Placed &p)
{
    p.there = false;
    if (!m_bits)
        return;
    for (const TKeptRuns::Run &run : p.runs->runs) {
        QRgb *line = reinterpret_cast<QRgb *>(m_bits + (p.at.y() + run.y) * m_stride);
        std::fill_n(line + p.at.x() + run.x, run.length, m_background);
    }
}

// Something is drawn over r: what the draw before left in the blocks it touches goes first,
// as a fill would have taken it (and a clear of those blocks would take it in part).
void TKeptInk::takeBack(const QRect &drawn)
{
    if (m_found.empty())
        return;
    QRect r = blocksOf(drawn);
    if (!m_whole) // nothing is drawn outside the rows cleared
        r &= QRect(m_area.left(), m_clipTop, m_area.width(), m_clipBottom - m_clipTop);
    if (r.isEmpty())
        return;
    auto it = std::lower_bound(m_found.begin(), m_found.end(), r.top() - m_foundHeight,
                               [](const Placed &p, int top) { return p.ink.top() < top; });
    for (; it != m_found.end() && it->ink.top() <= r.bottom(); ++it)
        if (it->there && it->ink.intersects(r))
            clearPlaced(*it);
}

bool TKeptInk::reuse(const std::shared_ptr<const TKeptRuns> &runs, QPoint at)
{
    if (!m_bits || !m_whole || m_found.empty())
        return false;
    const auto it = m_foundAt.find(placeKey(runs.get(), at));
    if (it == m_foundAt.end())
        return false;
    Placed &p = m_found[it->second];
    if (!p.there || p.runs != runs || p.at != at)
        return false;
    p.there = false;
    m_placed.push_back({p.runs, p.at, p.ink, true});
    ++m_reused;
    return true;
}

void TKeptInk::placing(const std::shared_ptr<const TKeptRuns> &runs, QPoint at, const QRect &ink)
{
    if (!m_bits)
        return;
    takeBack(ink);
    if (m_whole) {
        m_placed.push_back({runs, at, ink, true});
        return;
    }
    for (const TKeptRuns::Run &run : runs->runs)
        markRun(at.y() + run.y, at.x() + run.x, run.length);
}

void TKeptInk::finish()
{
    if (!m_bits || !m_whole)
        return;
    for (Placed &p : m_found)
        if (p.there)
            clearPlaced(p);
    m_found.clear();
    m_foundAt.clear();
}

void TKeptInk::markBlocks(int y0, int y1, int b0, int b1)
{
    const int w0 = b0 / kBlocksPerWord, w1 = b1 / kBlocksPerWord;
    for (int y = y0; y < y1; ++y) {
        quint64 *words = row(y);
        for (int k = w0; k <= w1; ++k)
            words[k] |= bitsFrom(k == w0 ? b0 % kBlocksPerWord : 0,
                                 k == w1 ? b1 % kBlocksPerWord : kBlocksPerWord - 1);
    }
}

void TKeptInk::mark(const QRect &r)
{
    if (m_area.isEmpty())
        return;
    const QRect m = r & m_area;
    if (m.isEmpty())
        return;
    takeBack(m);
    markBlocks(m.top(), m.bottom() + 1, (m.left() - m_area.left()) / kBlock,
               (m.right() - m_area.left()) / kBlock);
}

void TKeptInk::markRun(int y, int x, int length)
{
    if (y < m_area.top() || y > m_area.bottom())
        return;
    const int x0 = std::max(x, m_area.left());
    const int x1 = std::min(x + length, m_area.right() + 1);
    if (x0 >= x1)
        return;
    takeBack(QRect(x0, y, x1 - x0, 1));
    markBlocks(y, y + 1, (x0 - m_area.left()) / kBlock, (x1 - 1 - m_area.left()) / kBlock);
}

void TKeptInk::clearRows(int from, int to)
{
    if (!m_bits)
        return;
    const int y0 = std::max(from, m_clipTop);
    const int y1 = std::min(to, m_clipBottom);
    const int width = m_area.width();
    for (int y = y0; y < y1; ++y) {
        quint64 *words = row(y);
        QRgb *line = reinterpret_cast<QRgb *>(m_bits + y * m_stride) + m_area.left();
        for (int k = 0; k < m_words; ++k) {
            quint64 bits = words[k];
            words[k] = 0;
            while (bits != 0) {
                // A stretch of marked blocks filled at once.
                const int b = std::countr_zero(bits);
                const int n = std::countr_one(bits >> b);
                const int x0 = (k * kBlocksPerWord + b) * kBlock;
                const int x1 = std::min((k * kBlocksPerWord + b + n) * kBlock, width);
                if (x0 < x1)
                    std::fill_n(line + x0, x1 - x0, m_background);
                bits &= ~bitsFrom(b, b + n - 1);
            }
        }
    }
}

void TKeptInk::scroll(int dy, int top, int bottom)
{
    if (m_area.isEmpty() || dy == 0)
        return;
    const int t = std::max(top, m_area.top());
    const int b = std::min(bottom, m_area.bottom() + 1);
    if (t >= b)
        return;
    const size_t words = size_t(m_words);
    const int moved = std::max(0, b - t - std::abs(dy));
    if (moved > 0) {
        if (dy > 0)
            std::memmove(row(t), row(t + dy), size_t(moved) * words * sizeof(quint64));
        else
            std::memmove(row(t - dy), row(t), size_t(moved) * words * sizeof(quint64));
    }
    // The rows left behind hold what was there before the move.
    const int left = dy > 0 ? t + moved : t;
    std::fill_n(row(left), size_t(b - t - moved) * words, ~0ULL);
    // What was placed moves along, unless it leaves the rows moved: then it is marked where it
    // lies now.
    const QRect movedRows(m_area.left(), dy > 0 ? t : t - dy, m_area.width(), moved);
    m_foundAt.clear();
    for (std::vector<Placed> *list : {&m_found, &m_placed})
        for (Placed &p : *list) {
            if (!p.there)
                continue;
            p.at.ry() -= dy;
            p.ink.translate(0, -dy);
            if (!movedRows.contains(p.ink)) {
                markRect(p.ink);
                p.there = false;
            }
        }
}

} // namespace zep
