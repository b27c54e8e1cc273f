#include "display/txtdrw.h"

#include "display/rendertxt.h"
#include "textdb/gsdata.h"
#include "textdb/intlin.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace zep {

namespace {

constexpr QByteArrayView kEmptyWordText = ".     .     ";
constexpr QByteArrayView kConnect = "<=>";
constexpr int kEmptyWordWidth = 500;
constexpr int kMinCellWidth = 10;

// Marker colours and triangle half-widths per output kind.
constexpr WinColour kTriangleColour[3] = {0xFF0000, 0, 0};
constexpr WinColour kUniqueColour[3] = {0x808080, 0, 0};
constexpr int kTriangleHalf[3] = {2, 12, 12};

int kindIndex(int kind)
{
    return kind >= 0 && kind < 3 ? kind : 0;
}

} // namespace

struct TTxtDrw::Bank
{
    TDrawContext ctx;
    TGeometry geo;
    bool geoValid = false;
    int geoKind = -1;
    double geoScale = 0;

    qint32 base = 0;
    qint32 end = -1;
    qint32 stopPos = 0;
    qint32 hitThreshold = -1;

    qint32 nextOffset = 0;
    int firstCell = 0;
    // Cells [firstCell, builtEnd) are built and not yet laid out; building resumes at
    // buildOffset.
    int builtEnd = 0;
    qint32 buildOffset = 0;
    bool builtToEnd = false;
    // Position mode: the stop position was built, building has ended there for good (until
    // the restart), and the width built after it.
    bool stopReached = false;
    bool builtToStop = false;
    int widthAfterStop = 0;

    std::array<TCell, kMaxCells> cells;
    std::array<TRowText, kMaxRowTexts> rows;
    int rowNext = 0;
    std::array<TvsInfo, kMaxVerses> verses;

    int lastFit = -1;
    int lineCount = 0;
    int usedWidth = 0;
    int gaps = 0;
    int verseCounter = -1;
    bool endOfRange = false;
    std::array<int, kMaxLineVerses> lineVerses{};
    int lineVerseCount = 0;
    std::array<bool, 5> openVariants{};
    bool variantPending = false;
    std::array<bool, 13> pendingAttributes{};
    std::array<int, kMaxHits> hits{};
    int hitCount = 0;
    int lineFirst = 0;
    int lineLast = -1;
    int lastDrawn = -1;

    TLineBreakState breaks;
    std::array<bool, kMaxWordLists> useMap{};
    // What the renderer's table of this bank was last built from.
    bool fontsBuilt = false;
    int fontKind = -1;
    double fontScale = 0;
    std::array<QString, kMaxWordLists> fontNames;
    std::array<int, kMaxWordLists> fontHeights{};
    // Measured widths of row texts, valid while the fonts and character maps stay.
    struct Width
    {
        QByteArray text;
        int slot = -1;
        quint8 mode = 0;
        int width = 0;
    };
    std::array<Width, 2048> widths;
    void forgetWidths()
    {
        for (Width &w : widths)
            w.slot = -1;
    }
};

TTxtDrw::TTxtDrw(TintLin &intLin, TRenderTxt &render) : m_intLin(intLin), m_render(render)
{
    for (int i = 0; i < kBanks; ++i) {
        m_banks[size_t(i)] = std::make_unique<Bank>();
        m_banks[size_t(i)]->ctx.bank = i;
    }
}

TTxtDrw::~TTxtDrw() = default;

TTxtDrw::Bank &TTxtDrw::bank()
{
    return *m_banks[size_t(m_bank)];
}

const TTxtDrw::Bank &TTxtDrw::bank() const
{
    return *m_banks[size_t(m_bank)];
}

void TTxtDrw::setContext(const TDrawContext &ctx)
{
    m_bank = std::clamp(ctx.bank, 0, kBanks - 1);
    Bank &b = bank();
    // A client drops its painter from the context when its paint ends: the renderer lets go
    // of it as well, whoever handed it over, so nothing can draw on a finished painter.
    const QPainter *previous = b.ctx.canvas;
    if (previous && ctx.canvas != previous && m_render.canvas() == previous)
        m_render.setCanvas(nullptr);
    b.ctx = ctx;
    b.ctx.bank = m_bank;
    const double s = ctx.deviceScale * ctx.zoom;
    // Fonts and geometry follow lazily, so that dropping a painter costs nothing.
    if (b.geoKind != kindIndex(ctx.outputKind) || b.geoScale != s)
        b.geoValid = false;
}

const TDrawContext &TTxtDrw::context() const
{
    return bank().ctx;
}

const TGeometry &TTxtDrw::geometry() const
{
    const_cast<TTxtDrw *>(this)->ensureGeometry();
    return bank().geo;
}

void TTxtDrw::ensureGeometry()
{
    if (!bank().geoValid)
        ComputeGeometry();
}

double TTxtDrw::scale() const
{
    const TDrawContext &c = bank().ctx;
    return c.deviceScale * c.zoom;
}

int TTxtDrw::scaled(double units) const
{
    return int(std::lround(units * scale()));
}

int TTxtDrw::spaceWidth() const
{
    return scaled(
        m_intLin.WlCommitted.spacing[size_t(kindIndex(bank().ctx.outputKind))].wordSpacing);
}

void TTxtDrw::fontsChanged()
{
    for (auto &b : m_banks) {
        b->fontsBuilt = false;
        b->forgetWidths();
    }
}

