#include "textdb/wordlist.h"

#include "textdb/bytes.h"
#include "textdb/chunkfile.h"

#include <QDomDocument>
#include <QDomElement>
#include <cmath>
#include <stdexcept>

namespace zep {

namespace {

const QDateTime &storedEpoch()
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return epoch;
}

TVersion4 readVersion(ByteReader &r)
{
    TVersion4 v;
    v.nMajor = r.i32();
    v.nMinor = r.i32();
    v.nRelease = r.i32();
    v.nBuild = r.i32();
    return v;
}

void writeVersion(ByteWriter &w, const TVersion4 &v)
{
    w.i32(v.nMajor);
    w.i32(v.nMinor);
    w.i32(v.nRelease);
    w.i32(v.nBuild);
}

QString nodeText(const QDomNode &n)
{
    if (n.isNull())
        return {};
    const QDomNode child = n.firstChild();
    return child.isNull() ? QString() : child.nodeValue();
}

QString firstElementText(const QDomDocument &doc, const QString &name)
{
    const QDomNodeList list = doc.elementsByTagName(name);
    if (list.isEmpty())
        return {};
    return nodeText(list.at(0));
}

} // namespace

double toStoredDateTime(const QDateTime &t)
{
    const qint64 ms = storedEpoch().msecsTo(t.toUTC());
    return double(ms) / 86400000.0;
}

QDateTime fromStoredDateTime(double days)
{
    if (!std::isfinite(days))
        return storedEpoch();
    return storedEpoch().addMSecs(qint64(std::llround(days * 86400000.0)));
}

TDataBlock TDataBlock::decode(const QByteArray &bytes)
{
    QByteArray full = bytes.left(kDataBlockSize);
    if (full.size() < kDataBlockSize)
        full.append(QByteArray(kDataBlockSize - full.size(), '\0'));
    ByteReader r(full);
    TDataBlock d;
    d.lead = r.bytes(8);
    d.verData = readVersion(r);
    d.dateCreate = r.f64();
    d.dateModify = r.f64();
    return d;
}

QByteArray TDataBlock::encode() const
{
    ByteWriter w;
    w.fixed(lead, 8);
    writeVersion(w, verData);
    w.f64(dateCreate);
    w.f64(dateModify);
    return w.data();
}

TCompatEntry TCompatEntry::decode(const QByteArray &bytes)
{
    QByteArray full = bytes.left(kCompatEntrySize);
    if (full.size() < kCompatEntrySize)
        full.append(QByteArray(kCompatEntrySize - full.size(), '\0'));
    ByteReader r(full);
    TCompatEntry e;
    const int len = qMin<int>(r.u8(), 10);
    const QByteArray code = r.bytes(10);
    e.code = code.left(len);
    e.required = readVersion(r);
    e.rest = r.bytes(24);
    return e;
}

QByteArray TCompatEntry::encode() const
{
    ByteWriter w;
    const QByteArray c = code.left(10);
    w.u8(quint8(c.size()));
    w.fixed(c, 10);
    writeVersion(w, required);
    w.fixed(rest, 24);
    return w.data();
}

TCompatEntry Tsubl::compatEntry(int i) const
{
    if (i < 0 || i >= kCompatEntries || compat[size_t(i)].isEmpty())
        return {};
    return TCompatEntry::decode(compat[size_t(i)]);
}

void Tsubl::clearHeaderFields()
{
    type.clear();
    charTableCount = 0;
    charTableText1.clear();
    charTableText2.clear();
    id.clear();
    desS.clear();
    helpFP.clear();
    rights.clear();
    lng.clear();
    headerXml.clear();
    remap = 0;
    rtl = false;
    pWhm = 0;
}

QString Tsubl::caption() const
{
    if (!displayName.isEmpty())
        return displayName;
    if (!id.isEmpty())
        return id;
    return fileName.section(QLatin1Char('.'), 0, 0);
}

Tsubl &TWl::slot(int index)
{
    if (!validSlot(index))
        throw std::out_of_range("word-list slot out of range");
    return m_slots[size_t(index - kScratchSlot)];
}

const Tsubl &TWl::slot(int index) const
{
    if (!validSlot(index))
        throw std::out_of_range("word-list slot out of range");
    return m_slots[size_t(index - kScratchSlot)];
}

void TCharMapList::reset()
{
    for (int i = 0; i < 256; ++i)
        m_map[size_t(i)] = {quint16(i), quint16(i), 0};
}

TCharMapEntry &TCharMapList::operator[](int code)
{
    if (code < 0 || code > 255)
        throw std::out_of_range("character map code out of range");
    return m_map[size_t(code)];
}

const TCharMapEntry &TCharMapList::operator[](int code) const
{
    if (code < 0 || code > 255)
        throw std::out_of_range("character map code out of range");
    return m_map[size_t(code)];
}

