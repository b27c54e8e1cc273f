#pragma once

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <ctime>

// With ZEPHALON_REPORT_FIRST_PAINT set, prints "first-paint <ns since the epoch>" once the
// first main window has finished its first paint, for the start-up benchmark. It only
// prints; nothing else changes.
class FirstPaintReport : public QObject
{
public:
    static void installIfAsked()
    {
        if (qEnvironmentVariableIsSet("ZEPHALON_REPORT_FIRST_PAINT"))
            qApp->installEventFilter(new FirstPaintReport(qApp));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && qobject_cast<QMainWindow *>(watched)) {
            m_seen = true;
            // Posted now, run once this paint and its flush to the screen are over.
            QTimer::singleShot(0, this, [] {
                timespec ts{};
                clock_gettime(CLOCK_REALTIME, &ts);
                std::printf("first-paint %lld\n",
                            static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
                std::fflush(stdout);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;
    bool m_seen = false;
};