void TTxtDrw::ComputeGeometry()
{
    Bank &b = bank();
    const int kind = kindIndex(b.ctx.outputKind);
    const double s = scale();
    const TWl &wl = m_intLin.WlCommitted;

    RenderFontSource src = RenderFontSource::defaults(kind);
    for (int slot = 0; slot < kMaxWordLists; ++slot) {
        const TSublFont &f = wl.slot(slot).fonts[size_t(kind)];
        if (!f.name.isEmpty() || f.height != 0)
            src.sublinears[size_t(slot)] = {f.name, f.height};
    }
    m_render.setCanvas(nullptr); // metrics only; a client's painter may be gone
    // Making every font of a table is costly: only when the fonts or the scale changed.
    bool same = b.fontsBuilt && b.fontKind == kind && b.fontScale == s;
    for (int slot = 0; same && slot < kMaxWordLists; ++slot) {
        const RenderFont &f = src.sublinears[size_t(slot)];
        same = b.fontNames[size_t(slot)] == f.name && b.fontHeights[size_t(slot)] == f.height;
    }
    if (!same) {
        m_render.BuildFonts(m_bank, src, s);
        for (int slot = 0; slot < kMaxWordLists; ++slot) {
            b.fontNames[size_t(slot)] = src.sublinears[size_t(slot)].name;
            b.fontHeights[size_t(slot)] = src.sublinears[size_t(slot)].height;
        }
        b.fontsBuilt = true;
        b.fontKind = kind;
        b.fontScale = s;
        b.forgetWidths();
    }

    TGeometry &g = b.geo;
    g = TGeometry{};
    const TWlSpacing &sp = wl.spacing[size_t(kind)];
    int variantsOn = 0;
    for (int v = 0; v < 5; ++v)
        if (options.variantBool[size_t(v)]) {
            ++variantsOn;
            g.lastVariant = v + 1;
        }
    const bool vertical = options.ShowVarMode == 1 || options.ShowVarMode == 2;

    int top = scaled(sp.spaceBefore);
    int fullTop = top;
    const int slots = std::clamp(int(wl.count), 1, kMaxWordLists);
    for (int slot = 0; slot < slots; ++slot) {
        const Tsubl &sub = wl.slot(slot);
        const TSublFont &f = sub.fonts[size_t(kind)];
        m_render.SelectFont(m_bank, slot, 0);
        const int ascent = int(std::lround(m_render.ascent()));
        int height = int(std::ceil(m_render.height()));
        const int above = scaled(f.dyH);
        const int gapsH = scaled(f.dyH + f.dyL);
        if (slot == 0 && vertical && variantsOn > 0) {
            g.variantLineHeight = height;
            g.variantLines = variantsOn;
            height *= variantsOn;
        }
        if (g.fullCount < TGeometry::kMaxRows) {
            g.full[size_t(g.fullCount++)] = {slot, fullTop, fullTop + above + ascent};
        }
        fullTop += height + gapsH;
        if (sub.visible && g.rowCount < TGeometry::kMaxRows) {
            g.rows[size_t(g.rowCount++)] = {slot, top, top + above + ascent};
            top += height + gapsH;
        }
    }
    g.rows[size_t(g.rowCount)] = {-1, top, top};
    g.full[size_t(g.fullCount)] = {-1, fullTop, fullTop};
    const int tail = scaled(sp.spaceAfter + sp.lineSpacing);
    g.lineHeight = top + tail;
    g.fullLineHeight = fullTop + tail;

    for (int slot = 0; slot < kMaxWordLists; ++slot)
        b.useMap[size_t(slot)] =
            wl.slot(slot).remap != 0 && !m_intLin.CharMaps[size_t(slot)].isIdentity();
    b.geoValid = true;
    b.geoKind = kind;
    b.geoScale = s;
}

void TTxtDrw::setRange(qint32 base, qint32 end)
{
    bank().base = base;
    bank().end = end;
}

qint32 TTxtDrw::rangeBase() const
{
    return bank().base;
}

qint32 TTxtDrw::rangeEnd() const
{
    return bank().end;
}

void TTxtDrw::setStopPosition(qint32 p)
{
    bank().stopPos = p;
}

void TTxtDrw::setHitThreshold(qint32 p)
{
    bank().hitThreshold = p;
}

void TTxtDrw::clearCell(TCell &c) const
{
    c = TCell{};
    const int h = spaceWidth() / 2;
    c.spaceBefore = h;
    c.spaceAfter = h;
}

void TTxtDrw::Restart()
{
    ensureGeometry();
    Bank &b = bank();
    b.nextOffset = 0;
    b.firstCell = 0;
    b.builtEnd = 0;
    b.buildOffset = 0;
    b.builtToEnd = false;
    b.stopReached = false;
    b.builtToStop = false;
    b.widthAfterStop = 0;
    b.rowNext = 0;
    b.lastFit = -1;
    b.lineCount = 0;
    b.usedWidth = 0;
    b.gaps = 0;
    b.endOfRange = false;
    b.lineVerseCount = 0;
    b.hitCount = 0;
    b.lineFirst = 0;
    b.lineLast = -1;
    b.lastDrawn = -1;
    b.breaks = TLineBreakState{};
    if (!flags.KeepVariantState) {
        b.openVariants.fill(false);
        b.variantPending = false;
        b.pendingAttributes.fill(false);
    }
    clearCell(b.cells[0]);
    b.verseCounter = -1;
    b.verses[0].position = -1;
}

// --- Building ----------------------------------------------------------------------------

TRowText &TTxtDrw::nextRowText(Bank &b)
{
    // Only the rows of the current and the next line are ever read back, so the cache is
    // used as a ring.
    TRowText &rt = b.rows[size_t(b.rowNext % kMaxRowTexts)];
    ++b.rowNext;
    return rt;
}

void TTxtDrw::setupRow(int slot)
{
    const Tsubl &sub = m_intLin.WlCommitted.slot(slot);
    m_render.SelectFont(m_bank, slot, 0);
    m_render.ResetRunState();
    m_render.setRightToLeft(sub.rtl);
    m_render.setCharMap(bank().useMap[size_t(slot)] ? &m_intLin.CharMaps[size_t(slot)] : nullptr);
    m_render.setUnclipped(options.ShowCompleteFields);
    m_render.setFlipWord(options.flipword);
}

