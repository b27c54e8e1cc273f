#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace zep {

// The start-up splash: a progress bar, a status label and an information pane listing what
// was loaded. After start-up it fades out and stays hidden, ready to be shown again.
class TFrmZEPsplash : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmZEPsplash(QWidget *parent = nullptr);

    void setProgress(int value);
    int progress() const;
    void setLabel(const QString &text);
    QString label() const;
    // Paints at once what changed since the last paint (the label, new information lines);
    // the rest of the form keeps its pixels.
    void paintChanges();
    void addInfo(const QString &line);
    QStringList infoLines() const;

    // Fade-out: every 25 ms; the fade starts 1500 ms after creation at the earliest, then the
    // opacity drops by one 255th per millisecond and the form is hidden below 15.
    void startFadeOut();
    bool fading() const { return m_fadeTimer.isActive(); }
    // A click on the fading splash puts it away at once, so that it does not cover the main
    // window under the mouse; while loading, a click does nothing.
    void mousePressEvent(QMouseEvent *event) override;
    // Opacity (0..255) at `msSinceFade` milliseconds into the fade.
    static int fadeAlpha(qint64 msSinceFade) { return int(qMax<qint64>(0, 255 - msSinceFade)); }

private:
    void fadeTick();

    QProgressBar *m_progress = nullptr;
    QLabel *m_label = nullptr;
    QPlainTextEdit *m_info = nullptr;
    QElapsedTimer m_created;
    QElapsedTimer m_fade;
    bool m_fadeBegun = false;
    QTimer m_fadeTimer;
};

} // namespace zep
