#include "app/interprogram.h"

#include "textdb/bytes.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <memory>

namespace zep {

namespace {

const QByteArray kMagic = QByteArrayLiteral("ZPM1");
constexpr qsizetype kHeaderMax = 4 + 4 + 1 + kMaxSenderNameBytes + 4;
constexpr qsizetype kFrameMax = kHeaderMax + kMaxInterProgramData;
// A sender that does not finish its message in this time holds the connection no longer.
constexpr int kReceiveTimeoutMs = 1000;

QString payloadText(const QByteArray &data)
{
    const qsizetype nul = data.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? data : data.left(nul));
}

} // namespace

QString shownPayload(const QString &text)
{
    constexpr qsizetype kShown = 40;
    QString out = text.left(kShown);
    for (QChar &c : out)
        if (!c.isPrint())
            c = QLatin1Char('?');
    return text.size() > kShown ? out + QStringLiteral("...") : out;
}

QByteArray encodeInterProgramMessage(const InterProgramMessage &msg)
{
    QByteArray sender = msg.sender.toUtf8();
    if (sender.size() > kMaxSenderNameBytes)
        sender.truncate(kMaxSenderNameBytes);
    ByteWriter w;
    w.data().append(kMagic);
    w.u32(msg.kind);
    w.u8(quint8(sender.size()));
    w.data().append(sender);
    w.u32(quint32(msg.data.size()));
    w.data().append(msg.data);
    return w.data();
}

DecodeStatus decodeInterProgramMessage(const QByteArray &buffer, InterProgramMessage &out,
                                       qsizetype &consumed)
{
    // A prefix of the magic may still become a message; anything else never will.
    const qsizetype magicPart = qMin(buffer.size(), kMagic.size());
    if (buffer.left(magicPart) != kMagic.left(magicPart))
        return DecodeStatus::Malformed;
    ByteReader r(buffer, kMagic.size());
    const quint32 kind = r.u32();
    const quint8 senderLen = r.u8();
    const QByteArray sender = r.bytes(senderLen);
    const quint32 dataLen = r.u32();
    if (r.ok() && dataLen > quint32(kMaxInterProgramData))
        return DecodeStatus::Malformed;
    const QByteArray data = r.bytes(dataLen);
    if (!r.ok())
        return buffer.size() >= kFrameMax ? DecodeStatus::Malformed : DecodeStatus::NeedMore;
    // A sender name that is not valid UTF-8 is not one of ours.
    const QString name = QString::fromUtf8(sender);
    if (name.toUtf8() != sender)
        return DecodeStatus::Malformed;
    out.kind = kind;
    out.sender = name;
    out.data = data;
    consumed = r.pos();
    return DecodeStatus::Complete;
}

SendResult sendInterProgramMessage(const QString &serverName, const InterProgramMessage &msg,
                                   int timeoutMs)
{
    QDeadlineTimer deadline(qMax(timeoutMs, 1));
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 1)))) {
        const auto err = socket.error();
        const bool absent = err == QLocalSocket::ServerNotFoundError ||
                            err == QLocalSocket::ConnectionRefusedError ||
                            err == QLocalSocket::SocketAccessError;
        socket.abort();
        return absent ? SendResult::NoPeer : SendResult::NoAnswer;
    }
    // The directory keeps other users out; should a listener of theirs be there anyway, it
    // hears nothing of what this user reads.
    if (!peerIsExpectedUser(socket.socketDescriptor())) {
        socket.abort();
        return SendResult::ForeignPeer;
    }
    socket.write(encodeInterProgramMessage(msg));
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime()))) {
            socket.abort();
            return SendResult::NoAnswer;
        }
    }
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            socket.abort();
            return SendResult::NoAnswer;
        }
    }
    char ack = 0;
    const bool ok = socket.read(&ack, 1) == 1 && ack == kInterProgramAck;
    socket.abort();
    return ok ? SendResult::Delivered : SendResult::NoAnswer;
}

QByteArray passageBlock(const TPassageRef &p)
{
    return p.copied().toBytes();
}

