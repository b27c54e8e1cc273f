#include "mainwin/wordactions.h"

#include <span>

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

namespace {

// One persisted choice: the action it puts in its entry and in the entry's alternative.
struct ChoiceRow
{
    int mode;
    quint8 code, alt;
    qint32 icon;
    const char *caption;
};

// alt 0: the alternative entry stays as it is.
bool takeChoice(std::span<const ChoiceRow> rows, int mode, TWordAction &entry,
                TWordAction &alternative)
{
    for (const ChoiceRow &r : rows) {
        if (r.mode != mode)
            continue;
        const QString caption = QLatin1String(r.caption);
        entry = {r.code, r.icon, caption};
        if (r.alt != 0)
            alternative = {r.alt, r.icon, caption};
        return true;
    }
    return false;
}

} // namespace

bool TWordActionTable::setMainTextAction(int gndmode)
{
    static const ChoiceRow rows[] = {
        {1, 1, 7, 2, "StrongNotes"}, {2, 2, 8, 6, "Search"},   {6, 3, 9, 7, "Search+"},
        {7, 5, 10, 1, "CView"},      {3, 4, 0, 4, "WordList"},
    };
    return takeChoice(rows, gndmode, m_entries[0], m_entries[2]);
}

bool TWordActionTable::setSublinearAction(int intmode)
{
    static const ChoiceRow rows[] = {
        {1, 0, 6, 5, "Sublinear Edit"},
        {2, 2, 8, 6, "Sublinear# Search"},
        {4, 3, 9, 7, "Search+"},
    };
    return takeChoice(rows, intmode, m_entries[1], m_entries[3]);
}

} // namespace zep
