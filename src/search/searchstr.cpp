#include "search/searchstr.h"

namespace zep {

namespace {

enum : uchar { SepBit = 1, StartBit = 2, EndBit = 4 };

struct ClassTable
{
    uchar bits[256] = {};
    constexpr ClassTable()
    {
        for (uchar c : {uchar(' '), uchar('-'), uchar('~'), uchar(0xB7)})
            bits[c] |= SepBit;
        const uchar bounds[] = {10,  13,  20,  ' ', '"', '\'', '(', ')', '+', ',', '-', '.',
                                '/', ':', ';', '=', '[', ']',  '_', '{', '|', '}', '~', 0xB7};
        for (uchar c : bounds)
            bits[c] |= StartBit | EndBit;
        for (uchar c : {uchar(0), uchar('!'), uchar('?')})
            bits[c] |= EndBit;
    }
};
constexpr ClassTable kClasses;

inline bool isSep(uchar c)
{
    return kClasses.bits[c] & SepBit;
}
inline bool isStartB(uchar c)
{
    return kClasses.bits[c] & StartBit;
}
inline bool isEndB(uchar c)
{
    return kClasses.bits[c] & EndBit;
}

// Yields the characters of a text that take part in comparison: tags (unless the pattern word
// compares them), and entities up to their ';' are passed over. A copy of the reader taken
// right after a compared character resumes the scan exactly there.
struct Reader
{
    const uchar *text = nullptr;
    qint32 size = 0;
    qint32 pos = 1; // next position to read, 1-based
    bool skipTags = true;
    bool inTag = false;
    bool sbPending = false; // a superscript tag just closed
    int tagLen = 0;
    char tagName[3] = {};
    int entLen = 0; // characters of a pending entity, '&' included
    char ent[5] = {};
    uchar prevVisible = ' ';

    struct Item
    {
        qint32 pos;
        uchar ch;
        bool sb; // superscript boundary: counts as separator and as boundary
        uchar prev;
    };

    bool next(Item &it)
    {
        while (pos <= size) {
            const qint32 p = pos++;
            const uchar c = text[p - 1];
            if (entLen > 0) {
                if (c == ';') {
                    const bool nbsp = entLen == 5 && qstrncmp(ent, "&nbsp", 5) == 0;
                    entLen = 0;
                    return yield(it, p, nbsp ? uchar(' ') : c);
                }
                if (entLen < 5) {
                    ent[entLen++] = char(c);
                    continue;
                }
                entLen = 0; // sixth character: not an entity after all
                return yield(it, p, c);
            }
            if (skipTags) {
                if (inTag) {
                    if (c == '>') {
                        inTag = false;
                        if ((tagLen == 1 && tagName[0] == 's') ||
                            (tagLen == 2 && tagName[0] == '/' && tagName[1] == 's'))
                            sbPending = true;
                    } else if (tagLen < 3) {
                        tagName[tagLen++] = char(c);
                    } else {
                        tagLen = 4; // longer names are not superscript tags
                    }
                    continue;
                }
                if (c == '<') {
                    inTag = true;
                    tagLen = 0;
                    continue;
                }
            }
            if (c == '&') {
                ent[0] = '&';
                entLen = 1;
                continue;
            }
            return yield(it, p, c);
        }
        return false;
    }

    bool yield(Item &it, qint32 p, uchar c)
    {
        it.pos = p;
        it.ch = c;
        it.sb = sbPending;
        it.prev = prevVisible;
        sbPending = false;
        prevVisible = c;
        return true;
    }
};

bool isAsciiLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool isAsciiUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// False only when the word cannot match: a text without tags and entities compares every
// character, so the word's literal start must then stand in it as it is.
bool mayMatch(QByteArrayView text, const TSQ &sq)
{
    const int prefix = sq.prefixLength[0];
    if (prefix <= 0)
        return true;
    const char *up = sq.UpperForm[0].constData();
    const char *low = sq.LowerForm[0].constData();
    const uchar *t = reinterpret_cast<const uchar *>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = t[i];
        if (!sq.stopBytes[c])
            continue;
        if (c == '<' || c == '&')
            return true;
        if (i + prefix <= n) {
            int j = 1;
            while (j < prefix && (t[i + j] == uchar(up[j]) || t[i + j] == uchar(low[j])))
                ++j;
            if (j == prefix)
                return true;
        }
    }
    return false;
}

} // namespace

