#pragma once

#include <QPoint>
#include <QtGlobal>

class QWidget;

namespace zep {

// The window to hand the screen back to after a program asked for a passage and brought this
// one to the front: the top-level window that was at a screen point then. On X11 it is found
// through the X server and activated through the window manager's activation request
// (_NET_ACTIVE_WINDOW); elsewhere, or where the window manager has no such request, nothing
// is kept or done.
class ReturnWindow
{
public:
    // Keeps the top-level window of another program at `screenPoint`; a window of `own`
    // (this program's main window) or no window there keeps nothing.
    void captureAt(const QPoint &screenPoint, const QWidget *own);
    void clear() { m_window = 0; }
    bool isSet() const { return m_window != 0; }
    // The X window id (the client window, not the window manager's frame).
    quint32 window() const { return m_window; }

    // Asks the window manager to make the window the active one. False, and nothing sent,
    // when the platform is not X11, the window has gone or the window manager does not
    // support the request.
    bool activate() const;

private:
    quint32 m_window = 0;
};

} // namespace zep
