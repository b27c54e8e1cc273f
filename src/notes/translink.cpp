#include "notes/translink.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "textdb/bytes.h"
#include "textdb/chunkfile.h"
#include "textdb/markup.h"
#include "textdb/txtdata.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <limits>

namespace zep {

namespace {

bool fits16(qint64 v)
{
    return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
}

bool isBackSeparator(quint8 c)
{
    switch (c) {
    case '\n':
    case '\r':
    case 20:
    case ' ':
    case '"':
    case '\'':
    case '(':
    case ')':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '=':
    case '[':
    case ']':
    case '_':
    case '{':
    case '|':
    case '}':
    case '~':
    case 183:
        return true;
    default:
        return false;
    }
}

bool isForwardSeparator(quint8 c)
{
    return isBackSeparator(c) || c == 0 || c == '!' || c == '?';
}

// Days since 30 December 1899, the stored form of date-times.
double storedNow()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 86400000.0 + 25569.0;
}

// An index array is sound when it starts at 0, never falls and closes at the entry count.
bool soundIndex(const QList<qint32> &index, qsizetype entries)
{
    if (index.isEmpty() || index.first() != 0 || index.last() != entries)
        return false;
    for (qsizetype i = 1; i < index.size(); ++i)
        if (index[i] < index[i - 1])
            return false;
    return true;
}

} // namespace

void TTxtLink::Init(int slotNo, qint32 baseVerse, int verseSlots)
{
    slot = slotNo;
    base = baseVerse;
    const int n = qMax(0, verseSlots);
    textLinks.clear();
    wordLinks.clear();
    textLinks.reserve(1000);
    wordLinks.reserve(1000);
    textIndex = QList<qint32>(n + 1, 0);
    wordIndex = QList<qint32>(n + 1, 0);
    dataBlock.clear();
    compatEntries.clear();
    headerXml.clear();
    xml.clear();
    active = TLinkRef{};
    newLink = TLinkRef{0, -1, 0};
    prevActiveId = -1;
    prevActiveVerse = -1;
}

int TTxtLink::verseSlot(qint32 verse) const
{
    const qint64 v = qint64(verse) - base;
    if (verse < 0 || v < 0 || v >= verseSlots() || wordIndex.size() != textIndex.size())
        return -1;
    return int(v);
}

QList<TTextLinkEntry> TTxtLink::verseSpans(qint32 verse) const
{
    const int v = verseSlot(verse);
    if (v < 0)
        return {};
    return textLinks.mid(textIndex[v], textIndex[v + 1] - textIndex[v]);
}

QList<TWordLinkEntry> TTxtLink::verseWords(qint32 verse) const
{
    const int v = verseSlot(verse);
    if (v < 0)
        return {};
    return wordLinks.mid(wordIndex[v], wordIndex[v + 1] - wordIndex[v]);
}

// --- File ---

QByteArray TTxtLink::encode(double written) const
{
    ChunkWriter w;
    w.fileHeader(kTagLinkFile, kChunkPlain, 1, 7);

    ByteWriter block;
    block.fixed(QByteArray(), 8);
    block.i32(1);
    block.i32(0);
    block.i32(0);
    block.i32(0);
    const double now = written >= 0 ? written : storedNow();
    block.f64(now);
    block.f64(now);
    w.chunk(kTagLinkDataBlock, kChunkInverted, 1, 40, block.data());

    ByteWriter compat;
    for (const QByteArray &e : compatEntries)
        compat.fixed(e, 51);
    w.chunk(kTagLinkCompat, kChunkInverted, qint32(compatEntries.size()), 51, compat.data());

    QByteArray xmlText;
    for (qsizetype i = 0; i < headerXml.size(); ++i) {
        const char c = headerXml[i];
        if ((c == ' ' || c == '\t') && !xmlText.isEmpty()) {
            // Blanks and tabs straight after a tag's end are dropped.
            qsizetype k = xmlText.size() - 1;
            if (xmlText[k] == '>')
                continue;
        }
        xmlText.append(c);
    }
    w.chunk(kTagLinkHeaderXml, kChunkInverted, xmlText);

    ByteWriter ti, tl, wi, wl;
    for (qint32 v : textIndex)
        ti.i32(v);
    for (const TTextLinkEntry &e : textLinks) {
        tl.i16(e.id);
        tl.i16(e.start);
        tl.i16(e.length);
    }
    for (qint32 v : wordIndex)
        wi.i32(v);
    for (const TWordLinkEntry &e : wordLinks) {
        wl.i16(e.id);
        wl.i16(e.offset);
    }
    w.chunk(kTagLinkTextIndex, kChunkPlain, qint32(textIndex.size()), 4, ti.data());
    w.chunk(kTagLinkTextLinks, kChunkPlain, qint32(textLinks.size()), 6, tl.data());
    w.chunk(kTagLinkWordIndex, kChunkPlain, qint32(wordIndex.size()), 4, wi.data());
    w.chunk(kTagLinkWordLinks, kChunkPlain, qint32(wordLinks.size()), 4, wl.data());
    return w.data();
}

