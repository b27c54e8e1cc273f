#pragma once

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

// With ZEPHALON_REPORT_FIRST_PAINT set, prints "first-paint <ns since the epoch>" once the
// first main window has finished its first paint, for the start-up benchmark, then
// "first-paint-cpu <ms>", the main thread's CPU time until then, and whatever `more` prints.
// It only prints; nothing else changes.
class FirstPaintReport : public QObject
{
public:
    static bool asked() { return qEnvironmentVariableIsSet("ZEPHALON_REPORT_FIRST_PAINT"); }

    static void installIfAsked(std::function<void()> more = {})
    {
        if (asked())
            qApp->installEventFilter(new FirstPaintReport(qApp, std::move(more)));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && qobject_cast<QMainWindow *>(watched)) {
            m_seen = true;
            // Posted now, run once this paint and its flush to the screen are over.
            QTimer::singleShot(0, this, [this] {
                timespec ts{};
                clock_gettime(CLOCK_REALTIME, &ts);
                timespec cpu{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                if (m_more)
                    m_more();
                std::printf("first-paint-cpu %.2f\n",
                            double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
                std::printf("first-paint %lld\n",
                            static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
                std::fflush(stdout);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FirstPaintReport(QObject *parent, std::function<void()> more)
        : QObject(parent), m_more(std::move(more))
    {
    }
    bool m_seen = false;
    std::function<void()> m_more;
};
