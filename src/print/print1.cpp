#include "print/print1.h"

#include "app/translationslots.h"
#include "core/atomicfile.h"
#include "core/version.h"
#include "display/colours.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "display/wtext.h"
#include "notes/noteverses.h"
#include "textdb/calcpos.h"
#include "textdb/conversions.h"
#include "textdb/intlin.h"
#include "textdb/wordgp.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace zep {

namespace {

constexpr int kVerseMarker = 65000;

QString displayName(const Tsubl &s)
{
    QString n = s.fileName;
    const qsizetype dot = n.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        n.truncate(dot);
    return n;
}

QFont arial(int pixels)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(1, pixels));
    return f;
}

} // namespace

int TPageGeometry::px(int units) const
{
    return int(std::lround(units * s));
}

// A translation column of the job: its reader, the verse being placed and where it stopped.
struct TPrint1::ColumnState
{
    TtrnNote reader;
    bool open = false;
    bool hasPending = false; // `pending` was read and is not wholly placed yet
    TCellVsItem pending;
    int startWord = 0; // first word of `pending` still to place
    int y = -1;        // below the last box placed on this page; -1 nothing yet
    int index = 0;     // column 0..9
    // A notes column: the verses of the range, read one after the other.
    QList<TPassageRef> verses;
    qsizetype nextVerse = 0;
};

TPrint1::TPrint1(TintLin &intLin, TSettings &settings, TranslationSlots *translations,
                 const std::function<void(TRenderTxt &)> &prepareRenderer)
    : m_intLin(intLin), m_txtDrw(intLin, m_render), m_settings(settings),
      m_translations(translations), m_wtext(std::make_unique<Twtext>(m_render))
{
    if (prepareRenderer)
        prepareRenderer(m_render);
    for (auto &s : m_state)
        s = std::make_unique<ColumnState>();
}

TPrint1::~TPrint1() = default;

TPageGeometry TPrint1::pageGeometry(const LayoutGeometry &g, double separator, int columns,
                                    bool rightToLeft, int dpiX, QSize pagePixels)
{
    TPageGeometry r;
    r.s = dpiX / double(kLayoutUnitsPerInch);
    r.pageWidth = pagePixels.width();
    r.pageHeight = pagePixels.height();
    r.contentWidth = r.pageWidth - 2 * TPageGeometry::kOffsetX;
    r.contentHeight = r.pageHeight - 2 * TPageGeometry::kOffsetY;
    auto x = [&](int i) { return r.px(g.Wxa[size_t(i)]); };
    auto y = [&](int i) { return r.px(g.Wya[size_t(i)]); };
    r.leftEdge = x(0);
    r.topEdge = y(0);
    r.rightEdge = r.contentWidth - x(6);
    r.bottomEdge = r.contentHeight - y(3);
    r.columns = std::clamp(columns, 0, TPageGeometry::kMaxColumns);
    const int n = r.columns;
    const int R = r.rightEdge;
    r.bandStart = n > 0 ? int(std::lround(R * (1.0 - separator))) : R;
    r.columnWidth =
        n > 0 ? int(std::lround((R * separator - x(4) - x(5) * (n - 1)) / double(n))) : 0;
    for (int c = 0; c < n; ++c)
        r.columnLeft[size_t(c)] = r.bandStart + x(4) + c * (x(5) + r.columnWidth);
    if (rightToLeft) {
        r.textLeft = x(0);
        r.textRight = r.bandStart - r.px(g.Wxa[1] + g.Wxa[2] + g.Wxa[3]);
    } else {
        r.textLeft = r.px(g.Wxa[0] + g.Wxa[1] + g.Wxa[2]);
        r.textRight = r.bandStart - x(3);
    }
    r.firstLine = r.topEdge + r.px(g.Wya[1] + g.Wya[2]);
    return r;
}

void TPrint1::setColumns(const QList<TPrintColumn> &columns)
{
    m_columns = columns.mid(0, TPageGeometry::kMaxColumns);
}

QString TPrint1::programIdentification() const
{
    return QString::fromLatin1(kApplicationFullName) + QLatin1Char(' ') + versionString();
}

// --- Range ---------------------------------------------------------------------------------

