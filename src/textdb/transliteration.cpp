#include "textdb/transliteration.h"

#include "textdb/markup.h"

#include <algorithm>

namespace zep {

namespace {

// The display form of one stored letter under transliteration, or nullptr when the letter
// is shown as it is.
const char *greekTranslit(char16_t c)
{
    switch (c) {
    case 'c':
        return "ch";
    case 'f':
        return "ph";
    case 'h':
        return "E";
    case 'q':
        return "th";
    case 'w':
        return "O";
    case 'y':
        return "ps";
    default:
        return nullptr;
    }
}

const char *hebrewTranslit(char16_t c)
{
    switch (c) {
    case 'K':
    case 'k':
        return "k";
    case 'M':
    case 'm':
        return "m";
    case 'N':
    case 'n':
        return "n";
    case 'P':
    case 'p':
        return "ph";
    case 'Y':
    case 'y':
        return "tz";
    case 'h':
        return "th";
    case 'w':
        return "sh";
    case 'x':
        return "ch";
    default:
        return nullptr;
    }
}

template <typename Text> Text transliterate(const Text &text, const char *(*table)(char16_t))
{
    Text result;
    result.reserve(text.size() + text.size() / 2);
    for (const auto c : text) {
        if (const char *form = table(TextUnit(c)))
            result.append(form);
        else
            result.append(c);
    }
    return result;
}

// The modern Greek font draws a word-final sigma as 'V'. The last character outside markup
// tags decides; tags are passed over from their '>' back to their '<'.
template <typename Text> Text finalSigma(Text text)
{
    if (text.size() <= 1)
        return text;
    const qsizetype last = ScanBackOverTags(text, text.size() - 1, [](char16_t) { return true; });
    if (last >= 0 && TextUnit(text.at(last)) == 's')
        text[last] = 'V';
    return text;
}

template <typename Text> Text displayForm(const Text &text, const ScriptOptions &options)
{
    if (options.hebrewMainText)
        return options.translit ? transliterate(text, hebrewTranslit) : text;
    if (options.translit)
        return transliterate(text, greekTranslit);
    if (options.ModernGreek)
        return finalSigma(text);
    return text;
}

struct Group
{
    char typed[3];
    char stored;
};

constexpr Group hebrewGroups[] = {{"ch", 'x'}, {"ph", 'p'}, {"tz", 'y'}, {"sh", 'w'}, {"th", 'h'}};
constexpr Group greekGroups[] = {{"th", 'q'}, {"ph", 'f'}, {"ps", 'y'}, {"ch", 'c'}};

template <std::size_t N>
QByteArray untransliterate(const QByteArray &text, const Group (&groups)[N], bool greek)
{
    QByteArray result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        bool matched = false;
        if (i + 1 < text.size()) {
            for (const Group &g : groups) {
                if (text[i] == g.typed[0] && text[i + 1] == g.typed[1]) {
                    result.append(g.stored);
                    i += 2;
                    matched = true;
                    break;
                }
            }
        }
        if (matched)
            continue;
        char c = text[i];
        if (greek && c == 'E')
            c = 'h';
        else if (greek && c == 'O')
            c = 'w';
        result.append(c);
        ++i;
    }
    return result;
}

template <typename Text> bool keepsOrder(const Text &text)
{
    return text.isEmpty() || (TextUnit(text.at(0)) >= '0' && TextUnit(text.at(0)) <= '9');
}

template <typename Text> Text reversed(const Text &text)
{
    if (keepsOrder(text))
        return text;
    Text result(text);
    std::reverse(result.begin(), result.end());
    return result;
}

} // namespace

QByteArray ToDisplayForm(const QByteArray &text, const ScriptOptions &options)
{
    return displayForm(text, options);
}

QString ToDisplayForm(const QString &text, const ScriptOptions &options)
{
    return displayForm(text, options);
}

QByteArray ToSearchForm(const QByteArray &text, const ScriptOptions &options)
{
    if (options.hebrewMainText)
        return options.translit ? untransliterate(text, hebrewGroups, false) : text;
    if (options.translit)
        return untransliterate(text, greekGroups, true);
    if (options.ModernGreek && text.endsWith('V')) {
        QByteArray result(text);
        result[result.size() - 1] = 's';
        return result;
    }
    return text;
}

QByteArray ReverseText(const QByteArray &text)
{
    return reversed(text);
}

QString ReverseText(const QString &text)
{
    if (keepsOrder(text))
        return text;
    QString result = reversed(text);
    // Reversing code units turned each surrogate pair round; put them back in order.
    for (qsizetype i = 0; i + 1 < result.size(); ++i) {
        if (result.at(i).isLowSurrogate() && result.at(i + 1).isHighSurrogate()) {
            std::swap(result[i], result[i + 1]);
            ++i;
        }
    }
    return result;
}

} // namespace zep
