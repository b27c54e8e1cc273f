#include "cli/toolcommand.h"
#include "cli/toolcommands.h"
#include "cli/tooldatabase.h"
#include "core/messages.h"
#include "search/search.h"
#include "search/searchcommand.h"
#include "search/wordgpsource.h"

#include <memory>
#include <vector>

namespace zep {

namespace {

// The rows an interlinear query reads: the main text's forms (the entries searched are its
// codes) and every row a cell has a pattern for.
QList<int> queryRows(const tSrchQuery &query)
{
    QList<int> rows{0};
    for (int r = 1; r < kSearchRows; ++r)
        for (int cell = 1; cell <= query.Words.CellCount; ++cell)
            if (!query.Words.word(cell, r).Pattern.isEmpty()) {
                rows << r;
                break;
            }
    return rows;
}

} // namespace

int runSearchToolCommand(ToolInvocation &inv)
{
    QStringList args = inv.args;
    QString textName;
    const qsizetype t = args.indexOf(QStringLiteral("--text"));
    if (t >= 0 && t + 1 < args.size()) {
        textName = args[t + 1];
        args.remove(t, 2);
    }
    ToolDatabase db(inv);
    // A translation search reads the translation alone: the interlinear text stays unread.
    const bool translationOnly =
        args.contains(QStringLiteral("--translation")) && !args.contains(QStringLiteral("--cell"));
    if (translationOnly && !textName.isEmpty() && !db.mainTexts().contains(textName)) {
        inv.messages.error(QStringLiteral("No original text named ") + textName +
                           QStringLiteral(" in ") + db.dirs().interlinearDir);
        return 1;
    }
    if (!translationOnly && !db.loadText(textName, TextParts::SlotTableAndStream))
        return 1;
    std::vector<std::unique_ptr<WordGPSearchSource>> opened;
    const QString programDir = db.dirs().programDir;
    const QStringList translations = db.translationNames();
    auto open = [&](const QString &name) -> TranslationSearchSource * {
        for (const QString &t : translations) {
            if (t.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            auto source =
                std::make_unique<WordGPSearchSource>(programDir + t + QStringLiteral(".t/"), t);
            if (!source->isOpen()) {
                if (!source->damage().isEmpty())
                    inv.messages.error(source->damage());
                return nullptr;
            }
            opened.push_back(std::move(source));
            return opened.back().get();
        }
        return nullptr;
    };
    if (!translationOnly) {
        // The query names its rows; only those are read before the search runs.
        TSearch engine(db.intLin(), inv.messages);
        tSrchQuery query;
        TranslationSearchSource *source = nullptr;
        if (const int refused =
                prepareSearchCommand(args, db.intLin(), inv.messages, open, engine, query, source))
            return refused;
        if (query.Interlinear && !db.loadSlots(queryRows(query)))
            return 1;
    }
    return runSearchCommand(args, db.intLin(), inv.messages, inv.out, open);
}

} // namespace zep
