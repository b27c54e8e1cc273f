#include "mainwin/returnwindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zep {

namespace {

struct FreeReply
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *x11Connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, quint16(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool hasProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property)
{
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return r && r->type != XCB_ATOM_NONE;
}

// The first window from `w` down that carries WM_STATE (topmost children first); 0 if none.
xcb_window_t findClient(xcb_connection_t *c, xcb_window_t w, xcb_atom_t wmState, int depth)
{
    if (hasProperty(c, w, wmState))
        return w;
    if (depth >= 4)
        return 0;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i)
        if (const xcb_window_t found = findClient(c, children[i], wmState, depth + 1))
            return found;
    return 0;
}

// The client window in a window manager's frame; the window itself with no window manager.
xcb_window_t clientWindow(xcb_connection_t *c, xcb_window_t frame)
{
    const xcb_atom_t wmState = atom(c, "WM_STATE");
    const xcb_window_t found = wmState == XCB_ATOM_NONE ? 0 : findClient(c, frame, wmState, 0);
    return found ? found : frame;
}

bool supportsActivation(xcb_connection_t *c, xcb_window_t root, xcb_atom_t active)
{
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE || active == XCB_ATOM_NONE)
        return false;
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!r || r->type != XCB_ATOM_ATOM || r->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(r.get()));
    const int n = xcb_get_property_value_length(r.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < n; ++i)
        if (atoms[i] == active)
            return true;
    return false;
}

} // namespace

void ReturnWindow::captureAt(const QPoint &screenPoint, const QWidget *own)
{
    m_window = 0;
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
    const xcb_window_t root = rootWindow(c);
    Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        c,
        xcb_translate_coordinates(c, root, root, qint16(screenPoint.x()), qint16(screenPoint.y())),
        nullptr));
    if (!at || at->child == XCB_WINDOW_NONE)
        return;
    const xcb_window_t client = clientWindow(c, at->child);
    if (own && (own->window()->winId() == client || own->window()->winId() == at->child))
        return;
    m_window = client;
}

bool ReturnWindow::activate() const
{
    xcb_connection_t *c = x11Connection();
    if (!c || m_window == 0)
        return false;
    Reply<xcb_get_window_attributes_reply_t> alive(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_window), nullptr));
    if (!alive)
        return false;
    const xcb_window_t root = rootWindow(c);
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    if (!supportsActivation(c, root, active))
        return false;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = m_window;
    ev.type = active;
    // Source 2: a switch the user asked for (the Esc key), as a task switcher sends it.
    ev.data.data32[0] = 2;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    if (QWindow *focus = QGuiApplication::focusWindow())
        ev.data.data32[2] = quint32(focus->winId());
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
    return true;
}

} // namespace zep
