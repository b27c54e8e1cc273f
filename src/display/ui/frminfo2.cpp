#include "display/ui/frminfo2.h"

#include "display/colours.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "display/ui/cellview.h" // intlinwin.h keeps a QPointer to the cell view
#include "display/ui/intlinwin.h"
#include "textdb/greekparsing.h"
#include "textdb/intlin.h"
#include "textdb/parsing.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <cmath>

namespace zep {

namespace {

const QString kFontName = QStringLiteral("MS Reference Sans Serif");
constexpr int kFontSlot = 0;
constexpr int kFreeTable = 2;
constexpr WinColour kSelectedFill = 0xEFD3C6;
constexpr WinColour kSelectedFrame = 0xC66931;

// Draws the decoder's lines as marked-up text; measuring goes through the same renderer.
class Info2Delegate : public QStyledItemDelegate
{
public:
    Info2Delegate(TRenderTxt &render, QObject *parent)
        : QStyledItemDelegate(parent), m_render(render)
    {
    }

    int itemHeight = 12;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        if (option.state & QStyle::State_Selected) {
            p->fillRect(r, toQColor(kSelectedFill));
            p->setPen(toQColor(kSelectedFrame));
            p->drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            p->fillRect(r, option.palette.color(QPalette::ToolTipBase));
        }
        m_render.setCanvas(p);
        m_render.setMeasureOnly(false);
        prepare();
        const int ascent = int(std::lround(m_render.ascent()));
        const int textHeight = int(std::lround(m_render.height()));
        const int baseline = r.top() + (r.height() - textHeight) / 2 + ascent;
        m_render.DrawMarkup(r.left() + 3, baseline, index.data().toString(), &r);
        m_render.setCanvas(nullptr);
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return {measure(index.data().toString()), itemHeight};
    }

    int measure(const QString &text) const
    {
        m_render.setMeasureOnly(true);
        prepare();
        const int w = m_render.DrawMarkup(0, 0, text);
        m_render.setMeasureOnly(false);
        return w;
    }

private:
    void prepare() const
    {
        m_render.ResetRunState();
        m_render.setTable(kFreeTable);
        m_render.setSlot(kFontSlot);
        m_render.setStyle(0);
        m_render.setRightToLeft(false);
        m_render.setCharMap(nullptr);
        m_render.setTextClr(0x000000);
    }

    TRenderTxt &m_render;
};

} // namespace

TFrmInfo2::TFrmInfo2(TintLin &intLin, QWidget *parent)
    // A tool-tip window: borderless, on top, never activated, with the platform's shadow.
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      zoom([] { return 1.0; }), cursorPos([] { return QCursor::pos(); }),
      widgetAt([](const QPoint &g) { return QApplication::widgetAt(g); }), m_intLin(intLin),
      m_render(std::make_unique<TRenderTxt>())
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("FrmInfo2"));

    parsingList = new QListWidget(this);
    parsingList->setObjectName(QStringLiteral("parsingList"));
    parsingList->setFocusPolicy(Qt::NoFocus);
    parsingList->setFrameShape(QFrame::NoFrame);
    parsingList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parsingList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parsingList->setUniformItemSizes(true);
    parsingList->setSpacing(0);
    QPalette pal = parsingList->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    parsingList->setPalette(pal);
    parsingList->setItemDelegate(new Info2Delegate(*m_render, parsingList));
    parsingList->setMouseTracking(true);
    parsingList->viewport()->setMouseTracking(true);
    parsingList->viewport()->installEventFilter(this);

    hoverTimer = new QTimer(this);
    hoverTimer->setObjectName(QStringLiteral("hoverTimer"));
    hoverTimer->setInterval(kTickMs);
    connect(hoverTimer, &QTimer::timeout, this, &TFrmInfo2::tick);
    TimerHide = new QTimer(this);
    TimerHide->setObjectName(QStringLiteral("TimerHide"));
    TimerHide->setInterval(kTickMs);
    TimerHide->setSingleShot(true);
    connect(TimerHide, &QTimer::timeout, this, [this] {
        if (m_notShownNow)
            Hide();
    });
    hoverTimer->start();
    qApp->installEventFilter(this);
}

TFrmInfo2::~TFrmInfo2() = default;

void TFrmInfo2::addSurface(QWidget *surface, WordAt wordAt)
{
    if (surface && wordAt)
        m_surfaces.append({surface, std::move(wordAt)});
}

int parsingSlotOf(const TintLin &intLin)
{
    const int s = intLin.Special.P_WHM;
    if (s >= 1 && s < intLin.Wl.count && s < kMaxWordLists && intLin.Wl.slot(s).pWhm)
        return s;
    return greekParsingSlot(intLin.Wl);
}

QStringList parsingLines(const TintLin &intLin, int slot, const QByteArray &code)
{
    QStringList lines{QString()};
    if (slot == intLin.Special.P_WHM)
        Tparsing(lines).Decode(code);
    else
        TGreekParsing(lines).Decode(code);
    return lines;
}

