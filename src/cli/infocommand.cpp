#include "cli/toolcommand.h"
#include "cli/toolcommands.h"
#include "cli/tooldatabase.h"
#include "core/messages.h"
#include "textdb/intlin.h"

#include <QTextStream>

namespace zep {

namespace {

struct StreamCounts
{
    qint64 words = 0;
    qint64 verses = 0;
};

StreamCounts countStream(const TgsData &gs)
{
    StreamCounts c;
    for (qint32 i = 0; i < gs.size(); ++i) {
        const quint16 code = gs.at(i);
        if (isWordCode(code))
            ++c.words;
        else if (isVerseMarker(code))
            ++c.verses;
    }
    return c;
}

void printTextLine(QTextStream &out, TintLin &il)
{
    const StreamCounts c = countStream(il.Gs);
    QStringList books;
    const TCalcpos &table = il.Calcpos();
    for (int b = 1; b <= table.bookCount(); ++b)
        books << table.book(b).Code;
    out << "  " << il.MainTextName << "\t" << c.words << " words\t" << c.verses << " verses\t"
        << (il.Ont.isEmpty() ? QStringLiteral("-") : il.Ont) << "\t" << books.size()
        << " books: " << books.join(QLatin1Char(' ')) << "\n";
}

} // namespace

int runInfoCommand(ToolInvocation &inv)
{
    QString textName;
    for (int i = 0; i < inv.args.size(); ++i) {
        if (inv.args[i] == QLatin1String("--text") && i + 1 < inv.args.size())
            textName = inv.args[++i];
        else {
            inv.messages.error(QStringLiteral("info: unknown argument ") + inv.args[i]);
            return 2;
        }
    }
    ToolDatabase db(inv);
    inv.out << "program directory: " << db.dirs().programDir << "\n";
    inv.out << "main texts: " << db.mainTexts().size() << "\n";
    for (const QString &name : db.mainTexts()) {
        TintLin il;
        il.InterlinearDir = db.dirs().interlinearDir;
        il.setMainText(name);
        if (il.ReadGroundStream())
            printTextLine(inv.out, il);
        else
            inv.out << "  " << name << "\t" << name << ".gs could not be read\n";
    }
    if (!db.loadText(textName, TextParts::SlotTable))
        return 1;
    TintLin &il = db.intLin();
    inv.out << "current: " << il.MainTextName << "\n";
    inv.out << "sublinears: " << (il.Wl.count - 1) << "\n";
    inv.out << "  slot\tfile\tidentifier\tdescription\tentries\tvisible\n";
    for (int s = 0; s < il.Wl.count; ++s) {
        const Tsubl &sl = il.Wl.slot(s);
        inv.out << "  " << s << "\t" << sl.fileName << "\t" << sl.id << "\t" << sl.desS << "\t"
                << sl.count << "\t" << (sl.visible ? "yes" : "no") << "\n";
    }
    const QStringList trans = db.translationNames();
    inv.out << "translations: " << trans.size();
    for (const QString &t : trans)
        inv.out << "\t" << t;
    inv.out << "\n";
    return 0;
}

} // namespace zep
