#include "display/ui/cellview.h"

#include "app/settings.h"
#include "display/rendertxt.h"
#include "textdb/intlin.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zep {

namespace {
constexpr WinColour kGrey = 0x808080;
constexpr WinColour kTitleBg = 0xEAEAEA;
constexpr WinColour kTitleName = 0x0793EF;
constexpr int kMaxRing = 256;
} // namespace

TfrmCellView::TfrmCellView(TintLin &intLin, TSettings &settings, TRenderTxt &render,
                           QWidget *parent)
    : QWidget(parent, Qt::Tool), m_intLin(intLin), m_settings(settings), m_render(render)
{
    setObjectName(QStringLiteral("frmCellView"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_followTimer.setInterval(100);
    connect(&m_followTimer, &QTimer::timeout, this, [this] {
        if (!frameGeometry().contains(QCursor::pos()))
            close();
    });
}

WinColour TfrmCellView::colour(const char *key) const
{
    const auto &table = colourTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].key, key) == 0)
            return WinColour(m_settings.active.colours[i]);
    return 0xFFFFFF;
}

void TfrmCellView::setRowGeometry(const TGeometry &g)
{
    m_geo = g;
    update();
}

int TfrmCellView::ringSize(int slot, quint16 code) const
{
    if (entryCount)
        return entryCount(slot, code);
    if (slot < 0 || slot >= kMaxWordLists)
        return 0;
    const WordEntryList &e = m_intLin.Entries[size_t(slot)];
    if (code >= e.size())
        return 0;
    // Every member of the ring but the last carries the continuation flag.
    int n = 1;
    qint32 k = code;
    while (n < kMaxRing && (e[k].flags & 0x20)) {
        k = e[k].link;
        if (k < 0 || k >= e.size() || k == code)
            break;
        ++n;
    }
    return n;
}

void TfrmCellView::showWord(quint16 mainCode, const std::array<quint8, 20> &entryBytes)
{
    if (mainCode < 1 || mainCode > 64999)
        return;
    if (mainCode >= m_intLin.Entries[0].size())
        return;
    m_code = mainCode;
    m_entries = entryBytes;
    m_rowCount = std::clamp(int(m_intLin.WlCommitted.count), 1, kRows);
    for (int i = 0; i < kRows; ++i) {
        if (i >= m_rowCount) {
            m_texts[size_t(i)].clear();
            m_counts[size_t(i)] = 0;
            m_has[size_t(i)] = false;
            continue;
        }
        const quint8 e = i == 0 ? 0 : entryBytes[size_t(i)];
        m_has[size_t(i)] = e != kNonEntry;
        m_texts[size_t(i)] = m_intLin.EntryText(i, mainCode, e);
        m_counts[size_t(i)] = ringSize(i, mainCode);
    }
    // Width: the widest text plus room for the entry number.
    const double zoom = m_settings.zoom();
    m_widest = 0;
    for (int i = 0; i < m_rowCount; ++i) {
        const Tsubl &s = m_intLin.WlCommitted.slot(i);
        m_render.setCanvas(nullptr);
        m_render.SelectFont(0, i, 0);
        m_render.ResetRunState();
        m_render.setRightToLeft(s.rtl);
        m_render.setCharMap(s.remap ? &m_intLin.CharMaps[size_t(i)] : nullptr);
        m_render.setMeasureOnly(true);
        m_widest = std::max(m_widest, m_render.DrawMarkup(0, 0, m_texts[size_t(i)]));
        m_render.setMeasureOnly(false);
    }
    m_clientWidth = std::max(70, int(std::lround(60 * zoom)) + m_widest);
    const int h = kTopMargin +
                  (m_geo.fullCount > 0 ? m_geo.full[size_t(m_geo.fullCount)].top : 20 * m_rowCount);
    resize(std::max(width(), m_clientWidth), h + kMargin);
    update();
}

void TfrmCellView::setCaptionText(const QString &caption)
{
    // The title strip's text; the window keeps its own title ("All Cell View" or the action).
    m_caption = caption;
    update();
}

void TfrmCellView::SetCaption(const TTxtDrw &layout, LayoutBank bank, int cell)
{
    try {
        setCaptionText(m_intLin.PassageLabel(layout.layout(bank).cell(cell).position));
    } catch (const LayoutRangeError &) {
        setCaptionText(QString());
    }
}

void TfrmCellView::setFollowing(bool on)
{
    m_following = on;
    if (on)
        m_followTimer.start();
    else
        m_followTimer.stop();
}

QByteArray TfrmCellView::rowText(int row) const
{
    return row >= 0 && row < kRows ? m_texts[size_t(row)] : QByteArray();
}

