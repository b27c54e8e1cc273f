#include "navigation/ui/rangepanel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace zep {

namespace {
constexpr int kBoxHeight = 15;
constexpr int kBoxWidth = 110;
} // namespace

TRangePanel::TRangePanel(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("TRangePanel"));
    m_startLabel = new QLabel(QStringLiteral("Start"), this);
    m_endLabel = new QLabel(QStringLiteral("End"), this);
    for (int i = 0; i < 2; ++i) {
        auto *b = new QLabel(this);
        b->setObjectName(i == 0 ? QStringLiteral("StartBox") : QStringLiteral("EndBox"));
        b->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        b->setFixedHeight(kBoxHeight);
        b->setAutoFillBackground(true);
        b->installEventFilter(this);
        m_boxes[std::size_t(i)] = b;
    }
    showActive();
    layOut();
}

void TRangePanel::setHorizontal(bool on)
{
    m_horizontal = on;
    layOut();
}

void TRangePanel::setFontname(const QString &name)
{
    m_fontName = name;
    for (QLabel *b : m_boxes) {
        QFont f = b->font();
        f.setFamily(name);
        b->setFont(f);
    }
}

void TRangePanel::setActiveBox(int box)
{
    m_active = box == EndBox ? EndBox : StartBox;
    showActive();
}

void TRangePanel::showActive()
{
    for (int i = 0; i < 2; ++i) {
        QLabel *b = m_boxes[std::size_t(i)];
        QPalette pal = b->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
        pal.setColor(QPalette::Window,
                     i == m_active ? QColor(Qt::white) : palette().color(QPalette::Window));
        b->setPalette(pal);
    }
}

QString TRangePanel::boxText(const TPassageRef &p)
{
    const QString alias = p.Bka.isEmpty() ? displayBookCode(p.Bks) : p.Bka;
    return ' ' + alias + ' ' + QString::number(p.Chapter) + QStringLiteral(" : ") +
           QString::number(p.Verse);
}

void TRangePanel::setPassage(const TPassageRef &p)
{
    const int filled = m_active;
    m_passages[std::size_t(filled)] = p;
    m_boxes[std::size_t(filled)]->setText(boxText(p));
    setActiveBox(filled == StartBox ? EndBox : StartBox);
    Q_EMIT OnTestValid();
}

void TRangePanel::setRange(const TPassageRef &start, const TPassageRef &end)
{
    m_passages = {start, end};
    m_boxes[0]->setText(boxText(start));
    m_boxes[1]->setText(boxText(end));
    setActiveBox(StartBox);
    Q_EMIT OnTestValid();
}

bool TRangePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 2; ++i) {
            if (watched == m_boxes[std::size_t(i)]) {
                setActiveBox(i);
                Q_EMIT OnStaticTextMouseDown(
                    i, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void TRangePanel::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    layOut();
}

void TRangePanel::layOut()
{
    m_startLabel->adjustSize();
    m_endLabel->adjustSize();
    const int right = width() - 10;
    m_startLabel->move(10, 20);
    const int startBoxX = 10 + m_startLabel->width() + 5;
    if (m_horizontal) {
        // Start [box] End [box] on one row, the boxes sharing the width
        const int room = qMax(2 * kBoxWidth, right - startBoxX - 10 - m_endLabel->width() - 5);
        const int w = room / 2;
        m_boxes[0]->setGeometry(startBoxX, 20, w, kBoxHeight);
        m_endLabel->move(startBoxX + w + 10, 20);
        m_boxes[1]->setGeometry(m_endLabel->x() + m_endLabel->width() + 5, 20, w, kBoxHeight);
    } else {
        // End right-aligned under Start, both boxes in one column
        const int w = qMax(kBoxWidth, right - startBoxX);
        m_boxes[0]->setGeometry(startBoxX, 20, w, kBoxHeight);
        m_endLabel->move(10 + m_startLabel->width() - m_endLabel->width(), 40);
        m_boxes[1]->setGeometry(startBoxX, 40, w, kBoxHeight);
    }
}

} // namespace zep
