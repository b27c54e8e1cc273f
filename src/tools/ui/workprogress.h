#pragma once

#include "core/workcontrol.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QProgressBar;

namespace zep {

// Long work of a form, shown in the form's progress bar and stopped by its Cancel button,
// with the form answering meanwhile. Work on the program's texts runs on the form's thread
// in steps (begin, WorkControl::step between steps, end); work on files or the network runs
// on a worker thread with runInThread.
class WorkProgress : public QObject
{
    Q_OBJECT
public:
    WorkProgress(QProgressBar *bar, QAbstractButton *cancel, QObject *parent = nullptr);

    WorkControl &control() { return m_control; }
    bool running() const { return m_running; }
    bool cancelled() const { return m_control.cancelled(); }

    // Work in steps on this thread: each step shows the progress and lets events through.
    void begin();
    void end();
    // `work` on a worker thread; returns once it has ended, the form's events running
    // meanwhile. A nested call runs the work in place.
    void runInThread(const std::function<void(WorkControl &)> &work);

    // Asks the running work to stop; nothing when none runs.
    void cancel();

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void showProgress();
    void setRunning(bool on);

    QPointer<QProgressBar> m_bar;
    QPointer<QAbstractButton> m_cancel;
    WorkControl m_control;
    bool m_running = false;
    qint64 m_lastPump = 0;
};

} // namespace zep
