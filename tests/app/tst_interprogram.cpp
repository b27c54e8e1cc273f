#include "app/interprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace zep;

namespace {

TPassageRef passage(const char *code, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QString::fromLatin1(code);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

// The addresses of copies that keep their settings in the test's own directory.
const PeerAddresses &addresses()
{
    static const PeerAddresses a =
        PeerAddresses::forSettings(QDir::tempPath() + QStringLiteral("/settings"));
    return a;
}

QString instanceName(int n)
{
    return addresses().instance(n);
}

// A running copy on its own thread, so that a blocking send from another copy in this
// process finds a receiver that answers.
class Copy
{
public:
    // `instanceNo` 0 makes a bare receiver under `name` that accepts `accepted` (a viewer).
    Copy(int instanceNo, const QString &name, const QStringList &accepted = {},
         const PeerAddresses &peers = addresses())
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        run([&] {
            QLocalServer::removeServer(name);
            m_server = new QLocalServer;
            m_server->setSocketOptions(QLocalServer::UserAccessOption);
            m_listening = m_server->listen(name);
            if (instanceNo == 0) {
                m_receiver = new InterProgramReceiver(m_server, accepted);
                QObject::connect(m_receiver, &InterProgramReceiver::messageReceived, m_receiver,
                                 [this](const InterProgramMessage &msg) {
                                     QMutexLocker lock(&m_mutex);
                                     m_messages << msg;
                                 });
                QObject::connect(m_receiver, &InterProgramReceiver::messageDropped, m_receiver,
                                 [this](const QString &reason) {
                                     QMutexLocker lock(&m_mutex);
                                     m_dropped << reason;
                                 });
                return;
            }
            m_ip = new InterProgram(peers, instanceNo, m_server);
            // What the main window does: show the passage, which sends it on.
            QObject::connect(m_ip, &InterProgram::passageReceived, m_ip,
                             [this](const TPassageRef &p, bool) {
                                 {
                                     QMutexLocker lock(&m_mutex);
                                     m_passages << p;
                                 }
                                 m_ip->passageDisplayed(p, p);
                             });
        });
    }
    ~Copy()
    {
        run([&] {
            delete m_ip;
            delete m_receiver;
            delete m_server;
        });
        m_thread.quit();
        m_thread.wait();
    }

    void run(const std::function<void()> &fn)
    {
        QMetaObject::invokeMethod(&m_context, fn, Qt::BlockingQueuedConnection);
    }
    bool listening() const { return m_listening; }
    InterProgram *ip() const { return m_ip; }
    int dropCount()
    {
        int n = 0;
        run([&] { n = m_ip->droppedCount(); });
        return n;
    }
    QList<TPassageRef> passages()
    {
        QMutexLocker lock(&m_mutex);
        return m_passages;
    }
    QList<InterProgramMessage> messages()
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }
    QStringList dropped()
    {
        QMutexLocker lock(&m_mutex);
        return m_dropped;
    }

private:
    QThread m_thread;
    QObject m_context;
    QLocalServer *m_server = nullptr;
    InterProgram *m_ip = nullptr;
    InterProgramReceiver *m_receiver = nullptr;
    bool m_listening = false;
    QMutex m_mutex;
    QList<TPassageRef> m_passages;
    QList<InterProgramMessage> m_messages;
    QStringList m_dropped;
};

QByteArray frame(quint32 kind, const QByteArray &sender, const QByteArray &data)
{
    InterProgramMessage msg;
    msg.kind = kind;
    msg.sender = QString::fromUtf8(sender);
    msg.data = data;
    return encodeInterProgramMessage(msg);
}

} // namespace

class TestInterProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decode_data();
    void decode();
    void payloads();
    void interpret_data();
    void interpret();
    void ignoredWhileStartingUp();
    void passageReachesPreviousCopyAndViewer();
    void chainOfThreeCopies();
    void badMessagesAreDropped_data();
    void badMessagesAreDropped();
    void floodOfBadMessagesIsCounted();
    void sendGivesUp();
    void socketDirectory_data();
    void socketDirectory();
    void settingsDirectoriesKeepCopiesApart();
    void listenerOfAnotherUserHearsNothing();
};