bool TTxtLink::Write(const QString &path, QString *error, double written) const
{
    return writeFileAtomically(path, encode(written), error);
}

TTxtLink::ReadResult TTxtLink::decode(const QByteArray &file)
{
    ByteReader r(file);
    const qint16 tag = r.i16();
    const quint16 version = r.u16();
    r.i32();
    const qint32 chunks = r.i32();
    if (!r.ok())
        return ReadCorrupt;
    if (tag != kTagLinkFile || version != kChunkPlain)
        return ReadWrongTag;

    QByteArray block;
    QList<QByteArray> compat;
    QByteArray xmlText;
    QList<qint32> ti, wi;
    QList<TTextLinkEntry> tl;
    QList<TWordLinkEntry> wl;
    bool haveTi = false, haveTl = false, haveWi = false, haveWl = false;

    for (qint32 n = 0; n < chunks;) {
        if (r.remaining() < 12)
            return ReadCorrupt;
        const qint16 ctag = r.i16();
        const quint16 cver = r.u16();
        const qint32 count = r.i32();
        const qint32 size = r.i32();
        if (ctag < 0)
            continue; // a group header: its chunks follow directly
        ++n;
        if (count < 0 || size < 0 || qint64(count) * size > r.remaining())
            return ReadCorrupt;
        QByteArray payload = r.bytes(qint64(count) * size);
        if (cver == kChunkInverted)
            invertBytes(payload);
        ByteReader p(payload);
        if (ctag == kTagLinkDataBlock && cver == kChunkInverted) {
            block = payload;
        } else if (ctag == kTagLinkCompat && cver == kChunkInverted && size == 51) {
            compat.clear();
            for (qint32 i = 0; i < count; ++i)
                compat.append(payload.mid(qsizetype(i) * 51, 51));
        } else if (ctag == kTagLinkHeaderXml && cver == kChunkInverted) {
            xmlText = payload;
        } else if ((ctag == kTagLinkTextIndex || ctag == kTagLinkWordIndex) &&
                   cver == kChunkPlain) {
            if (size != 4)
                return ReadCorrupt;
            QList<qint32> &idx = ctag == kTagLinkTextIndex ? ti : wi;
            idx.clear();
            for (qint32 i = 0; i < count; ++i)
                idx.append(p.i32());
            (ctag == kTagLinkTextIndex ? haveTi : haveWi) = true;
        } else if (ctag == kTagLinkTextLinks && cver == kChunkPlain) {
            if (size != 6)
                return ReadCorrupt;
            tl.clear();
            for (qint32 i = 0; i < count; ++i) {
                TTextLinkEntry e;
                e.id = p.i16();
                e.start = p.i16();
                e.length = p.i16();
                tl.append(e);
            }
            haveTl = true;
        } else if (ctag == kTagLinkWordLinks && cver == kChunkPlain) {
            if (size != 4)
                return ReadCorrupt;
            wl.clear();
            for (qint32 i = 0; i < count; ++i) {
                TWordLinkEntry e;
                e.id = p.i16();
                e.offset = p.i16();
                wl.append(e);
            }
            haveWl = true;
        }
    }
    // Lookups trust the index arrays, so tables that do not agree are refused whole.
    if (!haveTi || !haveTl || !haveWi || !haveWl || ti.size() != wi.size() ||
        !soundIndex(ti, tl.size()) || !soundIndex(wi, wl.size()))
        return ReadCorrupt;

    textIndex = ti;
    wordIndex = wi;
    textLinks = tl;
    wordLinks = wl;
    dataBlock = block;
    compatEntries = compat;
    headerXml = xmlText;
    xml.clear();
    if (!xmlText.isEmpty() && !xml.setContent(xmlText))
        xml.clear(); // an unreadable header is of no use to anyone
    active = TLinkRef{};
    newLink = TLinkRef{0, -1, 0};
    prevActiveId = -1;
    prevActiveVerse = -1;
    return ReadOk;
}

