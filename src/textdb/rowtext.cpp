#include "textdb/rowtext.h"

#include "textdb/intlin.h"
#include "textdb/wordlist.h"

#include <algorithm>

namespace zep {

namespace {

constexpr char16_t kFinalSigma = u'ς';
constexpr char16_t kSigma = u'σ';

bool isGreekLetter(char16_t c)
{
    return (c >= 0x0386 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF);
}

bool isHebrewLetter(char16_t c)
{
    return c >= 0x05D0 && c <= 0x05EA;
}

bool isMark(char16_t c)
{
    switch (QChar(c).category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

} // namespace

RowTextForm::RowTextForm()
{
    build(nullptr, {});
}

RowTextForm::RowTextForm(const TCharMapList &map, const TextFolding &folding)
{
    build(&map, folding);
}

RowTextForm RowTextForm::forRow(const TintLin &intLin, int slot, const TextFolding &folding,
                                const ScriptOptions &mainText)
{
    RowTextForm form;
    if (slot >= 0 && slot < kMaxWordLists && !intLin.CharMaps[std::size_t(slot)].isIdentity())
        form.build(&intLin.CharMaps[std::size_t(slot)], folding);
    else
        form.build(nullptr, folding);
    if (slot == 0) {
        form.m_scriptOptions = mainText;
        form.m_translit = mainText.translit;
    }
    return form;
}

void RowTextForm::build(const TCharMapList *map, const TextFolding &folding)
{
    m_codes.clear();
    int greek = 0;
    int hebrew = 0;
    for (int code = 255; code >= 0; --code) {
        const char16_t d = map ? char16_t(map->drawn(code)) : char16_t(code);
        m_drawn[std::size_t(code)] = d;
        m_codes.insert(d, uchar(code)); // the lowest code drawing a character wins
        greek += isGreekLetter(d) ? 1 : 0;
        hebrew += isHebrewLetter(d) ? 1 : 0;
        m_mark[std::size_t(code)] = isMark(d);
        m_markClass[std::size_t(code)] = quint8(QChar::combiningClass(d));
    }
    for (int code = 0; code < 256; ++code) // a code that draws itself is its own stored form
        if (m_drawn[std::size_t(code)] == char16_t(code))
            m_codes.insert(char16_t(code), uchar(code));
    m_script = greek > 0 && greek >= hebrew ? RowScript::Greek
               : hebrew > 0                 ? RowScript::Hebrew
                                            : RowScript::Other;

    // A code for a composed character whose parts this row can also store: the composed
    // form is the canonical one, so normalising must compose.
    m_precomposed = false;
    for (int code = 0; code < 256 && !m_precomposed; ++code) {
        const char16_t d = m_drawn[std::size_t(code)];
        const QString parts = QString(QChar(d)).normalized(QString::NormalizationForm_D);
        if (parts.size() < 2)
            continue;
        m_precomposed = std::all_of(parts.begin(), parts.end(),
                                    [this](QChar p) { return m_codes.contains(p.unicode()); });
    }

    const bool dropMarks = (m_script == RowScript::Greek && folding.ignoreAccents) ||
                           (m_script == RowScript::Hebrew && folding.ignorePoints);
    const auto sigma = m_codes.constFind(kSigma);
    m_folds = false;
    for (int code = 0; code < 256; ++code) {
        qint16 to = qint16(code);
        const char16_t d = m_drawn[std::size_t(code)];
        if (dropMarks && m_mark[std::size_t(code)])
            to = -1;
        else if (d == kFinalSigma && sigma != m_codes.constEnd())
            to = qint16(*sigma);
        m_fold[std::size_t(code)] = to;
        m_folds = m_folds || to != code;
    }
}

quint64 RowTextForm::foldKey() const
{
    quint64 h = 1469598103934665603ULL;
    for (const qint16 v : m_fold)
        h = (h ^ quint64(quint16(v))) * 1099511628211ULL;
    return h;
}

bool RowTextForm::encodeChar(char16_t c, QByteArray &out) const
{
    const auto it = m_codes.constFind(c);
    if (it != m_codes.constEnd()) {
        out.append(char(*it));
        return true;
    }
    if (c == kFinalSigma) {
        const auto s = m_codes.constFind(kSigma);
        if (s != m_codes.constEnd()) {
            out.append(char(*s));
            return true;
        }
    }
    const QString parts = QString(QChar(c)).normalized(QString::NormalizationForm_D);
    if (parts.size() > 1 && std::all_of(parts.begin(), parts.end(), [this](QChar p) {
            return m_codes.contains(p.unicode());
        })) {
        for (const QChar p : parts)
            out.append(char(m_codes.value(p.unicode())));
        return true;
    }
    if (c < 256) { // a stored letter typed as itself
        out.append(char(c));
        return true;
    }
    return false;
}

RowTextForm::Conversion RowTextForm::convert(const QString &typed) const
{
    Conversion result;
    const QString text = typed.normalized(QString::NormalizationForm_C);
    if (m_translit) {
        for (const QChar ch : text)
            if (ch.unicode() >= 256 && !result.unmapped.contains(ch))
                result.unmapped.append(ch);
        result.stored = ToSearchForm(text.toLatin1(), m_scriptOptions);
        return result;
    }
    result.stored.reserve(text.size() + text.size() / 2);
    bool inTag = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (inTag || c == u'<') { // markup tags of the renderer stay as typed
            inTag = c != u'>';
            if (c < 0x80) {
                result.stored.append(char(c));
                continue;
            }
        } else if (encodeChar(c, result.stored)) {
            continue;
        }
        result.stored.append('?');
        if (!result.unmapped.contains(ch))
            result.unmapped.append(ch);
    }
    if (m_scriptOptions.ModernGreek && !m_scriptOptions.hebrewMainText)
        result.stored = ToSearchForm(result.stored, m_scriptOptions);
    return result;
}

QByteArray RowTextForm::compared(const QByteArray &stored) const
{
    if (!m_folds)
        return stored;
    QByteArray out;
    out.reserve(stored.size());
    for (const char b : stored) {
        const qint16 to = m_fold[uchar(b)];
        if (to >= 0)
            out.append(char(to));
    }
    return out;
}

QString RowTextForm::shown(const QByteArray &stored) const
{
    if (m_translit || m_scriptOptions.ModernGreek) {
        const QByteArray display = ToDisplayForm(stored, m_scriptOptions);
        if (m_translit)
            return QString::fromLatin1(display);
        return shownBytes(display);
    }
    return shownBytes(stored);
}

template <typename Drawn> QString shownWith(const QByteArray &stored, Drawn drawn)
{
    QString out;
    out.reserve(stored.size());
    bool inTag = false;
    for (const char b : stored) {
        const uchar code = uchar(b);
        if (inTag || code == '<') {
            inTag = code != '>';
            out.append(QChar(code));
            continue;
        }
        out.append(QChar(drawn(code)));
    }
    return out.normalized(QString::NormalizationForm_C);
}

QString shownStoredText(const TCharMapList *map, const QByteArray &stored)
{
    return shownWith(
        stored, [map](uchar code) { return map ? char16_t(map->drawn(code)) : char16_t(code); });
}

QString RowTextForm::shownBytes(const QByteArray &stored) const
{
    return shownWith(stored, [this](uchar code) { return m_drawn[code]; });
}

QByteArray RowTextForm::normalised(const QByteArray &stored) const
{
    if (std::none_of(stored.begin(), stored.end(), [this](char b) { return m_mark[uchar(b)]; }))
        return stored;
    if (m_precomposed && !m_translit) {
        const Conversion c = convert(shownBytes(stored));
        if (c.ok())
            return c.stored;
    }
    // Marks of one letter in canonical order (by combining class, stable within a class).
    QByteArray out(stored);
    qsizetype i = 0;
    while (i < out.size()) {
        if (m_markClass[uchar(out[i])] == 0) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < out.size() && m_markClass[uchar(out[j])] != 0)
            ++j;
        std::stable_sort(out.begin() + i, out.begin() + j, [this](char a, char b) {
            return m_markClass[uchar(a)] < m_markClass[uchar(b)];
        });
        i = j;
    }
    return out;
}

} // namespace zep
