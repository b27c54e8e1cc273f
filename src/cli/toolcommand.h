#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace zep {

class MessageSink;

// What every command of the developer's tool gets: its own arguments (the command name and the
// common options already taken off), where to print, and where messages go.
struct ToolInvocation
{
    QStringList args;
    QString programDir; // empty: the program directory as the program finds it
    QTextStream &out;
    MessageSink &messages;
};

// Runs `zephalon-tool` with its whole argument list (without the program name); returns the
// process exit code.
int runTool(const QStringList &arguments, QTextStream &out, MessageSink &messages);

} // namespace zep