TTxtLink::ReadResult TTxtLink::Read(const QString &path)
{
    QByteArray file;
    if (!readWholeFile(path, file))
        return ReadNoFile;
    return decode(file);
}

// --- Operations ---

bool TTxtLink::WordExtent(const QByteArray &text, int position, int *start, int *end)
{
    const int len = int(text.size());
    if (position < 1 || position > len)
        return false;
    // The word starts after the separator before it (index + 2 in 1-based counting), or at 1.
    const int s = 2 + int(ScanBackOverTags(text, position - 1, [](char16_t c) {
                      return c != u'<' && isBackSeparator(quint8(c));
                  }));
    int e = len;
    bool inTag = false;
    for (int i = position; i <= len; ++i) {
        const quint8 c = quint8(text[i - 1]);
        if (inTag) {
            if (c == '>')
                inTag = false;
            continue;
        }
        if (c == '<') {
            inTag = true;
            continue;
        }
        if (c != '>' && isForwardSeparator(c)) {
            e = i - 1;
            break;
        }
    }
    if (e < s)
        return false;
    *start = s;
    *end = e;
    return true;
}

void TTxtLink::FreeId(qint32 verse)
{
    newLink.id = -1;
    std::array<bool, kMaxId + 1> used{};
    for (const TWordLinkEntry &e : verseWords(verse))
        if (e.id >= 0 && e.id <= kMaxId)
            used[size_t(e.id)] = true;
    for (const TTextLinkEntry &e : verseSpans(verse))
        if (e.id >= 0 && e.id <= kMaxId)
            used[size_t(e.id)] = true;
    newLink.verse = verse;
    for (int id = 1; id <= kMaxId; ++id) {
        if (!used[size_t(id)]) {
            newLink.id = qint16(id);
            return;
        }
    }
}

bool TTxtLink::checkNewId()
{
    if (newLink.id > 0)
        return true;
    if (log)
        log(QStringLiteral("(idInfoNew.nId=") + QString::number(newLink.id));
    return false;
}

void TTxtLink::AddSpan(const QByteArray &text, int position)
{
    if (!checkNewId())
        return;
    int s = 0, e = 0;
    if (!WordExtent(text, position, &s, &e))
        return;
    const int v = verseSlot(newLink.verse);
    const int length = e - s + 1;
    if (v < 0 || !fits16(s) || !fits16(length) || !fits16(qint64(s) + length))
        return;
    int at = textIndex[v + 1];
    for (int i = textIndex[v]; i < textIndex[v + 1]; ++i) {
        const TTextLinkEntry &t = textLinks[i];
        if (t.start <= s && s + length <= t.start + t.length)
            return; // already covered
    }
    for (int i = textIndex[v]; i < textIndex[v + 1]; ++i) {
        if (textLinks[i].start >= s) {
            at = i;
            break;
        }
    }
    textLinks.insert(at, TTextLinkEntry{newLink.id, qint16(s), qint16(length)});
    for (int k = v + 1; k < textIndex.size(); ++k)
        ++textIndex[k];
    mergeSpans(v, text);
}

void TTxtLink::mergeSpans(int v, const QByteArray &text)
{
    int i = textIndex[v];
    while (i + 1 < textIndex[v + 1]) {
        TTextLinkEntry &a = textLinks[i];
        const TTextLinkEntry &b = textLinks[i + 1];
        const int gap = b.start - 1; // 1-based place of the character between them
        if (a.id == b.id && b.start == a.start + a.length + 1 && gap >= 1 && gap <= text.size() &&
            text[gap - 1] == ' ') {
            a.length = qint16(b.start + b.length - a.start);
            removeText(v, i + 1);
        } else {
            ++i;
        }
    }
}

void TTxtLink::insertWord(qint32 verse, qint16 id, qint32 offset)
{
    const int v = verseSlot(verse);
    if (v < 0 || !fits16(offset))
        return;
    int at = wordIndex[v + 1];
    for (int i = wordIndex[v]; i < wordIndex[v + 1]; ++i) {
        if (wordLinks[i].offset == offset)
            return;
        if (wordLinks[i].offset > offset) {
            at = i;
            break;
        }
    }
    wordLinks.insert(at, TWordLinkEntry{id, qint16(offset)});
    for (int k = v + 1; k < wordIndex.size(); ++k)
        ++wordIndex[k];
}

