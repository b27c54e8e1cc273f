#pragma once

#include <QList>
#include <QString>

namespace zep {

// The four forms in which the user is told of something.
enum class MessageKind { Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Every message a user must see goes through one of these: the GUI shows boxes, the tools
// print lines, tests record them.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual MessageAnswer show(MessageKind kind, const QString &title, const QString &text,
                               MessageButtons buttons = MessageButtons::Ok) = 0;

    void information(const QString &text) { show(MessageKind::Information, QString(), text); }
    void warning(const QString &text) { show(MessageKind::Warning, QString(), text); }
    void error(const QString &text, const QString &title = QStringLiteral("Error"))
    {
        show(MessageKind::Error, title, text);
    }
    bool confirm(const QString &text, MessageButtons buttons = MessageButtons::YesNo)
    {
        const MessageAnswer a = show(MessageKind::Confirmation, QString(), text, buttons);
        return a == MessageAnswer::Yes || a == MessageAnswer::Ok;
    }
};

// Prints each message as one line on standard error; questions get the negative answer, so a
// tool never changes anything on a question nobody saw.
class ConsoleMessageSink : public MessageSink
{
public:
    MessageAnswer show(MessageKind kind, const QString &title, const QString &text,
                       MessageButtons buttons) override;
};

// Keeps every message; questions are answered from a queue (then with `defaultAnswer`).
class RecordingMessageSink : public MessageSink
{
public:
    struct Message
    {
        MessageKind kind;
        QString title;
        QString text;
    };

    MessageAnswer show(MessageKind kind, const QString &title, const QString &text,
                       MessageButtons buttons) override;

    QList<Message> messages;
    QList<MessageAnswer> answers;
    MessageAnswer defaultAnswer = MessageAnswer::No;

    QStringList texts() const;
    void clear() { messages.clear(); }
};

} // namespace zep
