#include "textdb/strongnumber.h"

#include <algorithm>
#include <limits>

namespace zep {

namespace {

bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

char16_t unit(char c)
{
    return char16_t(uchar(c));
}
char16_t unit(QChar c)
{
    return c.unicode();
}

// The value of a run of ASCII digits, or -1 when it is empty or does not fit an int.
template <typename Text> int digitsValue(const Text &text, qsizetype from, qsizetype to)
{
    if (from >= to)
        return -1;
    qint64 value = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = unit(text.at(i));
        if (!isDigit(c))
            return -1;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int>::max())
            return -1;
    }
    return int(value);
}

template <typename Text> int stepStrongNumber(Text &text, int step)
{
    auto inRun = [](char16_t c) { return isDigit(c) || c == 'G' || c == 'H'; };
    qsizetype start = 0;
    while (start < text.size() && !inRun(unit(text.at(start))))
        ++start;
    qsizetype end = start;
    while (end < text.size() && inRun(unit(text.at(end))))
        ++end;
    if (end - start < 2)
        return 0;
    const char16_t letter = unit(text.at(start));
    if (letter != 'G' && letter != 'H')
        return 0;
    const int number = digitsValue(text, start + 1, end);
    if (number < 0)
        return 0;
    const int stepped = int(std::clamp<qint64>(qint64(number) + step, 0, MaxStrongNumber));
    Text result;
    result.append(text.at(start));
    result.append(QByteArray::number(stepped));
    text = result;
    return stepped;
}

bool isTokenSeparator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u' ' || c == u'/';
}

} // namespace

QString StrongLabel(int number, bool hebrewMainText)
{
    return (hebrewMainText ? QLatin1Char('H') : QLatin1Char('G')) + QString::number(number);
}

int StepStrongNumber(QString &text, int step)
{
    return stepStrongNumber(text, step);
}

int StepStrongNumber(QByteArray &text, int step)
{
    return stepStrongNumber(text, step);
}

int NextStrongNumber(const QString &text, int &position, QChar &letter)
{
    qsizetype pos = std::max(position, 1) - 1; // 0-based from here on
    while (pos < text.size()) {
        while (pos < text.size() && isTokenSeparator(text.at(pos)))
            ++pos;
        const qsizetype tokenStart = pos;
        while (pos < text.size() && !isTokenSeparator(text.at(pos)))
            ++pos;
        position = int(pos + 1);

        qsizetype first = tokenStart;
        while (first < pos && !isDigit(text.at(first).unicode()))
            ++first;
        if (first == pos)
            continue;
        qsizetype last = first;
        while (last < pos && isDigit(text.at(last).unicode()))
            ++last;
        const int number = digitsValue(text, first, last);
        if (number < 0)
            continue;
        const bool hebrew =
            first > tokenStart && (text.at(first - 1) == u'H' || text.at(first - 1) == u'h');
        letter = hebrew ? QLatin1Char('H') : QLatin1Char('G');
        return number;
    }
    position = int(text.size() + 1);
    return -1;
}

} // namespace zep
