#include "databuild/morphcodes.h"

#include <QHash>
#include <QStringList>

namespace zep {
namespace morphcodes {

namespace {

const QChar kSegmentSeparator(0x00B7);

QChar at(const QString &s, int i)
{
    return i >= 0 && i < s.size() ? s[i] : QChar();
}

// Gender, number and state (or person, gender, number) copied as far as the letters are known.
QString tail(const QString &s, int from, const QString &allowed)
{
    QString out;
    for (int i = from; i < s.size(); ++i)
        if (allowed.contains(s[i]))
            out.append(s[i]);
    return out;
}

QString gns(const QString &s, int from)
{
    // gender b/c/f/m, number d/p/s, state a/c/d; "c" as gender (common) has no letter in the
    // decoder's table, so it is dropped there.
    QString out;
    int i = from;
    const QChar g = at(s, i);
    if (g == QLatin1Char('b') || g == QLatin1Char('f') || g == QLatin1Char('m'))
        out.append(g);
    if (QStringLiteral("bcfm").contains(g) && !g.isNull())
        ++i;
    const QChar n = at(s, i);
    if (QStringLiteral("dps").contains(n) && !n.isNull()) {
        out.append(n);
        ++i;
    }
    const QChar st = at(s, i);
    if (QStringLiteral("acd").contains(st) && !st.isNull())
        out.append(st);
    return out;
}

QString stem(QChar c, bool aramaic)
{
    // OSHB stem letters -> the decoder's; hithpoel (z) is read as hitpolel.
    static const QHash<QChar, QChar> hebrew = {
        {'q', 'q'}, {'N', 'n'}, {'p', 'p'}, {'P', 'P'}, {'h', 'h'}, {'H', 'H'}, {'t', 't'},
        {'Q', 'Q'}, {'k', 'a'}, {'j', 'b'}, {'i', 'c'}, {'l', 'd'}, {'o', 'e'}, {'O', 'f'},
        {'L', 'g'}, {'K', 'i'}, {'m', 'k'}, {'M', 'l'}, {'c', 'm'}, {'v', 's'}, {'u', 'u'},
        {'r', 'v'}, {'z', 'v'}, {'f', 'w'}, {'D', 'x'},
    };
    static const QHash<QChar, QChar> aram = {
        {'a', 'A'}, {'h', 'B'}, {'H', 'D'}, {'u', 'F'}, {'r', 'G'}, {'t', 'H'},
        {'v', 'I'}, {'P', 'K'}, {'i', 'L'}, {'p', 'M'}, {'q', 'N'}, {'Q', 'O'},
        {'o', 'P'}, {'s', 'Q'}, {'e', 'R'}, {'M', 'S'}, {'z', 'V'},
    };
    // A stem the decoder has no name for keeps its place with a letter it ignores.
    return QString((aramaic ? aram : hebrew).value(c, QLatin1Char('?')));
}

// One OSHB segment (without the language letter) as a decoder segment; `extra` collects what a
// following suffix adds. Returns empty for a suffix segment (handled by the caller).
QString segment(const QString &s, bool aramaic)
{
    const QChar kind = at(s, 0);
    const QChar sub = at(s, 1);
    switch (kind.toLatin1()) {
    case 'C':
        return QStringLiteral("Pc");
    case 'D':
        return QStringLiteral("Pd");
    case 'R':
        return sub == QLatin1Char('d')
                   ? QStringLiteral("Pp") + kSegmentSeparator + QStringLiteral("Pa")
                   : QStringLiteral("Pp");
    case 'T': {
        static const QHash<QChar, QString> particles = {
            {'a', QStringLiteral("P")},  {'d', QStringLiteral("Pa")}, {'e', QStringLiteral("Pi")},
            {'i', QStringLiteral("Pg")}, {'j', QStringLiteral("Pi")}, {'m', QStringLiteral("Pd")},
            {'n', QStringLiteral("Pn")}, {'o', QStringLiteral("Po")}, {'r', QStringLiteral("Pr")},
        };
        return particles.value(sub, QStringLiteral("P"));
    }
    case 'A':
        if (sub == QLatin1Char('c'))
            return QStringLiteral("uc") + gns(s, 2);
        if (sub == QLatin1Char('o'))
            return QStringLiteral("uo") + gns(s, 2);
        return QStringLiteral("a") + gns(s, 2);
    case 'N':
        if (sub == QLatin1Char('p'))
            return QStringLiteral("np");
        return QStringLiteral("n") +
               (sub == QLatin1Char('g') ? QStringLiteral("g") : QStringLiteral("c")) + gns(s, 2);
    case 'P':
        if (sub == QLatin1Char('p'))
            return QStringLiteral("pi") + tail(s, 2, QStringLiteral("123cfmps"));
        if (sub == QLatin1Char('r'))
            return QStringLiteral("Pr");
        return QStringLiteral("p") +
               QString(sub == QLatin1Char('i') ? QLatin1Char('g') : QLatin1Char('d'));
    case 'V': {
        if (s.size() < 2)
            return QStringLiteral("v");
        QString out = QStringLiteral("v") + stem(sub, aramaic);
        const QChar form = at(s, 2);
        QString after;
        switch (form.toLatin1()) {
        case 'p':
            out += QLatin1Char('p');
            break;
        case 'q':
            out += QLatin1Char('p');
            after = QStringLiteral("{2}");
            break;
        case 'i':
            out += QLatin1Char('i');
            break;
        case 'w':
            out += QLatin1Char('w');
            break;
        case 'h':
            out += QLatin1Char('i');
            after = QStringLiteral("{1}C-");
            break;
        case 'j':
            out += QLatin1Char('i');
            after = QStringLiteral("{1}J-");
            break;
        case 'v':
            out += QLatin1Char('v');
            break;
        case 'r':
            out += QLatin1Char('P');
            break;
        case 's':
            out += QLatin1Char('s');
            break;
        case 'a':
            out += QLatin1Char('a');
            break;
        case 'c':
            out += QLatin1Char('c');
            break;
        default:
            break;
        }
        if (form == QLatin1Char('r') || form == QLatin1Char('s'))
            out += gns(s, 3);
        else
            out += tail(s, 3, QStringLiteral("123cfmps"));
        return out + after;
    }
    default:
        return {};
    }
}

} // namespace

QString hebrewCode(const QString &oshbMorph)
{
    if (oshbMorph.size() < 2)
        return {};
    const QChar lang = oshbMorph[0];
    if (lang != QLatin1Char('H') && lang != QLatin1Char('A'))
        return {};
    const bool aramaic = lang == QLatin1Char('A');
    const QString prefix = aramaic ? QStringLiteral("%") : QString();
    QStringList out;
    for (const QString &part : oshbMorph.mid(1).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1Char('S'))) {
            // A suffix continues the segment before it as a trailing group.
            QString add;
            const QChar sub = at(part, 1);
            if (sub == QLatin1Char('p'))
                add = QStringLiteral("X") + tail(part, 2, QStringLiteral("123cfmps"));
            else if (sub == QLatin1Char('d') || sub == QLatin1Char('h') || sub == QLatin1Char('n'))
                add = QString(sub);
            if (out.isEmpty())
                out.append(prefix + QStringLiteral("P") + add);
            else
                out.last() += add;
            continue;
        }
        const QString seg = segment(part, aramaic);
        if (seg.isEmpty())
            continue;
        for (const QString &piece : seg.split(kSegmentSeparator))
            out.append(prefix + piece);
    }
    return out.join(kSegmentSeparator);
}

