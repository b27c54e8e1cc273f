#include "search/wordstartindex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zep {

namespace {

constexpr qsizetype kMaxOffset = 255;                   // offsets are kept in a byte
constexpr std::size_t kMaxTexts = std::size_t(1) << 24; // text numbers in the other three

uchar folded(char c)
{
    return uchar(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// The first eight bytes from `at`, folded, as one number that orders as they do (zeros past
// the end).
std::uint64_t keyOf(QByteArrayView t, qsizetype at)
{
    if (at + 8 > t.size()) {
        std::uint64_t k = 0;
        for (qsizetype i = 0; i < 8; ++i)
            k = (k << 8) | (at + i < t.size() ? folded(t[at + i]) : 0u);
        return k;
    }
    // All eight at once: a byte of 'A'..'Z' gains 0x20.
    std::uint64_t w;
    std::memcpy(&w, t.data() + at, 8);
    if constexpr (std::endian::native == std::endian::little)
        w = __builtin_bswap64(w);
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t low7 = w & (0x7F * ones);
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * ones;
    const std::uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * ones;
    const std::uint64_t upper = atLeastA & ~aboveZ & ~w & (0x80 * ones);
    return w | (upper >> 2);
}

// <0, 0 or >0 as the folded text from `at` orders before, starts with or orders after the
// folded `prefix`.
int comparePrefix(QByteArrayView t, qsizetype at, QByteArrayView prefix)
{
    const qsizetype n = std::min(t.size() - at, prefix.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uchar a = folded(t[at + i]), b = folded(prefix[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return n < prefix.size() ? -1 : 0;
}

// The start boundaries as a table: the build looks at every byte of every text.
struct StartTable
{
    std::array<bool, 256> start{};
    StartTable()
    {
        for (int c = 0; c < 256; ++c)
            start[std::size_t(c)] = TSearchStr::isStartBoundary(uchar(c));
    }
    bool isStart(QByteArrayView x, qsizetype i) const { return i == 0 || start[uchar(x[i - 1])]; }
};

// The bucket of a start: its first two bytes, folded.
std::size_t bucketOf(QByteArrayView x, qsizetype i)
{
    return std::size_t(folded(x[i])) << 8 | (i + 1 < x.size() ? folded(x[i + 1]) : 0u);
}

} // namespace

void WordStartIndex::build(const std::vector<QByteArrayView> &texts)
{
    m_built = true;
    m_texts = texts;
    m_unindexed.clear();
    m_shown.clear();
    m_unread.clear();
    m_shownTexts.clear();
    const StartTable table;
    // A zero byte would read as the end of the text in a key; a word start past the bytes a
    // place can name leaves the text to the matcher.
    const auto readable = [&](QByteArrayView x) {
        if (x.contains('\0'))
            return false;
        for (qsizetype i = kMaxOffset + 1; i < x.size(); ++i)
            if (table.isStart(x, i))
                return false;
        return true;
    };
    // A text with tags or entities is read as a pattern without tags reads it.
    std::vector<bool> indexed(texts.size(), false);
    struct Shown
    {
        std::size_t text;
        qsizetype at, size;
    };
    std::vector<Shown> shown;
    QByteArray chars;
    for (std::size_t t = 0; t < texts.size() && t < kMaxTexts; ++t) {
        const QByteArrayView x = texts[t];
        const bool plain = !x.contains('<') && !x.contains('&');
        if (plain) {
            indexed[t] = readable(x);
        } else if (TSearchStr::shownText(x, chars) && readable(chars)) {
            shown.push_back({t, m_shownTexts.size(), chars.size()});
            m_shownTexts.append(chars);
            indexed[t] = true;
        }
        if (plain && indexed[t])
            continue;
        if (!indexed[t])
            m_unread.push_back(m_unindexed.size());
        m_unindexed.push_back(qint32(t));
        m_shown.push_back(TSearchStr::shownMask(x));
    }
    for (std::size_t t = kMaxTexts; t < texts.size(); ++t) {
        m_unread.push_back(m_unindexed.size());
        m_unindexed.push_back(qint32(t));
        m_shown.push_back(TSearchStr::shownMask(texts[t]));
    }
    for (const Shown &s : shown) // the texts are all in place now
        m_texts[s.text] = QByteArrayView(m_shownTexts.constData() + s.at, s.size);
    // The starts are put in buckets of their first two bytes and each bucket is sorted on its
    // own: no list of every start with its key is needed, and each sort fits in the cache.
    constexpr std::size_t kBuckets = 65536;
    std::vector<quint32> from(kBuckets + 1, 0);
    for (std::size_t t = 0; t < texts.size(); ++t) {
        if (!indexed[t])
            continue;
        const QByteArrayView x = m_texts[t];
        for (qsizetype i = 0; i < x.size(); ++i)
            if (table.isStart(x, i))
                ++from[bucketOf(x, i) + 1];
    }
    for (std::size_t b = 1; b <= kBuckets; ++b)
        from[b] += from[b - 1];
    m_starts.assign(from[kBuckets], 0);
    std::vector<std::uint64_t> keys(m_starts.size()); // read while the texts are read in order
    std::vector<quint32> fill(from.begin(), from.end() - 1);
    for (std::size_t t = 0; t < texts.size(); ++t) {
        if (!indexed[t])
            continue;
        const QByteArrayView x = m_texts[t];
        for (qsizetype i = 0; i < x.size(); ++i)
            if (table.isStart(x, i)) {
                const quint32 k = fill[bucketOf(x, i)]++;
                m_starts[k] = quint32(t << 8 | std::size_t(i));
                keys[k] = keyOf(x, i);
            }
    }
    // Ordered by their first eight bytes only (and by place): a longer prefix is checked
    // start by start within the run of its first eight.
    struct Start
    {
        std::uint64_t key;
        quint32 place;
    };
    std::vector<Start> bucket;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        const std::size_t n = from[b + 1] - from[b];
        if (n < 2)
            continue;
        quint32 *places = m_starts.data() + from[b];
        bucket.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            bucket[k] = {keys[from[b] + k], places[k]};
        std::sort(bucket.begin(), bucket.end(), [](const Start &x, const Start &y) {
            return x.key != y.key ? x.key < y.key : x.place < y.place;
        });
        for (std::size_t k = 0; k < n; ++k)
            places[k] = bucket[k].place;
    }
}

bool WordStartIndex::mayShow(const TSQ &sq, std::size_t unindexed) const
{
    for (int w = 0; w < sq.WordCount; ++w)
        if (sq.WordFlags[std::size_t(w)].HasMarkup)
            return true; // tags are compared as characters
    return (m_shown[unindexed] & sq.requiredMask) == sq.requiredMask;
}

void WordStartIndex::unindexedCandidates(const TSQ &sq, std::vector<qint32> &out) const
{
    out.clear();
    for (std::size_t k : m_unread)
        if (mayShow(sq, k))
            out.push_back(m_unindexed[k]);
}

std::pair<std::size_t, std::size_t> WordStartIndex::run(QByteArrayView prefix) const
{
    prefix = prefix.first(std::min<qsizetype>(prefix.size(), 8));
    const auto order = [&](quint32 place) {
        return comparePrefix(m_texts[place >> 8], place & 0xFF, prefix);
    };
    const auto from = std::partition_point(m_starts.begin(), m_starts.end(),
                                           [&](quint32 p) { return order(p) < 0; });
    const auto to =
        std::partition_point(from, m_starts.end(), [&](quint32 p) { return order(p) == 0; });
    return {std::size_t(from - m_starts.begin()), std::size_t(to - m_starts.begin())};
}

namespace {

// The texts whose bits are set, in order.
void readBits(const std::vector<std::uint64_t> &bits, std::vector<qint32> &out)
{
    out.clear();
    for (std::size_t w = 0; w < bits.size(); ++w)
        for (std::uint64_t b = bits[w]; b; b &= b - 1)
            out.push_back(qint32(w * 64) + std::countr_zero(b));
}

} // namespace

bool WordStartIndex::candidates(const TSQ &sq, std::vector<qint32> &out) const
{
    // A first word that may start anywhere, or with a wildcard, can match any text.
    if (!m_built || sq.WordCount < 1 || sq.WordFlags[0].OpenStart || sq.prefixLength[0] < 1)
        return false;
    const QByteArrayView prefix = QByteArrayView(sq.WordFlags[0].Text).first(sq.prefixLength[0]);
    const auto [from, to] = run(prefix);
    std::vector<std::uint64_t> seen(m_texts.size() / 64 + 1, 0);
    for (std::size_t k = from; k < to; ++k) {
        const quint32 t = m_starts[k] >> 8;
        if (prefix.size() > 8 && comparePrefix(m_texts[t], m_starts[k] & 0xFF, prefix) != 0)
            continue;
        seen[t >> 6] |= std::uint64_t(1) << (t & 63);
    }
    for (std::size_t k = 0; k < m_unindexed.size(); ++k)
        if (mayShow(sq, k)) {
            const qint32 t = m_unindexed[k];
            seen[std::size_t(t) >> 6] |= std::uint64_t(1) << (t & 63);
        }
    readBits(seen, out);
    return true;
}

bool WordStartIndex::matches(const TSQ &sq, std::vector<qint32> &out) const
{
    if (!m_built || sq.WordCount != 1)
        return false;
    const TsQuery &w = sq.WordFlags[0];
    const QByteArrayView word(w.Text);
    if (word.isEmpty() || sq.prefixLength[0] != word.size() || w.OpenStart || w.HasMarkup ||
        w.AnchorStart || w.AnchorEnd)
        return false;
    // A text without tags and entities is matched byte by byte: the word at a word start,
    // its case as typed when the case counts, and a boundary or the end after it unless the
    // word is open there.
    const auto [from, to] = run(word);
    std::vector<std::uint64_t> seen(m_texts.size() / 64 + 1, 0);
    // The run holds the texts whose word starts with the word's first eight bytes: only a
    // longer word, the case or the end needs a look at the text.
    const bool look = w.CaseSens || !w.OpenEnd || word.size() > 8;
    for (std::size_t k = from; k < to; ++k) {
        const quint32 t = m_starts[k] >> 8;
        if (look) {
            const qsizetype at = m_starts[k] & 0xFF;
            const qsizetype after = at + word.size();
            const QByteArrayView x = m_texts[t];
            if (after > x.size())
                continue;
            if (w.CaseSens ? std::memcmp(x.data() + at, word.data(), std::size_t(word.size())) != 0
                           : word.size() > 8 && comparePrefix(x, at, word) != 0)
                continue;
            if (!w.OpenEnd && after < x.size() && !TSearchStr::isEndBoundary(uchar(x[after])))
                continue;
        }
        seen[t >> 6] |= std::uint64_t(1) << (t & 63);
    }
    readBits(seen, out);
    return true;
}

} // namespace zep
