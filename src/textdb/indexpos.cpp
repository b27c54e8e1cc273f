#include "textdb/indexpos.h"

namespace zep {

bool T2IDX::setLengths(const QList<quint8> &lengths)
{
    QList<qint32> built;
    built.reserve(lengths.size() + 1);
    qint64 at = 1;
    built.append(qint32(at));
    for (quint8 n : lengths) {
        at += n;
        if (at - 1 > blob.size())
            return false;
        built.append(qint32(at));
    }
    offsets = built;
    return true;
}

QByteArray T2IDX::label(qint32 index) const
{
    if (index < 0 || index + 1 >= offsets.size())
        return {};
    const qint32 from = offsets[index] - 1;
    const qint32 to = offsets[index + 1] - 1;
    if (from < 0 || to < from || to > blob.size())
        return {};
    return blob.mid(from, to - from);
}

qint32 T2IDX::child(int index) const
{
    return index >= 0 && index < entries.size() ? entries[index].child : 0;
}

QByteArray T2IDX::entryLabel(int index) const
{
    return index >= 0 && index < entries.size() ? label(entries[index].label) : QByteArray();
}

bool Tindexpos::setLevel(int level, const T2IDX &idx)
{
    if (level < 0 || level > 2 || idx.entries.isEmpty())
        return false;
    m_levels[level] = idx;
    m_cur[level] = 0;
    return true;
}

const T2IDX &Tindexpos::level(int level) const
{
    return m_levels[qBound(0, level, 2)];
}

void Tindexpos::clear()
{
    for (int l = 0; l < 3; ++l) {
        m_levels[l] = T2IDX();
        m_cur[l] = 0;
        m_saved[l] = 0;
    }
    m_position = -1;
}

int Tindexpos::current(int level) const
{
    return m_cur[qBound(0, level, 2)];
}

Tindexpos::Found Tindexpos::findIndexes(const tbcvs &labels) const
{
    Found f;
    auto scan = [](const T2IDX &idx, int from, const QByteArray &label) {
        for (int i = qMax(from, 0); i <= idx.lastReal(); ++i) {
            if (idx.entryLabel(i) == label)
                return i;
        }
        return -1;
    };
    f.book = scan(m_levels[BookLevel], 0, labels.book);
    if (f.book < 0)
        return f;
    f.chapter = scan(m_levels[ChapterLevel], m_levels[BookLevel].child(f.book), labels.chapter);
    if (f.chapter < 0)
        return f;
    f.verse = scan(m_levels[VerseLevel], m_levels[ChapterLevel].child(f.chapter), labels.verse);
    return f;
}

qint32 Tindexpos::Find(const tbcvs &labels)
{
    const Found f = findIndexes(labels);
    const T2IDX &verses = m_levels[VerseLevel];
    if (f.book < 0 || f.chapter < 0)
        m_position = -1;
    else if (f.verse >= 0)
        m_position = verses.child(f.verse);
    else
        m_position = verses.child(m_levels[ChapterLevel].child(f.chapter));
    return m_position;
}

bool Tindexpos::Select(const tbcvs &labels)
{
    const Found f = findIndexes(labels);
    Find(labels);
    if (f.book < 0 || f.chapter < 0)
        return false;
    m_cur[BookLevel] = f.book;
    m_cur[ChapterLevel] = f.chapter;
    const int first = m_levels[ChapterLevel].child(f.chapter);
    m_cur[VerseLevel] = f.verse >= 0 ? f.verse : qBound(0, first, m_levels[VerseLevel].sentinel());
    return true;
}

void Tindexpos::LocateVerse(int verseIndex)
{
    const T2IDX &books = m_levels[BookLevel];
    const T2IDX &chapters = m_levels[ChapterLevel];
    int b = books.lastReal();
    while (b > 0 && chapters.child(books.child(b)) > verseIndex)
        --b;
    int c = chapters.lastReal();
    while (c > 0 && chapters.child(c) > verseIndex)
        --c;
    m_cur[BookLevel] = qMax(b, 0);
    m_cur[ChapterLevel] = qMax(c, 0);
    m_cur[VerseLevel] = qBound(0, verseIndex, qMax(m_levels[VerseLevel].sentinel(), 0));
}

tbcvs Tindexpos::Labels() const
{
    auto at = [this](int level) {
        const T2IDX &idx = m_levels[level];
        return idx.entryLabel(qMin(m_cur[level], idx.lastReal()));
    };
    return {at(BookLevel), at(ChapterLevel), at(VerseLevel)};
}

bool Tindexpos::Move(int n)
{
    const T2IDX &books = m_levels[BookLevel];
    const T2IDX &chapters = m_levels[ChapterLevel];
    const int verseSentinel = m_levels[VerseLevel].sentinel();
    int &b = m_cur[BookLevel];
    int &c = m_cur[ChapterLevel];
    int &v = m_cur[VerseLevel];
    if (n > 0) {
        for (int i = 0; i < n && v < verseSentinel; ++i) {
            ++v;
            if (c + 1 <= chapters.sentinel() && v == chapters.child(c + 1)) {
                ++c;
                if (b + 1 <= books.sentinel() && c == books.child(b + 1))
                    ++b;
            }
        }
        return v < verseSentinel;
    }
    for (int i = 0; i < -n; ++i) {
        if (v <= 0)
            return false;
        --v;
        if (c > 0 && v == chapters.child(c) - 1) {
            if (b > 0 && c == books.child(b))
                --b;
            --c;
        }
    }
    return true;
}

qint32 Tindexpos::currentPosition() const
{
    return m_levels[VerseLevel].child(m_cur[VerseLevel]);
}

void Tindexpos::save()
{
    for (int l = 0; l < 3; ++l)
        m_saved[l] = m_cur[l];
}

void Tindexpos::restore()
{
    for (int l = 0; l < 3; ++l)
        m_cur[l] = m_saved[l];
}

} // namespace zep