int TTxtDrw::measureRow(Bank &b, int slot, const QByteArray &text)
{
    // Most row texts come back paint after paint: their widths are kept in a small table
    // (the texts are shared with the word lists, so keeping them copies nothing).
    const quint8 mode = quint8((options.ShowCompleteFields ? 1 : 0) | (options.flipword ? 2 : 0) |
                               (options.translit ? 4 : 0) | (options.ModernGreek ? 8 : 0));
    const size_t at = (qHash(text) ^ size_t(slot) * 0x9E3779B9u) % b.widths.size();
    Bank::Width &e = b.widths[at];
    if (e.slot == slot && e.mode == mode && e.text == text)
        return e.width;
    setupRow(slot);
    const bool was = m_render.measureOnly();
    m_render.setMeasureOnly(true);
    const int w = m_render.DrawMarkup(0, 0, text);
    m_render.setMeasureOnly(was);
    e.slot = slot;
    e.mode = mode;
    e.text = text;
    e.width = w;
    return w;
}

int TTxtDrw::chapterAt(qint32 pos, int *book, bool *chapterStart, bool *bookStart) const
{
    const TCalcpos &cp = m_intLin.Calcpos();
    const int n = cp.recordCount();
    int lo = 0, hi = n - 1, found = -1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (cp.record(mid).Start <= pos) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (found < 0) {
        *book = n > 0 ? cp.record(0).Book : 0;
        *chapterStart = *bookStart = false;
        return n > 0 ? cp.record(0).Chapter : 0;
    }
    const TChapterRec &r = cp.record(found);
    *book = r.Book;
    // The chapter's first verse marker starts it (control codes may come before it).
    bool first = r.Start <= pos && pos - r.Start < 64;
    for (qint32 q = r.Start; first && q < pos; ++q)
        if (isVerseMarker(m_intLin.Gs.at(q)))
            first = false;
    *chapterStart = first;
    *bookStart = *chapterStart && (found == 0 || cp.record(found - 1).Book != r.Book);
    return r.Chapter;
}

void TTxtDrw::makeVerseCell(Bank &b, TCell &c, qint32 pos, quint16 code)
{
    c.kind = TCell::Verse;
    c.width = 0;
    c.noBreakAfter = 1;
    c.position = pos;
    c.mainCode = code;
    c.verseNumber = int(code) - kVerseMarkerBase;
    const quint16 info = m_intLin.Gs.at(pos + 1);
    const quint8 low = quint8(info & 0xFF);
    c.markerLow = low ? low : quint8(' ');
    int book = 0;
    bool chapterStart = false, bookStart = false;
    c.chapter = chapterAt(pos, &book, &chapterStart, &bookStart);
    if (info < kFirstControlCode) {
        // A verse-information word below the control codes carries the start flags itself.
        c.startFlag1 = (info & 0x4000) ? 1 : 0;
        c.startFlag2 = (info & 0x2000) ? 1 : 0;
    } else {
        // Codes of the 64000 range always have those bits set; the book table tells instead.
        c.startFlag1 = bookStart ? 1 : 0;
        c.startFlag2 = chapterStart ? 1 : 0;
    }
    if (c.startFlag1 || c.startFlag2) {
        b.breaks.headingVerse = c.verseNumber;
        b.breaks.headingPosition = pos;
    }

    const int h = spaceWidth() / 2;
    int w = 0;
    if (flags.VerseNumberCell) {
        m_render.SelectFont(m_bank, TRenderTxt::SlotVerseNumber, 0);
        // Measured as drawn: plain digits, not through the map a row left behind.
        m_render.setCharMap(nullptr);
        const QByteArray label =
            QByteArray::number(c.chapter) + ':' + QByteArray::number(c.verseNumber);
        w = m_render.TextWidth(label);
    }
    c.gapBefore = 0;
    c.gapAfter = 0;
    if (flags.nvnl) {
        if (flags.VerseNumberCell) {
            c.extraLeft = w;
            c.extraRight = 0;
            c.spaceBefore = h;
            c.spaceAfter = 0;
        } else if (flags.VerseNumberMargin) {
            c.extraLeft = h;
            c.extraRight = h;
            c.spaceBefore = h;
            c.spaceAfter = h;
        } else {
            c.extraLeft = -h;
            c.extraRight = 0;
            c.spaceBefore = 0;
            c.spaceAfter = 0;
        }
    } else {
        if (flags.VerseNumberCell) {
            c.extraLeft = w;
            c.extraRight = 0;
            c.gapBefore = 1;
            c.spaceBefore = 2 * h;
            c.spaceAfter = h;
        } else if (flags.VerseNumberMargin) {
            c.extraLeft = h;
            c.extraRight = h;
            c.spaceBefore = h;
            c.spaceAfter = h;
        } else {
            c.extraLeft = h;
            c.extraRight = h;
            c.gapBefore = 1;
            c.spaceBefore = h;
            c.spaceAfter = h;
        }
    }
}

void TTxtDrw::makeSignCell(TCell &c, qint32 pos, int kind, int before, int after, int extraL,
                           int extraR, bool noBreakBefore, bool noGapBefore, bool noGapAfter)
{
    c.kind = TCell::Sign;
    c.signKind = quint8(kind);
    c.position = pos;
    c.mainCode = m_intLin.Gs.at(pos);
    c.width = glyphWidth(kind);
    c.spaceBefore = before;
    c.spaceAfter = after;
    c.extraLeft = extraL;
    c.extraRight = extraR;
    c.noBreakBefore = noBreakBefore ? 1 : 0;
    if (noGapBefore)
        c.gapBefore = 0;
    if (noGapAfter)
        c.gapAfter = 0;
}

