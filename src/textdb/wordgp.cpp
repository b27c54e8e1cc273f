#include "textdb/wordgp.h"

#include "core/atomicfile.h"
#include "textdb/bytes.h"
#include "textdb/calcpos.h"
#include "textdb/wordgpfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace zep {

namespace {

constexpr quint16 kVerseMarker = 65000;
constexpr quint16 kFirstControlCode = 64000;

bool isVerseMarker(quint16 code)
{
    return code >= kVerseMarker;
}

// Bytes that make a one- or two-character word a punctuation word.
bool isPunctuationByte(quint8 c)
{
    switch (c) {
    case 0x21:
    case 0x22:
    case 0x27:
    case 0x28:
    case 0x29:
    case 0x2C:
    case 0x2D:
    case 0x2E:
    case 0x3A:
    case 0x3B:
    case 0x3C:
    case 0x3E:
    case 0x3F:
    case 0x5B:
    case 0x5D:
    case 0x60:
    case 0xB4:
        return true;
    default:
        return false;
    }
}

// The word without the hit marks around it.
QByteArray unmarked(const QByteArray &w)
{
    if (w.size() >= 2 && w.startsWith('@') && w.endsWith('@'))
        return w.mid(1, w.size() - 2);
    return w;
}

} // namespace

bool joinsWithoutBlank(const QByteArray &current, const QByteArray &next)
{
    const QByteArray cur = unmarked(current);
    const QByteArray nxt = unmarked(next);
    return (!nxt.isEmpty() && wordgp::noBlankBefore(nxt[0])) ||
           (!cur.isEmpty() && wordgp::noBlankAfter(cur.back()));
}

TWordGP::TWordGP(int slot, TCalcpos &books) : m_slot(slot), m_books(books) {}

TWordGP::~TWordGP() = default;

void TWordGP::setDir(const QString &dir)
{
    m_dir = dir;
    if (!m_dir.isEmpty() && !m_dir.endsWith(QLatin1Char('/')))
        m_dir += QLatin1Char('/');
}

void TWordGP::clear()
{
    if (m_stream.isOpen())
        m_stream.close();
    m_lengths.clear();
    m_hundreds.clear();
    m_offsets.clear();
    m_blob.clear();
    m_lastRecord = -1;
    m_header = 0;
    m_punctuation.clear();
    m_punctuationCodes.clear();
    m_words.clear();
    m_display.clear();
    m_hits.clear();
}

QString TWordGP::filePath(const QString &extension) const
{
    const QString exact = m_dir + m_name + extension;
    if (QFileInfo::exists(exact))
        return exact;
    // Names are matched without regard to case, as the files were made on a system that
    // ignores it.
    const QString wanted = m_name + extension;
    const QStringList entries = QDir(m_dir).entryList(QDir::Files);
    for (const QString &e : entries)
        if (e.compare(wanted, Qt::CaseInsensitive) == 0)
            return m_dir + e;
    return exact;
}

bool TWordGP::damaged(const QString &extension, const QString &why)
{
    m_damage = filePath(extension) + QStringLiteral(" is damaged: ") + why;
    clear();
    return false;
}

