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
}

} // namespace zep
