#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSharedData>
#include <QtGlobal>

#include <initializer_list>
#include <iterator>
#include <vector>

namespace zep {

// One word-list entry as a value.
struct Twlistrec
{
    quint8 flags = 0; // carried as stored; 0x20 = another rendering follows in the ring
    qint32 link = 0;  // next entry in the ring of renderings of the same form
    QByteArray text;  // at most 255 bytes

    bool operator==(const Twlistrec &o) const = default;
};

// The entries of one word list, stored compactly: every text in one buffer and a small record
// per entry, instead of a heap string each (a text holds hundreds of thousands of entries).
// Implicitly shared like a Qt container: a copy is cheap and a change detaches it, so a
// reader may keep a snapshot while the owner edits.
class WordEntryList
{
public:
    WordEntryList();
    WordEntryList(const QList<Twlistrec> &entries); // NOLINT: lists convert freely
    WordEntryList(std::initializer_list<Twlistrec> entries)
        : WordEntryList(QList<Twlistrec>(entries))
    {
    }
    WordEntryList(qsizetype count, const Twlistrec &fill);

    qsizetype size() const { return qsizetype(d->records.size()); }
    bool isEmpty() const { return d->records.empty(); }

    // Entry i; i must be in 0..size()-1.
    QByteArrayView text(qsizetype i) const
    {
        const Record &r = d->records[std::size_t(i)];
        return QByteArrayView(d->texts.constData() + r.offset, r.length);
    }
    qint32 link(qsizetype i) const { return d->records[std::size_t(i)].link; }
    quint8 flags(qsizetype i) const { return d->records[std::size_t(i)].flags; }
    // The entry `steps` links along the ring from entry `code` (in range); a link back to
    // `code` or out of range ends the walk where it is.
    qint32 ringStep(qint32 code, int steps) const
    {
        qint32 k = code;
        for (int read = 0; read < steps; ++read) {
            const qint32 next = link(k);
            if (next == code || next < 0 || next >= size())
                break;
            k = next;
        }
        return k;
    }
    // The text without a copy, for a call that takes a QByteArray: valid only until the list
    // changes, so never keep it.
    QByteArray rawText(qsizetype i) const
    {
        const QByteArrayView t = text(i);
        return QByteArray::fromRawData(t.data(), t.size());
    }
    // A copy: const, so that assigning to its fields does not compile instead of doing nothing.
    const Twlistrec at(qsizetype i) const { return {flags(i), link(i), text(i).toByteArray()}; }
    const Twlistrec operator[](qsizetype i) const { return at(i); }

    // Texts are cut to the 255 bytes an entry holds.
    void setText(qsizetype i, QByteArrayView text);
    void setLink(qsizetype i, qint32 link) { d->records[std::size_t(i)].link = link; }
    void setFlags(qsizetype i, quint8 flags) { d->records[std::size_t(i)].flags = flags; }
    void set(qsizetype i, const Twlistrec &e);
    void append(const Twlistrec &e);
    // New entries are empty with flags and link 0.
    void resize(qsizetype count);
    void clear();
    // Room for `count` entries and `textBytes` bytes of text.
    void reserve(qsizetype count, qsizetype textBytes);

    QList<Twlistrec> toList() const;
    bool isSharedWith(const WordEntryList &o) const { return d == o.d; }
    bool operator==(const WordEntryList &o) const;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Twlistrec;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Twlistrec;

        const_iterator() = default;
        const_iterator(const WordEntryList *list, qsizetype i) : m_list(list), m_i(i) {}
        const Twlistrec operator*() const { return m_list->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_i;
            return was;
        }
        bool operator==(const const_iterator &o) const { return m_i == o.m_i; }

    private:
        const WordEntryList *m_list = nullptr;
        qsizetype m_i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Record
    {
        quint32 offset = 0; // into texts
        qint32 link = 0;
        quint8 length = 0;
        quint8 flags = 0;
    };
    struct Data : QSharedData
    {
        QByteArray texts;
        std::vector<Record> records;
        qsizetype unused = 0; // bytes of texts no entry points at any more
    };
    void compact();

    QSharedDataPointer<Data> d;
};

} // namespace zep
