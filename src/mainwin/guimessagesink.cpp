#include "mainwin/guimessagesink.h"

#include <QApplication>
#include <QMessageBox>

namespace zep {

MessageAnswer GuiMessageSink::show(MessageKind kind, const QString &title, const QString &text,
                                   MessageButtons buttons)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString caption = title;
    switch (kind) {
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Confirmation:
        icon = QMessageBox::Question;
        break;
    }
    if (caption.isEmpty())
        caption = QStringLiteral("ZEP");

    QMessageBox::StandardButtons std = QMessageBox::Ok;
    if (buttons == MessageButtons::OkCancel)
        std = QMessageBox::Ok | QMessageBox::Cancel;
    else if (buttons == MessageButtons::YesNo)
        std = QMessageBox::Yes | QMessageBox::No;

    QMessageBox box(icon, caption, text, std, m_parent);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, m_parent == nullptr);
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        // Closed with Escape or the window button: the negative answer of the pair.
        if (buttons == MessageButtons::YesNo)
            return MessageAnswer::No;
        if (buttons == MessageButtons::OkCancel)
            return MessageAnswer::Cancel;
        return MessageAnswer::Ok;
    }
}

} // namespace zep