void TTxtDrw::makeWordCell(Bank &b, TCell &c, qint32 pos, quint16 m)
{
    const TWl &wl = m_intLin.WlCommitted;
    const TGeometry &g = b.geo;
    c.kind = TCell::Word;
    c.mainCode = m;
    c.position = pos;
    const bool hit = flags.SearchTags && searchHit && searchHit(pos);
    const TCell *prev = nullptr;
    if (&c != &b.cells[0] && options.ShowWordsConnect) {
        const TCell &p = *(&c - 1);
        if (p.kind == TCell::Word && p.connectedCount > 0)
            prev = &p;
    }

    c.rowFirst = b.rowNext;
    c.rowCount = g.rowCount;
    c.width = 0;
    const int slots = std::clamp(int(wl.count), 1, kMaxWordLists);
    int visibleIndex = 0;
    for (int r = 0; r < slots; ++r) {
        const quint8 e = r == 0 ? 0 : m_intLin.Selectors[size_t(r)].at(pos);
        c.entryBytes[size_t(r)] = e;
        if (!wl.slot(r).visible || visibleIndex >= g.rowCount)
            continue;
        const int row = visibleIndex++;
        TRowText &rt = nextRowText(b);
        rt.slot = r;
        rt.mainCode = m;
        rt.entry = e;
        rt.unique = false;
        rt.tooWide = false;
        if (m == 0) {
            rt.text = kEmptyWordText.toByteArray();
        } else if (e == kNonEntry) {
            rt.text = options.ShowNonEntries ? m_intLin.EntryText(r, m, 0) : QByteArray();
            rt.unique = options.ShowNonEntries && m_intLin.EntryUnique(r);
        } else {
            rt.text = m_intLin.EntryText(r, m, e);
            rt.unique = m_intLin.EntryUnique(r);
        }
        if (options.ShowWordsConnect) {
            if (rt.text.contains(kConnect)) {
                ++c.connectedCount;
                c.connected[size_t(r)] = 1;
            }
            if (prev) {
                const TRowText &pt = rowText(*prev, row);
                if (r == 0)
                    rt.text = pt.text + rt.text;
                else if (prev->connected[size_t(r)])
                    rt.text = pt.text;
                else
                    rt.text = pt.text + " | " + rt.text;
            }
        }
        if (c.attributes[3])
            rt.text = "<ms>" + rt.text + "</ms>";
        if (row == 0 && hit && options.ST_Bold)
            rt.text = "<b>" + rt.text + "</b>";
        rt.width = measureRow(b, r, rt.text);
        if (!options.ShowCompleteFields && rt.width > 300.0 * b.ctx.zoom)
            rt.tooWide = true;
        if (m == 0) {
            rt.width = kEmptyWordWidth;
            rt.text.clear();
        }
        c.width = std::max(c.width, rt.width);
    }
    const int clipWidth = b.ctx.clipRight - b.ctx.clipLeft;
    if (c.width > clipWidth)
        c.width = std::max(clipWidth, kMinCellWidth);
    if (options.ShowWordsConnect && c.connectedCount > 0) {
        c.width = 0;
        c.spaceBefore = 0;
        c.spaceAfter = 0;
        c.gapBefore = 0;
        c.gapAfter = 0;
    }
    if (hit) {
        c.searchHit = 1;
        if (b.hitThreshold >= 0 && b.hitThreshold < pos) {
            if (b.hitCount >= kMaxHits)
                throw LayoutRangeError("search hit list full");
            b.hits[size_t(b.hitCount++)] = int(&c - b.cells.data());
        }
    }
}

void TTxtDrw::buildCells(Bank &b, int available, int contextWidth, bool stopAtStop,
                         bool positionMode)
{
    if (b.builtEnd < b.firstCell) {
        b.builtEnd = b.firstCell;
        b.buildOffset = b.nextOffset;
        clearCell(b.cells[size_t(b.firstCell)]);
    }
    if (positionMode && b.builtToStop)
        return;
    int built = 0;
    for (int i = b.firstCell; i < b.builtEnd; ++i)
        built += b.cells[size_t(i)].total() + b.cells[size_t(i)].spaceAfter;

    const int h = spaceWidth() / 2;
    while (true) {
        if (!positionMode && built > available)
            return;
        if (positionMode && b.stopReached && b.widthAfterStop > contextWidth) {
            b.builtToStop = true;
            return;
        }
        const qint32 pos = b.base + b.buildOffset;
        if (pos > b.end || pos > m_intLin.Gs.lastPosition()) {
            b.builtToEnd = true;
            return;
        }
        if (b.builtEnd >= kMaxCells)
            throw LayoutRangeError("cell store full");
        TCell &c = b.cells[size_t(b.builtEnd)];
        const quint16 code = m_intLin.Gs.at(pos);
        bool made = false;
        if (isVerseMarker(code)) {
            makeVerseCell(b, c, pos, code);
            ++b.buildOffset; // the verse-information code is not a cell
            made = true;
        } else if (code == 64002 || code == 64003 || code == 64001) {
            if (options.variantsigns) {
                if (code == 64002 && options.variantBool[0]) {
                    makeSignCell(c, pos, 1, h, h, 0, 0, false, false, true);
                    made = true;
                } else if (code == 64003) {
                    makeSignCell(c, pos, 2, h, h, 0, 0, false, false, true);
                    made = true;
                } else if (code == 64001 && options.variantBool[1]) {
                    makeSignCell(c, pos, 3, h, h, 0, h, true, true, false);
                    made = true;
                }
            }
        } else if (code >= 64010 && code <= 64015) {
            if (options.toggles) {
                const int k = code - 64010;
                const int kind = 6 + k;
                if (k % 3 < 2)
                    makeSignCell(c, pos, kind, h, h, 0, 0, false, false, false);
                else
                    makeSignCell(c, pos, kind, h, 0, h / 2, 3 * h, false, false, false);
                made = true;
            }
        } else if (code >= 64110 && code <= 64120) {
            const int k = code - 64110;
            if (k <= 8 && (k != 5 || options.colorfill) && (k < 6 || options.toggles))
                b.pendingAttributes[size_t(k)] = true;
        } else if (code >= kFirstVariant && code <= kLastVariant) {
            b.openVariants[size_t(code - kFirstVariant)] = true;
            b.variantPending = true;
        } else if (isWordCode(code)) {
            bool shown = true;
            if (b.variantPending) {
                shown = false;
                for (int v = 0; v < 5; ++v)
                    if (b.openVariants[size_t(v)] && options.variantBool[size_t(v)])
                        shown = true;
            }
            if (shown) {
                for (int k = 0; k < 13; ++k)
                    if (b.pendingAttributes[size_t(k)])
                        c.attributes[size_t(k)] = 1;
                if (c.attributes[0] || c.attributes[1]) {
                    const int sw = glyphWidth(c.attributes[0] ? 13 : 14);
                    c.signKind = c.attributes[0] ? 13 : 14;
                    c.spaceBefore = sw;
                    c.spaceAfter = h - sw;
                    c.noBreakBefore = 1;
                    c.gapBefore = 0;
                    c.gapAfter = 0;
                } else if (c.attributes[2]) {
                    c.signKind = 15;
                    c.spaceBefore = 0;
                    c.spaceAfter = 0;
                    c.noBreakBefore = 1;
                    c.gapBefore = 0;
                    c.gapAfter = 0;
                } else if (c.attributes[6]) {
                    c.signKind = 5;
                    c.extraLeft = h;
                }
                if (b.variantPending) {
                    c.variantSign = 1;
                    int in = 0, enabled = 0;
                    for (int v = 0; v < 5; ++v) {
                        c.variants[size_t(v)] = b.openVariants[size_t(v)] ? 1 : 0;
                        if (options.variantBool[size_t(v)]) {
                            ++enabled;
                            if (c.variants[size_t(v)])
                                ++in;
                        }
                    }
                    c.inNoEnabledVariant = in == 0 ? 1 : 0;
                    c.inNoneOrAllVariants = (in == 0 || in == enabled) ? 1 : 0;
                } else {
                    c.inNoEnabledVariant = 1;
                    c.inNoneOrAllVariants = 1;
                }
                makeWordCell(b, c, pos, code);
                made = true;
            }
            b.pendingAttributes.fill(false);
            b.openVariants.fill(false);
            b.variantPending = false;
        }
        ++b.buildOffset;
        if (!made)
            continue;
        built += c.total() + c.spaceAfter;
        ++b.builtEnd;
        if (b.builtEnd < kMaxCells)
            clearCell(b.cells[size_t(b.builtEnd)]);
        if (!positionMode)
            continue;
        if (b.stopReached) {
            b.widthAfterStop += c.total() + c.spaceAfter;
        } else if (c.kind == TCell::Word && c.position >= b.stopPos) {
            b.stopReached = true;
            if (stopAtStop) {
                b.builtToStop = true;
                return;
            }
        }
    }
}

