#include "textdb/conversions.h"

#include <limits>

namespace zep {

namespace {

char16_t unit(char c)
{
    return char16_t(uchar(c));
}
char16_t unit(QChar c)
{
    return c.unicode();
}

template <typename Text> int leadingNumber(const Text &text)
{
    qsizetype i = 0;
    while (i < text.size() && unit(text.at(i)) == ' ')
        ++i;
    qint64 value = 0;
    for (; i < text.size() && unit(text.at(i)) >= '0' && unit(text.at(i)) <= '9'; ++i) {
        value = value * 10 + (unit(text.at(i)) - '0');
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return int(value);
}

} // namespace

int LeadingNumber(const QString &text)
{
    return leadingNumber(text);
}

int LeadingNumber(const QByteArray &text)
{
    return leadingNumber(text);
}

QString VersionText(int nMajor, int nMinor, int nRelease, int nBuild)
{
    QString text = QString::number(nMajor) + u'.' + QString::number(nMinor);
    if (nBuild != 0)
        return text + u'.' + QString::number(nRelease) + u'.' + QString::number(nBuild);
    if (nRelease > 0)
        text += u'.' + QString::number(nRelease);
    return text;
}

QString TrimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last) == u' ')
        --last;
    return text.mid(first, last - first + 1);
}

QString AddExtension(const QString &name, const QString &extension)
{
    if (name.contains(u'.'))
        return name;
    return name + u'.' + extension;
}

QString NameBeforePoint(const QString &name)
{
    const qsizetype point = name.indexOf(u'.');
    return point < 0 ? QString() : name.left(point);
}

QString WithBackslash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString InnerText(const QString &text)
{
    return text.size() < 2 ? QString() : text.mid(1, text.size() - 2);
}

bool SplitBracketName(const QString &entry, QString &before, QString &name)
{
    before.clear();
    name.clear();
    const qsizetype open = entry.indexOf(u'[');
    const qsizetype point = open < 0 ? -1 : entry.indexOf(u'.', open + 1);
    if (point < 0)
        return false;
    before = entry.left(open);
    name = entry.mid(open + 1, point - open - 1);
    return true;
}

QString RemoveAmpersands(const QString &caption)
{
    QString text = caption;
    text.remove(u'&');
    return text;
}

} // namespace zep