qint32 TPrint1::versePlace(const TPassageRef &p) const
{
    const TCalcpos &cp = m_intLin.Calcpos();
    int bnr = 0;
    for (int b = 1; b <= cp.bookCount() && bnr == 0; ++b)
        if (cp.book(b).Code.compare(p.Bks, Qt::CaseInsensitive) == 0)
            bnr = b;
    for (int r = 0; bnr > 0 && r < cp.recordCount(); ++r) {
        const TChapterRec &rec = cp.record(r);
        if (rec.Book != bnr || rec.Chapter != p.Chapter)
            continue;
        const qint32 next = r + 1 < cp.recordCount() ? cp.record(r + 1).Start : m_intLin.Gs.size();
        const qint32 pos = m_intLin.FindVerse(rec.Start, p.Verse);
        if (pos >= rec.Start && pos < next && isVerseMarker(m_intLin.Gs.at(pos)) &&
            int(m_intLin.Gs.at(pos)) - kVerseMarker == p.Verse)
            return pos;
        return -1;
    }
    return -1;
}

qint32 TPrint1::verseEnd(qint32 place) const
{
    const qint32 last = m_intLin.Gs.lastPosition();
    for (qint32 i = place + 1; i <= last; ++i)
        if (isVerseMarker(m_intLin.Gs.at(i)))
            return i - 1;
    return last;
}

bool TPrint1::setRange(const TPassageRef &start, const TPassageRef &end)
{
    const qint32 a = versePlace(start);
    const qint32 b = versePlace(end);
    if (a < 0 || b < 0 || b < a)
        return false;
    setRangePlaces(a, verseEnd(b));
    return true;
}

void TPrint1::setRangePlaces(qint32 start, qint32 end)
{
    m_rangeStart = std::max<qint32>(0, start);
    m_rangeEnd = std::min(end, m_intLin.Gs.lastPosition());
}

qint32 TPrint1::currentPlace() const
{
    return m_txtDrw.layout().rangeBase() + m_txtDrw.layout().nextOffset();
}

bool TPrint1::textDone() const
{
    return m_textEnded || m_next > m_rangeEnd;
}

bool TPrint1::layoutDone() const
{
    return m_txtDrw.layout().endOfRange() || currentPlace() > m_rangeEnd;
}

bool TPrint1::columnsPending() const
{
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (m_state[size_t(i)]->open && m_state[size_t(i)]->hasPending)
            return true;
    return false;
}

bool TPrint1::done() const
{
    return textDone() && !columnsPending();
}

// --- Job -----------------------------------------------------------------------------------

void TPrint1::beginJob(QSize pagePixels, int dpiX)
{
    m_busy = true;
    const LayoutKind kind = printPreset();
    const LineOptions &lo = m_settings.active.lineOptions;
    m_geo = pageGeometry(m_settings.geometry(kind), separator[size_t(kind)], int(m_columns.size()),
                         lo.right2left, dpiX, pagePixels);
    m_savedOptions = m_txtDrw.options;
    m_options = lo;
    m_flags = TClientFlags{};
    m_flags.VerseNumberCell = true;
    m_flags.VerseNumberMargin = false;
    m_flags.HeadingBreak = true;
    // "Stop end verse" ends every verse's line, as next-verse-new-line does.
    m_flags.nvnl = lo.nvnl || lo.lineBreak;
    m_flags.Justify = lo.Justify;
    m_flags.KeepVariantState = true;
    m_ctx = TDrawContext{};
    m_ctx.outputKind = OutputKind::Printer;
    m_ctx.clipLeft = 0;
    m_ctx.clipRight = m_geo.contentWidth;
    m_ctx.deviceScale = m_geo.s;
    m_ctx.zoom = 1.0;
    m_ctx.bank = LayoutBank::Interlinear;
    applyJobState(nullptr, true);
    m_txtDrw.fontsChanged(); // character maps may have changed since the last job
    m_txtDrw.ComputeGeometry();
    m_lineHeight = std::max(1, m_txtDrw.lineHeight());
    m_next = m_rangeStart;
    m_textEnded = m_rangeEnd < m_rangeStart;
    m_pageNumber = 1;
    m_pageFirst = m_rangeStart;
    m_pages.clear();
    openColumns();
}

