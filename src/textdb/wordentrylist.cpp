#include "textdb/wordentrylist.h"

namespace zep {

namespace {

constexpr qsizetype kMaxText = 255;

} // namespace

WordEntryList::WordEntryList() : d(new Data) {}

WordEntryList::WordEntryList(const QList<Twlistrec> &entries) : d(new Data)
{
    qsizetype bytes = 0;
    for (const Twlistrec &e : entries)
        bytes += qMin(e.text.size(), kMaxText);
    reserve(entries.size(), bytes);
    for (const Twlistrec &e : entries)
        append(e);
}

WordEntryList::WordEntryList(qsizetype count, const Twlistrec &fill) : d(new Data)
{
    // Every entry points at the one copy of the text.
    const QByteArrayView t = QByteArrayView(fill.text).first(qMin(fill.text.size(), kMaxText));
    d->texts = t.toByteArray();
    d->records.assign(std::size_t(qMax<qsizetype>(0, count)),
                      Record{0, fill.link, quint8(t.size()), fill.flags});
}

void WordEntryList::setText(qsizetype i, QByteArrayView text)
{
    text = text.first(qMin(text.size(), kMaxText));
    Record &r = d->records[std::size_t(i)];
    if (text == QByteArrayView(d->texts.constData() + r.offset, r.length))
        return;
    d->unused += r.length;
    // A text may be a view into this very buffer, which the append can move.
    if (text.data() >= d->texts.constData() &&
        text.data() < d->texts.constData() + d->texts.size()) {
        const QByteArray copy = text.toByteArray();
        r.offset = quint32(d->texts.size());
        d->texts.append(copy);
    } else {
        r.offset = quint32(d->texts.size());
        d->texts.append(text);
    }
    r.length = quint8(text.size());
    if (d->unused > 4096 && d->unused > d->texts.size() / 2)
        compact();
}

void WordEntryList::set(qsizetype i, const Twlistrec &e)
{
    setText(i, e.text);
    setLink(i, e.link);
    setFlags(i, e.flags);
}

void WordEntryList::append(const Twlistrec &e)
{
    const QByteArrayView t = QByteArrayView(e.text).first(qMin(e.text.size(), kMaxText));
    d->records.push_back(Record{quint32(d->texts.size()), e.link, quint8(t.size()), e.flags});
    d->texts.append(t);
}

void WordEntryList::resize(qsizetype count)
{
    count = qMax<qsizetype>(0, count);
    for (std::size_t k = std::size_t(count); k < d->records.size(); ++k)
        d->unused += d->records[k].length;
    d->records.resize(std::size_t(count), Record{quint32(d->texts.size()), 0, 0, 0});
}

void WordEntryList::clear()
{
    d = new Data;
}

void WordEntryList::reserve(qsizetype count, qsizetype textBytes)
{
    d->records.reserve(std::size_t(qMax<qsizetype>(0, count)));
    d->texts.reserve(qMax<qsizetype>(0, textBytes));
}

QList<Twlistrec> WordEntryList::toList() const
{
    QList<Twlistrec> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}

bool WordEntryList::operator==(const WordEntryList &o) const
{
    if (d == o.d)
        return true;
    if (size() != o.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i)
        if (link(i) != o.link(i) || flags(i) != o.flags(i) || text(i) != o.text(i))
            return false;
    return true;
}

// Edits leave the texts they replace behind; once those are most of the buffer it is rebuilt.
void WordEntryList::compact()
{
    QByteArray texts;
    texts.reserve(d->texts.size() - d->unused);
    for (Record &r : d->records) {
        const quint32 at = quint32(texts.size());
        texts.append(d->texts.constData() + r.offset, r.length);
        r.offset = at;
    }
    d->texts = std::move(texts);
    d->unused = 0;
}

} // namespace zep
