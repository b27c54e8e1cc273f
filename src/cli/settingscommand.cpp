#include "cli/toolcommand.h"
#include "cli/toolcommands.h"
#include "cli/tooldatabase.h"
#include "core/inifile.h"
#include "core/messages.h"

#include <QTextStream>

namespace zep {

namespace {

void printDocument(QTextStream &out, const IniFile &ini)
{
    for (const QString &section : ini.sections()) {
        out << "[" << section << "]\n";
        for (const QString &key : ini.keys(section))
            out << key << "=" << ini.readString(section, key) << "\n";
        out << "\n";
    }
}

} // namespace

// The main settings and the current preset from where the program takes them: the user's
// store, or the shipped defaults where the store has nothing yet (a first start copies those).
// Reading only.
int runSettingsCommand(ToolInvocation &inv)
{
    if (!inv.args.isEmpty()) {
        inv.messages.error(QStringLiteral("settings: unknown argument ") + inv.args.first());
        return 2;
    }
    ToolDatabase db(inv);
    SettingsAccess &access = db.app().access();

    const bool mainStored = access.mainExists();
    const IniFile main = access.OpenMain(!mainStored);
    inv.out << "# main settings: " << (mainStored ? main.path() : main.path() + " (shipped)")
            << "\n";
    printDocument(inv.out, main);

    const QString preset = main.readString(QStringLiteral("misc"), QStringLiteral("presetName"));
    if (preset.isEmpty()) {
        inv.out << "# current preset: none named\n";
        return 0;
    }
    const bool presetStored = access.presetExists(preset);
    const IniFile pre = access.OpenPreset(preset, !presetStored);
    if (!presetStored && !pre.existsOnDisk()) {
        inv.messages.error(QStringLiteral("settings: the preset ") + preset +
                           QStringLiteral(" is neither stored nor shipped"));
        return 1;
    }
    inv.out << "# current preset: " << preset << ": "
            << (presetStored ? pre.path() : pre.path() + " (shipped)") << "\n";
    printDocument(inv.out, pre);
    return 0;
}

} // namespace zep