void TPrint1::applyJobState(QPainter *canvas, bool draw)
{
    m_txtDrw.options = m_options;
    m_txtDrw.flags = m_flags;
    m_txtDrw.flags.NoDraw = !draw;
    m_txtDrw.clBgInt = 0xFFFFFF;
    TDrawContext ctx = m_ctx;
    ctx.canvas = canvas;
    m_txtDrw.setContext(ctx);
}

void TPrint1::endJob()
{
    if (!m_busy)
        return;
    if (onProgress)
        onProgress(100);
    closeColumns();
    m_txtDrw.flags.NoDraw = false;
    m_render.setMeasureOnly(false);
    m_txtDrw.options = m_savedOptions;
    m_txtDrw.setContext(TDrawContext{}); // the painter is gone
    m_render.setCanvas(nullptr);
    m_busy = false;
    m_preview = false;
}

int TPrint1::printTo(QPagedPaintDevice &device)
{
    if (m_busy)
        return -1;
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    const int dpi = device.logicalDpiX();
    const QSize page = device.pageLayout().fullRectPixels(dpi).size();
    QPainter p;
    if (!p.begin(&device))
        return -1;
    beginJob(page, dpi);
    int emitted = 0;
    bool pending = false; // a drawn page waits for its successor
    while (!done()) {
        const int number = m_pageNumber;
        const bool skip =
            (number % 2 == 1 && pages == Even) || (number % 2 == 0 && pages == Uneven);
        if (!skip && pending) {
            device.newPage();
            pending = false;
        }
        p.save();
        p.translate(TPageGeometry::kOffsetX, TPageGeometry::kOffsetY);
        const bool progressed = makePage(p, !skip);
        p.restore();
        if (!skip) {
            ++emitted;
            pending = true;
        }
        ++m_pageNumber;
        m_pageFirst = m_next;
        if (onIdle)
            onIdle();
        if (!progressed)
            break; // not even one line fits the page
    }
    endJob();
    p.end();
    return emitted;
}

bool TPrint1::beginPreview(QSize pagePixels, int dpiX, double scale)
{
    if (m_busy)
        return false;
    m_preview = true;
    m_previewScale = scale > 0 ? scale : 1.0;
    beginJob(pagePixels, dpiX);
    return true;
}

