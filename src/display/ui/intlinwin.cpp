#include "display/ui/intlinwin.h"

#include "app/settings.h"
#include "display/fontsubstitutions.h"
#include "display/rendertxt.h"
#include "display/ui/cellview.h"
#include "textdb/intlin.h"

#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zep {

namespace {

constexpr int kSeparatorGrip = 5;
constexpr int kMaxLineStarts = 400;
constexpr int kMaxLinesPerPaint = 2000;
constexpr double kShareMin = 0.1;
constexpr double kShareMax = 0.9;
constexpr double kSharePerColumn = 0.15;

const char *const kLayoutCaptions[4] = {
    "1 interlinear line + Translation on Top",
    "2 interlinear lines + Translation on Top",
    "3 interlinear lines + Translation on Top",
    "Full interlinear + Translation in right margin",
};

} // namespace

TIntLinWin::TIntLinWin(TintLin &intLin, TSettings &settings, TTxtDrw &txtDrw, TRenderTxt &render,
                       QWidget *parent)
    : QWidget(parent), m_intLin(intLin), m_settings(settings), m_txtDrw(txtDrw), m_render(render)
{
    setObjectName(QStringLiteral("IntLinWin"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildHeader(outer);
    buildPaintArea(outer);

    m_smoothTimer.setInterval(10);
    connect(&m_smoothTimer, &QTimer::timeout, this, &TIntLinWin::smoothStep);

    QPalette hp = m_header->palette();
    hp.setColor(QPalette::Window, toQColor(colour("clBgIntHdr")));
    m_header->setPalette(hp);
    updateHeader();
}

// The strip above the text: passage, row and column labels, the translation buttons and the
// notice for a passage without interlinear.
void TIntLinWin::buildHeader(QVBoxLayout *outer)
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("IntLinHeader"));
    m_header->setMinimumHeight(kHeaderHeight);
    m_header->setAutoFillBackground(true);
    auto *hl = new QHBoxLayout(m_header);
    hl->setContentsMargins(4, 0, 2, 0);
    hl->setSpacing(0);
    m_passageLabel = new QLabel(m_header);
    m_passageLabel->setObjectName(QStringLiteral("PassageLabel"));
    QFont pf = screenFont(QStringLiteral("Arial"));
    pf.setPointSize(9);
    m_passageLabel->setFont(pf);
    m_passageLabel->setStyleSheet(QStringLiteral("color: %1").arg(toQColor(kPassageColour).name()));
    m_passageLabel->setMinimumWidth(150);
    hl->addWidget(m_passageLabel);
    QFont lf = screenFont(QStringLiteral("Arial"));
    lf.setPointSize(8);
    const QString rowColour = toQColor(mixColour(0xFFFFFF, 0xFF0000, 0.5)).name();
    for (size_t i = 0; i < m_rowLabels.size(); ++i) {
        auto *l = new QLabel(m_header);
        l->setObjectName(QStringLiteral("RowLabel%1").arg(i));
        l->setFont(lf);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: %1").arg(rowColour));
        l->setContentsMargins(0, 0, 15, 0);
        l->hide();
        hl->addWidget(l);
        m_rowLabels[i] = l;
    }
    hl->addStretch(1);
    // Column labels float over their columns.
    for (size_t i = 0; i < m_colLabels.size(); ++i) {
        auto *l = new QLabel(m_header);
        l->setObjectName(QStringLiteral("ColumnLabel%1").arg(i + 1));
        l->setAlignment(Qt::AlignCenter);
        l->hide();
        m_colLabels[i] = l;
    }
    QFont bf = screenFont(QStringLiteral("Courier New"));
    auto makeButton = [&](const QString &name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(m_header);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setFont(bf);
        b->setAutoRaise(true);
        hl->addWidget(b);
        return b;
    };
    m_plus = makeButton(QStringLiteral("tb_AddTranslation"), QStringLiteral("+"),
                        QStringLiteral("Add translation"));
    m_minus = makeButton(QStringLiteral("tb_RemoveTranslation"), QStringLiteral("-"),
                         QStringLiteral("Remove translation"));
    m_layoutButton = makeButton(QStringLiteral("tb_TranslationPosition"), QStringLiteral("L"),
                                QStringLiteral("switch translation position"));
    m_layoutMenu = new QMenu(m_layoutButton);
    m_layoutGroup = new QActionGroup(m_layoutMenu);
    for (int tag = 1; tag <= 4; ++tag) {
        QAction *a = m_layoutMenu->addAction(QString::fromLatin1(kLayoutCaptions[tag - 1]));
        a->setObjectName(QStringLiteral("LayoutMode%1").arg(tag));
        a->setData(tag);
        a->setCheckable(true);
        a->setChecked(tag == m_layoutMode);
        m_layoutGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { setLayoutMode(tag); });
    }
    m_layoutButton->setMenu(m_layoutMenu);
    m_layoutButton->setPopupMode(QToolButton::InstantPopup);
    connect(m_plus, &QToolButton::clicked, this, [this] { setColumnCount(m_columns + 1); });
    connect(m_minus, &QToolButton::clicked, this, [this] { setColumnCount(m_columns - 1); });

    m_notice = new QLabel(
        QStringLiteral(
            "No interlinear for this passage. Press space bar for only translations/notes"),
        m_header);
    m_notice->setObjectName(QStringLiteral("NoInterlinearNotice"));
    m_notice->setFont(pf);
    m_notice->setStyleSheet(QStringLiteral("color: #ff0000; background: #ffffff"));
    m_notice->hide();
    outer->addWidget(m_header);
}

