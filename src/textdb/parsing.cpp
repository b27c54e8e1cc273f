#include "textdb/parsing.h"

#include <array>
#include <string_view>

namespace zep {

namespace {

struct Code
{
    char c;
    const char *text;
};

template <std::size_t N> const char *lookup(const std::array<Code, N> &table, char c)
{
    for (const Code &e : table)
        if (e.c == c)
            return e.text;
    return nullptr;
}

constexpr std::array<Code, 9> particleKinds{{{'a', " article"},
                                             {'c', " conjunction"},
                                             {'d', " adverb"},
                                             {'g', " interrogative"},
                                             {'i', " interjection"},
                                             {'n', " negative"},
                                             {'o', " object marker"},
                                             {'p', " preposition"},
                                             {'r', " relative"}}};

constexpr std::array<Code, 24> hebrewStems{
    {{'q', " qal"},     {'n', " nifal"},    {'p', " piel"},      {'P', " pual"},
     {'h', " hifil"},   {'H', " hofal"},    {'t', " hitpael"},   {'Q', " qal pass"},
     {'a', " palel"},   {'b', " pealal"},   {'c', " pilel"},     {'d', " pilpel"},
     {'e', " polel"},   {'f', " polal"},    {'g', " polpal"},    {'i', " pulal"},
     {'k', " poel"},    {'l', " poal"},     {'m', " tifil"},     {'s', " hishtafel"},
     {'u', " potpaal"}, {'v', " hitpolel"}, {'w', " hitpalpel"}, {'x', " nitpael"}}};

constexpr std::array<Code, 17> aramaicStems{{{'A', " afel"},
                                             {'B', " hafel"},
                                             {'D', " hofal"},
                                             {'F', " hitpeel"},
                                             {'G', " hitpolel"},
                                             {'H', " hishtafel"},
                                             {'I', " ishtafel"},
                                             {'K', " itpaal"},
                                             {'L', " itpeel"},
                                             {'M', " pael"},
                                             {'N', " peal"},
                                             {'O', " peil"},
                                             {'P', " polel"},
                                             {'Q', " safal"},
                                             {'R', " shafel"},
                                             {'S', " hitpaal"},
                                             {'V', " itpoel"}}};

constexpr std::array<Code, 8> verbForms{{{'P', " participle"},
                                         {'a', " infinitive absolute"},
                                         {'c', " infinitive construct"},
                                         {'i', " imperfect"},
                                         {'p', " perfect"},
                                         {'s', " passive participle"},
                                         {'v', " imperative"},
                                         {'w', " waw-consecutive"}}};

constexpr std::array<Code, 3> genders{{{'b', " both"}, {'f', " feminine"}, {'m', " masculine"}}};
constexpr std::array<Code, 3> numbers{{{'d', " dual"}, {'p', " plural"}, {'s', " singular"}}};
constexpr std::array<Code, 3> states{
    {{'a', " absolute"}, {'c', " construct"}, {'d', " determined"}}};
constexpr std::array<Code, 3> persons{
    {{'1', " 1st person"}, {'2', " 2nd person"}, {'3', " 3rd person"}}};
constexpr std::array<Code, 4> pronounPersons{
    {{'1', " 1st person"}, {'2', " 2nd person"}, {'3', " 3rd person"}, {'i', " interrogative"}}};
constexpr std::array<Code, 3> suffixGenders{
    {{'c', " common"}, {'f', " feminine"}, {'m', " masculine"}}};
constexpr std::array<Code, 2> suffixNumbers{{{'p', " plural"}, {'s', " singular"}}};
constexpr std::array<Code, 5> verbalExtras{{{'a', " apocopated"},
                                            {'d', " directional <i>he</i>"},
                                            {'e', " energic <i>nun</i>"},
                                            {'h', " paragogic <i>he</i>"},
                                            {'n', " paragogic <i>nun</i>"}}};
constexpr std::array<Code, 2> moods{{{'C', " cohortative"}, {'J', " jussive"}}};
constexpr std::array<Code, 3> moodKinds{
    {{'f', " in form only"}, {'m', " in meaning only"}, {'t', " in form & meaning"}}};

constexpr const char *indent = "<ms>    </ms>";
constexpr const char *indentX = "<ms>  <c1>X</c1></ms>";

// Reading state over one segment; positions are 0-based here.
class SegmentDecoder
{
public:
    SegmentDecoder(const QByteArray &seg, QStringList &out) : m_seg(seg), m_out(out) {}

    char at(qsizetype pos) const { return pos >= 0 && pos < m_seg.size() ? m_seg.at(pos) : '\0'; }
    qsizetype size() const { return m_seg.size(); }

    void category(const char *text) { m_out.append(QString::fromLatin1(text)); }

