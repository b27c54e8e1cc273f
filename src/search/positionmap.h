#pragma once

#include <QtGlobal>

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