bool TWordGP::init()
{
    clear();
    m_damage.clear();
    QByteArray lengths, hundreds, blob;
    if (!readWholeFile(filePath(QStringLiteral(".WI1")), lengths) ||
        !readWholeFile(filePath(QStringLiteral(".WI2")), hundreds) ||
        !readWholeFile(filePath(QStringLiteral(".wgp")), blob))
        return false;

    // The three vocabulary files describe each other exactly: a cut or swapped file shows as a
    // size or offset that does not fit, and would otherwise give other words than stored.
    if (lengths.size() > kFirstControlCode)
        return damaged(QStringLiteral(".WI1"), QStringLiteral("more words than codes"));
    const qsizetype groups = (lengths.size() + 99) / 100;
    if (hundreds.size() != groups * 4)
        return damaged(QStringLiteral(".WI2"),
                       QStringLiteral("its size does not fit the word count of ") + m_name +
                           QStringLiteral(".WI1"));
    ByteReader r(hundreds);
    m_hundreds.reserve(groups);
    for (qsizetype k = 0; k < groups; ++k)
        m_hundreds.append(r.i32());
    m_lengths = lengths;
    m_blob = blob;
    // Every word's offset once, so a search that reads the whole vocabulary does no sums.
    m_offsets.resize(m_lengths.size());
    qint64 offset = 0;
    for (qsizetype n = 0; n < m_lengths.size(); ++n) {
        if (n % 100 == 0 && qint64(m_hundreds[n / 100]) - 1 != offset)
            return damaged(QStringLiteral(".WI2"),
                           QStringLiteral("its word offsets do not fit the word lengths of ") +
                               m_name + QStringLiteral(".WI1"));
        m_offsets[n] = qint32(offset);
        offset += quint8(m_lengths[n]);
    }
    if (offset != m_blob.size())
        return damaged(QStringLiteral(".Wgp"),
                       QStringLiteral("its size does not fit the word lengths of ") + m_name +
                           QStringLiteral(".WI1"));

    m_stream.setFileName(filePath(QStringLiteral(".GD")));
    if (!m_stream.open(QIODevice::ReadOnly)) {
        clear();
        return false;
    }
    if (!checkStream())
        return false;
    m_lastRecord = qint32(m_stream.size() / 2) - 1;
    const QList<quint16> head = readRecords(0, 1);
    m_header = head.isEmpty() ? 0 : head.first();
    collectPunctuation();
    return true;
}

bool TWordGP::checkStream()
{
    const QString gd = QStringLiteral(".GD");
    // Mapped rather than read: the check walks the whole stream once at start-up.
    const qint64 size = m_stream.size();
    uchar *mapped = size > 0 ? m_stream.map(0, size) : nullptr;
    QByteArray read;
    if (!mapped) {
        read = m_stream.readAll();
        m_stream.seek(0);
    }
    const uchar *data = mapped ? mapped : reinterpret_cast<const uchar *>(read.constData());
    const qsizetype bytes = mapped ? qsizetype(size) : read.size();
    const bool ok = checkRecords(data, bytes, gd);
    // A damaged stream is closed by then, and closing unmaps it.
    if (mapped && m_stream.isOpen())
        m_stream.unmap(mapped);
    return ok;
}

bool TWordGP::checkRecords(const uchar *data, qsizetype bytes, const QString &gd)
{
    if (bytes < 4 || bytes % 2 != 0)
        return damaged(gd, QStringLiteral("too short or cut inside a record"));
    const qsizetype records = bytes / 2;
    auto at = [data](qsizetype i) { return qFromLittleEndian<quint16>(data + 2 * i); };
    if (!isVerseMarker(at(1)))
        return damaged(gd, QStringLiteral("the text does not begin with a verse"));
    const qsizetype vocabulary = m_lengths.size();
    // Where the verses begin, in order, for the chapter check below.
    QList<qint32> verses;
    verses.reserve(records / 16);
    for (qsizetype i = 1; i < records; ++i) {
        const quint16 c = at(i);
        // Nearly every record is a word of the vocabulary (which ends below the control codes).
        if (c < vocabulary)
            continue;
        if (isVerseMarker(c)) {
            // The verse-information code follows every marker; it is no word.
            if (i + 1 >= records || isVerseMarker(at(i + 1)))
                return damaged(gd,
                               QStringLiteral("verse at record %1 without its information").arg(i));
            verses.append(qint32(i));
            ++i;
            continue;
        }
        if (c < kFirstControlCode && c >= vocabulary)
            return damaged(gd, QStringLiteral("word code %1 at record %2 is outside the "
                                              "vocabulary of %3 words of %4.WI1")
                                   .arg(c)
                                   .arg(i)
                                   .arg(vocabulary)
                                   .arg(m_name));
    }
    // The book table's chapters must start on verses of this stream, in order, and hold as
    // many verses as the table says: a cut stream or table shows here.
    const int chapters = m_books.recordCount();
    for (int k = 0; k < chapters; ++k) {
        const qint32 start = m_books.record(k).Start;
        const qint32 end = k + 1 < chapters ? m_books.record(k + 1).Start : qint32(records);
        auto wrong = [&](const QString &what) {
            return damaged(gd, QStringLiteral("chapter %1 of the book table %2.gdi %3")
                                   .arg(k + 1)
                                   .arg(m_name, what));
        };
        if (start < 1 || start >= records || end < start || end > records ||
            !isVerseMarker(at(start)))
            return wrong(QStringLiteral("does not start on a verse of the text"));
        // Every marker of the stream is in `verses` (the walk above skips only the codes after
        // markers, which it has checked are none).
        const auto first = std::lower_bound(verses.cbegin(), verses.cend(), start);
        const int count = int(std::lower_bound(first, verses.cend(), end) - first);
        if (count != m_books.record(k).Verses)
            return wrong(QStringLiteral("has %1 verses, the text %2")
                             .arg(m_books.record(k).Verses)
                             .arg(count));
    }
    return true;
}