void TestInterProgram::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");

    const QByteArray good = frame(2, "zephalon-u-2", QByteArrayLiteral("GEN1:1\0"));
    QByteArray longSender = frame(2, "x", "d");
    longSender.replace(8, 1, "\xff"); // claims 255 name bytes that never come
    QByteArray bigData = frame(2, "x", "d");
    bigData.replace(10, 4, QByteArray("\x00\x10\x00\x00", 4)); // 4096: still allowed
    QByteArray tooBig = frame(2, "x", "d");
    tooBig.replace(10, 4, QByteArray("\x01\x10\x00\x00", 4)); // 4097
    QByteArray badUtf8 = frame(2, "ab", "d");
    badUtf8[9] = char(0xc3);

    QTest::newRow("whole") << good << int(DecodeStatus::Complete);
    QTest::newRow("magic prefix") << good.left(2) << int(DecodeStatus::NeedMore);
    QTest::newRow("header cut") << good.left(10) << int(DecodeStatus::NeedMore);
    QTest::newRow("data cut") << good.left(good.size() - 1) << int(DecodeStatus::NeedMore);
    QTest::newRow("sender announced, not sent") << longSender << int(DecodeStatus::NeedMore);
    QTest::newRow("largest data, not yet sent") << bigData << int(DecodeStatus::NeedMore);
    QTest::newRow("data over the limit") << tooBig << int(DecodeStatus::Malformed);
    QTest::newRow("wrong magic") << QByteArray("ZPX1xxxxxxxxxx") << int(DecodeStatus::Malformed);
    QTest::newRow("sender not UTF-8") << badUtf8 << int(DecodeStatus::Malformed);
}

void TestInterProgram::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    InterProgramMessage msg;
    qsizetype consumed = -1;
    QCOMPARE(int(decodeInterProgramMessage(bytes, msg, consumed)), status);
    if (status == int(DecodeStatus::Complete)) {
        QCOMPARE(consumed, bytes.size());
        QCOMPARE(msg.kind, 2u);
        QCOMPARE(msg.sender, QStringLiteral("zephalon-u-2"));
        QCOMPARE(msg.data, QByteArrayLiteral("GEN1:1\0"));
    }
}

void TestInterProgram::payloads()
{
    TPassageRef luke = passage("LUC", 2, 4);
    luke.Bka = QStringLiteral("Luk");
    luke.Bnr = 42;
    const QByteArray block = passageBlock(luke);
    QCOMPARE(block.size(), 15);
    QCOMPARE(block, QByteArray("\x03Luk\0\0\x03LUK\x2a\x02\x04\x00 ", 15));
    QCOMPARE(passageText(luke), QByteArray("LUK2:4\0", 7));
    QCOMPARE(passageText(passage("GEN", 50, 26)), QByteArray("GEN50:26\0", 9));
}

void TestInterProgram::interpret_data()
{
    QTest::addColumn<uint>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("result"); // the passage shown, or the typed text

    using A = InterProgramRequest::Action;
    QTest::newRow("lower case code")
        << 2u << QByteArray("gen50:26\0", 9) << int(A::GoTo) << "GEN 50:26";
    QTest::newRow("no NUL") << 2u << QByteArray("EXO3:14") << int(A::GoTo) << "EXO 3:14";
    QTest::newRow("three characters") << 2u << QByteArray("GEN") << int(A::GoTo) << "MAT 1:1";
    QTest::newRow("no verse digits") << 2u << QByteArray("GEN12:") << int(A::GoTo) << "GEN 12:1";
    QTest::newRow("chapter not a number")
        << 2u << QByteArray("GENx:1") << int(A::ConversionError) << "";
    QTest::newRow("chapter above 255")
        << 2u << QByteArray("GEN256:1") << int(A::ConversionError) << "";
    QTest::newRow("dotted") << 1u << QByteArray("joh.3:16") << int(A::GoToAndReturn) << "JOH 3:16";
    QTest::newRow("dotted without point")
        << 1u << QByteArray("JOH3:16") << int(A::GoToAndReturn) << "MAT 1:1";
    QTest::newRow("dotted verse not a number")
        << 1u << QByteArray("JOH.3:x") << int(A::ConversionError) << "";
    QTest::newRow("typed, any case")
        << 10u << QByteArray("-V MAT 5:3") << int(A::TypePassage) << "MAT 5:3";
    QTest::newRow("typed, other switch") << 10u << QByteArray("-x MAT 5:3") << int(A::None) << "";
    QTest::newRow("typed, switch only") << 10u << QByteArray("-v") << int(A::None) << "";
    QTest::newRow("unknown kind") << 99u << QByteArray("GEN1:1") << int(A::None) << "";
}

void TestInterProgram::interpret()
{
    QFETCH(uint, kind);
    QFETCH(QByteArray, text);
    QFETCH(int, action);
    QFETCH(QString, result);
    InterProgramMessage msg;
    msg.kind = kind;
    msg.data = text;
    const InterProgramRequest req = interpretInterProgramMessage(msg);
    QCOMPARE(int(req.action), action);
    if (req.action == InterProgramRequest::Action::TypePassage)
        QCOMPARE(req.typed, result);
    else if (!result.isEmpty())
        QCOMPARE(FormatPassage(req.passage), result);
}

