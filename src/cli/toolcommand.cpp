#include "cli/toolcommand.h"

#include "cli/toolcommands.h"
#include "core/messages.h"

#include <QTextStream>

namespace zep {

namespace {

struct Command
{
    const char *name;
    const char *usage;
    int (*run)(ToolInvocation &);
};

const Command kCommands[] = {
    {"version", "version", runVersionCommand},
    {"info", "info [--text NAME]", runInfoCommand},
    {"show", "show PASSAGE | --range FIRST LAST [--text NAME] [--parse] [--translations]",
     runShowCommand},
    {"search",
     "search [--text NAME] --cell ROW=PATTERN [...] | --translation NAME \"QUERY\"\n"
     "         [--logic noorder|inorder|phrase] [--case] [--all-renderings] [--range FIRST LAST]\n"
     "         [--ignore-accents] [--ignore-points]   (options in any order)",
     runSearchToolCommand},
    {"settings", "settings", runSettingsCommand},
    {"consistency",
     "consistency [--text NAME] [--row ROW] [--key lemma+parsing|lemma|strong]\n"
     "         [--range FIRST LAST] [--format text|csv|html]",
     runConsistencyCommand},
    {"export-work", "export-work FILE   (edited renderings, notes and bookmarks, as JSON Lines)",
     runExportWorkCommand},
    {"import-work", "import-work FILE   (applies such a file; lists what it could not place)",
     runImportWorkCommand},
};

void printUsage(QTextStream &out)
{
    out << "usage: zephalon-tool [--program-dir DIR] COMMAND [ARGS]\n";
    for (const Command &c : kCommands)
        out << "  " << c.usage << "\n";
}

} // namespace

int runTool(const QStringList &arguments, QTextStream &out, MessageSink &messages)
{
    QStringList args = arguments;
    QString programDir;
    for (int i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--program-dir")) {
            if (i + 1 >= args.size()) {
                messages.error(QStringLiteral("--program-dir needs a directory"));
                return 2;
            }
            programDir = args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("help")) {
        printUsage(out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const Command &c : kCommands) {
        if (name == QLatin1String(c.name)) {
            ToolInvocation inv{args, programDir, out, messages};
            const int rc = c.run(inv);
            out.flush();
            return rc;
        }
    }
    messages.error(QStringLiteral("unknown command: ") + name);
    printUsage(out);
    return 2;
}

} // namespace zep
