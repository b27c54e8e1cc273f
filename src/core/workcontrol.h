#pragma once

#include <QString>
#include <atomic>
#include <functional>

namespace zep {

// The link between a long piece of work and the window that shows it: the work reports how
// far it is and asks whether to go on; the window shows the progress and asks it to stop.
// Safe to share between a worker thread and the window's thread.
class WorkControl
{
public:
    // Records the progress (0..100) and gives the window a chance to run; false once a
    // cancel was asked, so the work can stop before anything is committed.
    bool step(int percent)
    {
        m_percent.store(percent < 0 ? 0 : percent > 100 ? 100 : percent);
        if (pump)
            pump();
        return !cancelled();
    }
    void cancel() { m_cancel.store(true); }
    bool cancelled() const { return m_cancel.load(); }
    int percent() const { return m_percent.load(); }
    void reset()
    {
        m_cancel.store(false);
        m_percent.store(0);
    }

    // Set by a window running the work on its own thread: lets its events through. Left
    // empty for work on a worker thread.
    std::function<void()> pump;

private:
    std::atomic<int> m_percent{0};
    std::atomic<bool> m_cancel{false};
};

// What a window says when work was cancelled and nothing was changed.
inline QString cancelledNothingChanged()
{
    return QStringLiteral("Cancelled: nothing was changed.");
}

} // namespace zep
