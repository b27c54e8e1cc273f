#include "cli/toolcommand.h"
#include "cli/toolcommands.h"
#include "core/version.h"

#include <QTextStream>

namespace zep {

int runVersionCommand(ToolInvocation &inv)
{
    inv.out << versionString() << "\n"
            << "compatibility code: " << kCompatibilityCode << "\n";
    return 0;
}

} // namespace zep