namespace {

inline quint64 bucketBit(uchar c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        c = uchar(c | 0x20);
    return quint64(1) << (c & 63);
}

} // namespace

quint64 TSearchStr::textMask(QByteArrayView text)
{
    quint64 m = 0;
    for (char ch : text) {
        const uchar c = uchar(ch);
        if (c == '<' || c == '&')
            return ~quint64(0);
        m |= bucketBit(c);
    }
    return m;
}

quint64 TSearchStr::shownMask(QByteArrayView text)
{
    Reader rd;
    rd.text = reinterpret_cast<const uchar *>(text.data());
    rd.size = qint32(text.size());
    quint64 m = 0;
    Reader::Item it;
    while (rd.next(it))
        m |= bucketBit(it.ch);
    return m;
}

bool TSearchStr::shownText(QByteArrayView text, QByteArray &out)
{
    Reader rd;
    rd.text = reinterpret_cast<const uchar *>(text.data());
    rd.size = qint32(text.size());
    out.clear();
    Reader::Item it;
    while (rd.next(it)) {
        if (it.sb)
            return false;
        out.append(char(it.ch));
    }
    return true;
}

bool TSearchStr::isSeparator(uchar c)
{
    return isSep(c);
}
bool TSearchStr::isStartBoundary(uchar c)
{
    return isStartB(c);
}
bool TSearchStr::isEndBoundary(uchar c)
{
    return isEndB(c);
}

QString TSearchStr::errorText(CompileResult r)
{
    switch (r) {
    case CompileResult::Ok:
        return QString();
    case CompileResult::TooManyWords:
        return QStringLiteral("A search term may hold at most %1 words.").arg(TSQ::MaxWords);
    case CompileResult::WordTooLong:
        return QStringLiteral("A search word may be at most %1 characters long.")
            .arg(TSQ::MaxWordChars);
    }
    return QString();
}

TSearchStr::CompileResult TSearchStr::Compile()
{
    QByteArray p;
    p.reserve(Pattern.size());
    for (char c : std::as_const(Pattern)) {
        if (c == '*' && !p.isEmpty() && p.back() == '*')
            continue;
        p.append(c);
    }
    Pattern = p;
    m_match.First = 0;
    m_match.Count = 0;
    if (p.isEmpty())
        return CompileResult::Ok;

    TSQ &sq = m_slots[std::size_t(qBound(0, Slot, SlotCount - 1))];
    sq = TSQ();
    TsQuery cur;
    cur.CaseSens = CaseSens;
    CompileResult result = CompileResult::Ok;

    auto endWord = [&]() {
        TsQuery w = cur;
        w.Text.clear();
        const QByteArray &t = cur.Text;
        for (qsizetype j = 0; j < t.size(); ++j) {
            const char c = t[j];
            if (c == '*') {
                const bool leading = j == 0 || t[j - 1] == ' ';
                const bool trailing = j == t.size() - 1 || t[j + 1] == ' ';
                w.OpenStart |= leading;
                w.OpenEnd |= trailing;
                if (leading || trailing)
                    continue;
            }
            if (c == '<' || c == '>')
                w.HasMarkup = true;
            w.Text.append(c);
        }
        cur = TsQuery();
        cur.CaseSens = CaseSens;
        if (result != CompileResult::Ok)
            return;
        if (sq.WordCount >= TSQ::MaxWords) {
            result = CompileResult::TooManyWords;
            return;
        }
        if (w.Text.size() > TSQ::MaxWordChars) {
            result = CompileResult::WordTooLong;
            return;
        }
        const int k = sq.WordCount++;
        QByteArray up = w.Text, low = w.Text;
        if (!CaseSens) {
            for (qsizetype j = 0; j < up.size(); ++j) {
                if (isAsciiLower(up[j]))
                    up[j] = char(up[j] - 'a' + 'A');
                if (isAsciiUpper(low[j]))
                    low[j] = char(low[j] - 'A' + 'a');
            }
        }
        sq.UpperForm[std::size_t(k)] = up; // QByteArray keeps its terminating zero
        sq.LowerForm[std::size_t(k)] = low;
        int literal = 0;
        for (char c : std::as_const(w.Text))
            literal += (c != '*' && c != '<' && c != '>');
        int prefix = 0;
        while (prefix < w.Text.size() && w.Text[prefix] != '*' && w.Text[prefix] != '#')
            ++prefix;
        sq.prefixLength[std::size_t(k)] = prefix;
        // Every word must match, and each of its characters but '*' and '#' equals one of the
        // text's (ASCII case aside), so all of them are required.
        for (char c : std::as_const(w.Text))
            if (c != '*' && c != '#')
                sq.requiredMask |= bucketBit(uchar(c));
        if (k == 0 && prefix > 0) {
            sq.stopBytes[uchar(up[0])] = true;
            sq.stopBytes[uchar(low[0])] = true;
            sq.stopBytes[uchar('<')] = true;
            sq.stopBytes[uchar('&')] = true;
        }
        sq.WordLength[std::size_t(k)] = int(w.Text.size());
        sq.LiteralCount[std::size_t(k)] = literal;
        sq.WordFlags[std::size_t(k)] = w;
    };

    const qsizetype n = p.size();
    bool quoted = false;
    bool justEnded = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\\') {
            const char next = i + 1 < n ? p[i + 1] : '\0';
            if (next == '"') {
                quoted = !quoted;
            } else if (next == '=') {
                if (i == 0 || p[i - 1] == ' ')
                    cur.AnchorStart = true;
                if (i + 2 >= n || p[i + 2] == ' ')
                    cur.AnchorEnd = true;
            }
            ++i;
            continue;
        }
        if (c == ' ' && !quoted && !justEnded) {
            // An escape alone before a space leaves an empty word; its anchors go to the next.
            if (!cur.Text.isEmpty())
                endWord();
            justEnded = true;
            continue;
        }
        justEnded = false;
        cur.Text.append(c);
    }
    if (!cur.Text.isEmpty())
        endWord();
    if (result != CompileResult::Ok)
        sq = TSQ();
    return result;
}

