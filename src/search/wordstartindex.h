#pragma once

#include "search/searchstr.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace zep {

// The places where the words of a list's texts start, in the order of their first eight bytes
// (ASCII case folded), so that the texts with a word that starts with given bytes are found in
// one run of it. A search tests only them instead of every text, and a pattern of one plain
// word needs no test at all. A text with tags or entities is indexed by the characters a
// pattern without tags compares there; a pattern with tags still tests every such text.
class WordStartIndex
{
public:
    // Keeps views of `texts`: the texts must outlive the index.
    void build(const std::vector<QByteArrayView> &texts);

    // The texts that may match the first word of `sq`, in order, into `out`; false (and `out`
    // left alone) when any text may match.
    bool candidates(const TSQ &sq, std::vector<qint32> &out) const;
    // When `sq` is one word without wildcards but at its end (and without anchors or tags):
    // the texts of the index that match it, in order, into `out`, and true. The texts the
    // index could not read are not among them (see unindexedCandidates). False (and `out`
    // left alone) for any other pattern.
    bool matches(const TSQ &sq, std::vector<qint32> &out) const;
    // The texts the index could not read (a superscript boundary, a zero byte, a word past
    // the 255th byte) that may match `sq`, in order, into `out`.
    void unindexedCandidates(const TSQ &sq, std::vector<qint32> &out) const;

private:
    bool mayShow(const TSQ &sq, std::size_t unindexed) const;

    // The run of m_starts whose text from the start on begins with the first eight bytes of
    // `prefix` (case folded).
    std::pair<std::size_t, std::size_t> run(QByteArrayView prefix) const;

    bool m_built = false;
    std::vector<QByteArrayView> m_texts;
    std::vector<quint32> m_starts; // text << 8 | offset of the word's first byte
    // The texts not indexed by their bytes, with the TSearchStr::shownMask of each, and the
    // ones among them (indexes into m_unindexed) not indexed at all.
    std::vector<qint32> m_unindexed;
    std::vector<quint64> m_shown;
    std::vector<std::size_t> m_unread;
    QByteArray m_shownTexts; // what m_texts shows of the texts read through their tags
};

} // namespace zep
