#pragma once

#include "app/peeraddresses.h"
#include "textdb/passageref.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace zep {

// Messages between this program, its other running copies and the companion viewer. A
// message is a kind and some bytes. On the wire (one message per connection):
//   "ZPM1", kind (u32), sender name length (u8), sender name (UTF-8), data length (u32), data
// all little-endian. The receiver answers one byte (kInterProgramAck) once it has the whole
// message, and the sender waits for that byte at most the time-out.
struct InterProgramMessage
{
    quint32 kind = 0;
    QByteArray data;
    QString sender; // the server name of the sending program

    bool operator==(const InterProgramMessage &o) const = default;
};

// Kinds received by the main window.
constexpr quint32 kMsgDottedPassage = 1; // "GEN.1:1": go there, then hand the screen back
constexpr quint32 kMsgPassageText = 2;   // "GEN1:1": go there
constexpr quint32 kMsgTypedPassage = 10; // "-v " + a passage as a user types it
// Kinds sent to the companion viewer (a 15-byte passage block each).
constexpr quint32 kMsgViewerPassage = 1;
constexpr quint32 kMsgViewerMinimized = 11;
constexpr quint32 kMsgViewerActivated = 12;
constexpr quint32 kMsgViewerShutdown = 10;

// A per-passage message must not stall the sender for long; state messages may wait more.
constexpr int kPassageSendTimeoutMs = 100;
constexpr int kStateSendTimeoutMs = 1000;

constexpr char kInterProgramAck = '\x06';
constexpr int kMaxSenderNameBytes = 255;
// No real payload comes near this; anything larger is not one of ours.
constexpr int kMaxInterProgramData = 4096;

QByteArray encodeInterProgramMessage(const InterProgramMessage &msg);

enum class DecodeStatus { Complete, NeedMore, Malformed };
// Reads one message from the start of `buffer`; `consumed` is its size when Complete.
DecodeStatus decodeInterProgramMessage(const QByteArray &buffer, InterProgramMessage &out,
                                       qsizetype &consumed);

enum class SendResult { Delivered, NoPeer, NoAnswer, ForeignPeer };
// Blocking send to the server `serverName`: connects, writes and waits for the answer, all
// within `timeoutMs`. A peer that is not running gives NoPeer at once; a listener that runs
// under another user id gets nothing (ForeignPeer).
SendResult sendInterProgramMessage(const QString &serverName, const InterProgramMessage &msg,
                                   int timeoutMs);

// Passage block: the 15-byte passage image, the book code "LUC" sent as "LUK".
QByteArray passageBlock(const TPassageRef &p);
// Passage text: code, chapter, ":", verse in decimal, NUL-terminated ("LUK2:4\0").
QByteArray passageText(const TPassageRef &p);

// A payload as a report may show it: control characters replaced, long ones cut.
QString shownPayload(const QString &text);

// What an incoming message asks for, after its payload has been checked.
struct InterProgramRequest
{
    enum class Action {
        None,            // not a request of ours: ignored
        TypePassage,     // put `typed` into the passage selector and press Enter
        GoTo,            // go to `passage`
        GoToAndReturn,   // go to `passage`, come to the front; Esc hands the screen back
        ConversionError, // a chapter or verse that is not a number: dropped, counted
    };
    Action action = Action::None;
    QString typed;
    TPassageRef passage;
    QString text; // the payload as text, for the report of a dropped message
};
InterProgramRequest interpretInterProgramMessage(const InterProgramMessage &msg);

// Accepts messages on a local server (not owned) from the senders named in `acceptedSenders`
// and from processes of the same user only. Incomplete, oversized or malformed messages and
// connections that do not finish within a second are dropped.
class InterProgramReceiver : public QObject
{
    Q_OBJECT
public:
    InterProgramReceiver(QLocalServer *server, QStringList acceptedSenders,
                         QObject *parent = nullptr);

    const QStringList &acceptedSenders() const { return m_accepted; }

Q_SIGNALS:
    void messageReceived(const zep::InterProgramMessage &msg);
    // For diagnostics and tests: why a connection was dropped.
    void messageDropped(const QString &reason);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void drop(QLocalSocket *socket, const QString &reason);

    QPointer<QLocalServer> m_server;
    QStringList m_accepted;
};

// The messages of one running copy: sending the shown passage to the companion viewer and
// to the copy started before this one, and turning received messages into requests. Messages
// that cannot be taken are dropped and counted, never reported in a box: a flood of them must
// not pile up windows.
class InterProgram : public QObject
{
    Q_OBJECT
public:
    // `instanceNo` 1..3; `server` is this copy's instance server (may be null for a copy
    // that runs without one).
    InterProgram(const PeerAddresses &addresses, int instanceNo, QLocalServer *server,
                 QObject *parent = nullptr);

    int instanceNo() const { return m_instanceNo; }
    QString ownName() const;
    QString viewerName() const;
    QString previousInstanceName() const; // empty for the first copy

    // Received messages are ignored while the program starts up.
    void setStartingUp(bool on) { m_startingUp = on; }
    // Asked for each message, for owners that keep the start-up state themselves.
    void setStartingUpCheck(std::function<bool()> check) { m_startingUpCheck = std::move(check); }
    bool startingUp() const { return m_startingUp || (m_startingUpCheck && m_startingUpCheck()); }
    // "Synchronize second ZEP": this copy drives the copy started before it.
    void setSynchronize(bool on) { m_synchronize = on; }
    bool synchronize() const { return m_synchronize; }

    // Every time a passage is displayed: the interlinear passage to the viewer, the
    // translations' passage to the previous copy (from the second copy on, option on).
    void passageDisplayed(const TPassageRef &interlinear, const TPassageRef &translations);
    void applicationActivated();
    void applicationMinimized();
    void shutdown();

    QByteArray lastBlock() const { return m_lastBlock; }
    // The program that last asked for a passage with the hand-back kind; empty if none.
    QString returnPeer() const { return m_returnPeer; }

    // Checks and completes a received passage (book alias and number from a book table);
    // false refuses it. Without a check every parsed passage is taken.
    using PassageCheck = std::function<bool(TPassageRef &passage, QString &why)>;
    void setPassageCheck(PassageCheck check) { m_check = std::move(check); }

    // Handles one message as if it had arrived (also used by the receiver).
    void handleMessage(const InterProgramMessage &msg);
    // Counts a message that was received but could not be taken.
    void drop(const QString &reason);
    int droppedCount() const { return m_dropped; }
    QString lastDropReason() const { return m_lastDrop; }

Q_SIGNALS:
    void typedPassageReceived(const QString &text);
    void passageReceived(const zep::TPassageRef &passage, bool comeToFront);
    // After every dropped message, with its reason.
    void messageDropped(const QString &reason, int droppedCount);

private:
    SendResult send(const QString &name, quint32 kind, const QByteArray &data, int timeoutMs);

    PeerAddresses m_addresses;
    int m_instanceNo = 1;
    bool m_startingUp = false;
    std::function<bool()> m_startingUpCheck;
    bool m_synchronize = false;
    QByteArray m_lastBlock;
    QString m_returnPeer;
    PassageCheck m_check;
    int m_dropped = 0;
    QString m_lastDrop;
    InterProgramReceiver *m_receiver = nullptr;
};

} // namespace zep

Q_DECLARE_METATYPE(zep::InterProgramMessage)