// The paint area with the key-focus and the relative scroll bar.
void TIntLinWin::buildPaintArea(QVBoxLayout *outer)
{
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("IntLinPaintArea"));
    m_area->setAttribute(Qt::WA_OpaquePaintEvent);
    m_area->setAttribute(Qt::WA_NoSystemBackground);
    m_area->setMouseTracking(true);
    m_area->installEventFilter(this);
    m_area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    body->addWidget(m_area, 1);
    m_keyScroll = new QScrollBar(Qt::Vertical, this);
    m_keyScroll->setObjectName(QStringLiteral("KeyScrollBar"));
    m_keyScroll->setFixedWidth(1);
    m_keyScroll->setFocusPolicy(Qt::StrongFocus);
    m_keyScroll->installEventFilter(this);
    body->addWidget(m_keyScroll);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("IntLinScrollBar"));
    m_scroll->setFixedWidth(16);
    m_scroll->setRange(-50, 50);
    m_scroll->setValue(0);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    body->addWidget(m_scroll);
    outer->addLayout(body, 1);

    connect(m_scroll, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            lineDown(QApplication::keyboardModifiers() & Qt::ShiftModifier);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            lineUp(QApplication::keyboardModifiers() & Qt::ShiftModifier);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            Q_EMIT commandRequested(34);
            break;
        case QAbstractSlider::SliderPageStepSub:
            Q_EMIT commandRequested(33);
            break;
        default:
            return;
        }
        // A relative control: the thumb stays in the middle.
        m_scroll->setSliderPosition(0);
    });
    connect(m_scroll, &QScrollBar::sliderMoved, this, [this](int value) {
        m_thumbVerses = value;
        const TMoveVerses mv = m_intLin.MoveVerses(m_position, value, true);
        int book = 0;
        const int r = m_intLin.Calcpos().recordIndexAt(mv.position);
        QString label;
        if (r >= 0) {
            book = m_intLin.Calcpos().record(r).Book;
            label = m_intLin.Calcpos().book(book).Name + QLatin1Char(' ') +
                    QString::number(m_intLin.Calcpos().record(r).Chapter) + QLatin1Char(':') +
                    QString::number(mv.verse) + QLatin1Char(mv.suffix);
        }
        m_passageLabel->setText(label);
    });
    connect(m_scroll, &QScrollBar::sliderReleased, this, [this] {
        const int verses = m_thumbVerses;
        m_thumbVerses = 0;
        m_scroll->setValue(0);
        if (verses != 0)
            Q_EMIT navigatePosition(m_intLin.MoveVerses(m_position, verses, true).position);
    });
}

TIntLinWin::~TIntLinWin() = default;

void TIntLinWin::setCellView(TfrmCellView *view)
{
    m_cellView = view;
}

void TIntLinWin::showInCellView(int cell)
{
    // A view opened by a word action stays on its word.
    if (!m_cellView || !m_cellView->isVisible() || m_cellView->following() || cell < 0)
        return;
    const TCell &c = m_txtDrw.layout(LayoutBank::Interlinear).cell(cell);
    m_cellView->setRowGeometry(m_geo);
    m_cellView->showWord(c.mainCode, c.entryBytes);
    m_cellView->setCaptionText(m_intLin.PassageLabel(c.position));
}

void TIntLinWin::showInCellView(const TCurrentWord &word)
{
    // Hit again: the layout may have changed under the resting mouse.
    int cell = -1, row = -1;
    if (word.valid() && HitTest(word.click, &cell, &row))
        showInCellView(cell);
}

WinColour TIntLinWin::colour(const char *key) const
{
    const auto &table = colourTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].key, key) == 0)
            return WinColour(m_settings.active.colours[i]);
    return 0xFFFFFF;
}

QString TIntLinWin::bookName(qint32 position) const
{
    if (position > m_intLin.Gs.lastPosition())
        return QStringLiteral("~");
    const TCalcpos &cp = m_intLin.Calcpos();
    const int r = cp.recordIndexAt(position);
    return r < 0 ? QString() : cp.book(cp.record(r).Book).Name;
}

// --- Main-window interface ---------------------------------------------------------------

bool TIntLinWin::setPassage(const TPassageRef &passage)
{
    const TCalcpos &cp = m_intLin.Calcpos();
    int bnr = 0;
    for (int b = 1; b <= cp.bookCount(); ++b)
        if (cp.book(b).Code.compare(passage.Bks, Qt::CaseInsensitive) == 0) {
            bnr = b;
            break;
        }
    int rec = -1;
    for (int r = 0; bnr > 0 && r < cp.recordCount(); ++r)
        if (cp.record(r).Book == bnr && cp.record(r).Chapter == passage.Chapter) {
            rec = r;
            break;
        }
    m_passage = passage;
    if (rec < 0) {
        setNoInterlinear(true);
        return false;
    }
    const qint32 start = cp.record(rec).Start;
    qint32 pos = m_intLin.FindVerse(start, passage.Verse);
    const qint32 next = rec + 1 < cp.recordCount() ? cp.record(rec + 1).Start : m_intLin.Gs.size();
    if (pos < start || pos >= next || !isVerseMarker(m_intLin.Gs.at(pos)))
        pos = start; // a verse the chapter lacks: its first verse
    setNoInterlinear(false);
    setPosition(pos);
    return true;
}

void TIntLinWin::setPosition(qint32 position)
{
    m_position = std::clamp<qint32>(position, 0, std::max<qint32>(0, m_intLin.Gs.lastPosition()));
    m_pixelOffset = 0;
    m_targetLines = 0;
    m_smoothTimer.stop();
    m_current = TCurrentWord{};
    m_hover = TCurrentWord{};
    m_focus.clear();
    updateHeader();
    Repaint(2);
    if (m_cursorOn)
        setWordCursor(true); // the first word of the new page
}

void TIntLinWin::setNoInterlinear(bool on)
{
    m_noInterlinear = on;
    m_notice->setVisible(on);
    if (on) {
        m_notice->setGeometry(0, 0, m_header->width(), m_header->height());
        m_notice->raise();
    }
    Repaint(2);
}

void TIntLinWin::setLayoutMode(int tag)
{
    if (tag < 1 || tag > 4)
        return;
    const bool changed = tag != m_layoutMode;
    m_layoutMode = tag;
    for (QAction *a : m_layoutGroup->actions())
        a->setChecked(a->data().toInt() == tag);
    placeColumnLabels();
    Repaint(2);
    if (changed)
        Q_EMIT layoutModeChanged(tag);
}