bool TPrint1::previewNextPage()
{
    if (!m_busy || !m_preview || done())
        return false;
    const QSize size(std::max(1, int(std::lround(m_geo.contentWidth * m_previewScale))),
                     std::max(1, int(std::lround(m_geo.contentHeight * m_previewScale))));
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    bool progressed = false;
    {
        QPainter p(&m_image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.scale(m_previewScale, m_previewScale);
        progressed = makePage(p, true);
        // The left and right edges as red markers.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(toQColor(kMarkerColour), 0));
        p.drawLine(m_geo.leftEdge, 0, m_geo.leftEdge, m_geo.contentHeight);
        p.drawLine(m_geo.rightEdge, 0, m_geo.rightEdge, m_geo.contentHeight);
    }
    m_txtDrw.setContext(m_ctx); // the image's painter is gone
    ++m_pageNumber;
    m_pageFirst = m_next;
    return progressed;
}

// --- One page ------------------------------------------------------------------------------

bool TPrint1::makePage(QPainter &p, bool draw)
{
    const qint32 before = m_next;
    m_columnProgress = false;
    if (onPage)
        onPage(m_pageNumber);
    // Others may have drawn with the engine between two pages: the job's state comes back.
    applyJobState(&p, draw);
    const bool layOut = !textDone();
    if (layOut) {
        // The layout tables hold a bounded number of cells and verses between two restarts:
        // every page starts afresh where the last one stopped (open variants are kept).
        m_txtDrw.setRange(m_next, m_rangeEnd);
        m_txtDrw.Restart();
    }
    m_render.setCanvas(&p);
    m_render.setMeasureOnly(!draw);
    for (auto &c : m_state)
        c->y = -1;
    m_linesOnPage = 0;
    continueColumns(p, draw);

    TTxtDrw &d = m_txtDrw;
    const int lh = m_lineHeight;
    int y = m_geo.firstLine;
    const int left = m_geo.textLeft;
    const int right = std::max(left + 1, m_geo.textRight);
    try {
        while (layOut && y + lh < m_geo.bottomEdge && !layoutDone()) {
            TLineBreakState &st = d.layout().breakState();
            if (st.HeadingPending && d.flags.HeadingBreak) {
                drawHeading(p, y, draw);
                st.HeadingDone = true;
                st.HeadingPending = false;
                st.ChapterPending = false;
            } else {
                d.LayoutLine(left, right, right - left, false, false, false, y);
                if (d.layout().lineLastCell() < d.layout().lineFirstCell()) {
                    if (st.HeadingPending)
                        continue; // the line ended at once for a heading
                    break;
                }
                // The last verse begun on this line.
                int lastBook = -1, lastChapter = 0, lastVerse = 0;
                for (int i = d.layout().lineFirstCell(); i <= d.layout().lineLastCell(); ++i) {
                    const TCell &c = d.layout().cell(i);
                    if (c.kind != TCell::Verse)
                        continue;
                    const int r = m_intLin.Calcpos().recordIndexAt(c.position);
                    lastBook = r < 0 ? 0 : m_intLin.Calcpos().record(r).Book;
                    lastChapter = c.chapter;
                    lastVerse = c.verseNumber;
                }
                if (lastBook >= 0 && !m_columns.isEmpty())
                    placeColumns(p, y, lastChapter, lastVerse, lastBook, draw);
                ++m_linesOnPage;
            }
            y += lh;
            reportProgress();
        }
    } catch (const LayoutRangeError &) {
        // A full cell table ends the page; what was laid out stays.
    }
    if (layOut) {
        m_next = currentPlace();
        m_textEnded = m_txtDrw.layout().endOfRange();
    }
    if (textDone() && !m_columns.isEmpty()) {
        // Verses a column could not take while it was finishing a long one come now.
        const int r = m_intLin.Calcpos().recordIndexAt(m_rangeEnd);
        if (r >= 0) {
            const TChapterRec &rec = m_intLin.Calcpos().record(r);
            placeColumns(p, std::min(y, m_geo.bottomEdge), rec.Chapter,
                         m_intLin.VerseAt(m_rangeEnd).verse, rec.Book, draw);
        }
    }
    const qint32 last = std::min(m_next - 1, m_rangeEnd);
    TPrintPage page;
    page.number = m_pageNumber;
    page.emitted = draw;
    page.firstPlace = m_pageFirst;
    page.lastPlace = std::max(m_pageFirst, last);
    page.lines = m_linesOnPage;
    if (m_linesOnPage == 0 && !m_pages.isEmpty()) // only the rest of a column's verse
        page.firstPlace = page.lastPlace = m_pages.last().lastPlace;
    page.label = chapterLabel(page.firstPlace);
    const QString lastLabel = chapterLabel(page.lastPlace);
    if (lastLabel != page.label)
        page.label += QStringLiteral("  -  ") + lastLabel;
    m_pages.append(page);
    if (draw) {
        drawLabel(p, page.firstPlace, page.lastPlace);
        drawFooter(p);
    }
    m_render.setMeasureOnly(false);
    return m_next != before || m_columnProgress;
}

QString TPrint1::chapterLabel(qint32 place) const
{
    const TCalcpos &cp = m_intLin.Calcpos();
    const int r = cp.recordIndexAt(place);
    if (r < 0)
        return QString();
    const TChapterRec &rec = cp.record(r);
    return cp.book(rec.Book).Name + QLatin1Char(' ') + QString::number(rec.Chapter);
}

void TPrint1::drawHeading(QPainter &p, int y, bool draw)
{
    if (!draw)
        return;
    const qint32 next = currentPlace();
    QString name;
    if (next > m_intLin.Gs.lastPosition()) {
        name = QStringLiteral("~");
    } else {
        const int r = m_intLin.Calcpos().recordIndexAt(next);
        name = r < 0 ? QString() : m_intLin.Calcpos().book(m_intLin.Calcpos().record(r).Book).Name;
    }
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(std::max(1, m_geo.px(kHeadingHeight)));
    f.setBold(true);
    p.save();
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(m_geo.textLeft, y, m_geo.textRight - m_geo.textLeft, m_lineHeight),
               Qt::AlignCenter, name);
    p.restore();
}

