#pragma once

#include "search/search.h"
#include "textdb/calcpos.h"
#include "textdb/wordgp.h"

#include <thread>

namespace zep {

// A translation opened for searching: its own book table and reader over the translation's
// files, so a search never moves the reader that shows the translation.
class WordGPSearchSource : public TranslationSearchSource
{
public:
    // `dir` is the translation's directory (NAME.t/), `name` its name.
    WordGPSearchSource(const QString &dir, const QString &name);
    ~WordGPSearchSource() override;
    WordGPSearchSource(const WordGPSearchSource &) = delete;
    WordGPSearchSource &operator=(const WordGPSearchSource &) = delete;

    // False when the book table or the word files cannot be read.
    bool isOpen() const { return m_open; }
    // Which file is damaged when the translation could not be opened; empty when it is whole.
    QString damage() const { return m_reader.damage(); }

    qint32 wordCount() const override { return m_reader.vocabularySize(); }
    QByteArray wordText(qint32 word) const override { return m_reader.WordText(int(word)); }
    QList<quint16> excludedCodes() const override { return m_reader.punctuationCodes(); }
    QString wordCodeFile() const override { return m_reader.streamPath(); }
    std::optional<qint32> positionOf(const TPassageRef &p) override;
    qint32 nextVerse(qint32 position) override;
    qint32 lastPosition() const override { return m_reader.lastRecord(); }
    QString passageLabel(qint32 position) override;
    const TranslationSearchIndex *searchIndex() const override;

private:
    TCalcpos m_books;
    TWordGP m_reader;
    bool m_open = false;
    // Made beside the caller from the moment the translation opens; the first search waits
    // for it.
    TranslationSearchIndex m_index;
    bool m_indexed = false;
    mutable std::thread m_indexing;
};

} // namespace zep