void TIntLinWin::setColumnCount(int n)
{
    n = std::clamp(n, 0, kMaxColumns);
    if (n == m_columns)
        return;
    // The share follows the number of columns; kept only inside its bounds.
    const double perColumn = m_columns > 0 ? m_share / m_columns : kSharePerColumn;
    const double share = perColumn * n;
    if (n > 0 && share >= kShareMin && share <= kShareMax)
        m_share = share;
    m_columns = n;
    m_plus->setEnabled(m_columns < kMaxColumns);
    m_minus->setEnabled(m_columns > 0);
    placeColumnLabels();
    Repaint(2);
    Q_EMIT columnsChanged(m_columns);
}

void TIntLinWin::setColumnNames(const QStringList &names)
{
    m_columnNames = names;
    placeColumnLabels();
}

void TIntLinWin::setScrollBarShown(bool on)
{
    m_scroll->setVisible(on);
}

void TIntLinWin::Repaint(int level)
{
    if (level >= 2) {
        // A line switched on or off changes the rows drawn: the names above follow at once.
        updateRowLabels();
        m_renderPending = true;
        m_scrollPending = false;
        m_hideMouseMark = level == 2;
    }
    if (level == 2) {
        m_focus.marks[Tfocus::Mouse].shown = false;
    }
    m_area->update();
}

void TIntLinWin::RepaintAfresh()
{
    m_keptInk.forget();
    Repaint(3);
}

void TIntLinWin::scrolled()
{
    updateRowLabels();
    if (!m_renderPending)
        m_scrollPending = true;
    m_hideMouseMark = false;
    m_area->update();
}

void TIntLinWin::ensureRendered() const
{
    auto *self = const_cast<TIntLinWin *>(this);
    if (!self->m_renderPending && !self->m_scrollPending)
        return;
    // Cleared first: the column callbacks read the window's accessors while it renders.
    const bool whole = self->m_renderPending || !self->renderScrolled();
    self->m_renderPending = false;
    self->m_scrollPending = false;
    if (whole)
        self->render();
    if (self->m_hideMouseMark)
        self->m_focus.marks[Tfocus::Mouse].shown = false;
    self->m_hideMouseMark = false;
    Tfocus::Mark &key = self->m_focus.marks[Tfocus::Keyboard];
    if (m_cursorOn && key.shown && m_cursorWord.cell <= m_lastDrawn &&
        m_cursorWord.row < m_geo.rowCount)
        key.rect = rowRect(m_cursorWord.cell, m_cursorWord.row);
}

TIntLinWin::RenderInputs TIntLinWin::renderInputs() const
{
    RenderInputs in;
    in.size = m_area->size().expandedTo(QSize(1, 1));
    in.position = m_position;
    in.zoom = m_settings.zoom();
    in.layoutMode = m_layoutMode;
    in.columns = m_columns;
    in.share = m_share;
    in.noInterlinear = m_noInterlinear;
    in.searchHits = bool(searchHit);
    in.options = m_settings.active.lineOptions;
    in.colours = m_settings.active.colours;
    in.drawStamp = m_txtDrw.layout(LayoutBank::Interlinear).drawStamp();
    in.lineHeight = m_geo.lineHeight;
    return in;
}

bool TIntLinWin::renderScrolled()
{
    m_renderPending = false;
    m_scrollPending = false;
    const int shift = m_pixelOffset - m_renderedOffset;
    // The band of the bitmap the lines are drawn in moves; what lies beside it stays.
    const int height = m_linesBottom - m_linesTop;
    // A cell wider than its line may draw onto the columns beside, which a scroll draws anew.
    if (!(renderInputs() == m_rendered) || m_bitmap.isNull() || std::abs(shift) >= height ||
        m_linesOverflow)
        return false;
    if (shift == 0)
        return true;
    const qsizetype bpl = m_bitmap.bytesPerLine();
    uchar *band = m_bitmap.bits() + m_linesTop * bpl;
    const int rows = height - std::abs(shift);
    if (shift > 0)
        std::memmove(band, band + shift * bpl, size_t(rows * bpl));
    else
        std::memmove(band - shift * bpl, band, size_t(rows * bpl));
    m_keptInk.scroll(shift, m_linesTop, m_linesBottom);
    const QRect exposed = shift > 0 ? QRect(0, m_linesTop + rows, m_bitmap.width(), shift)
                                    : QRect(0, m_linesTop, m_bitmap.width(), -shift);
    render(exposed);
    ++m_scrollRenders;
    return true;
}

// --- Header ------------------------------------------------------------------------------

void TIntLinWin::updateHeader()
{
    const TCalcpos &cp = m_intLin.Calcpos();
    const int r = cp.recordIndexAt(m_position);
    if (r >= 0 && !m_noInterlinear) {
        const TVerseAt va = m_intLin.VerseAt(m_position + 1);
        m_passageLabel->setText(cp.book(cp.record(r).Book).Name + QLatin1Char(' ') +
                                QString::number(cp.record(r).Chapter) + QLatin1Char(':') +
                                QString::number(va.verse) + QLatin1Char(va.suffix));
    } else {
        m_passageLabel->setText(QString());
    }
    updateRowLabels();
    m_plus->setEnabled(m_columns < kMaxColumns);
    m_minus->setEnabled(m_columns > 0);
}

void TIntLinWin::updateRowLabels()
{
    const TWl &wl = m_intLin.WlCommitted;
    size_t next = 0;
    for (int slot = 0; slot < std::min<int>(wl.count, kMaxWordLists); ++slot) {
        const Tsubl &s = wl.slot(slot);
        if (!s.visible || next >= m_rowLabels.size())
            continue;
        QLabel *l = m_rowLabels[next++];
        l->setText(s.caption());
        l->setToolTip(s.desS);
        l->show();
    }
    for (; next < m_rowLabels.size(); ++next)
        m_rowLabels[next]->hide();
}

