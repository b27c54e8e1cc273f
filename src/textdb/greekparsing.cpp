#include "textdb/greekparsing.h"

#include "textdb/wordlist.h"

namespace zep {

namespace {

constexpr const char *kIndent = "<ms>    </ms>";

struct Name
{
    char c;
    const char *text;
};

template <std::size_t N> const char *lookup(const Name (&table)[N], char c)
{
    for (const Name &n : table)
        if (n.c == c)
            return n.text;
    return nullptr;
}

constexpr Name kCases[] = {{'N', "nominative"},
                           {'G', "genitive"},
                           {'D', "dative"},
                           {'A', "accusative"},
                           {'V', "vocative"}};
constexpr Name kNumbers[] = {{'S', "singular"}, {'P', "plural"}};
constexpr Name kGenders[] = {{'M', "masculine"}, {'F', "feminine"}, {'N', "neuter"}};
constexpr Name kPersons[] = {{'1', "1st person"}, {'2', "2nd person"}, {'3', "3rd person"}};
constexpr Name kTenses[] = {{'P', "present"}, {'I', "imperfect"}, {'F', "future"},
                            {'A', "aorist"},  {'R', "perfect"},   {'L', "pluperfect"}};
constexpr Name kVoices[] = {{'A', "active"}, {'M', "middle"}, {'P', "passive"}};
constexpr Name kMoods[] = {{'I', "indicative"}, {'S', "subjunctive"}, {'O', "optative"},
                           {'M', "imperative"}, {'N', "infinitive"},  {'P', "participle"}};
constexpr Name kDegrees[] = {{'C', "comparative"}, {'S', "superlative"}};

struct Word
{
    const char *code;
    const char *text;
};
// Parts of speech: whole codes without details, then the letters before the first dash.
constexpr Word kWholeCodes[] = {{"CONJ", "Conjunction"},
                                {"ADV", "Adverb"},
                                {"PREP", "Preposition"},
                                {"PRT", "Particle"},
                                {"INJ", "Interjection"}};
constexpr Word kParts[] = {{"N", "Noun"},
                           {"A", "Adjective"},
                           {"T", "Article"},
                           {"V", "Verb"},
                           {"P", "Personal pronoun"},
                           {"R", "Relative pronoun"},
                           {"D", "Demonstrative pronoun"},
                           {"I", "Interrogative or indefinite pronoun"}};

template <std::size_t N> const char *lookupWord(const Word (&table)[N], const QByteArray &code)
{
    for (const Word &w : table)
        if (code == w.code)
            return w.text;
    return nullptr;
}

// Names each character of `group` from the tables in turn; empty when one is unknown.
QString names(const QByteArray &group, std::initializer_list<const Name *> tables,
              std::initializer_list<std::size_t> sizes)
{
    if (group.size() != qsizetype(tables.size()))
        return QString();
    QString out;
    auto size = sizes.begin();
    qsizetype i = 0;
    for (const Name *table : tables) {
        const char *text = nullptr;
        for (std::size_t k = 0; k < *size; ++k)
            if (table[k].c == group.at(i))
                text = table[k].text;
        if (!text)
            return QString();
        out += QLatin1Char(' ') + QLatin1String(text);
        ++size;
        ++i;
    }
    return out;
}

// Case, number and gender ("NSF", "GP"), with a leading person digit for pronouns ("1GS").
QString nominalGroup(QByteArray g)
{
    QString person;
    if (!g.isEmpty() && lookup(kPersons, g.at(0))) {
        person = QLatin1Char(' ') + QLatin1String(lookup(kPersons, g.at(0)));
        g.remove(0, 1);
    }
    QString rest;
    if (g.size() == 3)
        rest = names(g, {kCases, kNumbers, kGenders},
                     {std::size(kCases), std::size(kNumbers), std::size(kGenders)});
    else if (g.size() == 2)
        rest = names(g, {kCases, kNumbers}, {std::size(kCases), std::size(kNumbers)});
    return rest.isEmpty() ? QString() : person + rest;
}

} // namespace

void TGreekParsing::Decode(const QByteArray &raw)
{
    const QByteArray code = raw.trimmed();
    if (code.isEmpty())
        return;
    const int before = int(m_out.size());
    auto unknown = [&] {
        while (m_out.size() > before)
            m_out.removeLast();
        m_out.append(QString::fromLatin1(code));
    };
    if (const char *whole = lookupWord(kWholeCodes, code)) {
        m_out.append(QStringLiteral("<c1>%1</c1>").arg(QLatin1String(whole)));
        return;
    }
    const QList<QByteArray> groups = code.split('-');
    const char *part = lookupWord(kParts, groups.value(0));
    if (!part)
        return unknown();
    m_out.append(QStringLiteral("<c1>%1</c1>").arg(QLatin1String(part)));
    if (groups.size() == 1)
        return; // an indeclinable word
    const QString indent = QLatin1String(kIndent);
    if (groups.value(0) == "V") {
        const QString tvm = names(groups.value(1), {kTenses, kVoices, kMoods},
                                  {std::size(kTenses), std::size(kVoices), std::size(kMoods)});
        if (tvm.isEmpty() || groups.size() > 3)
            return unknown();
        m_out.append(indent + tvm);
        if (groups.size() == 3) {
            const QByteArray g = groups.value(2);
            const QString detail = g.size() == 2 ? names(g, {kPersons, kNumbers},
                                                         {std::size(kPersons), std::size(kNumbers)})
                                                 : nominalGroup(g);
            if (detail.isEmpty())
                return unknown();
            m_out.append(indent + detail);
        }
        return;
    }
    const QString detail = nominalGroup(groups.value(1));
    if (detail.isEmpty() || groups.size() > 3)
        return unknown();
    m_out.append(indent + detail);
    if (groups.size() == 3) {
        const char *degree =
            groups.value(2).size() == 1 ? lookup(kDegrees, groups.value(2).at(0)) : nullptr;
        if (!degree)
            return unknown();
        m_out.append(indent + QLatin1Char(' ') + QLatin1String(degree));
    }
}

int greekParsingSlot(const TWl &wl)
{
    for (int s = 1; s < std::min<int>(wl.count, kMaxWordLists); ++s) {
        const Tsubl &sl = wl.slot(s);
        const QString name = sl.id.isEmpty() ? sl.fileName.section(QLatin1Char('.'), 0, 0) : sl.id;
        if (name.compare(QLatin1String("Parsing"), Qt::CaseInsensitive) == 0 && !sl.pWhm)
            return s;
    }
    return 0;
}

} // namespace zep
