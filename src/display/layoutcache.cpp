#include "display/layoutcache.h"

namespace zep {

const WordEntryList &noWordList()
{
    static const WordEntryList none;
    return none;
}

void TLayoutCache::forgetWidths()
{
    for (Width &w : m_widths)
        w.slot = -1;
    m_labelWidths.clear();
}

const TCell &TLayoutCache::cell(int index) const
{
    if (index < 0 || index >= kMaxCells)
        throw LayoutRangeError("cell index out of range");
    return m_cells[size_t(index)];
}

const TRowText &TLayoutCache::rowText(const TCell &c, int row) const
{
    if (row < 0 || row >= c.rowCount)
        throw LayoutRangeError("row index out of range");
    return m_rows[size_t((c.rowFirst + row) % kMaxRowTexts)];
}

int TLayoutCache::lineVerse(int i) const
{
    if (i < 0 || i >= m_at.lineVerseCount)
        throw LayoutRangeError("line verse index out of range");
    return m_at.lineVerses[size_t(i)];
}

const TvsInfo &TLayoutCache::verse(int i) const
{
    if (i < 0 || i >= kMaxVerses)
        throw LayoutRangeError("verse list index out of range");
    return m_verses[size_t(i)];
}

int TLayoutCache::hit(int i) const
{
    if (i < 0 || i >= m_at.hitCount)
        throw LayoutRangeError("hit list index out of range");
    return m_hits[size_t(i)];
}

} // namespace zep
