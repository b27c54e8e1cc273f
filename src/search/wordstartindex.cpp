#include "search/wordstartindex.h"

#include <algorithm>
#include <iterator>

namespace zep {

namespace {

constexpr std::size_t kStartBuckets2 = 4096;
constexpr std::size_t kStartBuckets3 = 16384;

uchar foldedByte(char c)
{
    return uchar(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

std::size_t startBucket2(const char *t)
{
    return ((std::size_t(foldedByte(t[0])) * 31u) ^ foldedByte(t[1])) & (kStartBuckets2 - 1);
}

std::size_t startBucket3(const char *t)
{
    const std::size_t h = (std::size_t(foldedByte(t[0])) << 16) |
                          (std::size_t(foldedByte(t[1])) << 8) | foldedByte(t[2]);
    return (h * 0x9E3779B1u >> 12) & (kStartBuckets3 - 1);
}

// Fills a bucket index (start offsets and text lists, texts in order and once per bucket)
// from the places where each text's words start.
template <typename Bucket>
void fillStartIndex(const std::vector<QByteArrayView> &texts, const std::vector<bool> &plain,
                    std::size_t buckets, int length, Bucket bucketOf, std::vector<qint32> &start,
                    std::vector<qint32> &list)
{
    std::vector<qint32> last(buckets, -1);
    start.assign(buckets + 1, 0);
    auto eachStart = [&](auto visit) {
        for (std::size_t t = 0; t < texts.size(); ++t) {
            if (!plain[t])
                continue;
            const QByteArrayView x = texts[t];
            for (qsizetype i = 0; i + length <= x.size(); ++i)
                if (i == 0 || TSearchStr::isStartBoundary(uchar(x[i - 1]))) {
                    const std::size_t b = bucketOf(x.data() + i);
                    if (last[b] != qint32(t)) {
                        last[b] = qint32(t);
                        visit(b, qint32(t));
                    }
                }
        }
    };
    eachStart([&](std::size_t b, qint32) { ++start[b + 1]; });
    for (std::size_t b = 1; b <= buckets; ++b)
        start[b] += start[b - 1];
    list.assign(std::size_t(start[buckets]), 0);
    std::fill(last.begin(), last.end(), -1);
    std::vector<qint32> fill(start.begin(), start.end() - 1);
    eachStart([&](std::size_t b, qint32 t) { list[std::size_t(fill[b]++)] = t; });
}

} // namespace

void WordStartIndex::build(const std::vector<QByteArrayView> &texts)
{
    std::vector<bool> plain(texts.size());
    m_unindexed.clear();
    for (std::size_t t = 0; t < texts.size(); ++t) {
        plain[t] = !texts[t].contains('<') && !texts[t].contains('&');
        if (!plain[t])
            m_unindexed.push_back(qint32(t));
    }
    fillStartIndex(texts, plain, kStartBuckets2, 2, startBucket2, m_start2, m_text2);
    fillStartIndex(texts, plain, kStartBuckets3, 3, startBucket3, m_start3, m_text3);
}

bool WordStartIndex::candidates(const TSQ &sq, std::vector<qint32> &out) const
{
    // A first word that may start anywhere, or with fewer than two known bytes, can match
    // any text.
    if (isEmpty() || sq.WordCount < 1 || sq.WordFlags[0].OpenStart || sq.prefixLength[0] < 2)
        return false;
    const char *word = sq.WordFlags[0].Text.constData();
    const bool three = sq.prefixLength[0] >= 3;
    const std::vector<qint32> &start = three ? m_start3 : m_start2;
    const std::vector<qint32> &list = three ? m_text3 : m_text2;
    const std::size_t b = three ? startBucket3(word) : startBucket2(word);
    out.clear();
    std::merge(list.begin() + start[b], list.begin() + start[b + 1], m_unindexed.begin(),
               m_unindexed.end(), std::back_inserter(out));
    return true;
}

} // namespace zep
