#include "scenariosession.h"

#include "app/instanceserver.h"
#include "app/interprogram.h"
#include "app/peeraddresses.h"
#include "navigation/ui/frmselpas.h"
#include "textdb/calcpos.h"
#include "textdb/intlin.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocalServer>
#include <QMessageBox>
#include <QMutex>
#include <QStatusBar>
#include <QThread>

#include <chrono>
#include <future>

using namespace zep;
using namespace zep::test;

namespace {

// The companion viewer as another program: a receiver on the viewer's socket, on a thread of
// its own so that the main window's blocking sends find it answering.
class StandInViewer
{
public:
    explicit StandInViewer(const PeerAddresses &peers)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        run([&] {
            QLocalServer::removeServer(peers.viewer());
            m_server = new QLocalServer;
            m_server->setSocketOptions(QLocalServer::UserAccessOption);
            m_listening = m_server->listen(peers.viewer());
            m_receiver = new InterProgramReceiver(
                m_server, {peers.instance(1), peers.instance(2), peers.instance(3)});
            QObject::connect(m_receiver, &InterProgramReceiver::messageReceived, m_receiver,
                             [this](const InterProgramMessage &msg) {
                                 QMutexLocker lock(&m_mutex);
                                 m_messages << msg;
                             });
        });
    }
    ~StandInViewer()
    {
        run([&] {
            delete m_receiver;
            delete m_server;
        });
        m_thread.quit();
        m_thread.wait();
    }
    bool listening() const { return m_listening; }
    QList<InterProgramMessage> messages()
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }
    // The data of the last passage message (kind 1).
    QByteArray lastBlock()
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_messages.crbegin(); it != m_messages.crend(); ++it)
            if (it->kind == kMsgViewerPassage)
                return it->data;
        return QByteArray();
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_messages.clear();
    }

private:
    void run(const std::function<void()> &fn)
    {
        QMetaObject::invokeMethod(&m_context, fn, Qt::BlockingQueuedConnection);
    }
    QThread m_thread;
    QObject m_context;
    QLocalServer *m_server = nullptr;
    InterProgramReceiver *m_receiver = nullptr;
    bool m_listening = false;
    QMutex m_mutex;
    QList<InterProgramMessage> m_messages;
};

// Runs `work` on another thread while this one keeps the main window's event loop going.
template <typename Work> auto whileTheWindowRuns(Work work)
{
    auto done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done.get();
}

QByteArray nul(const char *text)
{
    return QByteArray(text) + '\0';
}

bool aBoxIsOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

// Another program (here the test, from a socket of its own) drives the running program.
class TstMessagesPassages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyKindGoesToItsPassage_data();
    void everyKindGoesToItsPassage();
    void passageGoesOutWhole();
    void badPassagesAreCountedNeverShown();
    void escapeWithNothingToHandBackChangesNothing();
    void onlyCopiesOfTheseSettingsMoveThePassage();

private:
    // Sends as the companion viewer does.
    SendResult send(quint32 kind, const QByteArray &data)
    {
        const InterProgramMessage msg{kind, data, m_peers.viewer()};
        const QString to = m_peers.instance(1);
        return whileTheWindowRuns([=] { return sendInterProgramMessage(to, msg, 2000); });
    }
    QString dropLine()
    {
        auto *l = m_session->main().findChild<QLabel *>(QStringLiteral("lblDroppedMessages"));
        return l ? l->text() : QString();
    }

    std::unique_ptr<ScenarioSession> m_session;
    PeerAddresses m_peers;
    std::unique_ptr<StandInViewer> m_viewer;
};

void TstMessagesPassages::init()
{
    m_session = std::make_unique<ScenarioSession>(0);
    QVERIFY2(m_session->ok(), qPrintable(m_session->messages.texts().join(QLatin1Char('\n'))));
    QVERIFY(m_session->app->Instance && m_session->app->Instance->server());
    QCOMPARE(m_session->app->InstanceNo, 1);
    m_peers = m_session->app->Instance->addresses();
    m_viewer = std::make_unique<StandInViewer>(m_peers);
    QVERIFY(m_viewer->listening());
    m_session->main().show();
    QCOMPARE(m_session->passageLabel(), QStringLiteral("Matthew  MAT 1:1"));
}

void TstMessagesPassages::cleanup()
{
    m_viewer.reset();
    m_session.reset();
}