void TPrint1::drawLabel(QPainter &p, qint32 first, qint32 last)
{
    QString label = chapterLabel(first);
    const QString end = chapterLabel(last);
    if (end != label)
        label += QStringLiteral("  -  ") + end;
    p.save();
    p.setFont(arial(m_geo.px(kLabelHeight)));
    p.setPen(Qt::black);
    const int band = std::max(1, m_geo.px(m_settings.geometry(printPreset()).Wya[1]));
    p.drawText(QRect(0, m_geo.topEdge, m_geo.rightEdge, band), Qt::AlignRight | Qt::AlignVCenter,
               label);
    p.restore();
}

void TPrint1::drawFooter(QPainter &p)
{
    const int h = std::max(1, m_geo.px(kFooterHeight));
    const int ch = m_geo.contentHeight;
    p.save();
    p.setPen(QPen(toQColor(kRuleColour), std::max(1, h / 10)));
    p.drawLine(m_geo.textLeft, ch - 2 * h, m_geo.rightEdge, ch - 2 * h);
    const QColor grey = toQColor(kFooterColour);
    p.setPen(grey);
    const int base = ch - h * 3 / 2 + h / 2; // baseline of the line centered at ch - 1.5h
    int x = m_geo.textLeft;
    const QFont big = arial(h);
    const QFont small = arial(h * 2 / 3);
    auto put = [&](const QFont &f, const QString &t) {
        p.setFont(f);
        p.drawText(x, base, t);
        x += int(std::lround(QFontMetricsF(f, p.device()).horizontalAdvance(t)));
    };
    put(big, m_intLin.MainTextName + QStringLiteral("  :  "));
    bool firstSub = true;
    const TWl &wl = m_intLin.WlCommitted;
    for (int i = 1; i < wl.count && i < kMaxWordLists; ++i) {
        const Tsubl &s = wl.slot(i);
        if (!s.visible)
            continue;
        if (!firstSub)
            put(big, QStringLiteral("  /  "));
        firstSub = false;
        put(big, displayName(s) + QLatin1Char(' '));
        const TVersion4 v = s.data().verData;
        put(small, VersionText(v.nMajor, v.nMinor, v.nRelease, v.nBuild));
    }
    if (!m_columns.isEmpty()) {
        QStringList names;
        for (const TPrintColumn &c : m_columns)
            names << (c.kind == TtrnNote::Translation
                          ? c.name
                          : QLatin1Char('[') + c.name + QLatin1Char(']'));
        put(big, QStringLiteral("  Translation : ") + names.join(QStringLiteral(" / ")));
    }
    p.setFont(big);
    const QString id = programIdentification();
    const int w = int(std::lround(QFontMetricsF(big, p.device()).horizontalAdvance(id)));
    p.drawText(m_geo.rightEdge - w, base, id);
    p.restore();
}

// --- Translation columns -------------------------------------------------------------------

void TPrint1::openColumns()
{
    const TCalcpos &cp = m_intLin.Calcpos();
    const auto passageAt = [&](qint32 place) {
        const int r = cp.recordIndexAt(place);
        TPassageRef p;
        if (r >= 0) {
            const TChapterRec &rec = cp.record(r);
            p.Bks = cp.book(rec.Book).Code;
            p.Bka = cp.book(rec.Book).Abbr;
            p.Bnr = rec.Book;
            p.Chapter = rec.Chapter;
            p.Verse = qint16(m_intLin.VerseAt(place).verse);
        }
        return p;
    };
    const TPassageRef start = passageAt(m_rangeStart);
    for (int i = 0; i < int(m_columns.size()); ++i) {
        ColumnState &c = *m_state[size_t(i)];
        const TPrintColumn &col = m_columns[i];
        c = ColumnState{};
        c.index = i;
        if (col.kind == TtrnNote::Translation && m_translations &&
            TranslationSlots::valid(col.slot) && m_translations->isOpen(col.slot)) {
            c.reader.setTranslation(col.slot, col.name, &m_translations->TrnWordGP(col.slot),
                                    &m_translations->TrnCalcpos(col.slot));
        } else if (col.kind == TtrnNote::Translation) {
            c.reader.setTranslation(col.slot, col.name, nullptr, nullptr);
        } else {
            c.reader.setNotes(col.kind, i + 1, col.name, notes);
            c.verses = mainTextVerses(m_intLin, start, passageAt(m_rangeEnd));
        }
        c.reader.startAtPassage(start);
        c.open = true;
    }
}

