#include "textdb/wordlistwriter.h"

#include "core/atomicfile.h"
#include "core/version.h"
#include "textdb/bytes.h"
#include "textdb/chunkfile.h"

namespace zep {

QByteArray encodeWordList(const Tsubl &slot, const WordEntryList &entries, double modified)
{
    if (slot.headerXml.size() > kMaxInvertedBlock)
        return {};
    ChunkWriter w;
    w.fileHeader(kTagWordListFile, kChunkPlain, 1, 5);

    TDataBlock block = slot.data();
    block.dateModify = modified;
    w.chunk(kTagDataBlock, kChunkInverted, 1, kDataBlockSize, block.encode());

    QByteArray compat;
    for (int i = 0; i < kCompatEntries; ++i) {
        QByteArray e = slot.compat[size_t(i)].left(kCompatEntrySize);
        e.append(QByteArray(kCompatEntrySize - e.size(), '\0'));
        compat.append(e);
    }
    w.chunk(kTagCompatibility, kChunkInverted, kCompatEntries, kCompatEntrySize, compat);
    w.chunk(kTagHeaderXml, kChunkInverted, slot.headerXml);

    ByteWriter records;
    QByteArray texts;
    for (qsizetype k = 0; k < entries.size(); ++k) {
        const QByteArrayView t = entries.text(k); // never longer than an entry holds
        records.u8(quint8(t.size()));
        records.i32(entries.link(k));
        records.u8(entries.flags(k));
        texts.append(t);
    }
    w.chunk(kTagEntryRecords, kChunkPlain, qint32(entries.size()), kEntryRecordSize,
            records.data());
    w.chunk(kTagEntryTexts, kChunkPlain, texts);
    return w.data();
}

bool writeWordList(const QString &path, const Tsubl &slot, const WordEntryList &entries,
                   double modified, QString *error)
{
    const QByteArray bytes = encodeWordList(slot, entries, modified);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("header text too long");
        return false;
    }
    return writeFileAtomically(path, bytes, error);
}

QByteArray programCompatEntry()
{
    TCompatEntry e;
    e.code = QByteArray(kCompatibilityCode);
    return e.encode();
}

void emptyWordList(int entryCount, double now, Tsubl &slot, QList<Twlistrec> &entries)
{
    TDataBlock block;
    block.verData = {1, 0, 0, 0};
    block.dateCreate = now;
    block.dateModify = now;
    slot.setData(block);
    for (auto &c : slot.compat)
        c = programCompatEntry();
    slot.headerXml.clear();
    entries.clear();
    entries.resize(qMax(0, entryCount));
    for (int k = 0; k < entries.size(); ++k)
        entries[k] = {0, k, {}};
    slot.count = qint32(entries.size());
    slot.capacity = slot.count - 1;
}

} // namespace zep
