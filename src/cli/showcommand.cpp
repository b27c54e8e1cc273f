#include "app/startup.h"
#include "app/translationslots.h"
#include "cli/toolcommand.h"
#include "cli/toolcommands.h"
#include "cli/tooldatabase.h"
#include "core/messages.h"
#include "display/wtext.h"
#include "notes/trnnote.h"
#include "textdb/gndstream.h"
#include "textdb/intlin.h"
#include "textdb/markup.h"
#include "textdb/parsing.h"
#include "textdb/passageref.h"
#include "textdb/transliteration.h"
#include "textdb/wordgp.h"

#include <QTextStream>

namespace zep {

namespace {

struct ShowOptions
{
    QString textName;
    QString first;
    QString last;
    bool parse = false;
    bool translations = false;
};

bool parseShowArgs(const QStringList &args, ShowOptions &o, MessageSink &messages)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--text") && i + 1 < args.size()) {
            o.textName = args[++i];
        } else if (a == QLatin1String("--range") && i + 2 < args.size()) {
            o.first = args[++i];
            o.last = args[++i];
        } else if (a == QLatin1String("--parse")) {
            o.parse = true;
        } else if (a == QLatin1String("--translations")) {
            o.translations = true;
        } else if (!a.startsWith(QLatin1String("--")) && o.first.isEmpty()) {
            o.first = o.last = a;
        } else {
            messages.error(QStringLiteral("show: unknown or incomplete argument ") + a);
            return false;
        }
    }
    if (o.first.isEmpty()) {
        messages.error(QStringLiteral("show: a passage is needed, for example \"MAT 5:3\""));
        return false;
    }
    return true;
}

// The morphology code of the parsing row spelled out, one tab-led line each; the decoder's
// indented lines get a second tab.
void writeParsing(TintLin &il, int slot, qint32 place, QTextStream &out)
{
    QStringList lines;
    Tparsing decoder(lines);
    const quint16 code = il.Gs.at(place);
    decoder.Decode(il.EntryText(slot, code, il.Selectors[size_t(slot)].at(place)));
    for (const QString &line : lines) {
        const QString text = StripTags(line).trimmed();
        if (!text.isEmpty())
            out << (line.startsWith(QLatin1String("<ms>")) ? "\t\t" : "\t") << text << "\n";
    }
}

// One line per translation slot: its name, a tab and the text of each verse from `first`
// through `last` as the panel shows it, control codes as export tags. A translation that
// lacks the passage, or could not be opened, gives its name alone; a damaged one is reported
// and gives false.
bool writeTranslations(const QString &programDir, const TPassageRef &first, const TPassageRef &last,
                       QTextStream &out, MessageSink &messages)
{
    TranslationSlots slots(&messages);
    slots.init(programDir, translationNames(programDir));
    bool whole = true;
    // Without its chapter table a translation cannot be placed on any passage.
    for (int slot = 1; slot <= slots.count(); ++slot)
        whole = whole && slots.isOpen(slot) && slots.TrnCalcpos(slot).recordCount() > 0;
    for (int slot = 1; slot <= slots.count(); ++slot) {
        TtrnNote reader;
        reader.setTranslation(slot, slots.names()[slot - 1], &slots.TrnWordGP(slot),
                              &slots.TrnCalcpos(slot));
        reader.startAtPassage(first);
        QStringList texts;
        TCellVsItem item;
        TCalcpos &books = slots.TrnCalcpos(slot);
        // a range stops at its last verse, or where the translation leaves the book
        for (int guard = 0; guard < 10000 && reader.readNext(item); ++guard) {
            if (displayBookCode(item.passage.Bks) != displayBookCode(first.Bks) ||
                books.Later(item.passage, last))
                break;
            texts.append(QString::fromLatin1(Twtext::ExportTags(item.content)));
            if (item.passage.Chapter == last.Chapter && item.verse == last.Verse)
                break;
        }
        out << reader.sourceName() << "\t" << texts.join(QLatin1Char(' ')) << "\n";
    }
    return whole;
}

} // namespace

int runShowCommand(ToolInvocation &inv)
{
    ShowOptions o;
    if (!parseShowArgs(inv.args, o, inv.messages))
        return 2;
    ToolDatabase db(inv);
    if (!db.loadText(o.textName))
        return 1;
    TintLin &il = db.intLin();
    qint32 start = 0;
    qint32 end = 0;
    if (!resolvePassageRange(il, o.first, o.last, inv.messages, start, end))
        return 1;

    ScriptOptions script;
    script.hebrewMainText =
        il.Wl.slot(0).lng.compare(QLatin1String("hebrew"), Qt::CaseInsensitive) == 0;
    const bool headed = o.first != o.last;
    const int parsingSlot = o.parse ? il.Special.P_WHM : 0;
    if (o.parse && parsingSlot <= 0)
        inv.messages.information(QStringLiteral("show: no parsing sublinear (P_WHM.wl) is loaded"));

    TGndStream walk(il.Gs, il.Switches);
    walk.Start = start;
    walk.End = end;
    walk.Prepare();
    qint32 verseShown = -1;
    while (walk.Next()) {
        if (headed && walk.VersePos != verseShown) {
            verseShown = walk.VersePos;
            const QString label = il.PassageLabel(walk.WordPos);
            inv.out << label.section(QLatin1Char('.'), 0, 0) << "\n";
        }
        const qint32 place = walk.WordPos;
        inv.out << place << "\t"
                << mapStoredText(ToDisplayForm(il.CellText(0, place), script), il.CharMaps[0]);
        for (int s = 1; s < il.Wl.count; ++s)
            inv.out << "\t" << mapStoredText(il.CellText(s, place), il.CharMaps[s]);
        inv.out << "\n";
        if (parsingSlot > 0)
            writeParsing(il, parsingSlot, place, inv.out);
    }
    if (o.translations && !writeTranslations(db.dirs().programDir, *ParsePassage(o.first),
                                             *ParsePassage(o.last), inv.out, inv.messages))
        return 1;
    return 0;
}

} // namespace zep