bool TCharMapList::isIdentity() const
{
    for (int i = 0; i < 256; ++i)
        if (m_map[size_t(i)].draw != i)
            return false;
    return true;
}

WordListHeader parseWordListHeader(const QByteArray &xml)
{
    WordListHeader h;
    QDomDocument doc;
    if (xml.isEmpty() || !doc.setContent(xml))
        return h;
    h.parsed = true;
    h.lng = firstElementText(doc, QStringLiteral("lng"));
    h.id = firstElementText(doc, QStringLiteral("id"));
    h.desS = firstElementText(doc, QStringLiteral("desS"));
    h.helpFP = firstElementText(doc, QStringLiteral("helpFP"));
    h.rights = firstElementText(doc, QStringLiteral("rights"));
    h.type = firstElementText(doc, QStringLiteral("type"));
    h.remap = firstElementText(doc, QStringLiteral("remap")).trimmed().toInt();
    h.rtl = firstElementText(doc, QStringLiteral("rtl")) == QLatin1String("1");

    const QDomNodeList tables = doc.elementsByTagName(QStringLiteral("CHARTABLE"));
    if (!tables.isEmpty()) {
        QDomNode n = tables.at(0).firstChild();
        while (!n.isNull() && !(n.isElement() && n.nodeName() == QLatin1String("count")))
            n = n.nextSibling();
        if (!n.isNull()) {
            h.hasCharTable = true;
            h.charTableCount = nodeText(n).trimmed().toInt();
            QString *fields[4] = {&h.charTableText1, &h.charTableText2, &h.charSource,
                                  &h.charTarget};
            QDomNode s = n.nextSiblingElement();
            for (QString *f : fields) {
                if (s.isNull())
                    break;
                *f = nodeText(s);
                s = s.nextSiblingElement();
            }
        }
    }
    return h;
}