// --- Laying out ----------------------------------------------------------------------------

void TTxtDrw::LayoutLine(int leftX, int rightX, int contextWidth, bool stopAtStop,
                         bool positionMode, bool singleLine, int topY)
{
    // The renderer never keeps a client's painter beyond the call.
    struct CanvasReset
    {
        TRenderTxt &r;
        ~CanvasReset() { r.setCanvas(nullptr); }
    } reset{m_render};
    ensureGeometry();

    Bank &b = bank();
    TLineBreakState &st = b.breaks;
    st.VerseBreak = false;
    st.NewLineBreak = false;
    st.VerseStarted = false;
    b.lineVerseCount = 0;
    b.lineFirst = b.firstCell;
    b.lineLast = b.firstCell - 1;
    m_lineLeft = leftX;
    m_lineRight = rightX;
    const int available = rightX - leftX;
    m_render.setCanvas(b.ctx.canvas);
    m_render.setScale(b.ctx.deviceScale, b.ctx.zoom);
    if (m_render.background() != clBgInt)
        m_render.setBackground(clBgInt);
    m_render.setSearchTagColour(clSrchTag);

    buildCells(b, available, contextWidth, stopAtStop, positionMode);

    // Pass 1: fit.
    b.lastFit = -1;
    b.lineCount = 0;
    b.usedWidth = 0;
    b.gaps = 0;
    int x = 0, g = 0;
    int firstBreak = -1, firstBreakWidth = 0, firstBreakGaps = 0;
    for (int i = b.firstCell; i < b.builtEnd; ++i) {
        TCell &c = b.cells[size_t(i)];
        if (i == b.firstCell) {
            c.spaceBefore = 0;
            c.gapBefore = 0;
        }
        const bool holdsCells = i > b.firstCell;
        if (c.kind == TCell::Verse && !singleLine) {
            if (!st.HeadingDone) {
                st.HeadingPending = c.startFlag1;
                st.ChapterPending = c.startFlag2;
            }
            st.HeadingDone = false;
            st.VerseStarted = true;
            if ((st.ChapterPending && holdsCells) || (st.HeadingPending && flags.HeadingBreak)) {
                st.VerseBreak = true;
                break;
            }
            if (flags.nvnl && holdsCells) {
                st.NewLineBreak = true;
                st.VerseBreak = true;
                break;
            }
        }
        const int total = c.total();
        const bool hasNext = i + 1 < b.builtEnd;
        const TCell *next = hasNext ? &b.cells[size_t(i + 1)] : nullptr;
        bool breakOk = singleLine || (!c.noBreakAfter && !(next && next->noBreakBefore));
        // After the last built cell the next one is unknown: it may not allow a break.
        const bool uncertain = !hasNext && !b.builtToEnd && !b.builtToStop && !singleLine;
        if (breakOk) {
            const bool full = singleLine ? x > available : x + total > available;
            if (firstBreak < 0) {
                firstBreak = i;
                firstBreakWidth = x + total;
                firstBreakGaps = g;
            }
            if (full || uncertain)
                break;
            b.lastFit = i;
            b.lineCount = i - b.firstCell + 1;
            b.usedWidth = x + total;
            b.gaps = g;
        }
        if (c.gapAfter && next && next->gapBefore)
            ++g;
        x += total + c.spaceAfter;
    }
    if (b.lastFit < 0 && firstBreak >= 0 && !st.VerseBreak) {
        // Nothing fits (a word wider than the line): take the first group anyway, so that
        // the text moves on; it is drawn greyed.
        b.lastFit = firstBreak;
        b.lineCount = firstBreak - b.firstCell + 1;
        b.usedWidth = firstBreakWidth;
        b.gaps = firstBreakGaps;
    }

    if (b.lastFit < 0) {
        b.endOfRange = (b.builtToEnd || b.builtToStop) && b.builtEnd <= b.firstCell;
        return;
    }

    // Justification share.
    double share = 0;
    const bool lastOfRange = (b.builtToEnd || b.builtToStop) && b.lastFit == b.builtEnd - 1;
    if (flags.Justify && !st.VerseBreak && !lastOfRange && available > b.usedWidth)
        share = double(available - b.usedWidth) / double(std::max(1, b.gaps));

    // Pass 2: position and draw.
    const int dyLineScreen = m_intLin.WlCommitted.spacing[0].lineSpacing;
    double X = 0, J = 0;
    for (int i = b.firstCell; i <= b.lastFit; ++i) {
        TCell &c = b.cells[size_t(i)];
        const int left = int(std::lround(X + J));
        const int extraLogical = left + c.spaceBefore;
        const int textLogical = extraLogical + c.extraLeft;
        c.x = mapX(textLogical, c.width);
        c.lineTop = topY - dyLineScreen;
        c.greyed = 0;
        c.fullyVisible = 1;
        if (c.x < b.ctx.clipLeft || c.x + c.width > b.ctx.clipRight) {
            c.greyed = 1;
            c.fullyVisible = 0;
        }
        c.lineNumber = b.verseCounter;
        if (c.kind == TCell::Verse) {
            drawVerseCell(b, c, extraLogical, textLogical, topY, singleLine);
        } else if (!flags.NoDraw) {
            drawSigns(c, textLogical, topY);
            if (c.kind == TCell::Word)
                drawWordCell(c, textLogical, topY);
        }
        X += c.spaceBefore + c.width + c.spaceAfter + c.extraLeft + c.extraRight;
        if (i < b.lastFit && c.gapAfter && b.cells[size_t(i + 1)].gapBefore)
            J += share;
    }
    b.lineLast = b.lastFit;
    b.lastDrawn = b.lastFit;

    // Next-line start.
    const TCell &last = b.cells[size_t(b.lastFit)];
    b.nextOffset = last.position - b.base + (last.kind == TCell::Verse ? 2 : 1);
    b.firstCell = b.lastFit + 1;
    if (b.firstCell >= kMaxCells)
        throw LayoutRangeError("cell store full");
    if (b.builtEnd < b.firstCell)
        b.builtEnd = b.firstCell;
    b.endOfRange = b.base + b.nextOffset > b.end ||
                   ((b.builtToEnd || b.builtToStop) && b.builtEnd <= b.firstCell);
}

