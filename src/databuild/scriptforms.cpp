#include "databuild/scriptforms.h"

#include <algorithm>

namespace zep {
namespace scriptforms {

namespace {

bool isCombining(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing ||
           c.category() == QChar::Mark_SpacingCombining;
}

bool isHebrewAccent(char16_t c)
{
    return (c >= 0x0591 && c <= 0x05AF) || c == 0x05BD; // cantillation and meteg
}

} // namespace

QString greekFolded(const QString &word)
{
    const QString d = word.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d) {
        if (isCombining(c))
            continue;
        c = c.toLower();
        if (c == QChar(0x03C2))
            c = QChar(0x03C3);
        out.append(c);
    }
    return out;
}

QString hebrewPointed(const QString &word)
{
    QString out;
    out.reserve(word.size());
    for (QChar c : word) {
        if (c == QLatin1Char('/') || isHebrewAccent(c.unicode()))
            continue;
        out.append(c);
    }
    return out;
}

QString hebrewAsWritten(const QString &word)
{
    QString out = word;
    out.remove(QLatin1Char('/'));
    return out;
}

QString greekTransliteration(const QString &word)
{
    const QString d = word.normalized(QString::NormalizationForm_D);
    // Base letters with the marks that matter here.
    struct Letter
    {
        QChar base;
        bool upper = false;
        bool rough = false;
    };
    QList<Letter> letters;
    for (QChar c : d) {
        if (c.unicode() == 0x0314 && !letters.isEmpty()) {
            letters.last().rough = true;
            continue;
        }
        if (isCombining(c))
            continue;
        letters.append({c.toLower(), c.isUpper(), false});
    }
    static const QHash<char16_t, QString> simple = {
        {u'α', QStringLiteral("a")},  {u'β', QStringLiteral("b")},  {u'γ', QStringLiteral("g")},
        {u'δ', QStringLiteral("d")},  {u'ε', QStringLiteral("e")},  {u'ζ', QStringLiteral("z")},
        {u'η', QStringLiteral("ē")},  {u'θ', QStringLiteral("th")}, {u'ι', QStringLiteral("i")},
        {u'κ', QStringLiteral("k")},  {u'λ', QStringLiteral("l")},  {u'μ', QStringLiteral("m")},
        {u'ν', QStringLiteral("n")},  {u'ξ', QStringLiteral("x")},  {u'ο', QStringLiteral("o")},
        {u'π', QStringLiteral("p")},  {u'ρ', QStringLiteral("r")},  {u'σ', QStringLiteral("s")},
        {u'ς', QStringLiteral("s")},  {u'τ', QStringLiteral("t")},  {u'υ', QStringLiteral("y")},
        {u'φ', QStringLiteral("ph")}, {u'χ', QStringLiteral("ch")}, {u'ψ', QStringLiteral("ps")},
        {u'ω', QStringLiteral("ō")},  {u'’', QStringLiteral("’")},
    };
    // A rough breathing is said first; on a diphthong it stands on the second vowel.
    const bool rough =
        (!letters.isEmpty() && letters[0].rough) || (letters.size() > 1 && letters[1].rough);
    QString out;
    for (int i = 0; i < letters.size(); ++i) {
        const Letter &l = letters[i];
        const char16_t c = l.base.unicode();
        const char16_t next = i + 1 < letters.size() ? letters[i + 1].base.unicode() : 0;
        QString piece;
        if (c == u'γ' && (next == u'γ' || next == u'κ' || next == u'ξ' || next == u'χ'))
            piece = QStringLiteral("n");
        else if (c == u'υ' && i > 0 && QStringView(u"αεηο").contains(letters[i - 1].base))
            piece = QStringLiteral("u");
        else if (c == u'ρ' && l.rough)
            piece = QStringLiteral("rh");
        else
            piece = simple.value(c, QString(l.base));
        if (i == 0 && rough && c != u'ρ')
            piece.prepend(QLatin1Char('h'));
        if (l.upper && !piece.isEmpty())
            piece[0] = piece[0].toUpper();
        out += piece;
    }
    return out;
}

QString hebrewTransliteration(const QString &word)
{
    const QString w = hebrewPointed(word);
    static const QHash<char16_t, QString> consonants = {
        {u'א', QStringLiteral("ʾ")},  {u'ב', QStringLiteral("v")},  {u'ג', QStringLiteral("g")},
        {u'ד', QStringLiteral("d")},  {u'ה', QStringLiteral("h")},  {u'ו', QStringLiteral("w")},
        {u'ז', QStringLiteral("z")},  {u'ח', QStringLiteral("ḥ")},  {u'ט', QStringLiteral("ṭ")},
        {u'י', QStringLiteral("y")},  {u'ך', QStringLiteral("kh")}, {u'כ', QStringLiteral("kh")},
        {u'ל', QStringLiteral("l")},  {u'ם', QStringLiteral("m")},  {u'מ', QStringLiteral("m")},
        {u'ן', QStringLiteral("n")},  {u'נ', QStringLiteral("n")},  {u'ס', QStringLiteral("s")},
        {u'ע', QStringLiteral("ʿ")},  {u'ף', QStringLiteral("f")},  {u'פ', QStringLiteral("f")},
        {u'ץ', QStringLiteral("ts")}, {u'צ', QStringLiteral("ts")}, {u'ק', QStringLiteral("q")},
        {u'ר', QStringLiteral("r")},  {u'ש', QStringLiteral("sh")}, {u'ת', QStringLiteral("t")},
    };
    static const QHash<char16_t, QString> hard = {
        {u'ב', QStringLiteral("b")}, {u'כ', QStringLiteral("k")}, {u'ך', QStringLiteral("k")},
        {u'פ', QStringLiteral("p")}, {u'ף', QStringLiteral("p")},
    };
    static const QHash<char16_t, QString> vowels = {
        {0x05B0, QStringLiteral("ə")}, {0x05B1, QStringLiteral("ĕ")}, {0x05B2, QStringLiteral("ă")},
        {0x05B3, QStringLiteral("ŏ")}, {0x05B4, QStringLiteral("i")}, {0x05B5, QStringLiteral("ē")},
        {0x05B6, QStringLiteral("e")}, {0x05B7, QStringLiteral("a")}, {0x05B8, QStringLiteral("ā")},
        {0x05B9, QStringLiteral("ō")}, {0x05BA, QStringLiteral("ō")}, {0x05BB, QStringLiteral("u")},
        {0x05C7, QStringLiteral("o")},
    };
    QString out;
    bool prevVowel = false, prevLong = false, prevShewa = false, started = false;
    for (int i = 0; i < w.size(); ++i) {
        const char16_t c = w[i].unicode();
        if (!consonants.contains(c))
            continue;
        // The marks of this letter.
        bool dagesh = false, sinDot = false;
        QList<char16_t> marks;
        int j = i + 1;
        for (; j < w.size() && !consonants.contains(w[j].unicode()); ++j) {
            const char16_t m = w[j].unicode();
            if (m == 0x05BC)
                dagesh = true;
            else if (m == 0x05C2)
                sinDot = true;
            else
                marks.append(m);
        }
        const bool last = j >= w.size();
        // Vav with dagesh alone (shureq) or with holam is a vowel letter.
        if (c == u'ו' && marks.isEmpty() && dagesh) {
            out += QStringLiteral("û");
            prevVowel = prevLong = true;
            prevShewa = false;
            started = true;
            i = j - 1;
            continue;
        }
        if (c == u'ו' && marks.size() == 1 && marks[0] == 0x05B9 && i > 0) {
            out += QStringLiteral("ô");
            prevVowel = prevLong = true;
            prevShewa = false;
            i = j - 1;
            continue;
        }
        // A yod without a vowel of its own after i or e lengthens that vowel.
        if (c == u'י' && marks.isEmpty() && !dagesh && !out.isEmpty()) {
            const QChar v = out.back();
            if (v == QLatin1Char('i') || v == QChar(0x0113) || v == QLatin1Char('e')) {
                out.back() = v == QLatin1Char('i') ? QChar(0x00EE) : QChar(0x00EA); // î, ê
                prevLong = true;
                i = j - 1;
                continue;
            }
        }
        QString cons = c == u'ש' && sinDot ? QStringLiteral("s") : consonants.value(c);
        if (dagesh && hard.contains(c))
            cons = hard.value(c);
        // Dagesh after a vowel doubles the letter.
        if (dagesh && prevVowel)
            cons += cons;
        const bool doubled = dagesh && prevVowel;
        out += cons;
        const bool afterLong = prevLong;
        const bool afterShewa = prevShewa;
        const bool first = !started;
        started = true;
        prevVowel = prevLong = prevShewa = false;
        for (char16_t m : marks) {
            if (m == 0x05B0) {
                // Shewa is said at the start, under a doubled letter, after a long vowel or
                // after another shewa; otherwise it closes the syllable.
                if (!last && (first || doubled || afterLong || afterShewa))
                    out += vowels.value(m);
                prevShewa = true;
                continue;
            }
            out += vowels.value(m);
            prevVowel = true;
            prevLong = m == 0x05B5 || m == 0x05B8 || m == 0x05B9 || m == 0x05BA;
        }
        i = j - 1;
    }
    return out;
}

} // namespace scriptforms

