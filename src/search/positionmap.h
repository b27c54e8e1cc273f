#pragma once

#include <QtGlobal>

#include <bit>
#include <cstdint>
#include <vector>

namespace zep {

// One bit per word position of the text: the hit positions of the last verse search, kept so
// that a following search can combine with them in place.
class PositionMap
{
public:
    // Grows to hold positions 0..positions-1; never shrinks, bits already set stay.
    void reserve(qint32 positions);
    qint32 size() const { return m_size; }

    void set(qint32 pos)
    {
        if (valid(pos))
            m_words[std::size_t(pos) >> 6] |= bit(pos);
    }
    void clear(qint32 pos)
    {
        if (valid(pos))
            m_words[std::size_t(pos) >> 6] &= ~bit(pos);
    }
    void flip(qint32 pos)
    {
        if (valid(pos))
            m_words[std::size_t(pos) >> 6] ^= bit(pos);
    }
    bool test(qint32 pos) const
    {
        return valid(pos) && (m_words[std::size_t(pos) >> 6] & bit(pos));
    }
    // Calls f(pos) for each set bit from `from` to `to`, in order.
    template <class F> void forEachSet(qint32 from, qint32 to, F f) const
    {
        from = qMax(from, 0);
        to = qMin(to, m_size - 1);
        if (from > to)
            return;
        const std::size_t first = std::size_t(from) >> 6, last = std::size_t(to) >> 6;
        for (std::size_t w = first; w <= last; ++w) {
            std::uint64_t b = m_words[w];
            if (w == first)
                b &= ~std::uint64_t(0) << (from & 63);
            if (w == last)
                b &= ~std::uint64_t(0) >> (63 - (to & 63));
            for (; b; b &= b - 1)
                f(qint32(w * 64) + std::countr_zero(b));
        }
    }
    void clearAll();
    void setAll();
    void copyTo(PositionMap &other) const { other = *this; }
    qint32 count() const;

    bool operator==(const PositionMap &o) const = default;

private:
    bool valid(qint32 pos) const { return pos >= 0 && pos < m_size; }
    static std::uint64_t bit(qint32 pos) { return std::uint64_t(1) << (pos & 63); }

    std::vector<std::uint64_t> m_words;
    qint32 m_size = 0;
};

} // namespace zep
