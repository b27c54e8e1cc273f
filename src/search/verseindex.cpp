#include "search/verseindex.h"

#include "textdb/gsdata.h"

#include <algorithm>
#include <bit>

namespace zep {

void VerseIndex::build(const QList<quint16> &codes, qint32 size)
{
    m_codes = codes;
    m_size = qBound<qint32>(0, size, qint32(codes.size()));
    m_usable = false;
    m_verseStart.assign(1, 0);
    m_codeStart.assign(std::size_t(kFirstControlCode) + 1, 0);
    m_placeStart.assign(std::size_t(kFirstControlCode) + 1, 0);
    m_verses.clear();
    m_places.clear();
    m_markers.assign(std::size_t(m_size) / 64 + 1, 0);
    m_markersBefore.clear();
    const quint16 *c = codes.constData();
    // Calls visit(code, verse, place, first) for each word, verses in order, `first` for the
    // first word of its code in its verse, and visit(-1, verse, place, true) at each marker but
    // one at place 0; the verse-information code after a marker is never a word.
    std::vector<qint32> lastVerse(kFirstControlCode, -1);
    auto eachWord = [&](auto visit) {
        std::fill(lastVerse.begin(), lastVerse.end(), -1);
        qint32 verse = 0;
        for (qint32 p = 0; p < m_size; ++p) {
            const quint16 code = c[p];
            if (code >= kVerseMarkerBase) {
                if (p > 0) {
                    ++verse;
                    visit(-1, verse, p, true);
                }
                ++p;
                continue;
            }
            if (code < kFirstControlCode) {
                const bool first = lastVerse[code] != verse;
                lastVerse[code] = verse;
                visit(code, verse, p, first);
            }
        }
    };
    eachWord([&](qint32 code, qint32 verse, qint32 p, bool first) {
        if (code < 0) {
            if (verse == qint32(m_verseStart.size()))
                m_verseStart.push_back(p);
            m_markers[std::size_t(p) >> 6] |= std::uint64_t(1) << (p & 63);
        } else {
            m_codeStart[std::size_t(code) + 1] += first;
            ++m_placeStart[std::size_t(code) + 1];
        }
    });
    if (m_verseStart.size() > 65536) { // a verse number is 16 bits: the search reads the text
        m_verseStart.clear();
        m_codeStart.clear();
        m_placeStart.clear();
        m_markers.clear();
        return;
    }
    m_markersBefore.resize(m_markers.size());
    for (std::size_t w = 0, n = 0; w < m_markers.size(); ++w) {
        m_markersBefore[w] = qint32(n);
        n += std::size_t(std::popcount(m_markers[w]));
    }
    for (std::size_t k = 1; k < m_codeStart.size(); ++k) {
        m_codeStart[k] += m_codeStart[k - 1];
        m_placeStart[k] += m_placeStart[k - 1];
    }
    m_verses.resize(std::size_t(m_codeStart.back()));
    m_places.resize(std::size_t(m_placeStart.back()));
    std::vector<qint32> fill(m_codeStart.begin(), m_codeStart.end() - 1);
    std::vector<qint32> fillPlaces(m_placeStart.begin(), m_placeStart.end() - 1);
    eachWord([&](qint32 code, qint32 verse, qint32 p, bool first) {
        if (code < 0)
            return;
        if (first)
            m_verses[std::size_t(fill[std::size_t(code)]++)] = quint16(verse);
        m_places[std::size_t(fillPlaces[std::size_t(code)]++)] = p;
    });
    m_usable = true;
}

VerseIndex::Ranges VerseIndex::versesHoldingAll(qint32 start, qint32 end,
                                                const std::vector<CodeBits> &cells) const
{
    Ranges ranges;
    if (!m_usable || start > end || start >= m_size)
        return ranges;
    end = qMin(end, m_size - 1);
    const std::size_t verses = m_verseStart.size();
    const std::size_t words = (verses + 63) / 64;
    std::vector<std::uint64_t> all(words, ~std::uint64_t(0)), one(words);
    const std::size_t used = qMin<std::size_t>(cells.size(), 7);
    for (std::size_t k = 0; k < used; ++k) {
        const CodeBits &bits = cells[k];
        // A cell of the same codes as one before finds the same verses.
        if (std::find(cells.begin(), cells.begin() + std::ptrdiff_t(k), bits) !=
            cells.begin() + std::ptrdiff_t(k))
            continue;
        std::fill(one.begin(), one.end(), 0);
        const std::size_t codeWords = qMin(bits.size(), std::size_t(kFirstControlCode + 63) / 64);
        for (std::size_t w = 0; w < codeWords; ++w)
            for (std::uint64_t b = bits[w]; b; b &= b - 1) {
                const std::size_t code = w * 64 + std::size_t(std::countr_zero(b));
                if (code >= std::size_t(kFirstControlCode))
                    break;
                for (qint32 i = m_codeStart[code]; i < m_codeStart[code + 1]; ++i) {
                    const quint16 v = m_verses[std::size_t(i)];
                    one[v >> 6] |= std::uint64_t(1) << (v & 63);
                }
            }
        for (std::size_t w = 0; w < words; ++w)
            all[w] &= one[w];
    }
    // The verses from the one holding `start` to the one holding `end`.
    const auto firstAfter = [&](qint32 p) {
        return std::size_t(std::upper_bound(m_verseStart.begin(), m_verseStart.end(), p) -
                           m_verseStart.begin());
    };
    const std::size_t from = firstAfter(start) - 1;
    const std::size_t to = firstAfter(end) - 1;
    for (std::size_t w = from / 64; w <= to / 64; ++w)
        for (std::uint64_t b = all[w]; b; b &= b - 1) {
            const std::size_t v = w * 64 + std::size_t(std::countr_zero(b));
            if (v < from || v > to)
                continue;
            const qint32 first = qMax(m_verseStart[v], start);
            const qint32 last = qMin(v + 1 < verses ? m_verseStart[v + 1] - 1 : m_size - 1, end);
            if (first <= last)
                ranges.emplace_back(first, last);
        }
    return ranges;
}

} // namespace zep
