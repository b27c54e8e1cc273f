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