int TfrmCellView::rowEntries(int row) const
{
    return row >= 0 && row < kRows ? m_counts[size_t(row)] : 0;
}

bool TfrmCellView::rowHasEntry(int row) const
{
    return row >= 0 && row < kRows && m_has[size_t(row)];
}

QString TfrmCellView::entryNumberText(int row) const
{
    if (row < 0 || row >= m_rowCount || m_counts[size_t(row)] <= 1)
        return {};
    const QString count = QString::number(m_counts[size_t(row)]);
    if (!m_has[size_t(row)])
        return QStringLiteral("-/") + count;
    const int e = row == 0 ? 0 : m_entries[size_t(row)];
    return QString::number(e + 1) + QLatin1Char('/') + count;
}

QRect TfrmCellView::rowBand(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return {};
    int top, bottom;
    if (row < m_geo.fullCount) {
        top = m_geo.full[size_t(row)].top;
        bottom = m_geo.full[size_t(row + 1)].top;
    } else {
        top = 20 * row;
        bottom = top + 20;
    }
    return QRect(kMargin, kTopMargin + top, width() - 2 * kMargin, bottom - top);
}

int TfrmCellView::rowAt(int y) const
{
    for (int r = 0; r < m_rowCount; ++r) {
        const QRect b = rowBand(r);
        if (y >= b.top() && y <= b.bottom())
            return r;
    }
    return -1;
}

void TfrmCellView::drawRow(QPainter &p, int row)
{
    const QRect band = rowBand(row);
    if (band.isEmpty())
        return;
    const bool hl = row == m_highlighted;
    const WinColour base = hl ? colour("clListHL") : colour("clListBg");
    const WinColour fill =
        m_has[size_t(row)] ? base : mixColour(base, mixColour(base, kGrey, 0.4), 0.5);
    p.fillRect(band, toQColor(fill));
    p.setPen(toQColor(hl ? colour("clListHLpen") : base));
    p.setBrush(Qt::NoBrush);
    p.drawRect(band.adjusted(0, 0, -1, -1));

    const double zoom = m_settings.zoom();
    const Tsubl &s = m_intLin.WlCommitted.slot(row);
    m_render.setCanvas(&p);
    m_render.SelectFont(0, row, 0);
    m_render.ResetRunState();
    m_render.setRightToLeft(s.rtl);
    m_render.setCharMap(s.remap ? &m_intLin.CharMaps[size_t(row)] : nullptr);
    m_render.setTextClr(WinColour(s.fonts[0].colour));
    m_render.setMeasureOnly(false);
    int x = band.left() + int(std::lround(5 * zoom));
    if (s.rtl) {
        m_render.setMeasureOnly(true);
        x += m_render.DrawMarkup(0, 0, m_texts[size_t(row)]);
        m_render.setMeasureOnly(false);
        m_render.ResetRunState();
    }
    const int baseline =
        row < m_geo.fullCount ? kTopMargin + m_geo.full[size_t(row)].baseline : band.bottom() - 4;
    const int w = m_render.DrawMarkup(x, baseline, m_texts[size_t(row)]);
    if (w > m_widest) {
        m_widest = w;
        m_clientWidth = std::max(70, int(std::lround(60 * zoom)) + m_widest);
    }
    const QString number = entryNumberText(row);
    if (!number.isEmpty()) {
        p.setFont(m_render.font(0, TRenderTxt::SlotLabel, 0));
        p.setPen(toQColor(kGrey));
        const int nw = int(std::ceil(QFontMetricsF(p.font()).horizontalAdvance(number)));
        p.drawText(width() - 15 - nw, baseline, number);
    }
    if (m_following) {
        // A small arrow tells that the view follows the mouse.
        const int cy = band.center().y();
        const int rx = width() - 6;
        p.setPen(toQColor(kGrey));
        p.drawLine(rx - 3, cy - 3, rx, cy);
        p.drawLine(rx - 3, cy + 3, rx, cy);
    }
}

void TfrmCellView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(colour("clListBg")));
    // Title strip.
    const QRect title(0, 0, width(), kTopMargin);
    p.fillRect(title, toQColor(kTitleBg));
    QFont tf(QStringLiteral("arial"));
    tf.setPixelSize(14);
    tf.setBold(true);
    p.setFont(tf);
    if (m_highlighted >= 0) {
        const QString lead = m_caption + QStringLiteral(" : ");
        p.setPen(toQColor(kGrey));
        p.drawText(4, 15, lead);
        p.setPen(toQColor(kTitleName));
        const Tsubl &s = m_intLin.WlCommitted.slot(m_highlighted);
        p.drawText(4 + QFontMetrics(tf).horizontalAdvance(lead), 15, s.caption());
    } else {
        p.setPen(toQColor(kGrey));
        p.drawText(4, 15, m_caption);
    }
    for (int r = 0; r < m_rowCount; ++r)
        drawRow(p, r);
}

