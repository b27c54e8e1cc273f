#pragma once

#include "textdb/gsdata.h"

#include <QList>
#include <QtGlobal>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace zep {

// The verses and the places each word code of a text stands in, so that a search of several
// cells finds the verses holding a word of every cell, and a search of one cell its words,
// without reading the text. A verse runs from its marker to the place before the next marker;
// the places before the first marker count as one verse.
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
    // The places of a word code's words, ascending; the verse-information code after a marker
    // is never among them.
    std::span<const qint32> placesOf(quint16 code) const
    {
        if (!m_usable || code >= kFirstControlCode)
            return {};
        return std::span<const qint32>(m_places).subspan(
            std::size_t(m_placeStart[code]),
            std::size_t(m_placeStart[code + 1u] - m_placeStart[code]));
    }
    // The number of codes indexed, and the first place of each verse.
    qint32 size() const { return m_size; }
    const std::vector<qint32> &verseStarts() const { return m_verseStart; }
    // The verse of an indexed place, without a branch: the markers up to it, counted.
    qint32 verseOf(qint32 place) const
    {
        const std::size_t w = std::size_t(place) >> 6;
        const std::uint64_t upTo = (std::uint64_t(2) << (place & 63)) - 1;
        return m_markersBefore[w] + bitsSet(m_markers[w] & upTo);
    }

private:
    // std::popcount is a library call on the baseline target; this stays inline.
    static qint32 bitsSet(std::uint64_t x)
    {
        x -= (x >> 1) & 0x5555555555555555ULL;
        x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return qint32((x * 0x0101010101010101ULL) >> 56);
    }

    QList<quint16> m_codes; // shared with the text's, so that a change of the text shows
    qint32 m_size = 0;
    bool m_usable = false;            // false with more verses than a verse number holds
    std::vector<qint32> m_verseStart; // first place of each verse
    std::vector<qint32> m_codeStart;  // code c: m_verses[m_codeStart[c] .. m_codeStart[c + 1])
    std::vector<quint16> m_verses;    // verse numbers, ascending for each code
    std::vector<qint32> m_placeStart; // code c: m_places[m_placeStart[c] .. m_placeStart[c + 1])
    std::vector<qint32> m_places;     // ascending for each code
    std::vector<std::uint64_t> m_markers; // one bit per place: a marker that starts a verse
    std::vector<qint32> m_markersBefore;  // per word of m_markers: the bits set before it
};

} // namespace zep