void TIntLinWin::placeColumnLabels()
{
    const bool show = m_layoutMode == 4;
    for (int i = 0; i < kMaxColumns; ++i) {
        QLabel *l = m_colLabels[size_t(i)];
        if (!show || i >= m_columns) {
            l->hide();
            continue;
        }
        l->setText(i < m_columnNames.size() ? m_columnNames[i] : QString());
        const LayoutGeometry &g = m_settings.geometry(LayoutKind::Screen);
        const int x = m_intRight + g.Wxa[4] + i * (m_columnWidth + g.Wxa[6]);
        l->setGeometry(x, 0, std::max(1, m_columnWidth), m_header->height());
        l->show();
    }
    // The buttons stay clickable above the labels.
    m_plus->raise();
    m_minus->raise();
    m_layoutButton->raise();
}

// --- Painting ----------------------------------------------------------------------------

void TIntLinWin::rebuildBitmap()
{
    const QSize s = m_area->size().expandedTo(QSize(1, 1));
    if (m_bitmap.size() != s)
        m_bitmap = QImage(s, QImage::Format_RGB32);
}

void TIntLinWin::drawHeading(int y, int left, int right)
{
    QPainter *p = m_txtDrw.context().canvas;
    const QString name = bookName(m_txtDrw.layout().rangeBase() + m_txtDrw.layout().nextOffset());
    m_render.setCanvas(p);
    m_render.setRightToLeft(false);
    m_render.setCharMap(nullptr);
    m_render.SelectFont(0, TRenderTxt::SlotHeading, 0);
    m_render.ResetRunState();
    m_render.setTextClr(kHeadingColour);
    m_render.setMeasureOnly(true);
    const int tw = m_render.DrawMarkup(0, 0, name);
    m_render.setMeasureOnly(false);
    m_render.ResetRunState();
    const int lh = m_txtDrw.lineHeight();
    const int x = left + (right - left - tw) / 2;
    const int baseline = y + (lh + int(m_render.ascent() - m_render.descent())) / 2;
    m_keptInk.mark(
        QRect(std::min(x, left) - lh, y - lh, std::max(tw, right - left) + 2 * lh, 3 * lh));
    m_render.DrawMarkup(x, baseline, name);
}

void TIntLinWin::render(const QRect &exposed)
{
    m_renderPending = false;
    m_scrollPending = false;
    ++m_renders;
    rebuildBitmap();
    QList<DrawnLine> previousLines = std::exchange(m_drawnLines, {});
    QList<qint32> previousStarts = std::exchange(m_lineStarts, {});
    m_moreBelow = false;
    m_linesOverflow = false;
    m_exposed = exposed;
    m_exposed.setLeft(0);
    const int width = m_bitmap.width();
    const int height = m_bitmap.height();
    QPainter p(&m_bitmap);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // After a shift only the uncovered strip and the columns beside the lines are drawn; the
    // same drawing as a whole render, clipped, so that every pixel comes out the same.
    QRegion drawArea;
    if (exposed.isValid()) {
        drawArea = exposed;
        if (m_layoutMode == 4 && m_columns > 0)
            drawArea += QRect(m_intRight, 0, width - m_intRight, height);
        p.setClipRegion(drawArea);
    }
    const WinColour bg = colour("clBgInt");

    const LineOptions &lo = m_settings.active.lineOptions;
    const bool full = m_layoutMode == 4;
    TDrawContext ctx;
    ctx.outputKind = OutputKind::Screen;
    ctx.canvas = &p;
    ctx.clipLeft = 0;
    ctx.clipRight = width;
    ctx.deviceScale = 1.0;
    ctx.zoom = m_settings.zoom();
    ctx.bank = LayoutBank::Interlinear;
    m_txtDrw.options = lo;
    m_txtDrw.clBgInt = bg;
    m_txtDrw.clSrchTag = colour("clSrchTag");
    m_txtDrw.flags = TClientFlags{};
    m_txtDrw.flags.VerseNumberCell = full;
    m_txtDrw.flags.VerseNumberMargin = !full;
    m_txtDrw.flags.HeadingBreak = full;
    m_txtDrw.flags.nvnl = full ? lo.nvnl : true;
    m_txtDrw.flags.Justify = lo.Justify;
    m_txtDrw.flags.SearchTags = bool(searchHit);
    m_txtDrw.searchHit = searchHit;
    m_txtDrw.setContext(ctx);
    m_txtDrw.ComputeGeometry();
    m_geo = m_txtDrw.geometry();
    const int lh = std::max(1, m_geo.lineHeight);
    m_boxLimit = (height / lh + 1) * lh;

    // Columns and the interlinear extent.
    const LayoutGeometry &g = m_settings.geometry(LayoutKind::Screen);
    const int leftMargin = g.Wxa[1], rightMargin = g.Wxa[2], colGap = g.Wxa[3];
    const int colLeft = g.Wxa[4], colRight = g.Wxa[5], colSpacing = g.Wxa[6];
    const int n = full ? m_columns : 0;
    if (n > 0) {
        m_columnWidth = int(std::lround(
            (width * m_share - rightMargin - colGap - (n - 1) * colSpacing) / double(n)));
        m_columnWidth = std::max(1, m_columnWidth);
        m_intRight = width - (n * m_columnWidth + colLeft + (n - 1) * colSpacing + colRight);
    } else {
        m_columnWidth = 0;
        m_intRight = width;
    }
    const bool rtl = lo.right2left;
    m_intLeft = rtl ? rightMargin : leftMargin;
    m_intRightEdge = m_intRight - (rtl ? leftMargin : rightMargin);
    if (n > 0)
        p.fillRect(QRect(m_intRight, 0, width - m_intRight, height), toQColor(colour("clBgTN")));

    // Translation on top: boxes across the top, the chosen number of lines below.
    const bool onTop = !full && m_columns > 0;
    const int fontH = std::abs(m_settings.active.tranFonts[0].height);
    const int area = onTop ? int(std::lround(fontH * m_settings.zoom() * 6)) + 20 : 0;
    const int top = area;
    const int bottom = onTop ? std::min(height, top + m_layoutMode * lh) : height;
    // The background under the lines comes with the lines (the engine paints it); above and
    // below them it is painted now.
    if (top > 0)
        p.fillRect(QRect(0, 0, width, top), toQColor(bg));
    if (bottom < height)
        p.fillRect(QRect(0, bottom, width, height - bottom), toQColor(bg));
    m_topArea = 0;
    if (onTop) {
        const int boxW = std::max(1, (width - leftMargin - rightMargin) / m_columns);
        QFont lf(QStringLiteral("arial"));
        lf.setPixelSize(12);
        p.setFont(lf);
        QList<QRect> inner;
        // A scroll leaves the boxes as they are.
        const bool boxesShown = drawArea.isEmpty() || drawArea.intersects(QRect(0, 0, width, area));
        for (int i = 0; boxesShown && i < m_columns; ++i) {
            const QRect box(leftMargin + i * boxW, 2, boxW - 4, area - 4);
            p.setPen(toQColor(mixColour(bg, 0xFF0000, 0.5)));
            p.drawRect(box);
            p.drawText(box.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                       i < m_columnNames.size() ? m_columnNames[i] : QString());
            inner.append(box.adjusted(3, 16, -3, -3));
        }
        if (fillTopBoxes && boxesShown) {
            p.save();
            fillTopBoxes(p, inner);
            p.restore();
        }
        m_topArea = area;
        p.setClipRect(QRect(0, top, width, bottom - top),
                      drawArea.isEmpty() ? Qt::ReplaceClip : Qt::IntersectClip);
    }
    m_linesTop = top;
    m_linesBottom = bottom;
    placeColumnLabels();

    // The top boxes keep the verses they show for clicks and links: they start afresh when
    // they are drawn, and a scroll leaves them.
    if (resetColumns && full)
        resetColumns();
    // Until the lines come, the interlinear area holds nothing but the background: cells
    // drawn before may be copied from their kept images.
    TDrawContext lines = m_txtDrw.context();
    lines.plainArea = QRect(0, top, m_intRight, bottom - top);
    if (exposed.isValid())
        lines.plainArea &= exposed;
    lines.drawArea = drawArea;
    lines.backgroundArea = QRect(0, top, m_intRight, bottom - top);
    lines.keptInk = &m_keptInk;
    m_txtDrw.setContext(lines);
    if (!m_noInterlinear && m_intLin.Gs.size() > 0) {
        renderLines(top - m_pixelOffset, bottom, m_intLeft, m_intRightEdge,
                    exposed.isValid() ? m_pixelOffset - m_renderedOffset : 0, previousLines,
                    previousStarts);
    } else {
        m_passes.clear();
    }
    m_txtDrw.finishBackground();
    p.end();
    TDrawContext done = m_txtDrw.context();
    done.canvas = nullptr; // the painter is gone
    done.drawArea = QRegion();
    done.backgroundArea = QRect();
    done.keptInk = nullptr;
    m_txtDrw.setContext(done);
    m_focus.marks[Tfocus::Mouse].shown = m_hover.valid();
    m_rendered = renderInputs();
    m_renderedOffset = m_pixelOffset;
    m_exposed = QRect();
}