void TestInterProgram::ignoredWhileStartingUp()
{
    InterProgram ip(addresses(), 1, nullptr);
    QSignalSpy spy(&ip, &InterProgram::passageReceived);
    QSignalSpy errors(&ip, &InterProgram::messageDropped);
    InterProgramMessage msg{kMsgDottedPassage, QByteArray("ROM.8:28"), instanceName(2)};

    ip.setStartingUp(true);
    ip.handleMessage(msg);
    QCOMPARE(spy.size(), 0);
    QVERIFY(ip.returnPeer().isEmpty());

    ip.setStartingUp(false);
    ip.handleMessage(msg);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(FormatPassage(spy.at(0).at(0).value<TPassageRef>()), QStringLiteral("ROM 8:28"));
    QCOMPARE(spy.at(0).at(1).toBool(), true);
    QCOMPARE(ip.returnPeer(), instanceName(2));

    ip.handleMessage({kMsgPassageText, QByteArray("ROM999:1"), instanceName(2)});
    QCOMPARE(errors.size(), 1);
    QCOMPARE(ip.droppedCount(), 1);
    QCOMPARE(spy.size(), 1);
}

void TestInterProgram::passageReachesPreviousCopyAndViewer()
{
    Copy first(1, instanceName(1));
    Copy viewer(0, addresses().viewer(), {instanceName(2)});
    QVERIFY(first.listening());
    QVERIFY(viewer.listening());

    InterProgram second(addresses(), 2, nullptr);
    TPassageRef luke = passage("LUC", 2, 4);

    // Option off: only the viewer hears of it.
    second.passageDisplayed(passage("GEN", 1, 1), passage("GEN", 1, 1));
    second.setSynchronize(true);
    second.passageDisplayed(luke, luke);

    QTRY_COMPARE(first.passages().size(), 1);
    QCOMPARE(FormatPassage(first.passages().at(0)), QStringLiteral("LUK 2:4"));
    QCOMPARE(first.passages().at(0).Bks, QStringLiteral("LUK"));

    QTRY_COMPARE(viewer.messages().size(), 2);
    QCOMPARE(viewer.messages().at(1).kind, kMsgViewerPassage);
    QCOMPARE(viewer.messages().at(1).data, passageBlock(luke));
    QCOMPARE(viewer.messages().at(1).sender, instanceName(2));

    second.applicationActivated();
    second.applicationMinimized();
    second.shutdown();
    QTRY_COMPARE(viewer.messages().size(), 5);
    QCOMPARE(viewer.messages().at(2).kind, kMsgViewerActivated);
    QCOMPARE(viewer.messages().at(3).kind, kMsgViewerMinimized);
    QCOMPARE(viewer.messages().at(4).kind, kMsgViewerShutdown);
    for (int i = 2; i < 5; ++i)
        QCOMPARE(viewer.messages().at(i).data, passageBlock(luke));
}

void TestInterProgram::chainOfThreeCopies()
{
    Copy first(1, instanceName(1));
    Copy second(2, instanceName(2));
    QVERIFY(first.listening());
    QVERIFY(second.listening());
    InterProgram third(addresses(), 3, nullptr);
    third.setSynchronize(true);

    // The second copy has the option off: it moves, the first does not.
    third.passageDisplayed(passage("ACT", 1, 8), passage("ACT", 1, 8));
    QTRY_COMPARE(second.passages().size(), 1);

    second.run([&] { second.ip()->setSynchronize(true); });
    third.passageDisplayed(passage("MAR", 16, 8), passage("MAR", 16, 8));
    QTRY_COMPARE(second.passages().size(), 2);
    QTRY_COMPARE(first.passages().size(), 1);
    QCOMPARE(FormatPassage(second.passages().at(1)), QStringLiteral("MAR 16:8"));
    QCOMPARE(FormatPassage(first.passages().at(0)), QStringLiteral("MAR 16:8"));
}

void TestInterProgram::badMessagesAreDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray sender = instanceName(2).toUtf8();
    QByteArray oversized = frame(2, sender, "d");
    oversized.replace(oversized.size() - 5, 4, QByteArray("\xff\xff\xff\x7f"));

    QTest::newRow("sender of another name")
        << frame(2, "zephalon-someone-2", "GEN1:1") << "unknown sender";
    QTest::newRow("no sender") << frame(2, "", "GEN1:1") << "unknown sender";
    QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n\r\n") << "malformed message";
    QTest::newRow("oversized") << oversized << "malformed message";
    QTest::newRow("trailing bytes") << frame(2, sender, "GEN1:1") + "x"
                                    << "trailing bytes";
    QTest::newRow("short") << frame(2, sender, "GEN1:1").left(12) << "incomplete message";
}