void TPrint1::closeColumns()
{
    for (auto &c : m_state)
        *c = ColumnState{};
}

int TPrint1::bookOrder(const QString &code) const
{
    const TCalcpos &cp = m_intLin.Calcpos();
    for (int b = 1; b <= cp.bookCount(); ++b)
        if (cp.book(b).Code.compare(code, Qt::CaseInsensitive) == 0)
            return b;
    return 0;
}

bool TPrint1::drawColumnVerse(QPainter &p, ColumnState &c, bool draw)
{
    const int col = std::clamp(c.index, 0, TPageGeometry::kMaxColumns - 1);
    const int left = m_geo.columnLeft[size_t(col)];
    const QRect rect(left, c.y, std::max(1, m_geo.columnWidth),
                     std::max(0, m_geo.bottomEdge - c.y));
    m_render.setCanvas(&p);
    m_render.setMeasureOnly(!draw);
    m_wtext->setFont(0, TRenderTxt::SlotTranslation);
    m_wtext->setTextColour(0);
    m_wtext->setBackground(0xFFFFFF);
    m_wtext->setClipExtent(left, left + m_geo.columnWidth);
    // The verse number leads the text; words keep their indexes across pages.
    const QString text = QString::number(c.pending.verse) + u' ' + c.pending.displayText();
    int stop = -1;
    try {
        stop = m_wtext->Draw(text, rect, 0, c.startWord);
    } catch (const std::out_of_range &) {
        stop = -1; // a verse of too many words is cut
    }
    c.y = m_wtext->bottom() + m_geo.px(dyUnder(m_settings.baseGeometry(printPreset())));
    if (stop >= 0 && stop > c.startWord) {
        c.startWord = stop;
        m_columnProgress = true;
        return false;
    }
    if (stop >= 0 && stop == c.startWord)
        return false; // nothing fitted; try again on the next page
    m_columnProgress = true;
    c.hasPending = false;
    c.startWord = 0;
    return true;
}

void TPrint1::continueColumns(QPainter &p, bool draw)
{
    for (int i = 0; i < int(m_columns.size()); ++i) {
        ColumnState &c = *m_state[size_t(i)];
        if (!c.hasPending)
            continue;
        c.y = m_geo.firstLine;
        drawColumnVerse(p, c, draw);
    }
}

void TPrint1::placeColumns(QPainter &p, int y, int lastChapter, int lastVerse, int lastBook,
                           bool draw)
{
    LayoutGeometry &g = m_settings.baseGeometry(printPreset());
    const int top = y + m_geo.px(dySeparator(g));
    for (int i = 0; i < int(m_columns.size()); ++i) {
        ColumnState &c = *m_state[size_t(i)];
        if (!c.open)
            continue;
        if (c.hasPending)
            continue; // still waiting for room on the next page
        c.y = std::max(c.y, top) + m_geo.px(dyUpper(g));
        if (c.reader.kind() != TtrnNote::Translation) {
            placeNotes(p, c, lastChapter, lastVerse, lastBook, draw);
            continue;
        }
        for (int guard = 0; guard < 1000; ++guard) {
            const TPassageRef next = c.reader.nextPassage();
            if (!c.reader.hasMore())
                break;
            const int nb = bookOrder(next.Bks);
            const bool later =
                nb > lastBook || (nb == lastBook && next.Chapter > lastChapter) ||
                (nb == lastBook && next.Chapter == lastChapter && next.Verse > lastVerse);
            if (later && nb != 0)
                break;
            TCellVsItem item;
            if (!c.reader.readNext(item))
                break;
            c.pending = item;
            c.hasPending = true;
            c.startWord = 0;
            if (c.y >= m_geo.bottomEdge || !drawColumnVerse(p, c, draw))
                break;
        }
    }
}