// --- Drawing -------------------------------------------------------------------------------

int TTxtDrw::mapX(int logicalX, int w) const
{
    return options.right2left ? m_lineRight - logicalX - w : m_lineLeft + logicalX;
}

QString TTxtDrw::signGlyph(int kind) const
{
    switch (kind) {
    case 1:
        return QStringLiteral("[");
    case 2:
        return QStringLiteral("]");
    case 3:
        return QStringLiteral("|");
    case 5:
        return QStringLiteral("\u2E02");
    case 6:
        return QStringLiteral("\u2E00");
    case 7:
        return QStringLiteral("\u2E01");
    case 8:
        return QStringLiteral("\u2E05");
    case 9:
        return QStringLiteral("\u2E06");
    case 10:
        return QStringLiteral("\u2E07");
    case 11:
        return QStringLiteral("\u2E09");
    case 13:
        return QStringLiteral("\u00B0");
    case 14:
        return QStringLiteral("*");
    case 15:
        return QStringLiteral("\u203F");
    default:
        return {};
    }
}

int TTxtDrw::glyphWidth(int kind) const
{
    const QString g = signGlyph(kind);
    if (g.isEmpty())
        return 0;
    return int(std::ceil(QFontMetricsF(m_render.font(m_bank, 0, 0)).horizontalAdvance(g)));
}

void TTxtDrw::drawSigns(const TCell &c, int textLogical, int topY)
{
    QPainter *p = bank().ctx.canvas;
    if (!p)
        return;
    const TGeometry &g = bank().geo;
    if (g.rowCount == 0)
        return;
    const QString glyph = signGlyph(c.signKind);
    if (!glyph.isEmpty()) {
        // The sign sits in the space its spacing reserves before the text area.
        const int gw = glyphWidth(c.signKind);
        int logical;
        if (c.kind == TCell::Sign)
            logical = textLogical;
        else if (c.signKind == 5)
            logical = textLogical - c.extraLeft;
        else if (c.signKind == 15)
            logical = textLogical - gw / 2;
        else
            logical = textLogical - c.extraLeft - c.spaceBefore;
        p->setFont(m_render.font(m_bank, 0, 0));
        p->setPen(toQColor(c.greyed ? kSilver : 0x808080));
        const int lines =
            (options.ShowVarMode == 1 || options.ShowVarMode == 2) ? g.variantLines : 1;
        const int sx = mapX(logical, std::max(gw, 1));
        for (int l = 0; l < lines; ++l)
            p->drawText(sx, topY + g.rows[0].baseline + l * std::max(g.variantLineHeight, 0),
                        glyph);
    }
    if (c.variantSign && options.variantsigns) {
        QString names;
        for (int v = 0; v < 5; ++v)
            if (c.variants[size_t(v)] && options.variantBool[size_t(v)]) {
                const QString cap = v < m_intLin.VariantCaptions.size()
                                        ? m_intLin.VariantCaptions[v]
                                        : QString::number(v + 1);
                names += cap;
            }
        if (!names.isEmpty()) {
            const QFont &f = m_render.font(m_bank, TRenderTxt::SlotSmallLabel, 0);
            p->setFont(f);
            p->setPen(toQColor(kVariantNameColour));
            const QFontMetrics fm(f);
            const int w = fm.horizontalAdvance(names);
            const int x = mapX(textLogical - c.extraLeft, w);
            p->drawText(x, topY + g.rows[0].top + fm.ascent(), names);
        }
    }
}

