#include "textdb/markup.h"

namespace zep {

namespace {

template <typename Text> Text stripTags(const Text &text)
{
    Text result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == '<') {
            const qsizetype close = text.indexOf('>', i + 1);
            if (close >= 0) {
                i = close + 1;
                continue;
            }
        }
        result.append(text.at(i));
        ++i;
    }
    return result;
}

template <typename Text> Text markItalic(const Text &text)
{
    Text result;
    result.reserve(text.size() + 8);
    for (const auto c : text) {
        if (c == '<')
            result.append("<i>");
        else if (c == '>')
            result.append("</i>");
        else
            result.append(c);
    }
    return result;
}

} // namespace

bool NormaliseQuery(QString &text, bool dropTags)
{
    if (text.size() > MaxQueryLength)
        return false;
    if (text.isEmpty())
        return true;

    qsizetype start = 0;
    while (start < text.size() - 1 && text.at(start) == u' ')
        ++start;

    QString result;
    result.reserve(text.size());
    QChar previous;
    bool inTag = false;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i) == u',' ? QChar(u' ') : text.at(i);
        bool drop = false;
        if (dropTags && (inTag || c == u'<' || c == u'>')) {
            drop = true;
            if (c == u'<')
                inTag = true;
            else if (c == u'>')
                inTag = false;
        } else if ((c == u' ' || c == u'*') && c == previous) {
            drop = true;
        }
        if (!drop)
            result.append(c);
        previous = c;
    }
    const QChar last = text.back();
    if ((last == u' ' || last == u',') && result.endsWith(u' '))
        result.chop(1);
    text = result;
    return true;
}

QByteArray StripTags(const QByteArray &text)
{
    return stripTags(text);
}

QString StripTags(const QString &text)
{
    return stripTags(text);
}

QString DropBlanksAfterTags(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool dropping = true;
    for (const QChar c : text) {
        if (dropping && (c == u' ' || c == u'\t'))
            continue;
        dropping = c == u'>';
        result.append(c);
    }
    return result;
}

QByteArray MarkItalic(const QByteArray &text)
{
    return markItalic(text);
}

QString MarkItalic(const QString &text)
{
    return markItalic(text);
}

} // namespace zep
