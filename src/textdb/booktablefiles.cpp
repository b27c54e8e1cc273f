#include "textdb/booktablefiles.h"

#include "core/inifile.h"

#include "core/atomicfile.h"

#include <QStringDecoder>

namespace zep {

namespace {

QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    return QString::fromLatin1(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    // A final newline does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool toByte(const QString &s, quint8 &out, int max = 255)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > max)
        return false;
    out = quint8(n);
    return true;
}

// A book's testament line: its first letter, a blank when empty.
Testament letterAt(const QString &line)
{
    return testamentOfLetter(line.isEmpty() ? ' ' : line.at(0).toLatin1());
}

} // namespace

bool parseBkText(const QByteArray &bytes, BookTableText &out)
{
    out = BookTableText();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return parseBkText(bytes.mid(3), out);
    const QStringList lines = splitLines(decodeText(bytes));
    BookTableText t;
    qsizetype i = 0;
    for (; i < lines.size() && lines[i].startsWith(QLatin1Char('*')); ++i) {
        const QString &l = lines[i];
        if (l.size() < 2)
            return false;
        if (t.comments.size() < 5)
            t.comments.append(l);
        if (l.at(1) == QLatin1Char('V') && t.variants.size() < 5)
            t.variants.append(l.mid(2));
    }
    if (i + 5 > lines.size() || lines[i].isEmpty())
        return false;
    t.header.Name = lines[i];
    t.header.Abbr = lines[i + 1].left(5);
    t.header.Code = lines[i + 2].left(3);
    quint8 n = 0;
    if (!toByte(lines[i + 3], n, TCalcpos::kMaxBooks))
        return false;
    t.header.Chapters = n;
    t.header.testament = letterAt(lines[i + 4]);
    i += 5;
    if (i + 5 * qsizetype(n) > lines.size())
        return false;
    for (int b = 0; b < n; ++b, i += 5) {
        Tbk_rec r;
        r.Name = lines[i];
        r.Abbr = lines[i + 1].left(5);
        r.Code = displayBookCode(lines[i + 2].left(3));
        if (!toByte(lines[i + 3], r.Chapters))
            return false;
        r.testament = letterAt(lines[i + 4]);
        t.books.append(r);
    }
    out = t;
    return true;
}

QByteArray encodeBkText(const BookTableText &table)
{
    QString s;
    auto line = [&s](const QString &l) { s += l + QLatin1Char('\n'); };
    for (const QString &c : table.comments)
        line(c);
    for (const QString &v : table.variants)
        line(QStringLiteral("*V") + v);
    auto entry = [&line](const Tbk_rec &r, int number) {
        line(r.Name);
        line(r.Abbr);
        line(r.Code);
        line(QString::number(number));
        line(QString(QLatin1Char(testamentLetter(r.testament))));
    };
    entry(table.header, int(table.books.size()));
    for (const Tbk_rec &b : table.books)
        entry(b, b.Chapters);
    return s.toUtf8();
}

bool writeGdiFile(const QString &path, const QList<TChapterRec> &records, QString *error)
{
    return writeFileAtomically(path, encodeChapterRecords(records), error);
}

bool writeBkFile(const QString &path, const BookTableText &table, QString *error)
{
    return writeFileAtomically(path, encodeBkText(table), error);
}

namespace {
IniFile toIniFile(const QList<IniSection> &sections)
{
    IniFile ini;
    for (const IniSection &sec : sections)
        for (const auto &kv : sec.second)
            ini.writeString(sec.first, kv.first, kv.second);
    return ini;
}
} // namespace

QByteArray encodeIni(const QList<IniSection> &sections)
{
    return toIniFile(sections).toText();
}

bool writeIniFile(const QString &path, const QList<IniSection> &sections, QString *error)
{
    IniFile ini = toIniFile(sections);
    ini.setPath(path);
    return ini.save(error);
}

QList<IniSection> parseIni(const QByteArray &bytes)
{
    IniFile ini;
    ini.parse(bytes);
    QList<IniSection> out;
    for (const QString &section : ini.sections()) {
        IniSection sec(section, {});
        for (const QString &key : ini.keys(section))
            sec.second.append({key, ini.readString(section, key)});
        out.append(sec);
    }
    return out;
}

} // namespace zep
