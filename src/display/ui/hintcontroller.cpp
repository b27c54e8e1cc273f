#include "display/ui/hintcontroller.h"

#include "display/ui/cellview.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

namespace zep {

namespace {

// The widget whose hint the mouse is on: the widget itself or the nearest parent with one,
// not beyond its window.
QWidget *hintOwner(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

THintController::THintController(TRenderTxt &render, QObject *parent)
    : QObject(parent), m_window(new THintWindowX(render))
{
    m_window->setBackgroundColour(kHintColour);
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHintHidePause);
    connect(&m_showTimer, &QTimer::timeout, this, &THintController::showHint);
    connect(&m_hideTimer, &QTimer::timeout, this, &THintController::hideHint);
    qApp->installEventFilter(this);
}

THintController::~THintController()
{
    qApp->removeEventFilter(this);
    delete m_window;
}

void THintController::aim(QWidget *under, const QPoint &global)
{
    QWidget *owner = hintOwner(under);
    m_at = global;
    if (owner == m_target)
        return;
    const bool reading = m_window->isVisible() || (m_shownOnce && m_sinceShown.isValid() &&
                                                   m_sinceShown.elapsed() < kShortHintPause);
    hideHint();
    m_target = owner;
    if (!owner)
        return;
    m_pause = reading ? kShortHintPause : kHintPause;
    m_showTimer.start(m_pause);
}

void THintController::showHint()
{
    if (!m_target || !m_target->isVisible())
        return;
    const QString text = m_target->toolTip();
    if (text.isEmpty())
        return;
    const QScreen *screen = QGuiApplication::screenAt(m_at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_window->ActivateHint(m_at + QPoint(0, 20), text,
                           screen ? screen->availableGeometry() : QRect());
    m_window->raise();
    m_shownOnce = true;
    m_sinceShown.start();
    m_hideTimer.start();
}

void THintController::hideHint()
{
    m_showTimer.stop();
    m_hideTimer.stop();
    if (m_window->isVisible()) {
        m_window->hide();
        m_sinceShown.start();
    }
}

bool THintController::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w == m_window)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        return true; // the platform's tool tip never shows; ours has its own pauses
    case QEvent::MouseMove: {
        // Delivered to the widget under the mouse first, then to its parents: the deepest
        // child at the point decides in every delivery.
        const auto *m = static_cast<QMouseEvent *>(event);
        QWidget *under = w->childAt(m->position().toPoint());
        aim(under ? under : w, m->globalPosition().toPoint());
        break;
    }
    case QEvent::Leave:
        // Showing the hint window itself may take the mouse off its widget for a moment.
        if (w == m_target && !(m_window->isVisible() && m_sinceShown.elapsed() < 200)) {
            hideHint();
            m_target = nullptr;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        hideHint();
        m_target = nullptr;
        break;
    default:
        break;
    }
    return false;
}

} // namespace zep