QByteArray passageText(const TPassageRef &p)
{
    QByteArray out = displayBookCode(p.Bks.left(TPassageRef::kBksMax)).toLatin1();
    out += QByteArray::number(p.Chapter);
    out += ':';
    out += QByteArray::number(p.Verse);
    out += '\0';
    return out;
}

InterProgramRequest interpretInterProgramMessage(const InterProgramMessage &msg)
{
    InterProgramRequest req;
    req.text = payloadText(msg.data);
    switch (msg.kind) {
    case kMsgTypedPassage: {
        const qsizetype space = req.text.indexOf(QLatin1Char(' '));
        const QString firstWord = space < 0 ? req.text : req.text.left(space);
        if (firstWord.compare(QLatin1String("-v"), Qt::CaseInsensitive) != 0 || space < 0)
            return req;
        req.typed = req.text.mid(space + 1);
        if (!req.typed.trimmed().isEmpty())
            req.action = InterProgramRequest::Action::TypePassage;
        return req;
    }
    case kMsgPassageText:
    case kMsgDottedPassage: {
        const std::optional<TPassageRef> p =
            msg.kind == kMsgPassageText ? ParsePassage(req.text) : ParseDottedPassage(req.text);
        if (!p) {
            req.action = InterProgramRequest::Action::ConversionError;
            return req;
        }
        req.passage = *p;
        req.action = msg.kind == kMsgPassageText ? InterProgramRequest::Action::GoTo
                                                 : InterProgramRequest::Action::GoToAndReturn;
        return req;
    }
    default:
        return req;
    }
}

// --- InterProgramReceiver ---

InterProgramReceiver::InterProgramReceiver(QLocalServer *server, QStringList acceptedSenders,
                                           QObject *parent)
    : QObject(parent), m_server(server), m_accepted(std::move(acceptedSenders))
{
    qRegisterMetaType<zep::InterProgramMessage>();
    if (m_server)
        connect(m_server, &QLocalServer::newConnection, this,
                &InterProgramReceiver::onNewConnection);
}

