#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <functional>

class QIODevice;

namespace zep {

// The tagged-chunk layout shared by word lists (file tag -4000), word-code streams (-3000),
// selector files and translation links (-5000) and label-indexed texts (-2000): a 12-byte header
// {tag i16, version u16, count i32, size i32} before each chunk of count x size bytes.
struct ChunkHeader
{
    qint16 tag = 0;
    quint16 version = 0;
    qint32 count = 0;
    qint32 size = 0;

    // count x size, or -1 when either is negative.
    qint64 payloadBytes() const
    {
        return count < 0 || size < 0 ? -1 : qint64(count) * qint64(size);
    }
};

constexpr quint16 kChunkPlain = 100;
constexpr quint16 kChunkInverted = 101; // payload stored bitwise inverted (NOT)
constexpr qsizetype kMaxInvertedBlock = 100001;

constexpr qint16 kTagTextFile = -2000;
constexpr qint16 kTagStreamFile = -3000;
constexpr qint16 kTagWordListFile = -4000;
constexpr qint16 kTagSelectorFile = -5000;

void invertBytes(QByteArray &bytes);

// Walks the chunks of a file held in memory. After each chunk the position is the start of the
// next one by the header's count x size, whatever the caller took of the payload.
class ChunkReader
{
public:
    explicit ChunkReader(const QByteArray &file) : m_file(file) {}

    // Reads the 12-byte file header at the start; false when the file is shorter.
    bool readFileHeader(ChunkHeader &header);

    // Reads the next chunk header and its payload (inverted back when stored inverted).
    // False when no whole chunk header is left. `complete` is false when the file ends before
    // count x size bytes (the payload then holds what there was) or the size is negative.
    bool next(ChunkHeader &header, QByteArray &payload, bool *complete = nullptr);

    qsizetype pos() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_file.size(); }

private:
    bool readHeaderAt(ChunkHeader &header);

    const QByteArray &m_file;
    qsizetype m_pos = 0;
};

// What readChunkFile found of a file's header.
enum class ChunkFileResult { Ok, Truncated, WrongTag, WrongVersion };

// Called for each chunk with its header, its payload and whether the payload was whole; returns
// false to stop reading.
using ChunkVisitor =
    std::function<bool(const ChunkHeader &header, const QByteArray &payload, bool complete)>;

// Reads a chunk file held in memory: checks its file header (tag `fileTag`, plain version) and
// hands `visit` each of the chunks the header announces, until the file ends or `visit` stops.
ChunkFileResult readChunkFile(const QByteArray &file, qint16 fileTag, const ChunkVisitor &visit);

// Decides from its header whether a chunk's payload is read.
using ChunkFilter = std::function<bool(const ChunkHeader &header)>;

// readChunkFile over an open file, reading the payloads only of the chunks `wanted` accepts and
// seeking past the others, which `visit` gets with an empty payload (`complete` still says
// whether the file holds all of it). For the parts of a large file a command needs.
ChunkFileResult readChunkFile(QIODevice &file, qint16 fileTag, const ChunkFilter &wanted,
                              const ChunkVisitor &visit);

// Builds a chunk file in memory; write it with writeFileAtomically.
class ChunkWriter
{
public:
    void fileHeader(qint16 tag, quint16 version, qint32 count, qint32 size);
    // Appends a chunk; with kChunkInverted the payload is stored inverted. `payload` must hold
    // count x size bytes.
    void chunk(qint16 tag, quint16 version, qint32 count, qint32 size, const QByteArray &payload);
    // A chunk of `payload.size()` records of one byte.
    void chunk(qint16 tag, quint16 version, const QByteArray &payload)
    {
        chunk(tag, version, qint32(payload.size()), 1, payload);
    }

    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};

} // namespace zep