void TstMessagesPassages::everyKindGoesToItsPassage_data()
{
    QTest::addColumn<uint>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("label");

    const QString unchanged = QStringLiteral("Matthew  MAT 1:1");
    QTest::newRow("passage text, lower case") << 2u << nul("rom8:28") << "Romans  ROM 8:28";
    QTest::newRow("passage text, Luke as sent") << 2u << nul("LUK2:4") << "Luke  LUK 2:4";
    QTest::newRow("passage text, no verse digits") << 2u << nul("JHN3:") << "John  JHN 3:1";
    QTest::newRow("hand-back passage") << 1u << nul("jhn.3:16") << "John  JHN 3:16";
    QTest::newRow("typed passage") << 10u << nul("-v MAT 5:3") << "Matthew  MAT 5:3";
    QTest::newRow("typed passage, switch in capitals")
        << 10u << nul("-V Rom 12:1") << "Romans  ROM 12:1";
    QTest::newRow("typed passage, other switch") << 10u << nul("-x MAT 5:3") << unchanged;
    QTest::newRow("passage text of the other testament")
        << 2u << nul("gen50:26") << "Genesis  GEN 50:26";
    QTest::newRow("typed passage of the other testament")
        << 10u << nul("-v Ps 23:1") << "Psalms  PSA 23:1";
}

void TstMessagesPassages::everyKindGoesToItsPassage()
{
    QFETCH(uint, kind);
    QFETCH(QByteArray, text);
    QFETCH(QString, label);
    QCOMPARE(send(kind, text), SendResult::Delivered);
    QTRY_COMPARE(m_session->passageLabel(), label);
    QVERIFY(!aBoxIsOpen());
    QCOMPARE(dropLine(), QString());
}

// The passage block of `code` chapter:verse as the interlinear's book table gives it.
static QByteArray expectedBlock(TCalcpos &books, const char *code, int chapter, int verse)
{
    int bnr = 0;
    for (int b = 1; b <= books.bookCount(); ++b)
        if (books.book(b).Code == QLatin1String(code))
            bnr = b;
    if (bnr == 0)
        return QByteArray();
    QByteArray block;
    const QByteArray alias = books.book(bnr).Abbr.toLatin1();
    block += char(alias.size()) + alias.leftJustified(5, '\0');
    block += char(3) + QByteArray(code);
    block += char(bnr);
    block += char(chapter);
    block += char(verse & 0xff);
    block += char(verse >> 8);
    block += ' '; // no suffix
    return block;
}

void TstMessagesPassages::passageGoesOutWhole()
{
    // Picked in the passage selector: Romans 8:28 as the book table has it.
    TCalcpos &books = m_session->app->IntLin->Calcpos();
    const QByteArray expected = expectedBlock(books, "ROM", 8, 28);
    QCOMPARE(expected.size(), 15);
    QVERIFY(expected.at(0) > 0 && expected.at(10) > 0);

    QCOMPARE(send(kMsgPassageText, nul("ROM8:28")), SendResult::Delivered);
    QTRY_COMPARE(m_viewer->lastBlock(), expected);

    // Luke goes out as "LUK", with the alias and number of the text's "LUC".
    QCOMPARE(send(kMsgPassageText, nul("luk2:4")), SendResult::Delivered);
    QTRY_COMPARE(m_viewer->lastBlock().mid(6, 4), QByteArray("\x03LUK", 4));
    const QByteArray luke = m_viewer->lastBlock();
    QVERIFY(luke.at(0) > 0);  // an alias
    QVERIFY(luke.at(10) > 0); // a book number
    QCOMPARE(luke.mid(11), QByteArray("\x02\x04\x00 ", 4));

    // The same passage picked in the passage selector goes out byte for byte the same.
    QAction *nt = m_session->action(QStringLiteral("act_NT"));
    auto *selector = m_session->main().findChild<TFrmSelPas *>();
    QVERIFY(nt && selector);
    m_viewer->clear();
    nt->trigger();
    QTRY_VERIFY(selector->isVisible());
    QTest::keyClicks(selector->passageEdit, QStringLiteral("Rom 8:28"));
    QTest::keyClick(selector->passageEdit, Qt::Key_Return);
    QTRY_COMPARE(m_session->passageLabel(), QStringLiteral("Romans  ROM 8:28"));
    QTRY_COMPARE(m_viewer->lastBlock(), expected);

    // A passage of the other testament goes out with the Hebrew text's alias and number, not
    // those of the translation it was first found in.
    QCOMPARE(send(kMsgPassageText, nul("PSA23:1")), SendResult::Delivered);
    QTRY_COMPARE(m_session->passageLabel(), QStringLiteral("Psalms  PSA 23:1"));
    const QByteArray psalm = expectedBlock(m_session->app->IntLin->Calcpos(), "PSA", 23, 1);
    QCOMPARE(psalm.size(), 15);
    QTRY_COMPARE(m_viewer->lastBlock(), psalm);
    // Matthew is book 40 of the translations but book 1 of the Greek text.
    QCOMPARE(send(kMsgPassageText, nul("MAT5:3")), SendResult::Delivered);
    QTRY_COMPARE(m_session->passageLabel(), QStringLiteral("Matthew  MAT 5:3"));
    const QByteArray matthew = expectedBlock(m_session->app->IntLin->Calcpos(), "MAT", 5, 3);
    QCOMPARE(matthew.at(10), '\x01');
    QTRY_COMPARE(m_viewer->lastBlock(), matthew);
}

