#include "mainwin/wordactions.h"

namespace zep {

const TWordAction &TWordActionTable::entry(int index) const
{
    static const TWordAction none{ActNone, 0, QString()};
    if (index < 0 || index >= kEntries)
        return none;
    return m_entries[size_t(index)];
}

void TWordActionTable::setEntry(int index, const TWordAction &a)
{
    if (index >= 0 && index < kEntries)
        m_entries[size_t(index)] = a;
}

bool TWordActionTable::setMainTextAction(int gndmode)
{
    struct Row
    {
        int mode;
        quint8 code, alt;
        qint32 icon;
        const char *caption;
    };
    // alt 0: the alternative entry stays as it is.
    static const Row rows[] = {
        {1, 1, 7, 2, "StrongNotes"}, {2, 2, 8, 6, "Search"},   {6, 3, 9, 7, "Search+"},
        {7, 5, 10, 1, "CView"},      {3, 4, 0, 4, "WordList"},
    };
    for (const Row &r : rows) {
        if (r.mode != gndmode)
            continue;
        const QString caption = QLatin1String(r.caption);
        m_entries[0] = {r.code, r.icon, caption};
        if (r.alt != 0)
            m_entries[2] = {r.alt, r.icon, caption};
        return true;
    }
    return false;
}

bool TWordActionTable::setSublinearAction(int intmode)
{
    struct Row
    {
        int mode;
        quint8 code, alt;
        qint32 icon;
        const char *caption;
    };
    static const Row rows[] = {
        {1, 0, 6, 5, "Sublinear Edit"},
        {2, 2, 8, 6, "Sublinear# Search"},
        {4, 3, 9, 7, "Search+"},
    };
    for (const Row &r : rows) {
        if (r.mode != intmode)
            continue;
        const QString caption = QLatin1String(r.caption);
        m_entries[1] = {r.code, r.icon, caption};
        m_entries[3] = {r.alt, r.icon, caption};
        return true;
    }
    return false;
}

} // namespace zep
