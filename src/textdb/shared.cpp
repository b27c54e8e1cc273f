#include "textdb/shared.h"

namespace zep {

void TShared::SetZoom(int index)
{
    m_zoom = qBound(0, index, kMaxZoom);
}

QList<TSharedCell> &TShared::cells(int bank)
{
    return m_cells[size_t(bank == 1 ? 1 : 0)];
}

const QList<TSharedCell> &TShared::cells(int bank) const
{
    return m_cells[size_t(bank == 1 ? 1 : 0)];
}

bool TShared::addCell(int bank, const TSharedCell &cell)
{
    QList<TSharedCell> &list = cells(bank);
    if (list.size() >= kMaxCells)
        return false;
    list.append(cell);
    return true;
}

} // namespace zep