void TfrmCellView::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    const int row = rowAt(pt.y());
    if (row != m_highlighted) {
        m_highlighted = row;
        update();
    }
    // Crossing into the strip at the right end offers the sublist of a sublinear row.
    const int strip = width() - kSublistStrip;
    if (m_following && row > 0 && pt.x() >= strip && m_lastX < strip) {
        if (m_counts[size_t(row)] < 2) {
            Q_EMIT sublistRequested(-1, m_code, 0, QPoint());
        } else {
            const QRect band = rowBand(row);
            Q_EMIT sublistRequested(row, m_code, m_entries[size_t(row)],
                                    mapToGlobal(QPoint(width() - kMargin, band.top())));
            releaseMouse();
        }
    }
    m_lastX = pt.x();
}

void TfrmCellView::mousePressEvent(QMouseEvent *e)
{
    const int row = rowAt(e->position().toPoint().y());
    if (row < 0)
        return;
    Q_EMIT editRequested(row, m_code, row == 0 ? 0 : m_entries[size_t(row)]);
    if (!allCellViewChecked)
        close();
}

void TfrmCellView::closeEvent(QCloseEvent *e)
{
    setFollowing(false);
    QWidget::closeEvent(e);
}

void TfrmCellView::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    Q_EMIT closed();
}

// --- Hint window -------------------------------------------------------------------------

THintWindowX::THintWindowX(TRenderTxt &render, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_render(render)
{
    setObjectName(QStringLiteral("HintWindowX"));
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void THintWindowX::setRowFont(int slot, bool rightToLeft)
{
    m_slot = std::clamp(slot, 0, kMaxWordLists - 1);
    m_rtl = rightToLeft;
}

void THintWindowX::selectFont()
{
    m_render.ResetRunState();
    if (m_rowFont) {
        m_render.SelectFont(0, m_slot, 0);
        m_render.setRightToLeft(m_rtl);
    } else {
        m_render.SelectFont(2, 0, 0);
        m_render.setRightToLeft(false);
    }
    m_render.setCharMap(nullptr);
    m_render.setUnclipped(true);
}

void THintWindowX::ActivateHint(const QPoint &at, const QString &hint, const QRect &desktop)
{
    m_rowFont = hint.startsWith(QLatin1Char('@'));
    m_text = m_rowFont ? hint.mid(1) : hint;
    if (!m_rowFont)
        m_render.SetFreeFont(QStringLiteral("Arial"), 15, 0);
    m_render.setCanvas(nullptr);
    selectFont();
    m_render.setMeasureOnly(true);
    const int w = m_render.DrawMarkup(0, 0, m_text);
    m_render.setMeasureOnly(false);
    m_render.setUnclipped(false);
    const QFont &f = m_render.font(m_rowFont ? 0 : 2, m_rowFont ? m_slot : 0, 0);
    const QFontMetricsF fm(f);
    const int avg = int(std::lround(fm.averageCharWidth()));
    m_lineHeight = int(std::ceil(fm.height()));
    QRect r(at, QSize(w + 2 * avg, m_lineHeight + 2));
    if (m_rtl && m_rowFont)
        r.moveRight(at.x());
    if (!desktop.isEmpty()) {
        if (r.right() > desktop.right())
            r.moveRight(desktop.right());
        if (r.bottom() > desktop.bottom())
            r.moveBottom(desktop.bottom());
        if (r.left() < desktop.left())
            r.moveLeft(desktop.left());
        if (r.top() < desktop.top())
            r.moveTop(desktop.top());
    }
    setGeometry(r);
    show();
    update();
}

void THintWindowX::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(m_background));
    m_render.setCanvas(&p);
    selectFont();
    m_render.setTextClr(0);
    const QFontMetricsF fm(m_render.font(m_rowFont ? 0 : 2, m_rowFont ? m_slot : 0, 0));
    const int avg = int(std::lround(fm.averageCharWidth()));
    const int baseline = height() - int(std::lround(0.3 * m_lineHeight));
    const int x = m_rtl && m_rowFont ? width() - avg : avg;
    m_render.DrawMarkup(x, baseline, m_text);
    m_render.setUnclipped(false);
    m_render.setCanvas(nullptr);
}

} // namespace zep