void ByteCodec::collect(const QString &text)
{
    for (QChar c : text)
        m_used.insert(c.unicode());
}

bool ByteCodec::build(QString *error)
{
    m_codes.clear();
    m_table.clear();
    QSet<uchar> taken;
    QList<char16_t> rest;
    QList<char16_t> used(m_used.begin(), m_used.end());
    std::sort(used.begin(), used.end());
    for (char16_t c : used) {
        auto f = m_fixed.constFind(c);
        if (f != m_fixed.constEnd()) {
            m_codes.insert(c, f.value());
            taken.insert(uchar(f.value()));
        }
    }
    for (char16_t c : used) {
        if (m_codes.contains(c))
            continue;
        // ASCII and Latin-1 stay themselves (the parsing codes rely on 0xB7).
        if (((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) && !taken.contains(uchar(c))) {
            m_codes.insert(c, char(c));
            taken.insert(uchar(c));
        } else {
            rest.append(c);
        }
    }
    // Free codes: the upper half first (above the C1 controls), then unused ASCII letters.
    QList<uchar> pool;
    for (int b = 0xC0; b <= 0xFF; ++b)
        pool.append(uchar(b));
    for (int b = 0xA1; b < 0xC0; ++b)
        pool.append(uchar(b));
    for (int b = 0x21; b < 0x7F; ++b)
        if (b != '<' && b != '>') // they would read as markup
            pool.append(uchar(b));
    int next = 0;
    for (char16_t c : rest) {
        while (next < pool.size() && taken.contains(pool[next]))
            ++next;
        if (next >= pool.size()) {
            if (error)
                *error =
                    QStringLiteral("more than 256 different characters (U+%1 has no code left)")
                        .arg(uint(c), 4, 16, QLatin1Char('0'));
            return false;
        }
        m_codes.insert(c, char(pool[next]));
        taken.insert(pool[next]);
        ++next;
    }
    for (auto it = m_codes.constBegin(); it != m_codes.constEnd(); ++it)
        if (char16_t(uchar(it.value())) != it.key())
            m_table.append({uchar(it.value()), it.key()});
    std::sort(m_table.begin(), m_table.end());
    return true;
}

QByteArray ByteCodec::encode(const QString &text) const
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(m_codes.value(c.unicode(), '?'));
    return out;
}

QString ByteCodec::tableSource() const
{
    QString s;
    for (const auto &e : m_table)
        s.append(QChar(e.first));
    return s;
}

QString ByteCodec::tableTarget() const
{
    QString s;
    for (const auto &e : m_table)
        s.append(QChar(e.second));
    return s;
}

} // namespace zep