int TFrmInfo2::parsingSlot() const
{
    return parsingSlotOf(m_intLin);
}

void TFrmInfo2::tick()
{
    if (parsingSlot() == 0) {
        Hide(); // the parsing row went away with a reload
        return;
    }
    m_prevCursor = m_cursor;
    m_cursor = cursorPos();
    bool shown = false;
    const QPoint moved = m_cursor - m_prevCursor;
    if (std::abs(moved.x()) <= kStillPixels && std::abs(moved.y()) <= kStillPixels) {
        QWidget *under = widgetAt(m_cursor);
        for (const Surface &s : std::as_const(m_surfaces)) {
            if (!s.widget || s.widget != under || !s.widget->isVisible())
                continue;
            TInfo2Request request;
            if (s.wordAt(s.widget->mapFromGlobal(m_cursor), request)) {
                request.origin = s.widget->mapToGlobal(QPoint(0, 0));
                shown = Show(request);
            }
            break;
        }
    }
    m_notShownNow = !shown;
    if (!shown && !m_notShownPrev)
        TimerHide->start();
    m_notShownPrev = m_notShownNow;
}

bool TFrmInfo2::Show(const TInfo2Request &request)
{
    const int slot = parsingSlot();
    if (slot == 0 || request.slot != slot)
        return false;
    if (isVisible() && m_haveLast && request.left == m_last.left() && request.top == m_last.top())
        return true;

    const QByteArray code = m_intLin.EntryText(slot, request.mainCode, request.entry);
    m_last = QRect(QPoint(request.left, request.top), QPoint(request.right, request.bottom));
    m_haveLast = true;

    const double factor = zoom ? zoom() : 1.0;
    const int itemHeight = int(std::lround(factor * 12));
    // The renderer's width limit grows with the zoom, so that long lines are not cut.
    m_render->setScale(1.0, factor);
    m_render->SetFreeFont(kFontName, itemHeight, kFontSlot);
    auto *delegate = static_cast<Info2Delegate *>(parsingList->itemDelegate());
    delegate->itemHeight = itemHeight;

    const QStringList lines = parsingLines(m_intLin, slot, code);
    parsingList->clear();
    parsingList->addItems(lines);
    int widest = 0;
    for (const QString &line : std::as_const(lines))
        widest = std::max(widest, delegate->measure(line));
    ++m_rebuilds;

    const int width = widest + 10;

    const int height = int(lines.size()) * (itemHeight + 1) + 5;
    int x = request.origin.x() + request.left;
    int y = request.origin.y() + request.bottom;
    const QScreen *screen = QGuiApplication::screenAt(request.origin);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
    if (x + width > area.x() + area.width())
        x = area.x() + area.width() - width;
    if (y + height > area.y() + area.height())
        y = request.origin.y() + request.top - height; // above the word
    parsingList->setGeometry(0, 0, width, height);
    setGeometry(x, y, width, height);
    if (!isVisible())
        show();
    return true;
}

void TFrmInfo2::Hide()
{
    if (isVisible())
        hide();
}

bool TFrmInfo2::eventFilter(QObject *watched, QEvent *event)
{
    // The pop-up never stands in the way: touching it with the mouse or a click anywhere sends
    // it away.
    if (watched == parsingList->viewport() && event->type() == QEvent::MouseMove)
        Hide();
    if (event->type() == QEvent::MouseButtonPress && isVisible())
        Hide();
    return QWidget::eventFilter(watched, event);
}

void addIntLinWinSurface(TFrmInfo2 &popup, TIntLinWin &window, const TTxtDrw &txtDrw)
{
    // The engine's geometry is that of the bank laid out last; keep the interlinear bank's.
    auto lineHeight = std::make_shared<int>(0);
    popup.addSurface(window.paintArea(),
                     [&window, &txtDrw, &popup, lineHeight](const QPoint &pos, TInfo2Request &req) {
                         if (txtDrw.context().bank == LayoutBank::Interlinear)
                             *lineHeight = txtDrw.lineHeight();
                         int cell = -1;
                         int row = -1;
                         if (!window.HitTest(pos, &cell, &row) || cell < 0 || row < 0)
                             return false;
                         const TCell &c = txtDrw.layout(LayoutBank::Interlinear).cell(cell);
                         if (c.kind != TCell::Word)
                             return false;
                         req.slot = popup.parsingSlot();
                         if (req.slot <= 0 || req.slot >= int(c.entryBytes.size()))
                             return false;
                         req.mainCode = c.mainCode;
                         req.entry = c.entryBytes[size_t(req.slot)];
                         req.left = c.x;
                         req.top = c.lineTop;
                         req.right = c.x + c.width;
                         req.bottom = c.lineTop + *lineHeight;
                         return true;
                     });
}

} // namespace zep
