#include "tools/ui/frmsublist.h"

#include "app/settings.h"
#include "display/colours.h"
#include "textdb/colours.h"
#include "textdb/intlin.h"
#include "tools/ui/frmedit.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>

namespace zep {

namespace {

constexpr int kListBackground = 13;
constexpr int kListFrame = 14;
constexpr int kListHighlight = 15;
constexpr int kItemRole = Qt::UserRole + 1; // set by FillSublist: the item's stored number

QString sublinearName(const QString &fileName)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

} // namespace

TFrmSubList::TFrmSubList(TintLin &lin, SublinearEditor &editor, TSettings &settings,
                         QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_lin(lin),
      m_ed(editor), m_settings(settings)
{
    setObjectName(QStringLiteral("FrmSubList"));
    setMouseTracking(true);
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("renderingsGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setShowGrid(false);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setMouseTracking(true);
    m_grid->viewport()->setMouseTracking(true);
    m_grid->viewport()->installEventFilter(this);
    m_grid->hide();

    auto strip = [this](Qt::ArrowType arrow, int delta) {
        auto *b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
        b->setProperty("delta", delta);
        b->hide();
        return b;
    };
    m_up = strip(Qt::UpArrow, -1);
    m_down = strip(Qt::DownArrow, 1);

    m_scrollTimer.setInterval(25);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { stepHighlight(m_scrollDelta); });
    m_hideTimer.setInterval(100);
    connect(&m_hideTimer, &QTimer::timeout, this, &TFrmSubList::checkPointer);
}

void TFrmSubList::setUp(int sublinear, qint32 code, int currentAlternative)
{
    m_sublinear = qMax(1, sublinear);
    m_code = code;
    setWindowTitle(QStringLiteral("SubList of ") +
                   sublinearName(m_lin.Wl.slot(qMin(m_sublinear, kLastSlot)).fileName));
    m_grid->hide();
    const int h =
        m_sublinear < kMaxWordLists ? std::abs(m_lin.Wl.slot(m_sublinear).fonts[0].height) : 0;
    m_baseRowHeight = qMax(17, int(std::lround(1.4 * h)));
    m_list = TSubList();
    m_list.sublinear = m_sublinear;
    m_list.code = code;
    m_list.current = currentAlternative;
    TfrmEdit::FillSublist(*m_grid, true, m_list, m_ed, RowTextForm::forRow(m_lin, m_sublinear));
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (QTableWidgetItem *c = m_grid->item(r, 1))
            c->setFlags(c->flags() & ~Qt::ItemIsSelectable); // only the renderings
}

int TFrmSubList::alternativeOf(int row) const
{
    const QTableWidgetItem *it =
        row >= 0 && row < m_grid->rowCount() ? m_grid->item(row, 0) : nullptr;
    return it ? it->data(kItemRole).toInt() : -1;
}

void TFrmSubList::placeAt(int x, int y, int lineHeight, const QRect &workAreaIn)
{
    const double z = m_settings.zoom() > 0 ? m_settings.zoom() : 1.0;
    m_rowHeight = int(std::lround(m_baseRowHeight * z));
    if (lineHeight > 0)
        m_rowHeight = lineHeight;
    const int s = m_sublinear < kMaxWordLists ? m_sublinear : 1;
    const TSublFont &f = m_lin.Wl.slot(s).fonts[0];
    QFont font(f.name);
    font.setPixelSize(qMax(1, int(std::lround(std::abs(f.height ? f.height : 13) * z))));
    m_grid->setFont(font);

    const auto colour = [this](int i) {
        return toQColor(ColourToRGB(m_settings.active.colours[size_t(i)]));
    };
    QPalette p = palette();
    p.setColor(QPalette::Window, colour(kListBackground));
    p.setColor(QPalette::Base, colour(kListBackground));
    p.setColor(QPalette::Highlight, colour(kListHighlight));
    p.setColor(QPalette::HighlightedText, toQColor(WinColour(f.colour) & 0xFFFFFF));
    p.setColor(QPalette::Text, toQColor(WinColour(f.colour) & 0xFFFFFF));
    setPalette(p);
    m_grid->setPalette(p);
    setAutoFillBackground(true);

    QRect work = workAreaIn;
    if (work.isEmpty()) {
        const QScreen *screen = QGuiApplication::screenAt(QPoint(x, y));
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    const int rows = m_grid->rowCount();
    const int height = qMin(rows * m_rowHeight + 30, work.height());
    if (y + height > work.bottom() + 1)
        y = work.bottom() + 1 - height;
    if (x + kWidth > work.right() + 1)
        x = work.right() + 1 - kWidth;
    setGeometry(qMax(work.left(), x), qMax(work.top(), y), kWidth, height);
    for (int r = 0; r < rows; ++r)
        m_grid->setRowHeight(r, m_rowHeight);
    layOut();
    m_grid->show();
    show();
    m_grid->setFocus();
    if (rows > 0)
        m_grid->setCurrentCell(0, 0);
}

void TFrmSubList::layOut()
{
    // The grid 3 pixels in from the sides and 15 from top and bottom; the strips in the gaps.
    m_grid->setGeometry(3, 15, width() - 6, qMax(0, height() - 30));
    m_grid->setColumnWidth(1, 50);
    m_grid->setColumnWidth(0, qMax(10, m_grid->width() - 50 - 16));
    const bool allShown = m_grid->rowCount() * m_rowHeight <= m_grid->height();
    m_up->setGeometry(3, 0, width() - 6, kStripHeight);
    m_down->setGeometry(3, height() - kStripHeight, width() - 6, kStripHeight);
    m_up->setVisible(!allShown);
    m_down->setVisible(!allShown);
}

int TFrmSubList::highlightedRow() const
{
    return m_grid->currentRow();
}

void TFrmSubList::stepHighlight(int delta)
{
    const int n = m_grid->rowCount();
    if (n == 0)
        return;
    const int r = qBound(0, m_grid->currentRow() + delta, n - 1);
    m_grid->setCurrentCell(r, 0);
    m_grid->scrollToItem(m_grid->item(r, 0));
}

void TFrmSubList::checkPointer()
{
    if (!frameGeometry().contains(QCursor::pos()))
        hide();
}

bool TFrmSubList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_up || watched == m_down) {
        auto *b = static_cast<QToolButton *>(watched);
        if (event->type() == QEvent::Enter) {
            b->setDown(true);
            m_scrollDelta = b->property("delta").toInt();
            m_scrollTimer.start();
        } else if (event->type() == QEvent::Leave) {
            b->setDown(false);
            m_scrollTimer.stop();
        }
    } else if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto *m = static_cast<QMouseEvent *>(event);
            const int r = m_grid->rowAt(m->position().toPoint().y());
            if (r >= 0)
                m_grid->setCurrentCell(r, 0);
            if (!m_hideTimer.isActive())
                m_hideTimer.start();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *m = static_cast<QMouseEvent *>(event);
            const int r = m_grid->rowAt(m->position().toPoint().y());
            if (r >= 0)
                Q_EMIT renderingChosen(m_sublinear, m_code, alternativeOf(r));
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmSubList::hideEvent(QHideEvent *event)
{
    m_scrollTimer.stop();
    m_hideTimer.stop();
    QWidget::hideEvent(event);
}

void TFrmSubList::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(toQColor(ColourToRGB(m_settings.active.colours[size_t(kListFrame)])));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace zep