QString greekCode(const QString &pos, const QString &parse)
{
    const QString p = parse.leftJustified(8, QLatin1Char('-'));
    const QChar person = p[0], tense = p[1], voice = p[2], mood = p[3];
    const QChar kase = p[4], number = p[5], gender = p[6], degree = p[7];
    auto letters = [](std::initializer_list<QChar> cs) {
        QString s;
        for (QChar c : cs)
            if (c != QLatin1Char('-'))
                s.append(c);
        return s;
    };
    const QString cng = letters({kase, number, gender});
    QString deg;
    if (degree == QLatin1Char('C'))
        deg = QStringLiteral("-C");
    else if (degree == QLatin1Char('S'))
        deg = QStringLiteral("-S");

    if (pos == QLatin1String("V-")) {
        static const QHash<QChar, QChar> tenses = {{'P', 'P'}, {'I', 'I'}, {'F', 'F'},
                                                   {'A', 'A'}, {'X', 'R'}, {'Y', 'L'}};
        static const QHash<QChar, QChar> moods = {{'I', 'I'}, {'D', 'M'}, {'S', 'S'},
                                                  {'O', 'O'}, {'N', 'N'}, {'P', 'P'}};
        const QString tvm = QString(tenses.value(tense, tense)) + voice + moods.value(mood, mood);
        if (mood == QLatin1Char('N'))
            return QStringLiteral("V-") + tvm;
        if (mood == QLatin1Char('P'))
            return QStringLiteral("V-") + tvm + QLatin1Char('-') + cng;
        return QStringLiteral("V-") + tvm + QLatin1Char('-') + letters({person, number});
    }
    static const QHash<QString, QString> words = {
        {QStringLiteral("C-"), QStringLiteral("CONJ")},
        {QStringLiteral("D-"), QStringLiteral("ADV")},
        {QStringLiteral("I-"), QStringLiteral("INJ")},
        {QStringLiteral("P-"), QStringLiteral("PREP")},
        {QStringLiteral("X-"), QStringLiteral("PRT")},
    };
    if (words.contains(pos))
        return words.value(pos);
    static const QHash<QString, QString> nominal = {
        {QStringLiteral("N-"), QStringLiteral("N")}, {QStringLiteral("A-"), QStringLiteral("A")},
        {QStringLiteral("RA"), QStringLiteral("T")}, {QStringLiteral("RD"), QStringLiteral("D")},
        {QStringLiteral("RI"), QStringLiteral("I")}, {QStringLiteral("RR"), QStringLiteral("R")},
    };
    if (pos == QLatin1String("RP")) {
        // Personal pronouns of the first and second person carry no gender.
        if (person == QLatin1Char('1') || person == QLatin1Char('2'))
            return QStringLiteral("P-") + person + letters({kase, number});
        return QStringLiteral("P-") + cng;
    }
    if (nominal.contains(pos))
        return nominal.value(pos) + (cng.isEmpty() ? QString() : QStringLiteral("-") + cng) + deg;
    return pos;
}

} // namespace morphcodes
} // namespace zep
