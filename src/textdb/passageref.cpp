#include "textdb/passageref.h"

#include "textdb/bytes.h"

namespace zep {

namespace {

void writeShortString(ByteWriter &w, const QString &s, int max)
{
    const QByteArray b = s.left(max).toLatin1();
    w.u8(quint8(b.size()));
    w.fixed(b, max);
}

QString readShortString(ByteReader &r, int max)
{
    const int len = qMin<int>(r.u8(), max);
    const QByteArray b = r.bytes(max);
    return QString::fromLatin1(b.left(len));
}

// A number for a chapter (1..255) or verse (0..32767); leading and trailing blanks allowed.
std::optional<int> number(const QString &text, int max)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > max)
        return std::nullopt;
    return n;
}

std::optional<int> number(const QByteArray &text, int max)
{
    return number(QString::fromLatin1(text), max);
}

TPassageRef defaults()
{
    TPassageRef p;
    p.Bks = QStringLiteral("MAT");
    p.Chapter = 1;
    p.Verse = 1;
    return p;
}

} // namespace

QString displayBookCode(const QString &code)
{
    return code == QLatin1String("LUC") ? QStringLiteral("LUK") : code;
}

QByteArray TPassageRef::toBytes() const
{
    ByteWriter w;
    writeShortString(w, Bka, kBkaMax);
    writeShortString(w, Bks, kBksMax);
    w.u8(Bnr);
    w.u8(Chapter);
    w.i16(Verse);
    w.u8(quint8(VerseSuffix));
    return w.data();
}

std::optional<TPassageRef> TPassageRef::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() < kSize)
        return std::nullopt;
    ByteReader r(bytes);
    TPassageRef p;
    p.Bka = readShortString(r, kBkaMax);
    p.Bks = readShortString(r, kBksMax);
    p.Bnr = r.u8();
    p.Chapter = r.u8();
    p.Verse = r.i16();
    p.VerseSuffix = char(r.u8());
    return p;
}

TPassageRef TPassageRef::copied() const
{
    TPassageRef p = *this;
    p.Bka = Bka.left(kBkaMax);
    p.Bks = displayBookCode(Bks.left(kBksMax));
    return p;
}

QString FormatPassage(const TPassageRef &p)
{
    return displayBookCode(p.Bks) + QLatin1Char(' ') + QString::number(p.Chapter) +
           QLatin1Char(':') + QString::number(p.Verse);
}

std::optional<TPassageRef> ParsePassage(const QString &text)
{
    TPassageRef p = defaults();
    if (text.size() <= 3)
        return p;
    p.Bks = text.left(3).toUpper();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon > 3) {
        const auto chapter = number(text.mid(3, colon - 3), 255);
        if (!chapter)
            return std::nullopt;
        p.Chapter = quint8(*chapter);
        qsizetype end = colon + 1;
        while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
            ++end;
        if (end > colon + 1) {
            const auto verse = number(text.mid(colon + 1, end - colon - 1), 32767);
            if (!verse)
                return std::nullopt;
            p.Verse = qint16(*verse);
        }
    }
    return p;
}

std::optional<TPassageRef> ParseDottedPassage(const QString &text)
{
    TPassageRef p = defaults();
    if (text.indexOf(QLatin1Char('.')) != 3)
        return p;
    p.Bks = text.left(3).toUpper();
    const qsizetype colon = text.indexOf(QLatin1Char(':'), 4);
    const auto chapter = number(colon < 0 ? text.mid(4) : text.mid(4, colon - 4), 255);
    if (!chapter)
        return std::nullopt;
    p.Chapter = quint8(*chapter);
    if (colon >= 0) {
        const auto verse = number(text.mid(colon + 1), 32767);
        if (!verse)
            return std::nullopt;
        p.Verse = qint16(*verse);
    }
    return p;
}

std::optional<TPassageRef> PassageFromLabels(const tbcvs &labels)
{
    TPassageRef p = defaults();
    p.Bks = QString::fromLatin1(labels.book.left(3));
    if (!labels.chapter.isEmpty()) {
        const auto chapter = number(labels.chapter, 255);
        if (!chapter)
            return std::nullopt;
        p.Chapter = quint8(*chapter);
    }
    if (!labels.verse.isEmpty()) {
        const auto verse = number(labels.verse, 32767);
        if (!verse)
            return std::nullopt;
        p.Verse = qint16(*verse);
    }
    return p;
}

namespace {

QString digitsFrom(const QString &s, qsizetype from, qsizetype *end)
{
    qsizetype i = from;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    if (end)
        *end = i;
    return s.mid(from, i - from);
}

qsizetype separatorFrom(const QString &s, qsizetype from)
{
    while (from < s.size() && s[from] != QLatin1Char(' ') && s[from] != QLatin1Char('.'))
        ++from;
    return from;
}

} // namespace

TypedPassageParts SplitTypedPassage(const QString &text)
{
    TypedPassageParts out;
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    qsizetype sep = separatorFrom(text, start);
    // "1 John": a leading number and a name make one book part.
    qsizetype numberEnd = 0;
    const QString lead = digitsFrom(text, start, &numberEnd);
    if (!lead.isEmpty() && numberEnd == sep && sep + 1 < text.size() && text[sep + 1].isLetter())
        sep = separatorFrom(text, sep + 1);
    out.book = text.mid(start, sep - start).trimmed();
    qsizetype end = 0;
    out.chapter = digitsFrom(text, qMin(text.size(), sep + 1), &end);
    if (end < text.size())
        out.verse = digitsFrom(text, end + 1, nullptr);
    return out;
}

} // namespace zep