    // Adds the entry for the character at pos; true when the character was recognized.
    template <std::size_t N> bool take(const std::array<Code, N> &table, qsizetype pos)
    {
        if (const char *t = lookup(table, at(pos))) {
            m_text += QLatin1StringView(t);
            return true;
        }
        return false;
    }

    // Reads one optional item at pos and advances past it when recognized.
    template <std::size_t N> void optional(const std::array<Code, N> &table, qsizetype &pos)
    {
        if (take(table, pos))
            ++pos;
    }

    void detailLine()
    {
        if (m_text.isEmpty())
            return;
        m_out.append(QLatin1StringView(indent) + m_text);
        m_text.clear();
    }

    void genderNumberState(qsizetype &pos)
    {
        optional(genders, pos);
        optional(numbers, pos);
        optional(states, pos);
    }

    // Suffix and verb-person groups. A group that recognizes nothing ends the segment,
    // so unknown trailing characters cannot stall the loop.
    void trailingGroups(qsizetype pos)
    {
        while (pos < size()) {
            const qsizetype start = pos;
            const char *prefix = indent;
            if (at(pos) == 'X') {
                ++pos;
                prefix = indentX;
            }
            optional(persons, pos);
            optional(suffixGenders, pos);
            optional(suffixNumbers, pos);
            optional(verbalExtras, pos);
            if (size() - pos >= 3) {
                const std::string_view rest(m_seg.constData() + pos, 3);
                if (rest == "{1}") {
                    take(moods, pos + 3);
                    take(moodKinds, pos + 4);
                    pos += 5;
                } else if (rest == "{2}") {
                    m_text += QLatin1StringView(" consecutive perfect");
                    pos += 3;
                }
            }
            if (!m_text.isEmpty()) {
                m_out.append(QLatin1StringView(prefix) + m_text);
                m_text.clear();
            }
            if (pos == start)
                return;
        }
    }

    QString m_text;

private:
    const QByteArray &m_seg;
    QStringList &m_out;
};

} // namespace

void Tparsing::Decode(const QByteArray &code)
{
    if (code.isEmpty())
        return;
    for (const QByteArray &seg : code.split(SegmentSeparator))
        decodeSegment(seg);
}

void Tparsing::decodeSegment(QByteArray seg)
{
    bool aramaic = false;
    if (seg.startsWith('%')) {
        aramaic = true;
        seg.remove(0, 1);
    }
    if (seg.isEmpty())
        return;

    SegmentDecoder d(seg, m_out);
    qsizetype pos = 0;
    switch (seg.at(0)) {
    case 'P':
        d.category("<c1>Particle</c1>");
        d.take(particleKinds, 1);
        d.detailLine();
        d.trailingGroups(2);
        break;
    case 'a':
        d.category("<c1>Adjective</c1>");
        pos = 1;
        d.genderNumberState(pos);
        d.detailLine();
        d.trailingGroups(4);
        break;
    case 'n':
        d.category("<c1>Noun</c1>");
        if (d.at(1) == 'c' || d.at(1) == 'g') {
            d.m_text += QLatin1StringView(d.at(1) == 'c' ? " common" : " gentilic");
            d.detailLine();
            pos = 2;
            d.genderNumberState(pos);
            d.detailLine();
            d.trailingGroups(5);
        } else if (d.at(1) == 'p') {
            d.m_text += QLatin1StringView(" proper name");
            d.detailLine();
            pos = 2;
            if (d.at(pos) == 'i') {
                d.m_text += QLatin1StringView(" interrogative");
                ++pos;
            }
            d.detailLine();
            d.trailingGroups(pos);
        }
        break;
    case 'p':
        d.category("<c1>Pronoun</c1>");
        if (d.at(1) == 'i') {
            d.m_text += QLatin1StringView(" independent");
            d.take(pronounPersons, 2);
            d.take(suffixGenders, 3);
            d.take(suffixNumbers, 4);
            d.detailLine();
            d.trailingGroups(5);
        }
        break;
    case 'u':
        if (d.at(1) == 'c')
            d.category("<c1>cardinal</c1>");
        else if (d.at(1) == 'o')
            d.category("<c1>ordinal</c1>");
        pos = 2;
        d.genderNumberState(pos);
        d.detailLine();
        d.trailingGroups(5);
        break;
    case 'v':
        d.category("<c1>Verb</c1>");
        if (aramaic)
            d.take(aramaicStems, 1);
        else
            d.take(hebrewStems, 1);
        if (seg.size() < 3)
            return;
        pos = 2;
        d.optional(verbForms, pos);
        d.detailLine();
        d.genderNumberState(pos);
        d.detailLine();
        d.trailingGroups(pos);
        break;
    case 'x':
        d.category("<c1>Paragraph</c1>");
        break;
    default:
        break;
    }
}

} // namespace zep
