#include "textdb/calcpos.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "textdb/booktablefiles.h"
#include "textdb/bytes.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace zep {

bool decodeChapterRecords(const QByteArray &bytes, QList<TChapterRec> &out, int maxRecords)
{
    out.clear();
    if (bytes.size() % TChapterRec::kSize != 0 || bytes.size() / TChapterRec::kSize > maxRecords)
        return false;
    ByteReader r(bytes);
    out.reserve(bytes.size() / TChapterRec::kSize);
    while (!r.atEnd()) {
        TChapterRec c;
        c.Book = r.u8();
        c.Chapter = r.u8();
        c.Verses = r.u8();
        c.Start = r.i32();
        out.append(c);
    }
    return r.ok();
}

QByteArray encodeChapterRecords(const QList<TChapterRec> &records)
{
    ByteWriter w;
    for (const TChapterRec &c : records) {
        w.u8(c.Book);
        w.u8(c.Chapter);
        w.u8(c.Verses);
        w.i32(c.Start);
    }
    return w.data();
}

CodeStreamVerses::CodeStreamVerses(const QList<quint16> &codes, qint32 last)
    : m_codes(codes), m_last(last < 0 || last >= codes.size() ? qint32(codes.size()) - 1 : last)
{
}

qint32 CodeStreamVerses::findVerse(qint32 start, int verse) const
{
    if (m_last < 0)
        return -1;
    qint32 i = qBound<qint32>(0, start, m_last);
    const int marker = 65000 + verse;
    while (i < m_last && int(m_codes[i]) != marker)
        ++i;
    return i;
}

void CodeStreamVerses::verseAt(qint32 position, qint16 &verse, char &suffix) const
{
    verse = 0;
    suffix = ' ';
    if (m_last < 0)
        return;
    qint32 i = qBound<qint32>(0, position, m_last);
    // Never more than 1001 codes: where no marker turns up, the code at the limit is read as one.
    const qint32 limit = qMax<qint32>(i - 1001, 0);
    while (i > limit && m_codes[i] < 65000)
        --i;
    verse = qint16(int(m_codes[i]) - 65000);
    if (i + 1 < m_codes.size()) {
        const char s = char(m_codes[i + 1] & 0xff);
        suffix = s == 0 ? ' ' : s;
    }
}

TCalcpos::TCalcpos(MessageSink *messages) : m_messages(messages)
{
    m_records.resize(kMaxChapterRecords + 1);
    m_books.resize(kMaxBooks + 1);
}

void TCalcpos::clear()
{
    std::fill(m_records.begin(), m_records.end(), TChapterRec());
    std::fill(m_books.begin(), m_books.end(), Tbk_rec());
    m_lastRecord = -1;
    m_step = 0;
    m_comments.clear();
    m_variants.clear();
}

int TCalcpos::bookCount() const
{
    return qMin<int>(m_books[0].Chapters, kMaxBooks);
}

const Tbk_rec &TCalcpos::book(int index) const
{
    static const Tbk_rec empty;
    return index >= 0 && index <= kMaxBooks ? m_books[index] : empty;
}

const TChapterRec &TCalcpos::record(int index) const
{
    static const TChapterRec empty;
    return index >= 0 && index <= kMaxChapterRecords ? m_records[index] : empty;
}

bool TCalcpos::setBooks(const QList<Tbk_rec> &books)
{
    if (books.size() > kMaxBooks)
        return false;
    for (int i = 1; i <= kMaxBooks; ++i)
        m_books[i] = i <= books.size() ? books[i - 1] : Tbk_rec();
    m_books[0].Chapters = quint8(books.size());
    return true;
}

