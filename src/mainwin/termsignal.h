#pragma once

#include <QObject>

class QSocketNotifier;

namespace zep {

// Turns SIGTERM, SIGINT and SIGHUP (a session logout, a kill) into a Qt signal on the event
// loop. The handler only writes one byte to a pipe; everything else runs in the loop.
class TerminationNotifier : public QObject
{
    Q_OBJECT

public:
    explicit TerminationNotifier(QObject *parent = nullptr);
    ~TerminationNotifier() override;

    bool installed() const { return m_notifier != nullptr; }
    // A signal that came in; stays set once seen.
    bool requested() const { return m_requested; }

Q_SIGNALS:
    void terminationRequested();

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
};

} // namespace zep
