#include "search/positionmap.h"

#include <algorithm>
#include <bit>

namespace zep {

void PositionMap::reserve(qint32 positions)
{
    if (positions <= m_size)
        return;
    m_size = positions;
    m_words.resize((std::size_t(positions) + 63) / 64, 0);
}

void PositionMap::clearAll()
{
    std::fill(m_words.begin(), m_words.end(), 0);
}

void PositionMap::setAll()
{
    std::fill(m_words.begin(), m_words.end(), ~std::uint64_t(0));
    if (const int rest = m_size & 63; rest && !m_words.empty())
        m_words.back() = (std::uint64_t(1) << rest) - 1; // no bits beyond the text
}

qint32 PositionMap::count() const
{
    qint32 n = 0;
    for (std::uint64_t w : m_words)
        n += std::popcount(w);
    return n;
}

} // namespace zep