bool TCalcpos::setChapterRecords(const QList<TChapterRec> &records)
{
    if (records.size() > kMaxChapterRecords)
        return false;
    std::fill(m_records.begin(), m_records.end(), TChapterRec());
    std::copy(records.begin(), records.end(), m_records.begin());
    TChapterRec sentinel;
    sentinel.Start = kSentinelStart;
    m_records[records.size()] = sentinel;
    m_lastRecord = int(records.size()) - 1;
    int p = 1;
    while (p < m_lastRecord)
        p *= 2;
    m_step = p / 2;
    return true;
}

void TCalcpos::setVariantCaptions(const QStringList &captions)
{
    m_variants = captions.mid(0, 5);
}

void TCalcpos::setHeaderComments(const QStringList &comments)
{
    m_comments = comments.mid(0, 5);
}

quint8 TCalcpos::Init()
{
    if (m_name.isEmpty())
        return 0;
    clear();
    QString base = m_dir;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    base += m_name;
    int failed = 0;
    if (!loadGdi(base + QStringLiteral(".gdi")))
        ++failed;
    if (!loadBk(base + QStringLiteral(".bk")))
        ++failed;
    return quint8(failed);
}

bool TCalcpos::loadGdi(const QString &path)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        if (m_messages)
            m_messages->error(path + QStringLiteral(" - not found!"));
        return false;
    }
    // One more than the limit is enough to know the file is too long.
    const QByteArray bytes = f.read(qint64(kMaxChapterRecords + 1) * TChapterRec::kSize);
    QList<TChapterRec> records;
    if (f.error() != QFileDevice::NoError || !f.atEnd() ||
        !decodeChapterRecords(bytes, records, kMaxChapterRecords) || records.isEmpty() ||
        !setChapterRecords(records)) {
        if (m_beep)
            m_beep();
        if (m_messages)
            m_messages->error(path + QStringLiteral(" is damaged: not a table of chapters"));
        return false;
    }
    return true;
}

bool TCalcpos::loadBk(const QString &path)
{
    QByteArray bytes;
    if (!QFileInfo::exists(path) || !readWholeFile(path, bytes)) {
        if (m_messages)
            m_messages->error(path + QStringLiteral(" - not found!"));
        return false;
    }
    BookTableText table;
    if (!parseBkText(bytes, table))
        return false;
    m_books[0] = table.header;
    setBooks(table.books);
    m_books[0].Chapters = quint8(table.books.size());
    m_comments = table.comments;
    m_variants = table.variants;
    return true;
}

void TCalcpos::setBks(const QString &code)
{
    m_bks = code.toUpper();
    const int n = bookCount();
    int i = 1;
    m_found = false;
    m_newTestament = false;
    for (; i <= n; ++i) {
        if (m_books[i].Code == QLatin1String("MAT"))
            m_newTestament = true;
        if (m_books[i].Code == m_bks) {
            m_found = true;
            break;
        }
    }
    m_bnr = m_found ? i : 1;
    m_bka = m_books[m_bnr].Abbr;
    m_bkn = m_books[m_bnr].Name;
}

void TCalcpos::setBnr(int bnr)
{
    m_bnr = bnr;
    if (bnr >= 1 && bnr <= kMaxBooks) {
        m_bks = m_books[bnr].Code;
        m_bka = m_books[bnr].Abbr;
        m_bkn = m_books[bnr].Name;
        m_found = true;
    } else {
        m_found = false;
    }
}

void TCalcpos::setChapter(quint8 chapter)
{
    m_chapter = chapter;
    int i = 0;
    m_found = false;
    for (; i <= m_lastRecord; ++i) {
        if (m_records[i].Book == m_bnr && m_records[i].Chapter == chapter) {
            m_found = true;
            break;
        }
    }
    if (!m_found)
        i = qMax(m_lastRecord, 0);
    m_bkcr = m_found ? i : -1;
    m_verseChapter = m_records[i].Verses;
    m_position = m_records[i].Start;
}