void TIntLinWin::renderLines(int top, int bottom, int left, int right, int shift,
                             const QList<DrawnLine> &previousLines,
                             const QList<qint32> &previousStarts)
{
    TTxtDrw &d = m_txtDrw;
    d.setRange(m_position, m_intLin.Gs.lastPosition());
    d.Restart();
    QPainter *p = d.context().canvas;
    const int lh = std::max(1, m_geo.lineHeight);
    const int dyLine = d.scaled(m_intLin.WlCommitted.spacing[0].lineSpacing);
    const WinColour rule = colour("clHorRule");
    // A scroll takes over the lines it leaves where they were drawn (the column boxes are
    // placed afresh: on every line).
    const bool scroll = shift != 0 && m_exposed.isValid() && !(m_layoutMode == 4 && m_columns > 0);
    const QList<LoopPass> previous = std::exchange(m_passes, {});
    // The passes whose outcome the render before knows: not the one its loop broke off at.
    const int known = scroll ? int(previous.size()) - (m_passesComplete ? 1 : 2) : 0;
    const int previousRows = scroll ? m_passesRows : 0;
    m_passesComplete = false;
    auto drawsNear = [&](int at) {
        return at + lh > 0 &&
               (!m_exposed.isValid() || m_exposed.intersects(QRect(0, at - lh, 1, 3 * lh)));
    };
    int y = top;
    m_wholeLinesBottom = m_bitmap.height();
    int lastWhole = std::max(0, top);
    auto lineEnded = [&] {
        if (y <= bottom)
            lastWhole = y;
        else if (lastWhole > std::max(0, top))
            m_wholeLinesBottom = lastWhole; // this line runs past the bottom edge
    };
    // Passes [from, to) of the render before, drawing nothing now, as they came out then.
    auto takeOver = [&](int from, int to) {
        for (int j = from; j < to; ++j)
            m_passes.append(previous[j]);
        m_linesTakenOver += previous[to].drawnLines - previous[from].drawnLines;
        for (int i = previous[from].drawnLines; i < previous[to].drawnLines; ++i) {
            DrawnLine l = previousLines[i];
            l.top -= shift;
            d.keepLines(l.first, l.last, -shift);
            m_drawnLines.append(l);
        }
        for (int i = previous[from].lineStarts; i < previous[to].lineStarts; ++i)
            m_lineStarts.append(previousStarts[i]);
        for (int j = from; j < to; ++j)
            if (previous[j + 1].y != previous[j].y) {
                y = top + previous[j + 1].y;
                lineEnded();
            }
    };
    int pass = 0;
    try {
        while (pass < kMaxLinesPerPaint && y < bottom && !d.layout().endOfRange()) {
            if (pass < known && previous[pass].y == y - top && !drawsNear(y)) {
                int to = pass + 1;
                while (to < known && !drawsNear(top + previous[to].y) &&
                       top + previous[to].y < bottom)
                    ++to;
                if (d.resumeAt(previous[to].engine, previousRows)) {
                    takeOver(pass, to);
                    pass = to;
                    continue;
                }
            }
            m_passes.append(
                {d.lineStart(), y - top, int(m_drawnLines.size()), int(m_lineStarts.size())});
            ++pass;
            TLineBreakState &st = d.layout().breakState();
            if (st.HeadingPending && d.flags.HeadingBreak) {
                if (y + lh > 0) {
                    d.fillBackground(y + 2 * lh);
                    drawHeading(y, left, right);
                }
                st.HeadingDone = true;
                st.HeadingPending = false;
                st.ChapterPending = false;
            } else {
                const qint32 start = d.layout().rangeBase() + d.layout().nextOffset();
                // Lines scrolled out above the top are laid out for their cells only, and so
                // are those a scroll moved, a line away from what it uncovered.
                d.flags.NoDraw = !drawsNear(y);
                d.LayoutLine(left, right, right - left, false, false, false, y);
                d.flags.NoDraw = false;
                if (d.layout().lineLastCell() < d.layout().lineFirstCell()) {
                    if (st.HeadingPending)
                        continue; // the line ended at once for a heading
                    break;
                }
                for (int i = d.layout().lineFirstCell(); i <= d.layout().lineLastCell(); ++i) {
                    const TCell &c = d.layout().cell(i);
                    if (c.x < left || c.x + c.width > right)
                        m_linesOverflow = true;
                }
                m_drawnLines.append({y, d.layout().lineFirstCell(), d.layout().lineLastCell()});
                if (placeColumnBoxes && d.layout().lineVerseCount() > 0 && m_columns > 0 &&
                    m_layoutMode == 4) {
                    // Their glyphs could reach a little over the edge of the lines.
                    m_keptInk.mark(QRect(m_intRight - lh, y - lh, lh, m_boxLimit - y + 2 * lh));
                    placeColumnBoxes(*p, y, lh, d.layout());
                }
                if (m_lineStarts.size() < kMaxLineStarts)
                    m_lineStarts.append(start);
            }
            y += lh;
            if (dyLine > 0) {
                m_keptInk.mark(QRect(left, y - dyLine, right - left, dyLine));
                p->fillRect(QRect(left, y - dyLine, right - left, dyLine), toQColor(rule));
            }
            lineEnded();
        }
        m_passesComplete = true;
    } catch (const LayoutRangeError &) {
        // The paint stops at the full table; what was drawn stays.
    }
    m_passes.append({d.lineStart(), y - top, int(m_drawnLines.size()), int(m_lineStarts.size())});
    m_passesRows = std::max(previousRows, d.layout().rowsPrepared());
    m_lastDrawn = d.layout().lastDrawnCell();
    m_moreBelow = !d.layout().endOfRange() && y >= bottom - 10;
}