void TestInterProgram::badMessagesAreDropped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    Copy receiver(0, instanceName(1), {instanceName(2)});
    QVERIFY(receiver.listening());

    QLocalSocket socket;
    socket.connectToServer(instanceName(1));
    QVERIFY(socket.waitForConnected(1000));
    socket.write(bytes);
    QVERIFY(socket.waitForBytesWritten(1000));
    // No answer comes; the receiver closes the connection.
    QTRY_COMPARE(receiver.dropped(), QStringList{reason});
    socket.waitForReadyRead(200);
    QCOMPARE(socket.readAll(), QByteArray());
    QVERIFY(receiver.messages().isEmpty());

    // The receiver still takes a good message afterwards.
    const InterProgramMessage good{kMsgPassageText, QByteArray("GEN1:1\0", 7), instanceName(2)};
    QCOMPARE(sendInterProgramMessage(instanceName(1), good, 1000), SendResult::Delivered);
    QTRY_COMPARE(receiver.messages().size(), 1);
    QCOMPARE(receiver.messages().at(0), good);
}

void TestInterProgram::sendGivesUp()
{
    const InterProgramMessage msg{kMsgPassageText, QByteArray("GEN1:1\0", 7), instanceName(2)};
    QCOMPARE(sendInterProgramMessage(instanceName(3), msg, kPassageSendTimeoutMs),
             SendResult::NoPeer);

    // A copy that hangs: its server exists, but nothing reads (this thread is blocked).
    QLocalServer silent;
    QLocalServer::removeServer(instanceName(3));
    QVERIFY(silent.listen(instanceName(3)));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(sendInterProgramMessage(instanceName(3), msg, kPassageSendTimeoutMs),
             SendResult::NoAnswer);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

void TestInterProgram::floodOfBadMessagesIsCounted()
{
    Copy first(1, instanceName(1));
    QVERIFY(first.listening());
    // As the main window checks: only books of the open texts.
    first.run([&] {
        first.ip()->setPassageCheck([](TPassageRef &p, QString &why) {
            why = QStringLiteral("no book");
            return p.Bks == QLatin1String("GEN");
        });
    });
    const QList<QByteArray> bad{QByteArray("Xyz199:99\0", 10), QByteArray("GEN999:1"),
                                QByteArray("GENx:1"), QByteArray("\x01\x02\xff:\x7f")};
    constexpr int kFlood = 3000;
    for (int i = 0; i < kFlood; ++i) {
        const quint32 kind = i % 3 == 2 ? kMsgDottedPassage : kMsgPassageText;
        QByteArray text = bad.at(i % bad.size());
        if (kind == kMsgDottedPassage)
            text.insert(3, '.');
        const InterProgramMessage msg{kind, text, instanceName(2)};
        QCOMPARE(sendInterProgramMessage(instanceName(1), msg, 1000), SendResult::Delivered);
    }
    QTRY_COMPARE(first.dropCount(), kFlood);
    QVERIFY(first.passages().isEmpty());

    const InterProgramMessage good{kMsgPassageText, QByteArray("GEN1:1\0", 7), instanceName(2)};
    QCOMPARE(sendInterProgramMessage(instanceName(1), good, 1000), SendResult::Delivered);
    QTRY_COMPARE(first.passages().size(), 1);
    QCOMPARE(first.dropCount(), kFlood);
}

void TestInterProgram::socketDirectory_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("inRuntimeDir");

    QTest::newRow("made in the runtime directory") << "" << true;
    QTest::newRow("an existing one closed to others") << "open" << true;
    QTest::newRow("a link in its place") << "link" << false;
    QTest::newRow("runtime directory open to others") << "runtime open" << false;
    QTest::newRow("no runtime directory") << "unset" << false;
}

