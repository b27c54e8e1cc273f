#include "textdb/txtdata.h"

#include "core/atomicfile.h"
#include "textdb/bytes.h"
#include "textdb/chunkfile.h"

namespace zep {

namespace {

constexpr int kDataBlockSize = 40;
constexpr int kCompatEntrySize = 51;

void addLabel(T2IDX &idx, QList<quint8> &lengths, const QByteArray &label, qint32 child)
{
    const QByteArray l = label.left(255);
    idx.blob.append(l);
    lengths.append(quint8(l.size()));
    idx.entries.append({qint32(lengths.size() - 1), child});
}

void writeLevel(ChunkWriter &w, const T2IDX &idx)
{
    QByteArray lengths;
    for (int i = 0; i < idx.labelCount(); ++i)
        lengths.append(char(quint8(idx.offsets[i + 1] - idx.offsets[i])));
    w.chunk(kTagTxtLabels, kChunkPlain, idx.blob);
    w.chunk(kTagTxtLabelLengths, kChunkPlain, lengths);
    ByteWriter e;
    for (const T2IDX::Entry &en : idx.entries) {
        e.i32(en.label);
        e.i32(en.child);
    }
    w.chunk(kTagTxtEntries, kChunkPlain, qint32(idx.entries.size()), 8, e.data());
}

struct RawHeader
{
    qint16 tag = 0;
    quint16 version = 0;
    qint32 count = 0;
    qint32 size = 0;
    qint64 bytes() const { return count < 0 || size < 0 ? -1 : qint64(count) * size; }
};

bool readHeader(QFile &f, qint64 pos, RawHeader &h)
{
    if (pos < 0 || pos + 12 > f.size() || !f.seek(pos))
        return false;
    const QByteArray b = f.read(12);
    if (b.size() != 12)
        return false;
    ByteReader r(b);
    h.tag = r.i16();
    h.version = r.u16();
    h.count = r.i32();
    h.size = r.i32();
    return true;
}

// The payload after the header at `pos`, inverted back when stored inverted; false when the
// file ends first.
bool readPayload(QFile &f, qint64 pos, const RawHeader &h, QByteArray &out)
{
    const qint64 n = h.bytes();
    if (n < 0 || pos + 12 + n > f.size() || !f.seek(pos + 12))
        return false;
    out = f.read(n);
    if (out.size() != n)
        return false;
    if (h.version == kChunkInverted)
        invertBytes(out);
    return true;
}

} // namespace

LabelIndexedText LabelIndexedText::fromVerses(const QList<Verse> &verses)
{
    LabelIndexedText t;
    QList<quint8> lengths[3];
    for (qsizetype i = 0; i < verses.size(); ++i) {
        const tbcvs &l = verses[i].labels;
        const bool newBook = i == 0 || verses[i - 1].labels.book != l.book;
        const bool newChapter = newBook || verses[i - 1].labels.chapter != l.chapter;
        if (newBook)
            addLabel(t.levels[0], lengths[0], l.book, qint32(t.levels[1].entries.size()));
        if (newChapter)
            addLabel(t.levels[1], lengths[1], l.chapter, qint32(t.levels[2].entries.size()));
        addLabel(t.levels[2], lengths[2], l.verse, qint32(t.text.size()));
        t.text.append(verses[i].text);
    }
    const qint32 sentinelChild[3] = {qint32(t.levels[1].entries.size()),
                                     qint32(t.levels[2].entries.size()), qint32(t.text.size())};
    for (int k = 0; k < 3; ++k) {
        t.levels[k].entries.append({qint32(lengths[k].size()), sentinelChild[k]});
        t.levels[k].setLengths(lengths[k]);
    }
    return t;
}

QByteArray encodeLabelIndexedText(const LabelIndexedText &t)
{
    ChunkWriter w;
    w.fileHeader(kTagTextFile, kChunkPlain, 1, 5);
    ByteWriter block;
    block.fixed(t.dataBlock, kDataBlockSize);
    w.chunk(kTagTxtDataBlock, kChunkInverted, 1, kDataBlockSize, block.data());
    ByteWriter compat;
    for (const QByteArray &c : t.compatEntries)
        compat.fixed(c, kCompatEntrySize);
    w.chunk(kTagTxtCompat, kChunkInverted, qint32(t.compatEntries.size()), kCompatEntrySize,
            compat.data());
    w.chunk(kTagTxtHeaderXml, kChunkInverted, t.headerXml);
    w.chunk(kTagTxtText, kChunkPlain, t.text);
    w.fileHeader(kTagTxtLabelIndex, kChunkPlain, 9, 1);
    for (const T2IDX &level : t.levels)
        writeLevel(w, level);
    return w.data();
}

bool writeLabelIndexedText(const QString &path, const LabelIndexedText &t, QString *error)
{
    return writeFileAtomically(path, encodeLabelIndexedText(t), error);
}

bool TtxtData::Open()
{
    close();
    QString path = m_dir;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    m_file.setFileName(path + m_name);
    return m_file.open(QIODevice::ReadOnly);
}

void TtxtData::clearIndex()
{
    m_index.clear();
    m_dataBlock.clear();
    m_compat.clear();
    m_xml = QDomDocument();
    m_textOffset = -1;
    m_textLength = 0;
    m_buffer.clear();
}

void TtxtData::close()
{
    if (m_file.isOpen())
        m_file.close();
    clearIndex();
    m_bufferStart = 0;
    m_labels = tbcvs();
}

bool TtxtData::readIndexGroup(qint64 &pos, qint64 subChunks)
{
    T2IDX level;
    QList<quint8> lengths;
    int levelNo = 0;
    for (qint64 done = 0; done < subChunks; ++done) {
        RawHeader h;
        if (!readHeader(m_file, pos, h))
            return false;
        if (h.tag < 0) {
            // A nested group: its sub-chunks follow; count them into this walk, never past
            // what the file can hold.
            const qint64 more = h.bytes();
            if (more < 0)
                return false;
            subChunks = qMin(subChunks + more, done + 1 + m_file.size() / 12);
            pos += 12;
            continue;
        }
        QByteArray payload;
        if (!readPayload(m_file, pos, h, payload))
            return false;
        pos += 12 + h.bytes();
        if (levelNo > 2)
            continue;
        if (h.tag == kTagTxtLabels) {
            level.blob = payload;
        } else if (h.tag == kTagTxtLabelLengths) {
            lengths.clear();
            for (char c : std::as_const(payload))
                lengths.append(quint8(c));
        } else if (h.tag == kTagTxtEntries) {
            if (payload.size() % 8 != 0 || !level.setLengths(lengths))
                return false;
            ByteReader r(payload);
            level.entries.clear();
            while (!r.atEnd()) {
                T2IDX::Entry e;
                e.label = r.i32();
                e.child = r.i32();
                level.entries.append(e);
            }
            if (!m_index.setLevel(levelNo, level))
                return false;
            ++levelNo;
            level = T2IDX();
            lengths.clear();
        }
    }
    return levelNo >= 3;
}

TtxtData::ReadResult TtxtData::ReadIndex()
{
    const ReadResult r = readIndexChunks();
    if (r != ReadOk) {
        // Nothing half-read stays usable.
        m_index.clear();
        m_textOffset = -1;
        m_textLength = 0;
    }
    return r;
}

TtxtData::ReadResult TtxtData::readIndexChunks()
{
    if (!m_file.isOpen())
        return ReadNotOpen;
    clearIndex();
    RawHeader fh;
    if (!readHeader(m_file, 0, fh) || fh.tag != kTagTextFile || fh.version != kChunkPlain)
        return ReadWrongTag;
    bool haveIndex = false;
    qint64 pos = 12;
    const qint64 size = m_file.size();
    while (pos + 12 <= size) {
        RawHeader h;
        if (!readHeader(m_file, pos, h) || h.bytes() < 0)
            return ReadCorrupt;
        if (h.tag == kTagTxtLabelIndex) {
            pos += 12;
            if (!readIndexGroup(pos, h.bytes()))
                return ReadCorrupt;
            haveIndex = true;
            continue;
        }
        if (h.tag < 0) {
            // Any other group: its sub-chunks are skipped one by one.
            qint64 remaining = qMin(h.bytes(), size / 12 + 1);
            pos += 12;
            while (remaining-- > 0) {
                RawHeader s;
                if (!readHeader(m_file, pos, s) || s.bytes() < 0)
                    return ReadCorrupt;
                pos += 12;
                if (s.tag < 0)
                    remaining = qMin(remaining + s.bytes(), size / 12 + 1);
                else
                    pos += s.bytes();
            }
            continue;
        }
        if (h.tag == kTagTxtText) {
            if (pos + 12 + h.bytes() > size)
                return ReadCorrupt;
            m_textOffset = pos + 12;
            m_textLength = h.bytes();
        } else if (h.tag == kTagTxtDataBlock || h.tag == kTagTxtCompat ||
                   h.tag == kTagTxtHeaderXml) {
            QByteArray payload;
            if (!readPayload(m_file, pos, h, payload))
                return ReadCorrupt;
            if (h.tag == kTagTxtDataBlock) {
                m_dataBlock = payload;
            } else if (h.tag == kTagTxtCompat) {
                m_compat.clear();
                for (qsizetype i = 0; i + kCompatEntrySize <= payload.size(); i += kCompatEntrySize)
                    m_compat.append(payload.mid(i, kCompatEntrySize));
            } else {
                // A header that does not parse is kept as an empty document.
                m_xml = QDomDocument();
                if (!m_xml.setContent(payload))
                    m_xml = QDomDocument();
            }
        }
        pos += 12 + h.bytes();
    }
    return haveIndex && m_textOffset >= 0 ? ReadOk : ReadCorrupt;
}

bool TtxtData::fill(qint32 position)
{
    if (m_textOffset < 0 || position < 0 || position > m_textLength ||
        !m_file.seek(m_textOffset + position))
        return false;
    m_buffer = m_file.read(qMin<qint64>(kBufferSize, m_textLength - position));
    m_bufferStart = position;
    return true;
}

bool TtxtData::GoTo(const tbcvs &labels)
{
    if (!m_index.Select(labels))
        return false;
    m_labels = m_index.Labels();
    return fill(m_index.currentPosition());
}

bool TtxtData::TakeVerse(QByteArray &text, tbcvs *labels)
{
    text.clear();
    const int v = m_index.current(Tindexpos::VerseLevel);
    if (m_textOffset < 0 || v < 0 || v >= m_index.level(Tindexpos::VerseLevel).sentinel())
        return false;
    const qint32 from = m_index.currentPosition();
    m_labels = m_index.Labels();
    if (labels)
        *labels = m_labels;
    m_index.MoveNext();
    const qint32 to = m_index.currentPosition();
    if (from < 0 || to < from || to > m_textLength)
        return false;
    const qint64 len = qint64(to) - from;
    const qint64 bufferEnd = qint64(m_bufferStart) + m_buffer.size();
    if (from < m_bufferStart || from + len > bufferEnd) {
        if (!fill(from))
            return false;
        if (len > m_buffer.size()) {
            // A verse longer than the block: read it whole.
            m_file.seek(m_textOffset + from);
            m_buffer = m_file.read(len);
            if (m_buffer.size() != len)
                return false;
        }
    }
    text = m_buffer.mid(from - m_bufferStart, len);
    return true;
}

} // namespace zep
