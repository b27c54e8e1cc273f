#include "tools/ui/workprogress.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

namespace zep {

namespace {

// Often enough for the window to feel alive, rarely enough to cost the work nothing.
constexpr qint64 kPumpIntervalMs = 30;

} // namespace

WorkProgress::WorkProgress(QProgressBar *bar, QAbstractButton *cancel, QObject *parent)
    : QObject(parent), m_bar(bar), m_cancel(cancel)
{
    if (m_bar) {
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
    }
    if (m_cancel) {
        m_cancel->setEnabled(false);
        connect(m_cancel, &QAbstractButton::clicked, this, &WorkProgress::cancel);
    }
}

void WorkProgress::cancel()
{
    if (m_running)
        m_control.cancel();
}

void WorkProgress::setRunning(bool on)
{
    m_running = on;
    if (m_cancel)
        m_cancel->setEnabled(on);
    Q_EMIT runningChanged(on);
}

void WorkProgress::showProgress()
{
    if (m_bar && m_bar->value() != m_control.percent())
        m_bar->setValue(m_control.percent());
}

void WorkProgress::begin()
{
    m_control.reset();
    m_lastPump = 0;
    if (m_bar)
        m_bar->setValue(0);
    m_control.pump = [this] {
        showProgress();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - m_lastPump >= kPumpIntervalMs) {
            m_lastPump = now;
            QCoreApplication::processEvents();
        }
    };
    setRunning(true);
}

void WorkProgress::end()
{
    m_control.pump = nullptr;
    if (!m_control.cancelled() && m_bar)
        m_bar->setValue(100);
    setRunning(false);
}

void WorkProgress::runInThread(const std::function<void(WorkControl &)> &work)
{
    const bool nested = m_running;
    if (!nested) {
        m_control.reset();
        if (m_bar)
            m_bar->setValue(0);
        setRunning(true);
    }
    // The worker must not call back into the window.
    std::function<void()> pump = std::move(m_control.pump);
    m_control.pump = nullptr;
    m_control.step(0);
    QEventLoop loop;
    QThread *thread = QThread::create([this, &work] { work(m_control); });
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, &WorkProgress::showProgress);
    timer.start(int(kPumpIntervalMs));
    thread->start();
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
    delete thread;
    showProgress();
    m_control.pump = std::move(pump);
    if (!nested) {
        if (!m_control.cancelled() && m_bar)
            m_bar->setValue(100);
        setRunning(false);
    }
}

} // namespace zep
