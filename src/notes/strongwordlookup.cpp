#include "notes/strongwordlookup.h"

#include "textdb/intlin.h"
#include "textdb/rowtext.h"

#include <QSet>

namespace zep {

namespace {

bool hasLatinLetter(const QString &text)
{
    for (const QChar c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return true;
    return false;
}

} // namespace

QList<MainTextWord> lookUpMainTextWords(const TintLin &intLin, const QString &typed,
                                        const ScriptOptions &shownScript)
{
    QList<MainTextWord> out;
    const int strong = intLin.Special.strong;
    const QString text = typed.trimmed();
    if (text.isEmpty() || strong <= 0 || strong >= kMaxWordLists)
        return out;
    const bool hebrew = intLin.Wl[0].lng.compare(QLatin1String("hebrew"), Qt::CaseInsensitive) == 0;
    // Greek or Hebrew letters go through the row's character map; Latin letters are either the
    // letters the row stores (the main text's own Latin form, "agaph") or its transliteration.
    // The main text stores its words in small letters.
    ScriptOptions script;
    script.hebrewMainText = hebrew;
    const TextFolding folding{true, true};
    const RowTextForm form = RowTextForm::forRow(intLin, 0, folding, script);
    const RowTextForm shown = RowTextForm::forRow(intLin, 0, {}, shownScript);
    QList<QByteArray> wanted;
    auto want = [&wanted](const QByteArray &w) {
        if (!w.isEmpty() && !wanted.contains(w))
            wanted << w;
    };
    for (const QString &t : {text, text.toLower()}) {
        if (hasLatinLetter(t)) {
            want(form.compared(t.toLatin1()));
            script.translit = true;
            want(RowTextForm::forRow(intLin, 0, folding, script).pattern(t));
            script.translit = false;
        } else if (const RowTextForm::Conversion c = form.convert(t); c.ok()) {
            want(form.compared(c.stored));
        }
    }
    if (wanted.isEmpty())
        return out;

    const WordEntryList &forms = intLin.Entries[0];
    const WordEntryList &strongs = intLin.Entries[size_t(strong)];
    for (qsizetype code = 1; code < forms.size(); ++code) {
        if (!wanted.contains(form.compared(forms.rawText(code))))
            continue;
        // the form's Strong rendering and the others of its ring
        QSet<qsizetype> seen;
        QStringList numbers;
        qsizetype k = code;
        while (k > 0 && k < strongs.size() && !seen.contains(k)) {
            seen.insert(k);
            const QString n = QString::fromLatin1(strongs.text(k)).trimmed();
            if (!n.isEmpty() && !numbers.contains(n))
                numbers << n;
            if (!(strongs.flags(k) & 0x20))
                break;
            k = strongs.link(k);
        }
        for (const QString &n : std::as_const(numbers))
            out.append({shown.shown(forms.rawText(code)), n});
    }
    return out;
}

} // namespace zep
