#include "navigation/passagehistory.h"

namespace zep {

namespace {

bool sameVerse(const TPassageRef &a, const TPassageRef &b)
{
    return displayBookCode(a.Bks).compare(displayBookCode(b.Bks), Qt::CaseInsensitive) == 0 &&
           a.Chapter == b.Chapter && a.Verse == b.Verse;
}

} // namespace

TPassageHistory::TPassageHistory(QObject *parent) : QObject(parent)
{
    m_timer.setObjectName(QStringLiteral("TimerAddHistory"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(kRecordDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &TPassageHistory::fire);
}

QString TPassageHistory::itemText(const TPassageRef &p)
{
    return displayBookCode(p.Bks) + ' ' + QString::number(p.Chapter) + ':' +
           QString::number(p.Verse);
}

void TPassageHistory::offer(const TPassageRef &passage)
{
    if (!m_recording)
        return;
    m_pending = passage;
    m_timer.start();
}

void TPassageHistory::fire()
{
    if (m_recording)
        record(m_pending);
}

void TPassageHistory::record(const TPassageRef &passage)
{
    if (m_current >= 0 && m_current < m_items.size() &&
        sameVerse(m_items[m_current].passage, passage))
        return;
    const int at = m_current >= 0 ? m_current : 0;
    m_items.insert(at, Item{itemText(passage), passage.copied()});
    m_current = at;
    Q_EMIT changed();
}

void TPassageHistory::setRecording(bool on)
{
    m_recording = on;
    if (!on)
        m_timer.stop();
}

bool TPassageHistory::canGoBack() const
{
    return m_items.size() >= 2 && m_current >= 0 && m_current < m_items.size() - 1;
}

bool TPassageHistory::canGoForward() const
{
    return m_current > 0;
}

bool TPassageHistory::Back()
{
    if (!canGoBack())
        return false;
    ++m_current;
    // the jump lands on the current item, so a later offer of it records nothing
    m_timer.stop();
    Q_EMIT changed();
    Q_EMIT goTo(m_items[m_current].passage);
    return true;
}

bool TPassageHistory::Forward()
{
    if (!canGoForward())
        return false;
    --m_current;
    m_timer.stop();
    Q_EMIT changed();
    Q_EMIT goTo(m_items[m_current].passage);
    return true;
}

} // namespace zep