void TCalcpos::selectRecord(int index)
{
    const TChapterRec &c = m_records[index];
    m_bkcr = index;
    m_bnr = c.Book;
    m_chapter = c.Chapter;
    m_verseChapter = c.Verses;
    m_position = c.Start;
    const Tbk_rec &b = book(c.Book);
    m_bks = b.Code;
    m_bka = b.Abbr;
    m_bkn = b.Name;
}

void TCalcpos::setBkCr(int index)
{
    if (index < 0 || index > kMaxChapterRecords) {
        m_found = false;
        return;
    }
    selectRecord(index);
    m_found = true;
}

int TCalcpos::recordIndexAt(qint32 position) const
{
    if (m_lastRecord < 0)
        return -1;
    const auto begin = m_records.cbegin();
    const auto end = begin + m_lastRecord + 1;
    const auto it = std::upper_bound(begin, end, position,
                                     [](qint32 p, const TChapterRec &c) { return p < c.Start; });
    return int(it - begin) - 1;
}

void TCalcpos::setPosition(qint32 position)
{
    if (m_lastRecord < 0) {
        m_found = false;
        return;
    }
    // The last record starting at or before the position; the first when it lies before all.
    selectRecord(qMax(0, recordIndexAt(position)));
    m_found = true;
}

int TCalcpos::VerseCount() const
{
    if (m_bkcr < 0)
        return 0;
    int sum = 0;
    for (int i = 0; i <= m_bkcr && i <= kMaxChapterRecords; ++i)
        sum += m_records[i].Verses;
    return sum;
}

namespace {
struct Key
{
    int book;
    int chapter;
    int verse;
    auto operator<=>(const Key &) const = default;
};
} // namespace

static std::pair<Key, Key> resolve(TCalcpos &t, const TPassageRef &a, const TPassageRef &b)
{
    t.setBks(a.Bks);
    const Key ka{t.Bnr(), a.Chapter, a.Verse};
    t.setBks(b.Bks);
    const Key kb{t.Bnr(), b.Chapter, b.Verse};
    return {ka, kb};
}

bool TCalcpos::Later(const TPassageRef &a, const TPassageRef &b)
{
    const auto [ka, kb] = resolve(*this, a, b);
    return ka > kb;
}

bool TCalcpos::AtOrAfter(const TPassageRef &a, const TPassageRef &b)
{
    const auto [ka, kb] = resolve(*this, a, b);
    return ka >= kb;
}

bool TCalcpos::Same(const TPassageRef &a, const TPassageRef &b)
{
    const auto [ka, kb] = resolve(*this, a, b);
    return ka == kb;
}

bool TCalcpos::BookKnown(const TPassageRef &p)
{
    setBks(p.Bks);
    return m_found;
}

bool TCalcpos::PassageKnown(const TPassageRef &p)
{
    if (!BookKnown(p))
        return false;
    setChapter(p.Chapter);
    return m_bkcr >= 0 && m_chapter == p.Chapter && p.Verse >= 1 && p.Verse <= m_verseChapter;
}

TPassageRef TCalcpos::currentPassage(qint16 verse, char suffix) const
{
    TPassageRef p;
    p.Bka = m_bka.left(TPassageRef::kBkaMax);
    p.Bks = m_bks.left(TPassageRef::kBksMax);
    p.Bnr = quint8(qBound(0, m_bnr, 255));
    p.Chapter = m_chapter;
    p.Verse = verse;
    p.VerseSuffix = suffix;
    return p;
}

qint32 PositionOf(TCalcpos &table, const VerseLocator &verses, const TPassageRef &p)
{
    table.setBks(p.Bks);
    table.setChapter(p.Chapter);
    return verses.findVerse(table.Position(), p.Verse);
}

TPassageRef PassageAt(TCalcpos &table, const VerseLocator &verses, qint32 position)
{
    table.setPosition(position);
    qint16 verse = 0;
    char suffix = ' ';
    verses.verseAt(position, verse, suffix);
    return table.currentPassage(verse, suffix);
}

} // namespace zep
