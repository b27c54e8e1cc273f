#include "cli/toolcommand.h"
#include "cli/toolcommands.h"
#include "cli/tooldatabase.h"
#include "concordant/consistency.h"
#include "core/messages.h"
#include "textdb/calcpos.h"
#include "textdb/intlin.h"
#include "textdb/passageref.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace zep {

namespace {

struct ConsistencyOptions
{
    QString textName;
    QString row = QStringLiteral("TL_KJV");
    ConsistencyKey key = ConsistencyKey::LemmaParsing;
    QString first;
    QString last;
    QString format = QStringLiteral("text");
};

bool parseArgs(const QStringList &args, ConsistencyOptions &o, MessageSink &messages)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--text") && i + 1 < args.size()) {
            o.textName = args[++i];
        } else if (a == QLatin1String("--row") && i + 1 < args.size()) {
            o.row = args[++i];
        } else if (a == QLatin1String("--key") && i + 1 < args.size()) {
            if (!parseConsistencyKey(args[++i], o.key)) {
                messages.error(
                    QStringLiteral("consistency: --key takes lemma+parsing, lemma or strong"));
                return false;
            }
        } else if (a == QLatin1String("--range") && i + 2 < args.size()) {
            o.first = args[++i];
            o.last = args[++i];
        } else if (a == QLatin1String("--format") && i + 1 < args.size() &&
                   QStringList{QStringLiteral("text"), QStringLiteral("csv"),
                               QStringLiteral("html")}
                       .contains(args[i + 1])) {
            o.format = args[++i];
        } else {
            messages.error(QStringLiteral("consistency: unknown or incomplete argument ") + a);
            return false;
        }
    }
    return true;
}

} // namespace

int runConsistencyCommand(ToolInvocation &inv)
{
    ConsistencyOptions o;
    if (!parseArgs(inv.args, o, inv.messages))
        return 2;
    ToolDatabase db(inv);
    if (!db.loadText(o.textName, TextParts::SlotTableAndStream))
        return 1;
    TintLin &il = db.intLin();

    ConsistencyRequest request;
    request.key = o.key;
    request.row = consistencyRowNamed(il, o.row);
    if (request.row < 0) {
        inv.messages.error(QStringLiteral("consistency: no loaded sublinear is named ") + o.row);
        return 1;
    }
    QString why;
    const QList<int> keySlots = consistencyKeySlots(il, o.key, &why);
    if (keySlots.isEmpty()) {
        inv.messages.error(QStringLiteral("consistency: ") + why);
        return 1;
    }
    if (!db.loadSlots(QList<int>{request.row} + keySlots))
        return 1;
    if (!o.first.isEmpty()) {
        if (!resolvePassageRange(il, o.first, o.last, inv.messages, request.start, request.end))
            return 1;
    }

    QElapsedTimer timer;
    timer.start();
    const QList<ConsistencyGroup> groups = buildConsistencyReport(il, request);
    const qint64 ms = timer.elapsed();
    const auto passageOf = [&il](qint32 place) {
        return FormatPassage(PassageAt(il.Calcpos(), il, place));
    };
    if (o.format == QLatin1String("csv")) {
        inv.out << consistencyCsv(groups, passageOf);
        return 0;
    }
    if (o.format == QLatin1String("html")) {
        inv.out << consistencyHtml(groups, QStringLiteral("Rendering consistency: ") + o.row,
                                   passageOf);
        return 0;
    }
    inv.out << groups.size() << " keys with more than one rendering in " << o.row << " (key "
            << consistencyKeyName(o.key) << ", " << ms << " ms)\n";
    for (const ConsistencyGroup &g : groups) {
        inv.out << g.key << "\t" << g.renderings.size() << " renderings, " << g.total
                << " places\n";
        for (const ConsistencyRendering &r : g.renderings) {
            QStringList places;
            for (int i = 0; i < r.places.size() && i < 5; ++i)
                places.append(passageOf(r.places[i]));
            if (r.places.size() > 5)
                places.append(QStringLiteral("..."));
            inv.out << "\t" << r.text << "\t" << r.count << "\t" << places.join(QLatin1String("; "))
                    << "\n";
        }
    }
    return 0;
}

} // namespace zep