int TIntLinWin::columnAt(const QPoint &p) const
{
    ensureRendered();
    if (m_columns <= 0)
        return 0;
    if (m_layoutMode != 4) {
        if (p.y() >= m_topArea)
            return 0;
        const LayoutGeometry &g = m_settings.geometry(LayoutKind::Screen);
        const int boxW = std::max(1, (m_bitmap.width() - g.Wxa[1] - g.Wxa[2]) / m_columns);
        const int col = (p.x() - g.Wxa[1]) / boxW;
        return p.x() >= g.Wxa[1] && col < m_columns ? col + 1 : 0;
    }
    for (int i = 0; i < m_columns; ++i)
        if (columnRect(i).contains(p))
            return i + 1;
    return 0;
}

QRect TIntLinWin::columnRect(int i) const
{
    ensureRendered();
    if (i < 0 || i >= m_columns || m_columnWidth <= 0)
        return {};
    const LayoutGeometry &g = m_settings.geometry(LayoutKind::Screen);
    if (m_layoutMode != 4)
        return {};
    const int x = m_intRight + g.Wxa[4] + i * (m_columnWidth + g.Wxa[6]);
    return QRect(x, 0, m_columnWidth, m_bitmap.height());
}

// --- Hit test and focus ------------------------------------------------------------------

bool TIntLinWin::HitTest(const QPoint &pt, int *cellOut, int *rowOut) const
{
    ensureRendered();
    const int h =
        int(std::lround(m_intLin.WlCommitted.spacing[0].wordSpacing * m_settings.zoom())) / 2;
    const int lh = m_geo.lineHeight;
    for (int i = 0; i <= m_lastDrawn && i < TTxtDrw::kMaxCells; ++i) {
        const TCell &c = m_txtDrw.layout(LayoutBank::Interlinear).cell(i);
        if (c.kind != TCell::Word || c.width == 0)
            continue;
        if (pt.x() < c.x - h || pt.x() >= c.x + c.width + h)
            continue;
        if (pt.y() < c.lineTop - 1 || pt.y() >= c.lineTop + lh + 1)
            continue;
        for (int r = 0; r < m_geo.rowCount; ++r) {
            const int t = c.lineTop + m_geo.rows[size_t(r)].top;
            const int b = c.lineTop + m_geo.rows[size_t(r + 1)].top;
            if (pt.y() >= t && pt.y() < b) {
                *cellOut = i;
                *rowOut = r;
                return true;
            }
        }
        return false;
    }
    return false;
}

QRect TIntLinWin::rowRect(int cellIndex, int row) const
{
    const TCell &c = m_txtDrw.layout(LayoutBank::Interlinear).cell(cellIndex);
    const int h =
        int(std::lround(m_intLin.WlCommitted.spacing[0].wordSpacing * m_settings.zoom())) / 2;
    const int dyLine = m_intLin.WlCommitted.spacing[0].lineSpacing;
    const int top = c.lineTop + dyLine + m_geo.rows[size_t(row)].top;
    const int bottom = c.lineTop + dyLine + m_geo.rows[size_t(row + 1)].top;
    return QRect(c.x - h, top, c.width + 2 * h, bottom - top);
}

