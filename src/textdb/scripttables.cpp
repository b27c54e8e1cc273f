#include "textdb/scripttables.h"

#include <QHash>

#include <array>

namespace zep {

namespace {

struct Entry
{
    uchar code;
    char16_t unicode;
};

// clang-format off
constexpr Entry greekTable[] = {
    {'a', u'α'}, {'b', u'β'}, {'g', u'γ'}, {'d', u'δ'}, {'e', u'ε'}, {'z', u'ζ'},
    {'h', u'η'}, {'q', u'θ'}, {'i', u'ι'}, {'k', u'κ'}, {'l', u'λ'}, {'m', u'μ'},
    {'n', u'ν'}, {'x', u'ξ'}, {'o', u'ο'}, {'p', u'π'}, {'r', u'ρ'}, {'s', u'σ'},
    {'V', u'ς'}, {'t', u'τ'}, {'u', u'υ'}, {'f', u'φ'}, {'c', u'χ'}, {'y', u'ψ'},
    {'w', u'ω'},
    {'A', u'Α'}, {'B', u'Β'}, {'G', u'Γ'}, {'D', u'Δ'}, {'E', u'Ε'}, {'Z', u'Ζ'},
    {'H', u'Η'}, {'Q', u'Θ'}, {'I', u'Ι'}, {'K', u'Κ'}, {'L', u'Λ'}, {'M', u'Μ'},
    {'N', u'Ν'}, {'X', u'Ξ'}, {'O', u'Ο'}, {'P', u'Π'}, {'R', u'Ρ'}, {'S', u'Σ'},
    {'T', u'Τ'}, {'U', u'Υ'}, {'F', u'Φ'}, {'C', u'Χ'}, {'Y', u'Ψ'}, {'W', u'Ω'},
    {'J', u'\u03D1'}, {'j', u'\u03D5'}, {'v', u'\u03D6'},
    {0xA2, u'\u0301'}, {0xA3, u'\u0300'}, {0xA4, u'\u0342'}, {0xA5, u'\u0313'},
    {0xA6, u'\u0314'}, {0xA8, u'\u0308'}, {0xA9, u'\u0345'}, {0xAA, u'\u0306'},
    {0xAF, u'\u0304'}, {0xB7, u'\u00B7'}, {0x92, u'\u2019'},
};

constexpr Entry hebrewTable[] = {
    {'a', u'\u05D0'}, {'b', u'\u05D1'}, {'g', u'\u05D2'}, {'d', u'\u05D3'}, {'e', u'\u05D4'},
    {'v', u'\u05D5'}, {'z', u'\u05D6'}, {'x', u'\u05D7'}, {'t', u'\u05D8'}, {'j', u'\u05D9'},
    {'K', u'\u05DA'}, {'k', u'\u05DB'}, {'l', u'\u05DC'}, {'M', u'\u05DD'}, {'m', u'\u05DE'},
    {'N', u'\u05DF'}, {'n', u'\u05E0'}, {'s', u'\u05E1'}, {'o', u'\u05E2'}, {'P', u'\u05E3'},
    {'p', u'\u05E4'}, {'Y', u'\u05E5'}, {'y', u'\u05E6'}, {'q', u'\u05E7'}, {'r', u'\u05E8'},
    {'w', u'\u05E9'}, {'h', u'\u05EA'},
    {0xB0, u'\u05B0'}, {0xEB, u'\u05B1'}, {0xE4, u'\u05B2'}, {0xF6, u'\u05B3'},
    {0xEC, u'\u05B4'}, {0xE9, u'\u05B5'}, {0xE8, u'\u05B6'}, {0xE0, u'\u05B7'},
    {0xE5, u'\u05B8'}, {0xE3, u'\u05C7'}, {0xF2, u'\u05B9'}, {0xF4, u'\u05BA'},
    {0xF9, u'\u05BB'}, {0xA1, u'\u05BC'}, {0xA6, u'\u05BD'}, {0xAF, u'\u05BF'},
    {0xBB, u'\u05C1'}, {0xAB, u'\u05C2'}, {0xA7, u'\u05C4'}, {0xA5, u'\u05C5'},
    {0xA4, u'\u034F'},
    {'-', u'\u05BE'}, {'|', u'\u05C0'}, {':', u'\u05C3'}, {0xA3, u'\u05C6'},
    {0xA2, u'\u05F3'}, {0xA8, u'\u05F4'},
};

const char *const greekLetters = "a b g d e z h q i k l m n x o p r s t u f c y w";
const char *const greekHints = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu "
                               "nu xi omicron pi rho sigma tau upsilon phi chi psi omega";
const char *const hebrewLetters = "a b g d e v z x t j k l m n s o p y q r w h";
const char *const hebrewHints = "alef bet gimel dalet he vav zayin chet tet yod kaf lamed mem nun "
                                "samekh ayin pe tsade qof resh shin tav";
// clang-format on

// Hebrew cantillation marks U+0591..U+05AF are stored as 0x80..0x9E.
constexpr char16_t cantillationFirst = 0x0591;
constexpr char16_t cantillationLast = 0x05AF;
constexpr uchar cantillationCode = 0x80;

struct Tables
{
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, uchar> fromUnicode;
};

template <std::size_t N> Tables makeTables(const Entry (&entries)[N], bool cantillation)
{
    Tables t;
    for (const Entry &e : entries) {
        t.toUnicode[e.code] = e.unicode;
        t.fromUnicode.insert(e.unicode, e.code);
    }
    if (cantillation) {
        for (char16_t c = cantillationFirst; c <= cantillationLast; ++c) {
            const uchar code = uchar(cantillationCode + (c - cantillationFirst));
            t.toUnicode[code] = c;
            t.fromUnicode.insert(c, code);
        }
    }
    return t;
}

const Tables &tables(Script script)
{
    static const Tables greek = makeTables(greekTable, false);
    static const Tables hebrew = makeTables(hebrewTable, true);
    return script == Script::Hebrew ? hebrew : greek;
}

bool isAsciiLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

StoredConversion storedFromUnicode(Script script, const QString &text)
{
    const Tables &t = tables(script);
    StoredConversion result;
    result.stored.reserve(text.size());
    bool inTag = false;

    auto noteUnmapped = [&result](QChar c) {
        if (!result.unmapped.contains(c))
            result.unmapped.append(c);
    };
    auto storeOne = [&](char16_t c) {
        const auto it = t.fromUnicode.constFind(c);
        if (it != t.fromUnicode.constEnd())
            result.stored.append(char(*it));
        else if (c < 0x80 && c >= 0x20 && !isAsciiLetter(c))
            result.stored.append(char(c));
        else
            noteUnmapped(QChar(c));
    };

    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (inTag || c == '<') {
            // Tags are ASCII markup of the renderer and stay as typed.
            inTag = c != '>';
            if (c < 0x80)
                result.stored.append(char(c));
            else
                noteUnmapped(ch);
            continue;
        }
        if (t.fromUnicode.contains(c) || c < 0x80) {
            storeOne(c);
            continue;
        }
        const QString decomposed = QString(ch).normalized(QString::NormalizationForm_D);
        if (decomposed.size() == 1 && decomposed.at(0) == ch) {
            noteUnmapped(ch);
            continue;
        }
        for (const QChar d : decomposed)
            storeOne(d.unicode());
    }
    return result;
}

QChar unicodeForStoredByte(Script script, uchar code)
{
    return QChar(tables(script).toUnicode[code]);
}

QString unicodeFromStored(Script script, const QByteArray &stored)
{
    const Tables &t = tables(script);
    QString result;
    result.reserve(stored.size());
    bool inTag = false;
    for (const char b : stored) {
        const uchar code = uchar(b);
        if (inTag || code == '<') {
            inTag = code != '>';
            result.append(QChar(code));
            continue;
        }
        const char16_t u = t.toUnicode[code];
        result.append(u ? QChar(u) : QChar(code));
    }
    if (script == Script::Greek)
        return result.normalized(QString::NormalizationForm_C);
    return result;
}

CharTableTexts charTableTexts(Script script)
{
    CharTableTexts texts;
    const bool hebrew = script == Script::Hebrew;
    texts.letters = QString::fromLatin1(hebrew ? hebrewLetters : greekLetters);
    texts.hints = QString::fromLatin1(hebrew ? hebrewHints : greekHints);
    texts.count = int(texts.letters.count(QLatin1Char(' '))) + 1;
    const Tables &t = tables(script);
    for (int code = 0; code < 256; ++code) {
        if (t.toUnicode[code]) {
            texts.source.append(QChar(code));
            texts.target.append(QChar(t.toUnicode[code]));
        }
    }
    return texts;
}

} // namespace zep
