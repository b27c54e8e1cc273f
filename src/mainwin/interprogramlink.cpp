#include "mainwin/interprogramlink.h"

#include "app/appcontext.h"
#include "app/instanceserver.h"
#include "app/interprogram.h"
#include "core/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLocalServer>
#include <QWidget>

namespace zep {

InterProgramLink::InterProgramLink(AppContext &app, QWidget *mainWindow, const QString &baseName,
                                   QObject *parent)
    : QObject(parent), m_app(app), m_window(mainWindow)
{
    QLocalServer *server = m_app.Instance ? m_app.Instance->server() : nullptr;
    const QString base = baseName.isEmpty() ? InstanceServer::defaultBaseName() : baseName;
    m_ip = new InterProgram(base, m_app.InstanceNo, server, this);
    m_ip->setStartingUpCheck([this] { return m_app.StartingUp; });

    connect(m_ip, &InterProgram::passageReceived, this, &InterProgramLink::onPassage);
    connect(m_ip, &InterProgram::typedPassageReceived, this,
            &InterProgramLink::typedPassageReceived);
    connect(m_ip, &InterProgram::conversionError, this, [this](const QString &text) {
        m_app.messages().error(QStringLiteral("'%1' is not a valid passage.").arg(text));
    });

    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive && !m_app.StartingUp)
                        m_ip->applicationActivated();
                });
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            connect(clipboard, &QClipboard::dataChanged, this, &InterProgramLink::clipboardChanged);
    }
    if (m_window)
        m_window->installEventFilter(this);
}

InterProgramLink::~InterProgramLink()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void InterProgramLink::sendPassage(const TPassageRef &interlinear, const TPassageRef &translations)
{
    m_ip->setSynchronize(m_app.Settings && m_app.Settings->Synchronize2ZEP);
    m_ip->passageDisplayed(interlinear, translations);
}

void InterProgramLink::shutdown()
{
    m_ip->shutdown();
}

QString InterProgramLink::escape()
{
    if (m_window)
        forceToForeground(m_window->window());
    QCoreApplication::processEvents();
    return m_ip->returnPeer();
}

bool InterProgramLink::forceToForeground(QWidget *window)
{
    if (!window)
        return false;
    if (window->isMinimized())
        window->showNormal();
    if (window->isActiveWindow())
        return true;
    window->raise();
    window->activateWindow();
    return window->isActiveWindow();
}

bool InterProgramLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange &&
        m_window->isMinimized() && !m_app.StartingUp)
        m_ip->applicationMinimized();
    return QObject::eventFilter(watched, event);
}

void InterProgramLink::onPassage(const TPassageRef &passage, bool comeToFront)
{
    Q_EMIT passageReceived(passage);
    if (comeToFront && m_window)
        forceToForeground(m_window->window());
}

} // namespace zep