void applyWordListHeader(const WordListHeader &h, Tsubl &slot, TCharMapList &map)
{
    slot.lng = h.lng;
    slot.id = h.id;
    slot.desS = h.desS;
    slot.helpFP = h.helpFP;
    slot.rights = h.rights;
    slot.type = h.type;
    slot.remap = h.remap;
    slot.rtl = h.rtl;
    if (h.hasCharTable) {
        slot.charTableCount = h.charTableCount;
        slot.charTableText1 = h.charTableText1;
        slot.charTableText2 = h.charTableText2;
        if (!h.charTarget.isEmpty() && h.charSource.size() == h.charTarget.size()) {
            map.reset();
            for (qsizetype i = 0; i < h.charSource.size(); ++i) {
                const QChar c = h.charSource[i];
                // Only single-byte source codes have a map entry.
                if (c == QLatin1Char(' ') || c.unicode() > 255)
                    continue;
                map[c.unicode()].draw = h.charTarget[i].unicode();
            }
        } else if (h.charSource.size() != h.charTarget.size()) {
            slot.remap = 0;
        }
    }
    slot.pWhm = slot.id.compare(QLatin1String("P_WHM"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

namespace {

void fillIdentifier(Tsubl &slot)
{
    if (slot.id.isEmpty())
        slot.id = slot.fileName.section(QLatin1Char('.'), 0, 0);
}

bool headerChunkOk(const ChunkHeader &h)
{
    if (h.version != kChunkPlain && h.version != kChunkInverted)
        return false;
    return !(h.version == kChunkInverted && h.payloadBytes() > kMaxInvertedBlock);
}

// Handles the chunks both readers share; true when `h` was one of them and was taken.
bool takeHeaderChunk(const ChunkHeader &h, const QByteArray &payload, bool complete, Tsubl &slot,
                     TCharMapList &map, QString *charSource, QString *charTarget)
{
    if (!complete || !headerChunkOk(h))
        return false;
    switch (h.tag) {
    case kTagDataBlock:
        if (payload.size() < kDataBlockSize)
            return false;
        slot.dataBlock = payload.left(kDataBlockSize);
        return true;
    case kTagCompatibility:
    case kTagCompatibilityAlt: {
        if (h.size != kCompatEntrySize)
            return false;
        const int n = qMin(h.count, kCompatEntries);
        for (int i = 0; i < kCompatEntries; ++i)
            slot.compat[size_t(i)] =
                i < n ? payload.mid(qsizetype(i) * kCompatEntrySize, kCompatEntrySize)
                      : QByteArray();
        return true;
    }
    case kTagHeaderXml: {
        slot.headerXml = payload;
        const WordListHeader parsed = parseWordListHeader(payload);
        applyWordListHeader(parsed, slot, map);
        if (charSource)
            *charSource = parsed.charSource;
        if (charTarget)
            *charTarget = parsed.charTarget;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

int parseWordListFile(const QByteArray &file, Tsubl &slot, WordEntryList &entries,
                      TCharMapList &map, QString *charSource, QString *charTarget)
{
    slot.clearHeaderFields();
    map.reset(); // a map belongs to the file it came from
    entries.clear();
    slot.count = 0;
    slot.capacity = 0;
    int missing = 6;
    QList<quint8> lengths;
    bool haveRecords = false;
    const auto take = [&](const ChunkHeader &h, const QByteArray &payload, bool complete) {
        if (h.tag == kTagDataBlock || h.tag == kTagCompatibility || h.tag == kTagCompatibilityAlt ||
            h.tag == kTagHeaderXml) {
            if (takeHeaderChunk(h, payload, complete, slot, map, charSource, charTarget))
                --missing;
        } else if (h.tag == kTagEntryRecords && h.version == kChunkPlain) {
            // A short or odd-sized record table is not taken: its entries cannot be trusted.
            if (!complete || h.size != kEntryRecordSize)
                return true;
            const qint32 n = h.count;
            entries.clear();
            entries.reserve(n, 0);
            entries.resize(n);
            lengths.resize(n);
            ByteReader r(payload);
            for (qint32 k = 0; k < n; ++k) {
                lengths[k] = r.u8();
                entries.setLink(k, r.i32());
                entries.setFlags(k, r.u8());
            }
            slot.count = n;
            slot.capacity = n - 1;
            haveRecords = true;
            --missing;
        } else if (h.tag == kTagEntryTexts && h.version == kChunkPlain) {
            // Texts are read by the lengths of the records before them; without those they
            // cannot be placed.
            if (!haveRecords)
                return true;
            --missing;
            bool failed = !complete;
            // The texts go into the list's one buffer in storage order, read in place.
            qsizetype at = 0;
            entries.reserve(entries.size(), payload.size());
            for (qsizetype k = 0; k < lengths.size() && k < entries.size(); ++k) {
                if (lengths[k] > payload.size() - at) {
                    failed = true;
                    break;
                }
                entries.setText(k, QByteArrayView(payload.constData() + at, lengths[k]));
                at += lengths[k];
            }
            if (failed)
                ++missing;
        }
        return true;
    };
    if (readChunkFile(file, kTagWordListFile, take) == ChunkFileResult::Ok)
        --missing;
    fillIdentifier(slot);
    return missing;
}

int readWordListSummary(QIODevice &file, Tsubl &slot, TCharMapList &map, QString *charSource,
                        QString *charTarget)
{
    slot.clearHeaderFields();
    map.reset();
    slot.count = 0;
    slot.capacity = 0;
    int missing = 6;
    bool haveRecords = false;
    const auto isHeader = [](const ChunkHeader &h) {
        return h.tag == kTagDataBlock || h.tag == kTagCompatibility ||
               h.tag == kTagCompatibilityAlt || h.tag == kTagHeaderXml;
    };
    const auto take = [&](const ChunkHeader &h, const QByteArray &payload, bool complete) {
        if (isHeader(h)) {
            if (takeHeaderChunk(h, payload, complete, slot, map, charSource, charTarget))
                --missing;
        } else if (h.tag == kTagEntryRecords && h.version == kChunkPlain) {
            if (!complete || h.size != kEntryRecordSize)
                return true;
            slot.count = h.count;
            slot.capacity = h.count - 1;
            haveRecords = true;
            --missing;
        } else if (h.tag == kTagEntryTexts && h.version == kChunkPlain && haveRecords && complete) {
            --missing;
        }
        return true;
    };
    if (readChunkFile(file, kTagWordListFile, isHeader, take) == ChunkFileResult::Ok)
        --missing;
    fillIdentifier(slot);
    return missing;
}

int parseWordListHeaderChunks(const QByteArray &file, Tsubl &slot, TCharMapList &map)
{
    slot.clearHeaderFields();
    int missing = 4;
    bool seen[3] = {false, false, false};
    const auto take = [&](const ChunkHeader &h, const QByteArray &payload, bool complete) {
        const int kind = h.tag == kTagDataBlock                                        ? 0
                         : h.tag == kTagCompatibility || h.tag == kTagCompatibilityAlt ? 1
                         : h.tag == kTagHeaderXml                                      ? 2
                                                                                       : -1;
        if (kind >= 0 && takeHeaderChunk(h, payload, complete, slot, map, nullptr, nullptr) &&
            !seen[kind]) {
            seen[kind] = true;
            --missing;
        }
        return true;
    };
    if (readChunkFile(file, kTagWordListFile, take) == ChunkFileResult::Ok)
        --missing;
    fillIdentifier(slot);
    return missing;
}

} // namespace zep