void TstMessagesPassages::badPassagesAreCountedNeverShown()
{
    QCOMPARE(send(kMsgPassageText, nul("ROM8:28")), SendResult::Delivered);
    QTRY_COMPARE(m_session->passageLabel(), QStringLiteral("Romans  ROM 8:28"));
    const QList<QPair<uint, QByteArray>> bad{
        {2u, nul("Xyz199:99")},    // no such book
        {2u, nul("ROM99:1")},      // no such chapter
        {2u, nul("ROM8:99")},      // past the end of the chapter
        {2u, nul("ROMx:1")},       // not a number
        {2u, nul("ROM300:1")},     // above 255
        {1u, nul("XYZ.1:1")},      // hand-back kind, no such book
        {10u, nul("-v Xyz 1:1")},  // typed, no such book
        {10u, nul("-v Rom 99:1")}, // typed, no such chapter
    };
    for (const auto &[kind, text] : bad)
        QCOMPARE(send(kind, text), SendResult::Delivered);
    QTRY_COMPARE(dropLine(), QStringLiteral("Messages dropped: %1").arg(bad.size()));
    QCOMPARE(m_session->passageLabel(), QStringLiteral("Romans  ROM 8:28"));
    QVERIFY2(m_session->messages.texts().isEmpty(),
             qPrintable(m_session->messages.texts().join(QLatin1Char('\n'))));
    QVERIFY(!aBoxIsOpen());

    // A flood: no box, no crash, every one counted, the passage where it was.
    constexpr int kFlood = 3000;
    const QString to = m_peers.instance(1);
    const QString from = m_peers.viewer();
    const int delivered = whileTheWindowRuns([=] {
        int n = 0;
        for (int i = 0; i < kFlood; ++i) {
            const InterProgramMessage msg{i % 2 ? kMsgPassageText : kMsgDottedPassage,
                                          i % 2 ? nul("Xyz199:99") : nul("ROM.x:1"), from};
            n += sendInterProgramMessage(to, msg, 2000) == SendResult::Delivered;
        }
        return n;
    });
    QCOMPARE(delivered, kFlood);
    QTRY_COMPARE(dropLine(), QStringLiteral("Messages dropped: %1").arg(bad.size() + kFlood));
    QCOMPARE(m_session->passageLabel(), QStringLiteral("Romans  ROM 8:28"));
    QVERIFY(m_session->messages.texts().isEmpty());
    QVERIFY(!aBoxIsOpen());
    QVERIFY(m_session->main().statusBar()->isVisible());

    // Still listening.
    QCOMPARE(send(kMsgPassageText, nul("MAT5:3")), SendResult::Delivered);
    QTRY_COMPARE(m_session->passageLabel(), QStringLiteral("Matthew  MAT 5:3"));
}

void TstMessagesPassages::escapeWithNothingToHandBackChangesNothing()
{
    // Offscreen there is no window manager to ask: Esc after a hand-back passage leaves the
    // passage and the window as they are.
    QCOMPARE(send(kMsgDottedPassage, nul("JHN.1:1")), SendResult::Delivered);
    QTRY_COMPARE(m_session->passageLabel(), QStringLiteral("John  JHN 1:1"));
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &m_session->main(), Qt::Key_Escape);
    QCOMPARE(m_session->passageLabel(), QStringLiteral("John  JHN 1:1"));
    QVERIFY(m_session->main().isVisible());
    QVERIFY(!aBoxIsOpen());
}

void TstMessagesPassages::onlyCopiesOfTheseSettingsMoveThePassage()
{
    // A copy of the program with other settings shows passages with the option on: it
    // reaches nobody here.
    const PeerAddresses others =
        PeerAddresses::forSettings(m_session->tmp.filePath(QStringLiteral("other-config")));
    QVERIFY(others.instance(1) != m_peers.instance(1));
    auto showAsSecondCopy = [](const PeerAddresses &peers, const char *code, int ch, int v) {
        return whileTheWindowRuns([=] {
            InterProgram second(peers, 2, nullptr);
            second.setSynchronize(true);
            TPassageRef p;
            p.Bks = QString::fromLatin1(code);
            p.Chapter = quint8(ch);
            p.Verse = qint16(v);
            second.passageDisplayed(p, p);
            return true;
        });
    };
    showAsSecondCopy(others, "REV", 1, 1);
    QTest::qWait(200);
    QCOMPARE(m_session->passageLabel(), QStringLiteral("Matthew  MAT 1:1"));

    // A second copy of these settings drives this one ("Synchronize second ZEP").
    showAsSecondCopy(m_peers, "REV", 1, 1);
    QTRY_COMPARE(m_session->passageLabel(), QStringLiteral("Revelation  REV 1:1"));
}

QTEST_MAIN(TstMessagesPassages)
#include "tst_messages_passages.moc"
