#pragma once

#include "display/colours.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace zep {

class TRenderTxt;
class THintWindowX;

// Puts the program's hint window in place of the platform's tool tips, for every widget of
// the program: a hint shows after the hint pause with the mouse on a widget that has one, the
// next one after the short pause while hints are being read, and goes after the hide pause or
// at a click, a key or when the mouse leaves its widget.
class THintController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kHintPause = 1000;
    static constexpr int kShortHintPause = 500;
    static constexpr int kHintHidePause = 10000;
    static constexpr WinColour kHintColour = 0xE0FFFF;

    explicit THintController(TRenderTxt &render, QObject *parent = nullptr);
    ~THintController() override;

    THintWindowX *window() const { return m_window; }
    // The widget whose hint is pending or shown.
    QWidget *target() const { return m_target; }
    // The pause the next hint waits.
    int pendingPause() const { return m_pause; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aim(QWidget *under, const QPoint &global);
    void showHint();
    void hideHint();

    THintWindowX *m_window = nullptr;
    QPointer<QWidget> m_target;
    QPoint m_at;
    QTimer m_showTimer;
    QTimer m_hideTimer;
    QElapsedTimer m_sinceShown; // since the last hint was on screen
    bool m_shownOnce = false;
    int m_pause = kHintPause;
};

} // namespace zep