void TIntLinWin::drawFocusMarks(QPainter &p)
{
    const Tfocus::Mark &sel = m_focus.marks[Tfocus::Select];
    if (sel.shown) {
        p.setPen(toQColor(mixColour(colour("clBgInt"), colour("clMsdnFoc"), 0.5)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(sel.rect.adjusted(0, 0, -1, -1));
    }
    const Tfocus::Mark &key = m_focus.marks[Tfocus::Keyboard];
    if (key.shown) {
        QPen pen(toQColor(colour("clMoveFoc")));
        pen.setWidth(2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(key.rect.adjusted(1, 1, -1, -1));
    }
    const Tfocus::Mark &mouse = m_focus.marks[Tfocus::Mouse];
    if (mouse.shown) {
        const int thick = std::max(1, int(std::lround(m_settings.zoom())));
        p.fillRect(
            QRect(mouse.rect.left(), mouse.rect.bottom() - thick + 1, mouse.rect.width(), thick),
            toQColor(colour("clMoveFoc")));
    }
}

void TIntLinWin::fillWord(TCurrentWord &w, int cellIndex, int row, const QPoint &pt) const
{
    const TCell &c = m_txtDrw.layout(LayoutBank::Interlinear).cell(cellIndex);
    w.cell = cellIndex;
    w.row = row;
    w.slot = m_geo.rows[size_t(row)].slot;
    w.position = c.position;
    w.mainCode = c.mainCode;
    w.entry = w.slot >= 0 && w.slot < 20 ? c.entryBytes[size_t(w.slot)] : 0;
    w.click = pt;
}

void TIntLinWin::areaMouseMove(QMouseEvent *e)
{
    ensureRendered();
    const QPoint pt = e->position().toPoint();
    if (m_dragging) {
        const int w = std::max(1, m_area->width());
        const double share = double(w - pt.x()) / double(w);
        if (share >= kShareMin && share <= kShareMax)
            m_share = share;
        Repaint(3);
        return;
    }
    int cell = -1, row = -1;
    const int column = columnAt(pt);
    if (linkMode && column > 0 && TranslationHover) {
        TranslationHover(column, pt);
        Repaint(3);
    }
    if (HitTest(pt, &cell, &row)) {
        if (linkMode && cell != m_hover.cell && WordHover) {
            TCurrentWord w;
            fillWord(w, cell, row, pt);
            WordHover(w);
            Repaint(3);
        }
        if (cell != m_hover.cell)
            showInCellView(cell);
        if (cell != m_hover.cell || row != m_hover.row) {
            fillWord(m_hover, cell, row, pt);
            Tfocus::Mark &m = m_focus.marks[Tfocus::Mouse];
            m.shown = true;
            m.cell = cell;
            m.row = row;
            m.rect = rowRect(cell, row);
            m_area->update();
            Q_EMIT wordHovered(m_hover);
        }
        m_popup = m_hover.slot == 0 ? TIntPopup::MainTextRow : TIntPopup::SublinearRow;
        if (wordCursorShape)
            m_area->setCursor(wordCursorShape(m_hover.slot == 0));
    } else {
        m_area->unsetCursor();
        if (m_focus.marks[Tfocus::Mouse].shown) {
            m_focus.marks[Tfocus::Mouse].shown = false;
            m_area->update();
        }
        m_hover = TCurrentWord{};
        const bool rtl = m_settings.active.lineOptions.right2left;
        if (column > 0)
            m_popup = TIntPopup::Box;
        else if ((!rtl && pt.x() < m_intLeft) || (rtl && pt.x() > m_intRightEdge))
            m_popup = TIntPopup::Margin;
        else
            m_popup = TIntPopup::None;
    }
}

void TIntLinWin::areaMousePress(QMouseEvent *e)
{
    ensureRendered();
    const QPoint pt = e->position().toPoint();
    if (m_columns > 0 && m_layoutMode == 4 && std::abs(pt.x() - m_intRight) <= kSeparatorGrip) {
        m_dragging = true;
        return;
    }
    areaMouseMove(e); // brings hover and popup kind up to date
    int cell = -1, row = -1;
    const int column = columnAt(pt);
    const bool onWord = HitTest(pt, &cell, &row);
    if (linkMode) {
        const bool left = e->button() == Qt::LeftButton;
        if (column > 0) {
            if (linkEditMode && left && TranslationClick) {
                TranslationClick(column, pt);
                if (TranslationHover)
                    TranslationHover(column, pt);
            }
        } else if (onWord) {
            fillWord(m_current, cell, row, pt);
            if (linkEditMode && left && WordClick) {
                WordClick(m_current);
                if (WordHover)
                    WordHover(m_current);
            }
        } else if (ClickElsewhere) {
            ClickElsewhere();
        }
        Repaint(3);
        return;
    }
    if (column > 0 && e->button() == Qt::LeftButton)
        Q_EMIT boxPressed(column, pt.y());
    if (onWord) {
        fillWord(m_current, cell, row, pt);
        Tfocus::Mark &m = m_focus.marks[Tfocus::Select];
        m.shown = true;
        m.cell = cell;
        m.row = row;
        m.rect = rowRect(cell, row);
        m_area->update();
        if (e->button() == Qt::LeftButton)
            Q_EMIT wordClicked(m_current);
    }
    if (e->button() == Qt::RightButton && m_popup != TIntPopup::None)
        Q_EMIT popupRequested(m_popup, e->globalPosition().toPoint());
}

bool TIntLinWin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area) {
        switch (event->type()) {
        case QEvent::Paint: {
            ensureRendered();
            QPainter p(m_area);
            p.drawImage(0, 0, m_bitmap);
            drawFocusMarks(p);
            return true;
        }
        case QEvent::Resize:
            Repaint(3);
            return false;
        case QEvent::MouseMove:
            areaMouseMove(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonPress:
            areaMousePress(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        case QEvent::MouseButtonDblClick: {
            const QPoint pt = static_cast<QMouseEvent *>(event)->position().toPoint();
            const int column = columnAt(pt);
            if (column > 0)
                Q_EMIT boxDoubleClicked(column, pt);
            return true;
        }
        case QEvent::Enter:
            m_keyScroll->setFocus();
            m_hover = TCurrentWord{};
            return false;
        case QEvent::Leave:
            if (m_focus.marks[Tfocus::Mouse].shown) {
                m_focus.marks[Tfocus::Mouse].shown = false;
                m_area->update();
            }
            m_hover = TCurrentWord{};
            return false;
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress && (watched == m_keyScroll || watched == m_area)) {
        // The hidden scroll bar only holds the focus: every key is ours or the main window's.
        keyPressEvent(static_cast<QKeyEvent *>(event));
        if (!event->isAccepted() && parentWidget())
            QCoreApplication::sendEvent(parentWidget(), event);
        return true;
    }
    if (event->type() == QEvent::Wheel && watched == m_area) {
        const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (dy < 0)
            lineDown(false);
        else if (dy > 0)
            lineUp(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TIntLinWin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_notice->isVisible())
        m_notice->setGeometry(0, 0, m_header->width(), m_header->height());
}

void TIntLinWin::keyPressEvent(QKeyEvent *e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Down:
        lineDown(shift);
        break;
    case Qt::Key_Up:
        lineUp(shift);
        break;
    case Qt::Key_PageDown:
        Q_EMIT commandRequested(34);
        break;
    case Qt::Key_PageUp:
        Q_EMIT commandRequested(33);
        break;
    default:
        e->ignore();
        return;
    }
    e->accept();
}

// --- Keyboard word cursor ---------------------------------------------------------------

QRect TIntLinWin::wordRect(const TCurrentWord &w) const
{
    ensureRendered();
    if (!w.valid() || w.cell > m_lastDrawn || w.row >= m_geo.rowCount)
        return {};
    return rowRect(w.cell, w.row);
}

void TIntLinWin::placeWordCursor(int cell, int row)
{
    fillWord(m_cursorWord, cell, row, QPoint());
    const QRect r = rowRect(cell, row);
    m_cursorWord.click = r.center();
    Tfocus::Mark &m = m_focus.marks[Tfocus::Keyboard];
    m.shown = true;
    m.cell = cell;
    m.row = row;
    m.rect = r;
    m_area->update();
    Q_EMIT wordCursorMoved(m_cursorWord);
}

void TIntLinWin::setWordCursor(bool on)
{
    ensureRendered();
    m_cursorOn = on;
    m_cursorWord = TCurrentWord{};
    m_focus.marks[Tfocus::Keyboard] = Tfocus::Mark{};
    if (on) {
        for (int i = 0; i <= m_lastDrawn && i < TTxtDrw::kMaxCells; ++i) {
            const TCell &c = m_txtDrw.layout(LayoutBank::Interlinear).cell(i);
            if (c.kind == TCell::Word && c.width > 0 && m_geo.rowCount > 0) {
                placeWordCursor(i, 0);
                break;
            }
        }
    }
    m_area->update();
}

bool TIntLinWin::moveWordCursor(int dx, int dy)
{
    ensureRendered();
    if (!m_cursorOn || !m_cursorWord.valid())
        return false;
    int cell = m_cursorWord.cell;
    int row = std::clamp(m_cursorWord.row + dy, 0, std::max(0, m_geo.rowCount - 1));
    for (int step = 0; dx != 0 && step < std::abs(dx); ++step) {
        int i = cell + (dx > 0 ? 1 : -1);
        while (i >= 0 && i <= m_lastDrawn && i < TTxtDrw::kMaxCells &&
               (m_txtDrw.layout(LayoutBank::Interlinear).cell(i).kind != TCell::Word ||
                m_txtDrw.layout(LayoutBank::Interlinear).cell(i).width == 0))
            i += dx > 0 ? 1 : -1;
        if (i < 0 || i > m_lastDrawn || i >= TTxtDrw::kMaxCells)
            break;
        cell = i;
    }
    if (cell == m_cursorWord.cell && row == m_cursorWord.row)
        return false;
    placeWordCursor(cell, row);
    return true;
}

// --- Scrolling ---------------------------------------------------------------------------

void TIntLinWin::lineDown(bool shift)
{
    if (shift) {
        Q_EMIT navigateChapters(1);
        return;
    }
    if (moreBelow() && m_targetLines < kMaxSmoothLines) {
        ++m_targetLines;
        m_smoothFrom = m_pixelOffset;
        m_smoothClock.start();
        m_smoothTimer.start();
        return;
    }
    Q_EMIT navigateVerses(1);
}

void TIntLinWin::lineUp(bool shift)
{
    if (shift) {
        Q_EMIT navigateChapters(-1);
        return;
    }
    if (m_targetLines > 0) {
        --m_targetLines;
        m_smoothFrom = m_pixelOffset;
        m_smoothClock.start();
        m_smoothTimer.start();
        return;
    }
    Q_EMIT navigateVerses(-1);
}

void TIntLinWin::smoothStep()
{
    const int target = m_targetLines * std::max(1, rowGeometry().lineHeight);
    const int moved = int(m_smoothClock.elapsed() / 10);
    if (target > m_smoothFrom)
        m_pixelOffset = std::min(target, m_smoothFrom + moved);
    else
        m_pixelOffset = std::max(target, m_smoothFrom - moved);
    if (m_pixelOffset == target)
        m_smoothTimer.stop();
    scrolled();
}

void TIntLinWin::finishScroll()
{
    m_pixelOffset = m_targetLines * std::max(1, rowGeometry().lineHeight);
    m_smoothTimer.stop();
    scrolled();
}

} // namespace zep