TSearchStr::ScanResult TSearchStr::scanWord(const TSQ &sq, int w, qint32 from) const
{
    ScanResult res;
    const std::size_t k = std::size_t(w);
    const int len = sq.WordLength[k];
    if (len <= 0)
        return res; // an empty word never matches
    const TsQuery &fl = sq.WordFlags[k];
    const char *pat = sq.WordFlags[k].Text.constData();
    const char *up = sq.UpperForm[k].constData();
    const char *low = sq.LowerForm[k].constData();
    const qint32 size = qint32(m_text.size());
    const qint32 giveUp = size - sq.LiteralCount[k] + 1;

    Reader rd;
    rd.text = reinterpret_cast<const uchar *>(m_text.constData());
    rd.size = size;
    rd.pos = from;
    rd.skipTags = !fl.HasMarkup;

    int ppos = 0;
    int count = 0;
    bool started = false;
    bool complete = false;
    qint32 attemptStart = 0;
    qint32 lastMatched = 0;
    Reader afterStart, afterLast;
    bool star = false;
    Reader afterStar;
    int starIdx = 0;
    int starCount = 0;
    int separators = 0;

    Reader::Item it;
    bool accepted = false;
    while (rd.next(it)) {
        const uchar c = it.ch;
        bool match = false;
        if (complete) {
            if (fl.OpenEnd || isEndB(c) || it.sb) {
                accepted = true;
                break;
            }
        } else {
            if (pat[ppos] == '*') {
                star = true;
                afterStar = rd;
                starIdx = ppos;
                starCount = count;
                ++ppos;
                ++count;
            }
            if (isSep(c) || it.sb) {
                ++separators;
                if (star) { // an inner '*' never reaches over a separator
                    star = false;
                    started = false;
                    ppos = 0;
                    count = 0;
                }
            }
            const uchar pc = uchar(pat[ppos]);
            match = c == uchar(up[ppos]) || c == uchar(low[ppos]) ||
                    (pc == '#' && !isSep(c) && !isEndB(c) && !it.sb);
            if (match && !started) {
                if (!(it.pos == 1 || isStartB(it.prev) || it.sb || fl.OpenStart)) {
                    if (it.pos >= giveUp)
                        return res;
                    continue;
                }
                started = true;
                attemptStart = it.pos;
                afterStart = rd;
            }
            if (match) {
                ++ppos;
                ++count;
                lastMatched = it.pos;
                if (fl.AnchorEnd)
                    afterLast = rd;
                if (count >= len)
                    complete = true;
                continue;
            }
        }
        // Mismatch, or a complete word not followed by a boundary.
        complete = false;
        if (star) {
            rd = afterStar; // the star absorbs one more character
            ppos = starIdx;
            count = starCount;
        } else if (started) {
            rd = afterStart;
            started = false;
            ppos = 0;
            count = 0;
        }
    }
    if (!accepted && !complete)
        return res;

    if (fl.AnchorStart && separators > 0)
        return res;
    if (fl.AnchorEnd) {
        Reader tail = afterLast;
        while (tail.next(it)) {
            if (isSep(it.ch) || it.sb)
                return res;
        }
    }
    res.found = true;
    res.start = attemptStart;
    res.end = lastMatched;
    return res;
}