void InterProgramReceiver::onNewConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The permissions of the directory and the socket keep other users out already;
        // the peer's credentials are checked too.
        if (!peerIsExpectedUser(socket->socketDescriptor())) {
            drop(socket, QStringLiteral("peer of another user"));
            continue;
        }
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this,
                [this, socket] { drop(socket, QStringLiteral("incomplete message")); });
        timer->start(kReceiveTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void InterProgramReceiver::onReadyRead(QLocalSocket *socket)
{
    if (socket->property("zepDone").toBool())
        return;
    QByteArray buffer = socket->property("zepBuffer").toByteArray();
    buffer += socket->read(kFrameMax + 1 - buffer.size());
    if (buffer.size() > kFrameMax) {
        drop(socket, QStringLiteral("oversized message"));
        return;
    }
    InterProgramMessage msg;
    qsizetype consumed = 0;
    switch (decodeInterProgramMessage(buffer, msg, consumed)) {
    case DecodeStatus::NeedMore:
        socket->setProperty("zepBuffer", buffer);
        return;
    case DecodeStatus::Malformed:
        drop(socket, QStringLiteral("malformed message"));
        return;
    case DecodeStatus::Complete:
        break;
    }
    if (consumed != buffer.size() || socket->bytesAvailable() > 0) {
        drop(socket, QStringLiteral("trailing bytes"));
        return;
    }
    if (!m_accepted.contains(msg.sender)) {
        drop(socket, QStringLiteral("unknown sender"));
        return;
    }
    socket->setProperty("zepDone", true);
    socket->setProperty("zepBuffer", QVariant());
    // Answered before it is handled, so a slow navigation does not run into the sender's
    // time-out.
    socket->write(&kInterProgramAck, 1);
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT messageReceived(msg);
}

void InterProgramReceiver::drop(QLocalSocket *socket, const QString &reason)
{
    if (socket->property("zepDone").toBool())
        return;
    socket->setProperty("zepDone", true);
    socket->abort();
    socket->deleteLater();
    Q_EMIT messageDropped(reason);
}

// --- InterProgram ---

InterProgram::InterProgram(const PeerAddresses &addresses, int instanceNo, QLocalServer *server,
                           QObject *parent)
    : QObject(parent), m_addresses(addresses), m_instanceNo(qBound(1, instanceNo, 3))
{
    if (server) {
        QStringList accepted{viewerName()};
        for (int n = 1; n <= 3; ++n) {
            const QString name = m_addresses.instance(n);
            if (name != server->serverName() && name != server->fullServerName())
                accepted << name;
        }
        m_receiver = new InterProgramReceiver(server, accepted, this);
        connect(m_receiver, &InterProgramReceiver::messageReceived, this,
                &InterProgram::handleMessage);
        connect(m_receiver, &InterProgramReceiver::messageDropped, this, &InterProgram::drop);
    }
}

QString InterProgram::ownName() const
{
    return m_addresses.instance(m_instanceNo);
}

QString InterProgram::viewerName() const
{
    return m_addresses.viewer();
}

QString InterProgram::previousInstanceName() const
{
    if (m_instanceNo < 2)
        return QString();
    return m_addresses.instance(m_instanceNo - 1);
}

SendResult InterProgram::send(const QString &name, quint32 kind, const QByteArray &data,
                              int timeoutMs)
{
    if (name.isEmpty())
        return SendResult::NoPeer;
    InterProgramMessage msg;
    msg.kind = kind;
    msg.data = data;
    msg.sender = ownName();
    return sendInterProgramMessage(name, msg, timeoutMs);
}

void InterProgram::passageDisplayed(const TPassageRef &interlinear, const TPassageRef &translations)
{
    m_lastBlock = passageBlock(interlinear);
    send(viewerName(), kMsgViewerPassage, m_lastBlock, kPassageSendTimeoutMs);
    if (m_instanceNo >= 2 && m_synchronize)
        send(previousInstanceName(), kMsgPassageText, passageText(translations),
             kPassageSendTimeoutMs);
}

void InterProgram::applicationActivated()
{
    if (!m_lastBlock.isEmpty())
        send(viewerName(), kMsgViewerActivated, m_lastBlock, kStateSendTimeoutMs);
}

void InterProgram::applicationMinimized()
{
    if (!m_lastBlock.isEmpty())
        send(viewerName(), kMsgViewerMinimized, m_lastBlock, kStateSendTimeoutMs);
}

void InterProgram::shutdown()
{
    // The viewer only needs the kind; the block is the last one shown, or blank.
    const QByteArray block =
        m_lastBlock.isEmpty() ? QByteArray(TPassageRef::kSize, '\0') : m_lastBlock;
    send(viewerName(), kMsgViewerShutdown, block, kStateSendTimeoutMs);
}

void InterProgram::handleMessage(const InterProgramMessage &msg)
{
    if (startingUp())
        return;
    const InterProgramRequest req = interpretInterProgramMessage(msg);
    switch (req.action) {
    case InterProgramRequest::Action::None:
        return;
    case InterProgramRequest::Action::TypePassage:
        Q_EMIT typedPassageReceived(req.typed);
        return;
    case InterProgramRequest::Action::GoTo:
    case InterProgramRequest::Action::GoToAndReturn: {
        TPassageRef p = req.passage;
        QString why;
        if (m_check && !m_check(p, why)) {
            drop(QStringLiteral("'%1': %2").arg(shownPayload(req.text), why));
            return;
        }
        const bool comeToFront = req.action == InterProgramRequest::Action::GoToAndReturn;
        if (comeToFront)
            m_returnPeer = msg.sender;
        Q_EMIT passageReceived(p, comeToFront);
        return;
    }
    case InterProgramRequest::Action::ConversionError:
        drop(QStringLiteral("'%1' is not a valid passage.").arg(shownPayload(req.text)));
        return;
    }
}

void InterProgram::drop(const QString &reason)
{
    ++m_dropped;
    m_lastDrop = reason;
    Q_EMIT messageDropped(reason, m_dropped);
}

} // namespace zep
