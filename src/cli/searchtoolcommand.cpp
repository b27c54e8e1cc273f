#include "cli/toolcommand.h"
#include "cli/toolcommands.h"
#include "cli/tooldatabase.h"
#include "core/messages.h"
#include "search/searchcommand.h"
#include "search/wordgpsource.h"

#include <QCoreApplication>
#include <memory>
#include <vector>

namespace zep {

int runSearchToolCommand(ToolInvocation &inv)
{
    QStringList args = inv.args;
    QString textName;
    const qsizetype t = args.indexOf(QStringLiteral("--text"));
    if (t >= 0 && t + 1 < args.size()) {
        textName = args[t + 1];
        args.remove(t, 2);
    }
    ToolDatabase db(inv.messages);
    db.openProgramDir(inv.programDir, QCoreApplication::applicationDirPath());
    // A translation search reads the translation alone: the interlinear text stays unread.
    const bool translationOnly = args.contains(QStringLiteral("--translation")) &&
                                 !args.contains(QStringLiteral("--cell")) && textName.isEmpty();
    if (!translationOnly && !db.loadText(textName))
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
    return runSearchCommand(args, db.intLin(), inv.messages, inv.out, open);
}

} // namespace zep
