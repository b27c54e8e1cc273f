#pragma once

#include <QList>
#include <QtGlobal>

#include <cstdint>
#include <utility>
#include <vector>

namespace zep {

// The verses each word code of a text stands in, so that a search of several cells finds the
// verses holding a word of every cell without reading the text. A verse runs from its marker to
// the place before the next marker; the places before the first marker count as one verse.
class VerseIndex
{
public:
    using Ranges = std::vector<std::pair<qint32, qint32>>; // first and last place, in order
    using CodeBits = std::vector<std::uint64_t>;           // one bit per word code

    // Indexes the first `size` codes of `codes` (the sentinels after them are left out).
    void build(const QList<quint16> &codes, qint32 size);
    // Whether the index answers for these codes: built from them and none changed since.
    bool answersFor(const QList<quint16> &codes) const
    {
        return m_usable && m_codes.isSharedWith(codes);
    }
    // The places from `start` to `end` of the verses holding a code of each of the first seven
    // cells. A verse cut by `start` or `end` is judged by all its codes.
    Ranges versesHoldingAll(qint32 start, qint32 end, const std::vector<CodeBits> &cells) const;

private:
    QList<quint16> m_codes; // shared with the text's, so that a change of the text shows
    qint32 m_size = 0;
    bool m_usable = false;            // false with more verses than a verse number holds
    std::vector<qint32> m_verseStart; // first place of each verse
    std::vector<qint32> m_codeStart;  // code c: m_verses[m_codeStart[c] .. m_codeStart[c + 1])
    std::vector<quint16> m_verses;    // verse numbers, ascending for each code
};

} // namespace zep
