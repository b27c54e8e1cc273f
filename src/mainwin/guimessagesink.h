#pragma once

#include "core/messages.h"

class QWidget;

namespace zep {

// Shows every message as a modal box: information, warning and error with OK (or OK and
// Cancel where a choice is asked), confirmation with OK and Cancel or Yes and No.
class GuiMessageSink : public MessageSink
{
public:
    explicit GuiMessageSink(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    MessageAnswer show(MessageKind kind, const QString &title, const QString &text,
                       MessageButtons buttons) override;

private:
    QWidget *m_parent = nullptr;
};

} // namespace zep