void TestInterProgram::socketDirectory()
{
    QFETCH(QString, setup);
    QFETCH(bool, inRuntimeDir);
    // Short paths: a socket address holds little more than a hundred bytes, and the build tree
    // (where the test's own runtime directory lives) may be deep.
    QTemporaryDir tmp(QStringLiteral("/tmp/zrtXXXXXX"));
    const QString runtime = tmp.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString ours = runtime + QStringLiteral("/zephalon");
    if (setup == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(ours));
        QVERIFY(QFile::setPermissions(ours, QFile::Permissions(0x7775)));
    } else if (setup == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::link(tmp.filePath(QStringLiteral("elsewhere")), ours));
    } else if (setup == QLatin1String("runtime open")) {
        QVERIFY(QFile::setPermissions(runtime, QFile::Permissions(0x7777)));
    }
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    if (setup == QLatin1String("unset"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const PeerAddresses a = PeerAddresses::forSettings(tmp.filePath(QStringLiteral("config")));
    qputenv("XDG_RUNTIME_DIR", saved);

    QVERIFY2(a.usable(), qPrintable(a.error()));
    const QString fallback =
        QDir::tempPath() + QStringLiteral("/zephalon-") + QString::number(getuid());
    QCOMPARE(a.dir(), inRuntimeDir ? ours : fallback);
    QFileInfo dir(a.dir());
    QVERIFY(dir.isDir() && !dir.isSymLink());
    QCOMPARE(int(dir.permissions() & 0x0077), 0); // nobody else may enter
    QVERIFY(a.instance(1).startsWith(a.dir() + QStringLiteral("/instance-")));
    QCOMPARE(a.viewer(), a.dir() + QStringLiteral("/viewer"));
    if (setup == QLatin1String("link")) // the directory the link pointed to was left alone
        QVERIFY(QDir(tmp.filePath(QStringLiteral("elsewhere"))).isEmpty());
}

void TestInterProgram::settingsDirectoriesKeepCopiesApart()
{
    QTemporaryDir tmp;
    const QString a = tmp.filePath(QStringLiteral("a"));
    const QString b = tmp.filePath(QStringLiteral("b"));
    QVERIFY(QDir().mkpath(a));
    QVERIFY(QFile::link(a, tmp.filePath(QStringLiteral("link-to-a"))));
    const PeerAddresses pa = PeerAddresses::forSettings(a);
    QCOMPARE(PeerAddresses::forSettings(a + QStringLiteral("/")).instance(1), pa.instance(1));
    QCOMPARE(PeerAddresses::forSettings(tmp.filePath(QStringLiteral("link-to-a"))).instance(2),
             pa.instance(2));
    // Not made yet: the same key before and after it exists.
    const QString bKey = PeerAddresses::settingsKey(b);
    QVERIFY(QDir().mkpath(b));
    QCOMPARE(PeerAddresses::settingsKey(b), bKey);
    const PeerAddresses pb = PeerAddresses::forSettings(b);
    QVERIFY(pb.instance(1) != pa.instance(1));
    QCOMPARE(pb.viewer(), pa.viewer());

    // A copy with other settings does not hear a copy of these.
    Copy otherFirst(1, pb.instance(1), {}, pb);
    QVERIFY(otherFirst.listening());
    Copy first(1, pa.instance(1), {}, pa);
    InterProgram second(pa, 2, nullptr);
    second.setSynchronize(true);
    second.passageDisplayed(passage("JOH", 3, 16), passage("JOH", 3, 16));
    QTRY_COMPARE(first.passages().size(), 1);
    QVERIFY(otherFirst.passages().isEmpty());
}

void TestInterProgram::listenerOfAnotherUserHearsNothing()
{
    // The test's own listener on the viewer's path, seen as another user's.
    QLocalServer squatter;
    QLocalServer::removeServer(addresses().viewer());
    QVERIFY(squatter.listen(addresses().viewer()));
    setExpectedPeerUidForTesting(quint32(getuid()) + 1);
    InterProgram copy(addresses(), 1, nullptr);
    copy.passageDisplayed(passage("ROM", 8, 28), passage("ROM", 8, 28));
    copy.shutdown();
    const InterProgramMessage msg{kMsgViewerPassage, passageBlock(passage("ROM", 8, 28)),
                                  instanceName(1)};
    const SendResult result = sendInterProgramMessage(addresses().viewer(), msg, 1000);
    setExpectedPeerUidForTesting(std::nullopt);
    QCOMPARE(result, SendResult::ForeignPeer);

    // Every connection was closed before a byte was written.
    QList<QLocalSocket *> connections;
    auto take = [&] {
        while (QLocalSocket *s = squatter.nextPendingConnection())
            connections << s;
        return connections.size();
    };
    QTRY_COMPARE(take(), 3);
    for (QLocalSocket *s : connections) {
        s->waitForReadyRead(50);
        QCOMPARE(s->readAll(), QByteArray());
    }
}

QTEST_GUILESS_MAIN(TestInterProgram)
#include "tst_interprogram.moc"
