#pragma once

#include "search/searchstr.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

namespace zep {

// The texts of a list with a word that starts with given two or three bytes (ASCII case
// folded, hashed to a bucket): only they can match a pattern whose first word starts so, so
// a search tests them alone instead of every text. Texts with tags or entities compare other
// characters than their bytes and are always among the candidates.
class WordStartIndex
{
public:
    void build(const std::vector<QByteArrayView> &texts);
    bool isEmpty() const { return m_start2.empty(); }

    // The texts that may match the first word of `sq`, in order, into `out`; false (and `out`
    // left alone) when any text may match.
    bool candidates(const TSQ &sq, std::vector<qint32> &out) const;

private:
    std::vector<qint32> m_start2, m_text2; // bucket b: m_text2[m_start2[b] .. m_start2[b + 1])
    std::vector<qint32> m_start3, m_text3;
    std::vector<qint32> m_unindexed;
};

} // namespace zep