void TTxtLink::AddWord(qint32 place)
{
    if (!checkNewId())
        return;
    insertWord(newLink.verse, newLink.id, qint64(place) - newLink.placeBase);
}

void TTxtLink::AddCrossWord(qint32 place)
{
    if (!checkNewId() || !isCrossVerseMarker(crossLink.id))
        return;
    const qint64 offset = qint64(place) - crossLink.placeBase;
    if (fits16(offset))
        insertWord(crossLink.verse, crossLink.id, qint32(offset));
}

TTextLinkEntry TTxtLink::SpanAt(qint32 verse, int position) const
{
    for (const TTextLinkEntry &t : verseSpans(verse))
        if (t.start <= position && position <= t.start + t.length)
            return t;
    return TTextLinkEntry{};
}

TWordLinkEntry TTxtLink::WordAt(qint32 verse, qint32 offset) const
{
    if (fits16(offset))
        for (const TWordLinkEntry &w : verseWords(verse))
            if (w.offset == offset)
                return w;
    return TWordLinkEntry{};
}

void TTxtLink::removeText(int v, int i)
{
    textLinks.removeAt(i);
    for (int k = v + 1; k < textIndex.size(); ++k)
        --textIndex[k];
}

void TTxtLink::removeWord(int v, int i)
{
    wordLinks.removeAt(i);
    for (int k = v + 1; k < wordIndex.size(); ++k)
        --wordIndex[k];
}

void TTxtLink::RemoveOrphans(const TLinkRef &reference)
{
    if (reference.id <= 0)
        return;
    active = reference;
    const int v = verseSlot(reference.verse);
    if (v < 0)
        return;
    auto hasSpan = [&](qint16 id) {
        for (int k = textIndex[v]; k < textIndex[v + 1]; ++k)
            if (textLinks[k].id == id)
                return true;
        return false;
    };
    auto hasWord = [&](qint16 id) {
        for (int k = wordIndex[v]; k < wordIndex[v + 1]; ++k)
            if (wordLinks[k].id == id)
                return true;
        return false;
    };
    for (int i = wordIndex[v + 1] - 1; i >= wordIndex[v]; --i)
        if (wordLinks[i].id > 0 && !hasSpan(wordLinks[i].id))
            removeWord(v, i);
    for (int i = textIndex[v + 1] - 1; i >= textIndex[v]; --i)
        if (textLinks[i].id > 0 && !hasWord(textLinks[i].id))
            removeText(v, i);
}

void TTxtLink::DeleteSpan()
{
    const int v = verseSlot(active.verse);
    if (v < 0)
        return;
    for (int i = textIndex[v]; i < textIndex[v + 1]; ++i) {
        if (textLinks[i].id == hoveredSpan.id && textLinks[i].start == hoveredSpan.start) {
            removeText(v, i);
            return;
        }
    }
}

void TTxtLink::DeleteWord()
{
    const int v = verseSlot(active.verse);
    if (v < 0)
        return;
    for (int i = wordIndex[v]; i < wordIndex[v + 1]; ++i) {
        if (wordLinks[i] == hoveredWord) {
            removeWord(v, i);
            return;
        }
    }
}

void TTxtLink::DeleteVerseSpans()
{
    const int v = verseSlot(active.verse);
    if (v < 0)
        return;
    for (int i = textIndex[v + 1] - 1; i >= textIndex[v]; --i)
        removeText(v, i);
}

// --- Store ---

TTxtLinkStore::TTxtLinkStore(MessageSink &messages) : m_messages(messages) {}

TTxtLinkStore::~TTxtLinkStore() = default;

void TTxtLinkStore::setFileName(int slot, const QString &name)
{
    if (slot >= 0 && slot < kMaxSlots)
        m_slots[size_t(slot)].fileName = name;
}

QString TTxtLinkStore::fileName(int slot) const
{
    return slot >= 0 && slot < kMaxSlots ? m_slots[size_t(slot)].fileName : QString();
}

QString TTxtLinkStore::linkPath(int slot) const
{
    const QString name = fileName(slot);
    if (name.isEmpty())
        return {};
    return QDir(directory).filePath(name.section(QLatin1Char('.'), 0, 0) + QLatin1Char('_') +
                                    suffix + QStringLiteral(".tlk"));
}

