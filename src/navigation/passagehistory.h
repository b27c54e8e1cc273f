#pragma once

#include "textdb/passageref.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

namespace zep {

// The back/forward list of visited passages. Index 0 is the newest end; the current item is
// the one Back and Forward step from. A passage is recorded only when it stays current for
// the pending interval (3000 ms): offer() restarts the wait, so quick successive navigations
// leave one item.
class TPassageHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRecordDelayMs = 3000;

    struct Item
    {
        QString text; // "MAT 5:3"
        TPassageRef passage;
    };

    explicit TPassageHistory(QObject *parent = nullptr);

    // The history timer; its interval is the wait before a passage is recorded.
    QTimer &TimerAddHistory() { return m_timer; }

    // A passage became current: it is recorded once it stays so for the wait.
    void offer(const TPassageRef &passage);
    // Records at once (when the wait is kept elsewhere): nothing when it equals the current
    // item's book, chapter and verse, else inserted at the current item and made current.
    void record(const TPassageRef &passage);

    // Recording stops in search-results browse mode; a pending passage is dropped.
    bool recording() const { return m_recording; }
    void setRecording(bool on);

    const QList<Item> &items() const { return m_items; }
    int currentIndex() const { return m_current; }
    bool canGoBack() const;
    bool canGoForward() const;
    // Step to the older / newer item and ask for it (goTo); false when not possible.
    bool Back();
    bool Forward();

    static QString itemText(const TPassageRef &p);

Q_SIGNALS:
    // Go to this passage (the main window's GoToPassage, as a new passage).
    void goTo(const zep::TPassageRef &passage);
    // After every change; enable tb_Back / tb_Forward from canGoBack / canGoForward.
    void changed();

private:
    void fire();

    QList<Item> m_items;
    int m_current = -1;
    bool m_recording = true;
    TPassageRef m_pending;
    QTimer m_timer;
};

} // namespace zep
