#include "textdb/selectorfile.h"

#include "core/atomicfile.h"
#include "textdb/chunkfile.h"

namespace zep {

int parseSelectorFile(const QByteArray &file, tWLxData &out)
{
    int result = 1;
    const auto take = [&](const ChunkHeader &h, const QByteArray &payload, bool complete) {
        // A short selector chunk would leave places without a selector: not taken.
        if (h.tag == kTagSelectors && h.version == kChunkPlain && h.size == 1 && complete) {
            out.bytes = payload;
            result = 0;
        }
        return true;
    };
    if (readChunkFile(file, kTagSelectorFile, take) != ChunkFileResult::Ok)
        return 2;
    return result;
}

int readSelectorFile(const QString &path, tWLxData &out)
{
    QByteArray file;
    if (!readWholeFile(path, file))
        return 2;
    return parseSelectorFile(file, out);
}

QByteArray encodeSelectorFile(const tWLxData &selectors)
{
    ChunkWriter w;
    w.fileHeader(kTagSelectorFile, kChunkPlain, 1, 1);
    w.chunk(kTagSelectors, kChunkPlain, selectors.bytes);
    return w.data();
}

bool writeSelectorFile(const QString &path, const tWLxData &selectors, QString *error)
{
    return writeFileAtomically(path, encodeSelectorFile(selectors), error);
}

} // namespace zep