QString TTxtLinkStore::readPath(int slot) const
{
    const QString own = linkPath(slot);
    if (own.isEmpty() || QFileInfo::exists(own) || builtDirectory.isEmpty())
        return own;
    const QString built = QDir(builtDirectory).filePath(QFileInfo(own).fileName());
    return QFileInfo::exists(built) ? built : own;
}

QString textLinksDir(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("textlinks")) + QLatin1Char('/');
}

QString builtTextLinksDir(const QString &programDir)
{
    return textLinksDir(programDir) + QStringLiteral("built/");
}

QString labelIndexedTextName(const QString &translation)
{
    return translation + QStringLiteral(".lit");
}

TTxtLink *TTxtLinkStore::set(int slot) const
{
    return slot >= 0 && slot < kMaxSlots ? m_slots[size_t(slot)].links.get() : nullptr;
}

TtxtData *TTxtLinkStore::textData(int slot) const
{
    return slot >= 0 && slot < kMaxSlots ? m_slots[size_t(slot)].data.get() : nullptr;
}

bool TTxtLinkStore::ensureData(int slot)
{
    if (slot < 0 || slot >= kMaxSlots || m_slots[size_t(slot)].fileName.isEmpty())
        return false;
    Slot &s = m_slots[size_t(slot)];
    if (s.data)
        return true;
    auto data = std::make_unique<TtxtData>();
    data->setDir(directory);
    data->setName(s.fileName);
    if (!data->Open() || data->ReadIndex() != TtxtData::ReadOk)
        return false;
    s.data = std::move(data);
    return true;
}

qint32 TTxtLinkStore::translationVerse(int slot, const tbcvs &labels) const
{
    TtxtData *d = textData(slot);
    if (!d || !d->index().Select(labels))
        return -1;
    return d->index().current(Tindexpos::VerseLevel);
}

tbcvs TTxtLinkStore::verseLabels(int slot, qint32 verse) const
{
    TtxtData *d = textData(slot);
    if (!d || verse < 0)
        return {};
    d->index().LocateVerse(verse);
    return d->index().Labels();
}

bool TTxtLinkStore::Init(int slot)
{
    if (!ensureData(slot))
        return false;
    Slot &s = m_slots[size_t(slot)];
    const qint32 base = qMax(0, translationVerse(slot, tbcvs{"MAT", "1", "1"}));
    const int last = s.data->index().level(Tindexpos::VerseLevel).lastReal();
    auto links = std::make_unique<TTxtLink>();
    links->Init(slot, base, last - base + 1);
    links->dir = directory;
    links->log = log;
    s.links = std::move(links);
    return true;
}

TTxtLink::ReadResult TTxtLinkStore::read(int slot, bool force)
{
    if (!ensureData(slot))
        return TTxtLink::ReadNoFile;
    Slot &s = m_slots[size_t(slot)];
    const QString path = readPath(slot);
    const QString name = QFileInfo(path).fileName();
    const QString dir = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(path))
        return TTxtLink::ReadNoFile;
    if (!force && s.links && s.links->fileName == name && s.links->dir == dir)
        return TTxtLink::ReadOk;
    auto links = std::make_unique<TTxtLink>();
    links->slot = slot;
    links->dir = dir;
    links->fileName = name;
    links->log = log;
    links->base = qMax(0, translationVerse(slot, tbcvs{"MAT", "1", "1"}));
    const TTxtLink::ReadResult r = links->Read(path);
    if (r != TTxtLink::ReadOk) {
        m_messages.error(QStringLiteral("Cannot read the translation links ") +
                         QDir::toNativeSeparators(path));
        return r;
    }
    s.links = std::move(links);
    return r;
}

TTxtLink::ReadResult TTxtLinkStore::Load(int slot)
{
    return read(slot, false);
}

TTxtLink::ReadResult TTxtLinkStore::Reload(int slot)
{
    return read(slot, true);
}

bool TTxtLinkStore::Save(int slot, QString *error)
{
    TTxtLink *s = set(slot);
    const QString path = linkPath(slot);
    if (!s || path.isEmpty())
        return false;
    QString why;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!s->Write(path, &why)) {
        m_messages.error(QStringLiteral("Write Error ") + QDir::toNativeSeparators(path));
        if (error)
            *error = why;
        return false;
    }
    s->dir = QFileInfo(path).absolutePath();
    s->fileName = QFileInfo(path).fileName();
    return true;
}

} // namespace zep