void TTxtDrw::drawRowText(const TRowText &rt, int x, int baseline, WinColour colour,
                          const QByteArray *override)
{
    setupRow(rt.slot);
    if (m_render.textClr() != colour)
        m_render.setTextClr(colour);
    m_render.setMeasureOnly(false);
    const Tsubl &sub = m_intLin.WlCommitted.slot(rt.slot);
    // Right-to-left rows grow leftwards from the given x.
    const int drawX = sub.rtl ? x + rt.width : x;
    m_render.DrawMarkup(drawX, baseline, override ? *override : rt.text);
}

void TTxtDrw::drawMainRow(const TCell &c, const TRowText &rt, int x, int topY,
                          const TRowGeometry &g, WinColour colour, const QByteArray *override)
{
    const TGeometry &geo = bank().geo;
    const int mode = options.ShowVarMode;
    if ((mode != 1 && mode != 2) || geo.variantLines <= 1 || geo.lastVariant == 0) {
        drawRowText(rt, x, topY + g.baseline, colour, override);
        return;
    }
    QPainter *p = bank().ctx.canvas;
    int line = 0;
    for (int v = 0; v < 5; ++v) {
        if (!options.variantBool[size_t(v)])
            continue;
        const int dy = line * geo.variantLineHeight;
        ++line;
        if (!c.inNoneOrAllVariants) {
            if (c.variants[size_t(v)]) {
                drawRowText(rt, x, topY + g.baseline + dy, mode == 2 ? 0x808080 : colour, override);
            } else if (p) {
                p->setPen(toQColor(kSilver));
                const int yy = topY + g.baseline + dy;
                p->drawLine(x, yy, x + rt.width, yy);
            }
        } else if (mode == 1 || v + 1 == geo.lastVariant) {
            drawRowText(rt, x, topY + g.baseline + dy, colour, override);
        }
    }
}

void TTxtDrw::drawWordCell(const TCell &c, int textLogical, int topY)
{
    Bank &b = bank();
    QPainter *p = b.ctx.canvas;
    if (!p)
        return;
    if (options.ShowWordsConnect && c.connectedCount > 0)
        return; // shown through the following word's joined texts
    const TGeometry &g = b.geo;
    const int kind = kindIndex(b.ctx.outputKind);
    const TWl &wl = m_intLin.WlCommitted;
    const TSpecialSlots &sp = m_intLin.Special;
    const bool blankUp = options.BlankIfSameUp;
    const bool blankDn = options.BlankIfSameDn && !options.BlankIfSameUp;
    auto isPairSlot = [&](int s) { return s > 0 && (s == sp.CGTS || s == sp.CGES_id); };

    for (int k = 0; k < c.rowCount && k < g.rowCount; ++k) {
        const TRowText &rt = rowText(c, k);
        const TRowGeometry &rg = g.rows[size_t(k)];
        const int rowTop = topY + rg.top;
        const int rowBottom = topY + g.rows[size_t(k + 1)].top;
        const int off = options.CenterWord ? (c.width - rt.width) / 2 : 0;
        const int x = mapX(textLogical + off, rt.width);
        const int cellX = mapX(textLogical, c.width);

        if (k == 0 && c.searchHit && flags.SearchTags) {
            if (options.ST_YellowBG)
                p->fillRect(QRect(x, rowTop, rt.width, rowBottom - rowTop), toQColor(clSrchTag));
            if (options.ST_RedLine) {
                const int yy = rowTop + 2 * std::max(1, scaled(1));
                p->setPen(toQColor(kRedLine));
                p->drawLine(x, yy, x + rt.width, yy);
            }
        }
        const TSublFont &font = wl.slot(rt.slot).fonts[size_t(kind)];
        if (options.ShowNonEntries && options.colorfill && rt.entry == kNonEntry && rt.slot > 0)
            p->fillRect(QRect(cellX, rowTop, c.width, rowBottom - rowTop),
                        toQColor(mixColour(clBgInt, kSilver, 0.5)));
        if (options.cUnderline && rt.slot > 0 && rt.unique && !rt.text.isEmpty()) {
            const int yy = topY + rg.baseline + 1;
            p->setPen(toQColor(kUniqueColour[kind]));
            if (kind == 0) {
                p->drawLine(x, yy, x + rt.width, yy);
            } else {
                for (int dx = 0; dx <= rt.width; dx += std::max(1, scaled(6)))
                    p->drawPoint(x + dx, yy);
            }
        }
        // Blank if same: only between the two special rows.
        int other = -1;
        if (blankUp && k + 1 < c.rowCount)
            other = k + 1;
        else if (blankDn && k > 0)
            other = k - 1;
        if (other >= 0 && rt.slot > 0) {
            const TRowText &ot = rowText(c, other);
            if (isPairSlot(rt.slot) && isPairSlot(ot.slot) && rt.slot != ot.slot &&
                rt.text.compare(ot.text, Qt::CaseInsensitive) == 0) {
                p->setPen(toQColor(mixColour(clBgInt, WinColour(font.colour), 0.1)));
                const int yy = topY + rg.baseline + 1;
                p->drawLine(cellX, yy, cellX + c.width, yy);
                continue;
            }
        }
        const WinColour colour = c.greyed ? kSilver : WinColour(font.colour);
        if (rt.slot == 0 && k == 0 && linkHighlight) {
            const QByteArray t = linkHighlight(rt.text, c.position);
            drawMainRow(c, rt, x, topY, rg, colour, &t);
        } else if (rt.slot == 0) {
            drawMainRow(c, rt, x, topY, rg, colour);
        } else if (k == 0 && linkHighlight) {
            const QByteArray t = linkHighlight(rt.text, c.position);
            drawRowText(rt, x, topY + rg.baseline, colour, &t);
        } else {
            drawRowText(rt, x, topY + rg.baseline, colour);
        }
    }
}

