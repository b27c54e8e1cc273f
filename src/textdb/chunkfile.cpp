#include "textdb/chunkfile.h"

#include "textdb/bytes.h"

#include <QIODevice>

namespace zep {

void invertBytes(QByteArray &bytes)
{
    char *p = bytes.data();
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        p[i] = char(~quint8(p[i]));
}

bool ChunkReader::readHeaderAt(ChunkHeader &header)
{
    if (m_file.size() - m_pos < 12)
        return false;
    ByteReader r(m_file, m_pos);
    header.tag = r.i16();
    header.version = r.u16();
    header.count = r.i32();
    header.size = r.i32();
    m_pos += 12;
    return true;
}

bool ChunkReader::readFileHeader(ChunkHeader &header)
{
    m_pos = 0;
    return readHeaderAt(header);
}

bool ChunkReader::next(ChunkHeader &header, QByteArray &payload, bool *complete)
{
    payload.clear();
    if (!readHeaderAt(header))
        return false;
    const qint64 want = header.payloadBytes();
    const qint64 have = m_file.size() - m_pos;
    bool whole = want >= 0 && want <= have;
    const qint64 take = want < 0 ? 0 : qMin(want, have);
    payload = m_file.mid(m_pos, qsizetype(take));
    if (header.version == kChunkInverted)
        invertBytes(payload);
    // Position by the header, whatever was read; past the end means the file is done.
    m_pos = want < 0 ? m_file.size() : qsizetype(qMin<qint64>(m_pos + want, m_file.size()));
    if (complete)
        *complete = whole;
    return true;
}

ChunkFileResult readChunkFile(const QByteArray &file, qint16 fileTag, const ChunkVisitor &visit)
{
    ChunkReader reader(file);
    ChunkHeader fh;
    if (!reader.readFileHeader(fh))
        return ChunkFileResult::Truncated;
    if (fh.tag != fileTag)
        return ChunkFileResult::WrongTag;
    if (fh.version != kChunkPlain)
        return ChunkFileResult::WrongVersion;
    ChunkHeader h;
    QByteArray payload;
    for (qint32 i = 0; i < fh.size; ++i) {
        bool complete = false;
        if (!reader.next(h, payload, &complete) || !visit(h, payload, complete))
            break;
    }
    return ChunkFileResult::Ok;
}

namespace {

bool readHeaderFrom(QIODevice &file, ChunkHeader &header)
{
    const QByteArray bytes = file.read(12);
    if (bytes.size() < 12)
        return false;
    ByteReader r(bytes);
    header.tag = r.i16();
    header.version = r.u16();
    header.count = r.i32();
    header.size = r.i32();
    return true;
}

} // namespace

ChunkFileResult readChunkFile(QIODevice &file, qint16 fileTag, const ChunkFilter &wanted,
                              const ChunkVisitor &visit)
{
    ChunkHeader fh;
    if (!file.seek(0) || !readHeaderFrom(file, fh))
        return ChunkFileResult::Truncated;
    if (fh.tag != fileTag)
        return ChunkFileResult::WrongTag;
    if (fh.version != kChunkPlain)
        return ChunkFileResult::WrongVersion;
    const qint64 fileSize = file.size();
    ChunkHeader h;
    for (qint32 i = 0; i < fh.size; ++i) {
        if (!readHeaderFrom(file, h))
            break;
        const qint64 at = file.pos();
        const qint64 want = h.payloadBytes();
        const qint64 have = fileSize - at;
        QByteArray payload;
        if (wanted(h)) {
            payload = file.read(want < 0 ? 0 : qMin(want, have));
            if (h.version == kChunkInverted)
                invertBytes(payload);
        }
        if (!visit(h, payload, want >= 0 && want <= have))
            break;
        // As the reader in memory: positioned by the header, past the end means done.
        if (want < 0 || !file.seek(qMin(at + want, fileSize)))
            break;
    }
    return ChunkFileResult::Ok;
}

void ChunkWriter::fileHeader(qint16 tag, quint16 version, qint32 count, qint32 size)
{
    ByteWriter w;
    w.i16(tag);
    w.u16(version);
    w.i32(count);
    w.i32(size);
    m_data.append(w.data());
}

void ChunkWriter::chunk(qint16 tag, quint16 version, qint32 count, qint32 size,
                        const QByteArray &payload)
{
    fileHeader(tag, version, count, size);
    if (version == kChunkInverted) {
        QByteArray inverted = payload;
        invertBytes(inverted);
        m_data.append(inverted);
    } else {
        m_data.append(payload);
    }
}

} // namespace zep
