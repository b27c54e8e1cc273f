#include "search/wordgpsource.h"

namespace zep {

WordGPSearchSource::WordGPSearchSource(const QString &dir, const QString &name)
    : m_reader(0, m_books)
{
    m_books.setDir(dir);
    m_books.setName(name);
    m_reader.setDir(dir);
    m_reader.setName(name);
    m_open = m_books.Init() == 0 && m_reader.init();
    // The thread reads only the reader's vocabulary, which nothing changes after init, and the
    // code file on its own.
    if (m_open)
        m_indexing = std::thread([this, file = m_reader.streamPath()] {
            try {
                m_index = TranslationSearchIndex::build(*this, file);
                m_indexed = true;
            } catch (...) {
                m_index = TranslationSearchIndex(); // the engine makes its own
            }
        });
}

WordGPSearchSource::~WordGPSearchSource()
{
    if (m_indexing.joinable())
        m_indexing.join();
}

const TranslationSearchIndex *WordGPSearchSource::searchIndex() const
{
    if (m_indexing.joinable())
        m_indexing.join();
    return m_indexed ? &m_index : nullptr;
}

std::optional<qint32> WordGPSearchSource::positionOf(const TPassageRef &p)
{
    if (!m_reader.GoToPassage(p))
        return std::nullopt;
    return m_reader.Position();
}

qint32 WordGPSearchSource::nextVerse(qint32 position)
{
    return m_reader.MoveVerses(position, 1, true).position;
}

QString WordGPSearchSource::passageLabel(qint32 position)
{
    // Before the first verse (the header record) the label is the first verse's.
    if (!m_reader.VerseAt(position)) {
        position = m_reader.MoveVerses(position, 1, true).position;
        m_reader.VerseAt(position);
    }
    m_books.setPosition(position);
    return FormatPassage(m_books.currentPassage(qint16(m_reader.Lastverse())));
}

} // namespace zep
