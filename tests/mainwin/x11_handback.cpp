// Run under an X server (xvfb-run): a program asks for a passage with the hand-back kind, and
// Esc then asks the window manager to activate that program's window. A small stand-in window
// manager on a connection of its own announces the activation request and records what it is
// sent; a window of a stand-in peer program lies at the point the hand-back looks at.
#include "app/appcontext.h"
#include "app/interprogram.h"
#include "core/messages.h"
#include "mainwin/interprogramlink.h"
#include "textdb/bookref.h"

#include <QMainWindow>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace zep;

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The stand-in window manager and peer program: one connection of their own.
class StandInDesktop
{
public:
    StandInDesktop()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_active = internAtom(m_c, "_NET_ACTIVE_WINDOW");
        m_supported = internAtom(m_c, "_NET_SUPPORTED");
        const quint32 events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &events);
        // The peer's window, over the top left corner of the screen.
        m_peer = xcb_generate_id(m_c);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_peer, m_root, 0, 0, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_c, m_peer);
        xcb_flush(m_c);
        m_notifier =
            std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { read(); });
    }
    ~StandInDesktop()
    {
        m_notifier.reset();
        if (m_c)
            xcb_disconnect(m_c);
    }
    bool ok() const { return m_c && !xcb_connection_has_error(m_c); }
    xcb_window_t peer() const { return m_peer; }
    void announceActivation(bool on)
    {
        if (on)
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, m_supported, XCB_ATOM_ATOM, 32,
                                1, &m_active);
        else
            xcb_delete_property(m_c, m_root, m_supported);
        xcb_flush(m_c);
        xcb_aux_sync();
    }
    // The windows the activation request named, in order.
    QList<quint32> requests()
    {
        read();
        return m_requests;
    }

private:
    void xcb_aux_sync()
    {
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    void read()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
                if (m->type == m_active)
                    m_requests << m->window;
            }
            std::free(e);
        }
    }
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_peer = 0;
    xcb_atom_t m_active = XCB_ATOM_NONE;
    xcb_atom_t m_supported = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<quint32> m_requests;
};

} // namespace

class TstX11HandBack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapeHandsTheScreenBack();
};

void TstX11HandBack::escapeHandsTheScreenBack()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    StandInDesktop desktop;
    QVERIFY(desktop.ok());
    desktop.announceActivation(true);

    QTemporaryDir tmp;
    RecordingMessageSink sink;
    AppContext app(sink, AppDirs::fromProgramDir(tmp.path()),
                   tmp.filePath(QStringLiteral("config")));
    app.BookRef = std::make_unique<TbookRef>();
    app.BookRef->loadFrom("[BKS1]\nMAT=Matt\n");
    QMainWindow main;
    main.setGeometry(400, 300, 300, 200);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    InterProgramLink link(app, &main, nullptr);
    QSignalSpy passages(&link, &InterProgramLink::passageReceived);

    // Esc before any program asked: nothing to hand back to.
    QVERIFY(!link.escape());
    QVERIFY(!desktop.requests().contains(desktop.peer()));

    link.messages().handleMessage({kMsgDottedPassage, QByteArray("MAT.5:3\0", 8), QString()});
    QCOMPARE(passages.size(), 1);
    QCOMPARE(link.returnWindow().window(), desktop.peer());
    QVERIFY(link.escape());
    QTRY_VERIFY(!desktop.requests().isEmpty() && desktop.requests().last() == desktop.peer());

    // A window manager without the request: Esc asks nothing, and the passage stays.
    desktop.announceActivation(false);
    const int asked = int(desktop.requests().size());
    QVERIFY(!link.escape());
    QTest::qWait(100);
    QCOMPARE(int(desktop.requests().size()), asked);
    QCOMPARE(passages.size(), 1);
    QVERIFY(sink.texts().isEmpty());

    // This program's own window at the point is no window to hand back to.
    desktop.announceActivation(true);
    main.setGeometry(0, 0, 400, 300);
    main.raise();
    QTest::qWait(200);
    link.messages().handleMessage({kMsgDottedPassage, QByteArray("MAT.5:4\0", 8), QString()});
    QCOMPARE(passages.size(), 2);
    QVERIFY(!link.returnWindow().isSet());
}

QTEST_MAIN(TstX11HandBack)
#include "x11_handback.moc"
