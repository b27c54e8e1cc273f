#include "core/messages.h"

#include <QStringList>
#include <cstdio>

namespace zep {

namespace {
const char *kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return "information";
    case MessageKind::Warning:
        return "warning";
    case MessageKind::Error:
        return "error";
    case MessageKind::Confirmation:
        return "question";
    }
    return "";
}
} // namespace

MessageAnswer ConsoleMessageSink::show(MessageKind kind, const QString &title, const QString &text,
                                       MessageButtons buttons)
{
    // A title that only repeats the kind ("Error") adds nothing on a terminal.
    const bool plain =
        title.isEmpty() || title.compare(QLatin1String(kindName(kind)), Qt::CaseInsensitive) == 0;
    const QString head = plain ? QString() : title + QStringLiteral(": ");
    std::fprintf(stderr, "%s: %s%s\n", kindName(kind), qPrintable(head), qPrintable(text));
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}

MessageAnswer RecordingMessageSink::show(MessageKind kind, const QString &title,
                                         const QString &text, MessageButtons buttons)
{
    messages.append({kind, title, text});
    if (kind != MessageKind::Confirmation && buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    if (!answers.isEmpty())
        return answers.takeFirst();
    return defaultAnswer;
}

QStringList RecordingMessageSink::texts() const
{
    QStringList out;
    for (const Message &m : messages)
        out << m.text;
    return out;
}

} // namespace zep