void TTxtDrw::drawVerseCell(Bank &b, TCell &c, int extraLogical, int textLogical, int topY,
                            bool singleLine)
{
    ++b.verseCounter;
    c.lineNumber = b.verseCounter;
    if (b.verseCounter >= kMaxVerses)
        throw LayoutRangeError("verse list full");
    TvsInfo &vi = b.verses[size_t(b.verseCounter)];
    int book = 0;
    bool cs = false, bs = false;
    chapterAt(c.position, &book, &cs, &bs);
    vi.labels.book = m_intLin.Calcpos().book(book).Abbr.toLatin1();
    vi.labels.chapter = QByteArray::number(c.chapter);
    vi.labels.verse = QByteArray::number(c.verseNumber);
    vi.position = c.position;
    if (b.verseCounter + 1 < kMaxVerses)
        b.verses[size_t(b.verseCounter + 1)].position = -1;
    if (b.lineVerseCount < kMaxLineVerses)
        b.lineVerses[size_t(b.lineVerseCount++)] = c.verseNumber;

    QPainter *p = b.ctx.canvas;
    if (flags.NoDraw || !p)
        return;
    const int kind = kindIndex(b.ctx.outputKind);
    if (flags.VerseNumberMargin) {
        const int s = kTriangleHalf[kind];
        const int x = mapX(textLogical, 0);
        QPolygon tri;
        tri << QPoint(x - s, topY + 1) << QPoint(x + s, topY + 1) << QPoint(x, topY + s + 1);
        p->setPen(toQColor(kTriangleColour[kind]));
        p->setBrush(toQColor(kTriangleColour[kind]));
        p->drawPolygon(tri);
        p->setBrush(Qt::NoBrush);
        // The mark alone does not say which verse starts: its number goes beside it, in the
        // space above the first row, so the line's layout stays as it is.
        const QByteArray label =
            QByteArray::number(c.chapter) + ':' + QByteArray::number(c.verseNumber);
        m_render.SelectFont(m_bank, TRenderTxt::SlotVerseNumber, 0);
        m_render.setCharMap(nullptr);
        const int w = m_render.TextWidth(label);
        const QFont font = m_render.font(m_bank, TRenderTxt::SlotVerseNumber, 0);
        const int ascent = int(std::lround(QFontMetricsF(font).ascent()));
        const int lx = options.right2left ? x - s - 2 - w : x + s + 2;
        p->setFont(font);
        p->setPen(toQColor(kVerseNumberColour));
        p->drawText(lx, topY + ascent, QString::fromLatin1(label));
    }
    if (flags.VerseNumberCell && !singleLine) {
        const QByteArray label =
            QByteArray::number(c.chapter) + ':' + QByteArray::number(c.verseNumber);
        m_render.SelectFont(m_bank, TRenderTxt::SlotVerseNumber, 0);
        m_render.setCharMap(nullptr);
        const int w = m_render.TextWidth(label);
        const int x = mapX(extraLogical, w);
        const int baseline = topY + (b.geo.rowCount > 0 ? b.geo.rows[0].baseline : 0);
        p->setFont(m_render.font(m_bank, TRenderTxt::SlotVerseNumber, 0));
        p->setPen(toQColor(kVerseNumberColour));
        p->drawText(x, baseline, QString::fromLatin1(label));
    }
}

// --- Results -------------------------------------------------------------------------------

qint32 TTxtDrw::nextOffset() const
{
    return bank().nextOffset;
}
int TTxtDrw::firstCell() const
{
    return bank().firstCell;
}
bool TTxtDrw::endOfRange() const
{
    return bank().endOfRange;
}
TLineBreakState &TTxtDrw::breakState()
{
    return bank().breaks;
}
const TLineBreakState &TTxtDrw::breakState() const
{
    return bank().breaks;
}
int TTxtDrw::lineFirstCell() const
{
    return bank().lineFirst;
}
int TTxtDrw::lineLastCell() const
{
    return bank().lineLast;
}
int TTxtDrw::lastDrawnCell() const
{
    return bank().lastDrawn;
}
int TTxtDrw::usedWidth() const
{
    return bank().usedWidth;
}
int TTxtDrw::gapCount() const
{
    return bank().gaps;
}

const TCell &TTxtDrw::cell(int index) const
{
    return cell(m_bank, index);
}

const TCell &TTxtDrw::cell(int bankIndex, int index) const
{
    if (bankIndex < 0 || bankIndex >= kBanks || index < 0 || index >= kMaxCells)
        throw LayoutRangeError("cell index out of range");
    return m_banks[size_t(bankIndex)]->cells[size_t(index)];
}

const TRowText &TTxtDrw::rowText(const TCell &c, int row) const
{
    if (row < 0 || row >= c.rowCount)
        throw LayoutRangeError("row index out of range");
    return bank().rows[size_t((c.rowFirst + row) % kMaxRowTexts)];
}

int TTxtDrw::lineVerseCount() const
{
    return bank().lineVerseCount;
}

int TTxtDrw::lineVerse(int i) const
{
    if (i < 0 || i >= bank().lineVerseCount)
        throw LayoutRangeError("line verse index out of range");
    return bank().lineVerses[size_t(i)];
}

int TTxtDrw::verseCount() const
{
    return bank().verseCounter + 1;
}

const TvsInfo &TTxtDrw::verse(int i) const
{
    if (i < 0 || i >= kMaxVerses)
        throw LayoutRangeError("verse list index out of range");
    return bank().verses[size_t(i)];
}

int TTxtDrw::hitCount() const
{
    return bank().hitCount;
}

int TTxtDrw::hit(int i) const
{
    if (i < 0 || i >= bank().hitCount)
        throw LayoutRangeError("hit list index out of range");
    return bank().hits[size_t(i)];
}

} // namespace zep
