#include "mainwin/frmzepsplash.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zep {

TFrmZEPsplash::TFrmZEPsplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmZEPsplash"));
    m_created.start();
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Zephalon"), this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 2.2);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *version = new QLabel(QStringLiteral("Interlinear Bible  2.1.5.0"), this);
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    m_info = new QPlainTextEdit(this);
    m_info->setObjectName(QStringLiteral("infoPane"));
    m_info->setReadOnly(true);
    m_info->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_info, 1);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("statusLabel"));
    layout->addWidget(m_label);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    resize(520, 340);
    m_fadeTimer.setInterval(25);
    connect(&m_fadeTimer, &QTimer::timeout, this, &TFrmZEPsplash::fadeTick);
}

void TFrmZEPsplash::setProgress(int value)
{
    // A progress bar repaints at once on every new value; the splash instead shows it with its
    // next label or event pass, which paint every changed part together.
    m_progress->setUpdatesEnabled(false);
    m_progress->setValue(qBound(0, value, 100));
    m_progress->setUpdatesEnabled(true);
}
int TFrmZEPsplash::progress() const
{
    return m_progress->value();
}
void TFrmZEPsplash::setLabel(const QString &text)
{
    m_label->setText(text);
}
QString TFrmZEPsplash::label() const
{
    return m_label->text();
}
void TFrmZEPsplash::paintChanges()
{
    // A child's repaint paints every dirty part of the window, not only the child.
    m_label->repaint();
}
void TFrmZEPsplash::addInfo(const QString &line)
{
    m_info->appendPlainText(line);
}

QStringList TFrmZEPsplash::infoLines() const
{
    return m_info->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TFrmZEPsplash::startFadeOut()
{
    m_fadeBegun = false;
    m_fadeTimer.start();
}

void TFrmZEPsplash::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (!fading())
        return;
    m_fadeTimer.stop();
    hide();
    setWindowOpacity(1.0);
}

void TFrmZEPsplash::fadeTick()
{
    if (!m_fadeBegun) {
        if (m_created.elapsed() < 1500)
            return;
        m_fadeBegun = true;
        m_fade.start();
    }
    const int alpha = fadeAlpha(m_fade.elapsed());
    if (alpha < 15) {
        m_fadeTimer.stop();
        hide();
        setWindowOpacity(1.0);
        return;
    }
    setWindowOpacity(alpha / 255.0);
}

} // namespace zep
