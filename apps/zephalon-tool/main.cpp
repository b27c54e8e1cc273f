#include "cli/toolcommand.h"
#include "core/messages.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    zep::ConsoleMessageSink messages;
    QStringList args = app.arguments();
    args.removeFirst();
    return zep::runTool(args, out, messages);
}