void TWordGP::OpenClose()
{
    if (m_stream.isOpen())
        m_stream.close();
    else if (!m_stream.fileName().isEmpty())
        m_stream.open(QIODevice::ReadOnly);
}

void TWordGP::collectPunctuation()
{
    for (int n = 0; n < vocabularySize() && m_punctuation.size() < kMaxPunctuationWords; ++n) {
        const QByteArray w = WordText(n);
        quint8 c;
        if (w.size() == 1)
            c = quint8(w[0]);
        else if (w.size() == 2)
            c = quint8(w[0] == ' ' ? w[1] : w[0]);
        else
            continue;
        if (isPunctuationByte(c)) {
            m_punctuation.append(w);
            m_punctuationCodes.append(quint16(n));
        }
    }
}

QByteArray TWordGP::WordText(int n) const
{
    if (n < 0 || n >= m_offsets.size() || m_offsets[n] < 0)
        return {};
    return m_blob.mid(m_offsets[n], quint8(m_lengths[n]));
}

QList<quint16> TWordGP::readRecords(qint32 start, int count)
{
    QList<quint16> out;
    if (!m_stream.isOpen() || start < 0 || count <= 0 || start > m_lastRecord)
        return out;
    const int n = int(qMin<qint64>(count, qint64(m_lastRecord) - start + 1));
    if (!m_stream.seek(qint64(start) * 2))
        return out;
    const QByteArray bytes = m_stream.read(qint64(n) * 2);
    out.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(quint16(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    return out;
}

void TWordGP::setNextVerse(quint16 verse)
{
    m_error = 0;
    m_nextVerse = verse;
    const quint16 marker = quint16(qMin<int>(kVerseMarker + verse, 65535));
    qint32 start = m_position;
    while (true) {
        const QList<quint16> block = readRecords(start, kReadBlock);
        if (block.isEmpty())
            return;
        for (int i = 0; i < block.size(); ++i) {
            if (block[i] == marker) {
                m_position = start + i;
                return;
            }
        }
        m_position = start + qint32(block.size()) - 1;
        start += qint32(block.size());
    }
}

bool TWordGP::GoToPassage(const TPassageRef &p)
{
    m_previous = m_current;
    m_verseExist = false;
    m_books.setBks(p.Bks);
    if (!m_books.found())
        return false;
    m_verseExist = true;
    m_books.setChapter(p.Chapter);
    m_position = m_books.Position();
    m_current = m_books.currentPassage(p.Verse, p.VerseSuffix);
    setNextVerse(quint16(qMax<int>(0, p.Verse)));
    return true;
}

int TWordGP::ReadVerse()
{
    m_words.clear();
    m_hits.clear();
    m_display.clear();
    if (!m_stream.isOpen() || m_position >= m_lastRecord)
        return 1;
    m_verseExist = true;
    const QList<quint16> recs = readRecords(m_position, kVerseRecords);
    if (recs.isEmpty())
        return 1;
    m_lastVerse = isVerseMarker(recs[0]) ? quint16(recs[0] - kVerseMarker) : 0;

    int next = -1;
    for (int i = 2; i < recs.size(); ++i) {
        const quint16 code = recs[i];
        if (isVerseMarker(code)) {
            next = i;
            break;
        }
        if (code >= kFirstControlCode || code >= vocabularySize())
            continue;
        if (m_words.size() >= kMaxVerseWords)
            continue;
        QByteArray text = WordText(code);
        const qint32 place = m_position + i;
        if (m_isHit && m_isHit(place)) {
            text = '@' + text + '@';
            if (m_hits.size() < kMaxHits)
                m_hits.append(place);
        }
        m_words.append(text.left(255));
    }
    if (m_words.isEmpty())
        m_words.append(QByteArrayLiteral("error empty string"));
    buildDisplayText();

    if (next < 0 || m_lastVerse == 0)
        return 1;
    const qint32 marker = m_position + next;
    m_nextVerse = quint16(recs[next] - kVerseMarker);
    m_position = marker;
    QList<quint16> info =
        next + 1 < recs.size() ? QList<quint16>{recs[next + 1]} : readRecords(marker + 1, 1);
    if (!info.isEmpty() && (info[0] & ((1 << 13) | (1 << 14)))) {
        // The next verse opens a chapter: the passage follows it into that chapter.
        m_books.setPosition(marker);
        m_current = m_books.currentPassage(qint16(m_nextVerse));
    } else {
        m_current.Verse = qint16(m_nextVerse);
    }
    return 0;
}

void TWordGP::buildDisplayText()
{
    for (int i = 0; i < m_words.size(); ++i) {
        const QByteArray &w = m_words[i];
        m_display += w;
        if (i + 1 == m_words.size())
            break;
        if (!joinsWithoutBlank(w, m_words[i + 1]))
            m_display += ' ';
    }
}

bool TWordGP::VerseAt(qint32 position)
{
    const qint32 from = qMax(0, position - 99);
    const QList<quint16> recs = readRecords(from, position - from + 1);
    for (int i = int(recs.size()) - 1; i >= 0; --i) {
        if (isVerseMarker(recs[i])) {
            m_lastVerse = quint16(recs[i] - kVerseMarker);
            m_current.Verse = qint16(m_lastVerse);
            m_position = from + i;
            return true;
        }
    }
    return false;
}

TWordGP::MoveResult TWordGP::MoveVerses(qint32 position, int n, bool clampToEnd)
{
    MoveResult result;
    result.position = position;
    const bool forward = n >= 1;
    // Backward, the marker of the verse holding the position is passed first.
    int toPass = forward ? n : 1 - n;
    qint32 lastMarker = -1;
    const qint32 windowStart = forward ? position + 1 : qMax(0, position - kMoveLimit + 1);
    const int windowLength = forward ? kMoveLimit : position - windowStart + 1;
    const QList<quint16> recs = readRecords(windowStart, windowLength);
    auto take = [&](int i) {
        lastMarker = windowStart + i;
        result.verse = recs[i] - kVerseMarker;
        const quint16 info = i + 1 < recs.size() ? recs[i + 1] : 0;
        result.suffix = (info & 0xff) ? char(info & 0xff) : ' ';
    };
    if (forward) {
        for (int i = 0; i < recs.size() && toPass > 0; ++i)
            if (isVerseMarker(recs[i])) {
                take(i);
                --toPass;
            }
        if (toPass > 0) {
            result.endReached = windowStart + qint32(recs.size()) - 1 >= m_lastRecord;
            if (result.endReached && clampToEnd) {
                result.position = m_lastRecord;
                return result;
            }
        }
    } else {
        for (int i = int(recs.size()) - 1; i >= 0 && toPass > 0; --i)
            if (isVerseMarker(recs[i])) {
                take(i);
                --toPass;
            }
    }
    if (lastMarker >= 0)
        result.position = lastMarker;
    return result;
}

} // namespace zep