// The notes of the verses up to the last one of the line, each beside its verse.
void TPrint1::placeNotes(QPainter &p, ColumnState &c, int lastChapter, int lastVerse, int lastBook,
                         bool draw)
{
    while (c.nextVerse < c.verses.size()) {
        const TPassageRef &v = c.verses[c.nextVerse];
        const int nb = bookOrder(v.Bks);
        if (nb > lastBook || (nb == lastBook && v.Chapter > lastChapter) ||
            (nb == lastBook && v.Chapter == lastChapter && v.Verse > lastVerse))
            return;
        ++c.nextVerse;
        TCellVsItem item;
        if (!c.reader.readNoteAt(v, item))
            continue;
        c.pending = item;
        c.hasPending = true;
        c.startWord = 0;
        if (c.y >= m_geo.bottomEdge || !drawColumnVerse(p, c, draw))
            return;
    }
}

void TPrint1::reportProgress()
{
    if (!onProgress)
        return;
    const qint32 span = std::max<qint32>(1, m_rangeEnd - m_rangeStart);
    const qint32 done = std::clamp<qint32>(currentPlace() - m_rangeStart, 0, span);
    onProgress(int(qint64(done) * 100 / span));
}

// --- PDF batch -----------------------------------------------------------------------------

QString TPrint1::pdfFileName(const QString &bookAbbr, int chapter)
{
    // The abbreviation comes from a data file: nothing in it may lead out of the folder.
    QString name = (bookAbbr + QString::number(chapter)).toLower();
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char(' ') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return name + QStringLiteral(".pdf");
}

QString TPrint1::pdfTitle(const QString &bookName, int chapter)
{
    return QStringLiteral("Zephalon Interlinear: ") + bookName + QLatin1Char(' ') +
           QString::number(chapter);
}

bool TPrint1::writePdf(const QString &path, const QString &title, qint32 start, qint32 end,
                       QSize pagePixels, int dpiX)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int pagesOut = 0;
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(dpiX);
        pdf.setTitle(title);
        pdf.setCreator(programIdentification());
        pdf.setPageSize(
            QPageSize(QSizeF(pagePixels.width() * 25.4 / dpiX, pagePixels.height() * 25.4 / dpiX),
                      QPageSize::Millimeter));
        setRangePlaces(start, end);
        pagesOut = printTo(pdf);
    }
    buffer.close();
    return pagesOut >= 0 && !buffer.data().isEmpty() && writeFileAtomically(path, buffer.data());
}

int TPrint1::pdfBatch(const QString &dir, QSize pagePixels, int dpiX, int stopAt,
                      QStringList *errors)
{
    int left = stopAt;
    return pdfBatch(
        dir, pagePixels, dpiX, 0, m_intLin.Gs.lastPosition(),
        [&left](int, int) { return left < 0 || --left > 0; }, errors);
}

int TPrint1::pdfBatch(const QString &dir, QSize pagePixels, int dpiX, qint32 fromPlace,
                      qint32 toPlace, const std::function<bool(int done, int total)> &next,
                      QStringList *errors)
{
    if (m_busy)
        return 0;
    m_pdfBatch = true;
    const TCalcpos &cp = m_intLin.Calcpos();
    const int count = std::min(cp.recordCount(), kMaxChapters);
    const qint32 last = m_intLin.Gs.lastPosition();
    // Every chapter the range touches, each printed whole.
    QList<int> chapters;
    for (int r = 0; r < count; ++r) {
        const qint32 start = cp.record(r).Start;
        const qint32 end = r + 1 < cp.recordCount() ? cp.record(r + 1).Start - 1 : last;
        if (start <= toPlace && end >= fromPlace && start <= last)
            chapters << r;
    }
    int written = 0;
    for (int n = 0; n < chapters.size(); ++n) {
        const int r = chapters[n];
        const TChapterRec &rec = cp.record(r);
        const qint32 start = rec.Start;
        // The chapter ends before the next chapter's first place.
        const qint32 end = r + 1 < cp.recordCount() ? cp.record(r + 1).Start - 1 : last;
        if (end >= start) {
            const Tbk_rec &book = cp.book(rec.Book);
            const QString path = QDir(dir).filePath(pdfFileName(book.Abbr, rec.Chapter));
            if (writePdf(path, pdfTitle(book.Name, rec.Chapter), start, end, pagePixels, dpiX))
                ++written;
            else if (errors)
                *errors << path;
        }
        if (onIdle)
            onIdle();
        if (next && !next(n + 1, int(chapters.size())))
            break;
    }
    m_pdfBatch = false;
    return written;
}

} // namespace zep