qint32 TSearchStr::contextStart(qint32 start, qint32 from) const
{
    const char *t = m_text.constData();
    qint32 result = start;
    qint32 p = start - 1;
    while (p >= from && p >= 1) {
        const uchar c = uchar(t[p - 1]);
        if (c == '>') {
            while (p >= 1 && t[p - 1] != '<')
                --p;
            --p;
            continue;
        }
        if (isStartB(c))
            break;
        result = p--;
    }
    return result;
}

qint32 TSearchStr::contextEnd(qint32 end) const
{
    const char *t = m_text.constData();
    const qint32 n = qint32(m_text.size());
    qint32 result = end;
    qint32 p = end + 1;
    while (p <= n) {
        const uchar c = uchar(t[p - 1]);
        if (c == '<') {
            while (p <= n && t[p - 1] != '>')
                ++p;
            ++p;
            continue;
        }
        if (isEndB(c))
            break;
        result = p++;
    }
    return result;
}

bool TSearchStr::addRecord(const TSQ &sq, int w, const ScanResult &r, qint32 from, bool withContext)
{
    if (m_match.Count >= TwordMatch::Capacity)
        return false;
    TMatchRecord &rec = m_match.Records[std::size_t(m_match.Count++)];
    rec.Start = r.start;
    rec.End = r.end;
    rec.WordIndex = w;
    rec.EndsAtSeparator = r.end >= 1 && r.end <= m_text.size() && isSep(uchar(m_text[r.end - 1]));
    rec.ContextStart = r.start;
    rec.ContextEnd = r.end;
    if (withContext) {
        const TsQuery &fl = sq.WordFlags[std::size_t(w)];
        if (fl.OpenStart)
            rec.ContextStart = contextStart(r.start, from);
        if (fl.OpenEnd)
            rec.ContextEnd = contextEnd(r.end);
    }
    return true;
}

bool TSearchStr::Test(bool withContext)
{
    return TestText(Text, withContext);
}

bool TSearchStr::TestText(QByteArrayView text, bool withContext)
{
    m_text = text;
    const TSQ &sq = m_slots[std::size_t(qBound(0, Slot, SlotCount - 1))];
    // Records of one test follow those of the previous ones while they fit.
    if (m_match.Count + sq.WordCount > TwordMatch::Capacity)
        m_match.Count = 0;
    m_match.First = m_match.Count;
    if (m_text.isEmpty() || sq.WordCount == 0 || m_text.size() < sq.LiteralCount[0])
        return false;

    // Most texts fail on the first word's literal start; that check needs no scan.
    if (!mayMatch(m_text, sq))
        return false;
    const ScanResult first = scanWord(sq, 0, 1);
    if (!first.found)
        return false;
    addRecord(sq, 0, first, 1, withContext);
    if (sq.WordCount == 1)
        return true;
    if (LogicMode == 2)
        return false;
    qint32 lastStart = first.start;
    for (int w = 1; w < sq.WordCount; ++w) {
        const ScanResult r = scanWord(sq, w, 1);
        if (!r.found)
            return false;
        addRecord(sq, w, r, 1, withContext);
        if (LogicMode == 1) {
            if (r.start <= lastStart)
                return false;
            lastStart = r.start;
        }
    }
    return true;
}

} // namespace zep
