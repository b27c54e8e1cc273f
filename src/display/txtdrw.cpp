#include "display/txtdrw.h"

#include "display/keptink.h"
#include "display/rendertxt.h"
#include "textdb/gsdata.h"
#include "textdb/intlin.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zep {

namespace {

constexpr QByteArrayView kEmptyWordText = ".     .     ";
constexpr QByteArrayView kConnect = "<=>";
constexpr int kEmptyWordWidth = 500;
constexpr int kMinCellWidth = 10;

} // namespace

TTxtDrw::TTxtDrw(TintLin &intLin, TRenderTxt &render)
    : m_intLin(intLin), m_render(render), m_painter(intLin, render)
{
}

TTxtDrw::~TTxtDrw() = default;

// A bank's tables take a few megabytes: made when a client first uses the bank.
TLayoutCache &TTxtDrw::cacheOf(LayoutBank which) const
{
    std::unique_ptr<TLayoutCache> &b = m_banks[size_t(which)];
    if (!b) {
        b = std::make_unique<TLayoutCache>();
        b->m_ctx.bank = which;
    }
    return *b;
}

TLayoutCache &TTxtDrw::bank()
{
    return cacheOf(m_bank);
}

const TLayoutCache &TTxtDrw::bank() const
{
    return cacheOf(m_bank);
}

const TLayoutCache &TTxtDrw::layout(LayoutBank which) const
{
    if (int(which) < 0 || int(which) >= kBanks)
        throw LayoutRangeError("layout bank out of range");
    return cacheOf(which);
}

void TTxtDrw::setContext(const TDrawContext &ctx)
{
    m_bank = LayoutBank(std::clamp(int(ctx.bank), 0, kBanks - 1));
    TLayoutCache &b = bank();
    // A client drops its painter from the context when its paint ends: the renderer lets go
    // of it as well, whoever handed it over, so nothing can draw on a finished painter.
    const QPainter *previous = b.m_ctx.canvas;
    if (previous && ctx.canvas != previous && m_render.canvas() == previous)
        m_render.setCanvas(nullptr);
    if (previous && ctx.canvas != previous && b.m_ctx.keptInk)
        b.m_ctx.keptInk->end();
    if (ctx.backgroundArea != b.m_ctx.backgroundArea)
        b.m_backgroundTo = ctx.backgroundArea.top();
    b.m_ctx = ctx;
    b.m_ctx.bank = m_bank;
    const double s = ctx.deviceScale * ctx.zoom;
    // Fonts and geometry follow lazily, so that dropping a painter costs nothing.
    if (b.m_geoKind != outputKindIndex(ctx.outputKind) || b.m_geoScale != s)
        b.m_geoValid = false;
}

const TDrawContext &TTxtDrw::context() const
{
    return bank().m_ctx;
}

const TGeometry &TTxtDrw::geometry() const
{
    const_cast<TTxtDrw *>(this)->ensureGeometry();
    return bank().m_geo;
}

void TTxtDrw::ensureGeometry()
{
    if (!bank().m_geoValid)
        ComputeGeometry();
}

double TTxtDrw::scale() const
{
    const TDrawContext &c = bank().m_ctx;
    return c.deviceScale * c.zoom;
}

int TTxtDrw::scaled(double units) const
{
    return int(std::lround(units * scale()));
}

int TTxtDrw::spaceWidth() const
{
    return scaled(
        m_intLin.WlCommitted.spacing[size_t(outputKindIndex(bank().m_ctx.outputKind))].wordSpacing);
}

void TTxtDrw::fontsChanged()
{
    for (auto &b : m_banks) {
        if (!b)
            continue;
        b->m_fontsBuilt = false;
        b->forgetWidths();
    }
}

void TTxtDrw::ComputeGeometry()
{
    TLayoutCache &b = bank();
    const int kind = outputKindIndex(b.m_ctx.outputKind);
    const double s = scale();
    const TWl &wl = m_intLin.WlCommitted;

    RenderFontSource src = RenderFontSource::defaults(b.m_ctx.outputKind);
    for (int slot = 0; slot < kMaxWordLists; ++slot) {
        const TSublFont &f = wl.slot(slot).fonts[size_t(kind)];
        if (!f.name.isEmpty() || f.height != 0)
            src.sublinears[size_t(slot)] = {f.name, f.height};
    }
    m_render.setCanvas(nullptr); // metrics only; a client's painter may be gone
    // Making every font of a table is costly: only when the fonts or the scale changed.
    bool same = b.m_fontsBuilt && b.m_fontKind == kind && b.m_fontScale == s;
    for (int slot = 0; same && slot < kMaxWordLists; ++slot) {
        const RenderFont &f = src.sublinears[size_t(slot)];
        same = b.m_fontNames[size_t(slot)] == f.name && b.m_fontHeights[size_t(slot)] == f.height;
    }
    if (!same) {
        m_render.BuildFonts(fontTable(), src, s);
        for (int slot = 0; slot < kMaxWordLists; ++slot) {
            b.m_fontNames[size_t(slot)] = src.sublinears[size_t(slot)].name;
            b.m_fontHeights[size_t(slot)] = src.sublinears[size_t(slot)].height;
        }
        b.m_fontsBuilt = true;
        b.m_fontKind = kind;
        b.m_fontScale = s;
        b.forgetWidths();
    }

    TGeometry &g = b.m_geo;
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
        m_render.SelectFont(fontTable(), slot, 0);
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
        b.m_useMap[size_t(slot)] =
            wl.slot(slot).remap != 0 && !m_intLin.CharMaps[size_t(slot)].isIdentity();
    size_t stamp = qHashBits(g.rows.data(), sizeof(TRowGeometry) * g.rows.size());
    stamp = qHashMulti(stamp, g.rowCount, g.lineHeight, g.variantLineHeight, g.variantLines,
                       g.lastVariant, m_intLin.VariantCaptions);
    for (int slot = 0; slot < kMaxWordLists; ++slot) {
        const Tsubl &sub = wl.slot(slot);
        const bool mapped = b.m_useMap[size_t(slot)];
        stamp = qHashMulti(stamp, sub.fonts[size_t(kind)].colour, sub.rtl, mapped);
        for (int code = 0; mapped && code < 256; ++code)
            stamp = qHashMulti(stamp, m_intLin.CharMaps[size_t(slot)].drawn(code));
    }
    b.m_drawStamp = stamp;
    b.m_geoValid = true;
    b.m_geoKind = kind;
    b.m_geoScale = s;
}

void TTxtDrw::setRange(qint32 base, qint32 end)
{
    bank().m_base = base;
    bank().m_end = end;
}

void TTxtDrw::setStopPosition(qint32 p)
{
    bank().m_stopPos = p;
}

void TTxtDrw::setHitThreshold(qint32 p)
{
    bank().m_hitThreshold = p;
}

void TTxtDrw::clearCell(TCell &c) const
{
    c = TCell{};
    const int h = spaceWidth() / 2;
    c.spaceBefore = h;
    c.spaceAfter = h;
}

// A cell is built on a cleared one, but where it was placed stays: nothing reads that before
// it is placed again, and a line a scroll keeps (`keepLines`) may still show it there.
void TTxtDrw::clearForBuilding(TCell &c) const
{
    const qint32 x = c.x, lineTop = c.lineTop, lineNumber = c.lineNumber;
    const quint8 greyed = c.greyed, fullyVisible = c.fullyVisible;
    clearCell(c);
    c.x = x;
    c.lineTop = lineTop;
    c.lineNumber = lineNumber;
    c.greyed = greyed;
    c.fullyVisible = fullyVisible;
}

void TTxtDrw::Restart()
{
    ensureGeometry();
    TLayoutCache &b = bank();
    const TLayoutProgress before = b.m_at;
    b.m_at = TLayoutProgress{};
    if (flags.KeepVariantState) {
        b.m_at.openVariants = before.openVariants;
        b.m_at.variantPending = before.variantPending;
        b.m_at.pendingAttributes = before.pendingAttributes;
    }
    b.m_rowHigh = 0;
    b.m_clearedCell = -1;
    b.m_backgroundTo = b.m_ctx.backgroundArea.top();
    b.m_verses[0].position = -1;
    beginKeptInk(b.m_ctx);
}

// A kept canvas clears what the draws before inked, inside the draw area. The map clears
// whole rows of the background area: a draw area cutting them otherwise is filled instead.
void TTxtDrw::beginKeptInk(const TDrawContext &ctx) const
{
    TKeptInk *kept = ctx.keptInk;
    if (!kept)
        return;
    const QPaintDevice *device = ctx.canvas ? ctx.canvas->device() : nullptr;
    if (!device || device->devType() != QInternal::Image || ctx.backgroundArea.isEmpty()) {
        kept->forget();
        return;
    }
    const QImage &canvas = *static_cast<const QImage *>(device);
    const QRgb bg = toQColor(clBgInt).rgba();
    const QRect &area = ctx.backgroundArea;
    if (ctx.drawArea.isEmpty()) {
        kept->begin(canvas, area, bg);
        return;
    }
    const QRegion inside = ctx.drawArea & area;
    const QRect rows = inside.boundingRect();
    if (inside.isEmpty())
        kept->begin(canvas, area, bg, area.top(), area.top());
    else if (inside.rectCount() == 1 && rows.left() <= area.left() && rows.right() >= area.right())
        kept->begin(canvas, area, bg, rows.top(), rows.bottom() + 1);
    else
        kept->forget();
}

TLineStart TTxtDrw::lineStart() const
{
    const TLayoutCache &b = bank();
    TLineStart s;
    s.at = b.m_at;
    // The cells built ahead, and the one before (joined words read its rows), are read back.
    s.oldestRow = b.m_at.rowNext;
    for (int i = std::max(0, b.m_at.firstCell - 1); i < b.m_at.builtEnd; ++i)
        if (b.m_cells[size_t(i)].kind == TCell::Word)
            s.oldestRow = std::min(s.oldestRow, b.m_cells[size_t(i)].rowFirst);
    if (b.m_at.firstCell < TLayoutCache::kMaxCells) {
        s.firstSpaceBefore = b.m_cells[size_t(b.m_at.firstCell)].spaceBefore;
        s.firstGapBefore = b.m_cells[size_t(b.m_at.firstCell)].gapBefore;
    }
    return s;
}

bool TTxtDrw::resumeAt(const TLineStart &s, int rowsSince)
{
    TLayoutCache &b = bank();
    if (std::max(rowsSince, b.m_rowHigh) - s.oldestRow > TLayoutCache::kMaxRowTexts)
        return false;
    b.m_at = s.at;
    b.m_clearedCell = -1;
    if (s.at.firstCell < TLayoutCache::kMaxCells) {
        b.m_cells[size_t(s.at.firstCell)].spaceBefore = s.firstSpaceBefore;
        b.m_cells[size_t(s.at.firstCell)].gapBefore = s.firstGapBefore;
    }
    if (s.at.verseCounter + 1 < TLayoutCache::kMaxVerses)
        b.m_verses[size_t(s.at.verseCounter + 1)].position = -1;
    return true;
}

void TTxtDrw::keepLines(int first, int last, int dy)
{
    TLayoutCache &b = bank();
    for (int i = std::max(0, first); i <= last && i < TLayoutCache::kMaxCells; ++i) {
        TCell &c = b.m_cells[size_t(i)];
        c.lineTop += dy;
        // The restart dropped the first entry, and a line laid out before may have marked
        // the list's end over this one.
        if (c.kind == TCell::Verse && c.lineNumber >= 0 &&
            c.lineNumber < TLayoutCache::kMaxVerses &&
            b.m_verses[size_t(c.lineNumber)].position != c.position)
            writeVerse(b, c, c.lineNumber);
    }
}

// --- Building ----------------------------------------------------------------------------

TRowText &TTxtDrw::nextRowText(TLayoutCache &b)
{
    // Only the rows of the lines being laid out (and of those laid out again) are read back,
    // so the cache is used as a ring.
    TRowText &rt = b.m_rows[size_t(b.m_at.rowNext % TLayoutCache::kMaxRowTexts)];
    ++b.m_at.rowNext;
    b.m_rowHigh = std::max(b.m_rowHigh, b.m_at.rowNext);
    return rt;
}

// Row texts were copied out of the word lists, a third of laying out a line: a row now points
// into its list and holds a copy of the list (an edit then leaves it the texts it points at).
void TTxtDrw::shareEntryText(TRowText &rt, int slot, QByteArrayView text) const
{
    rt.source = m_intLin.Entries[size_t(slot)];
    rt.text = QByteArray::fromRawData(text.data(), text.size());
}

int TTxtDrw::measureRow(TLayoutCache &b, int slot, const QByteArray &text)
{
    // Most row texts come back paint after paint: their widths are kept in a small table
    // (the texts are shared with the word lists, so keeping them copies nothing).
    const quint8 mode = quint8((options.ShowCompleteFields ? 1 : 0) | (options.flipword ? 2 : 0) |
                               (options.translit ? 4 : 0) | (options.ModernGreek ? 8 : 0));
    const size_t hash = qHash(text) ^ size_t(slot) * 0x9E3779B9u;
    TLayoutCache::Width *set =
        &b.m_widths[(hash % TLayoutCache::kWidthSets) * TLayoutCache::kWidthWays];
    for (int way = 0; way < TLayoutCache::kWidthWays; ++way) {
        const TLayoutCache::Width &e = set[way];
        if (e.hash == hash && e.slot == slot && e.mode == mode && e.text == text)
            return e.width;
    }
    m_painter.selectRow(slot);
    const bool was = m_render.measureOnly();
    m_render.setMeasureOnly(true);
    const int w = m_render.DrawMarkup(0, 0, text);
    m_render.setMeasureOnly(was);
    std::move_backward(set, set + TLayoutCache::kWidthWays - 1, set + TLayoutCache::kWidthWays);
    set[0].text = QByteArray(text.constData(), text.size()); // outlives the row's word list
    set[0].hash = hash;
    set[0].slot = slot;
    set[0].mode = mode;
    set[0].width = w;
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

void TTxtDrw::makeVerseCell(TLayoutCache &b, TCell &c, qint32 pos, quint16 code)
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
        b.m_at.breaks.headingVerse = c.verseNumber;
        b.m_at.breaks.headingPosition = pos;
    }

    const int h = spaceWidth() / 2;
    int w = 0;
    if (flags.VerseNumberCell) {
        // Kept like the row widths: shaping the label was a sixteenth of a draw.
        const quint64 key = quint64(quint32(c.chapter)) << 32 | quint32(c.verseNumber);
        const auto known = b.m_labelWidths.constFind(key);
        if (known != b.m_labelWidths.cend()) {
            w = known.value();
        } else {
            m_render.SelectFont(fontTable(), TRenderTxt::SlotVerseNumber, 0);
            // Measured as drawn: plain digits, not through the map a row left behind.
            m_render.setCharMap(nullptr);
            const QByteArray label =
                QByteArray::number(c.chapter) + ':' + QByteArray::number(c.verseNumber);
            w = m_render.TextWidth(label);
            b.m_labelWidths.insert(key, w);
        }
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
    c.width = m_painter.signWidth(fontTable(), kind);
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

void TTxtDrw::makeWordCell(TLayoutCache &b, TCell &c, qint32 pos, quint16 m)
{
    const TWl &wl = m_intLin.WlCommitted;
    const TGeometry &g = b.m_geo;
    c.kind = TCell::Word;
    c.mainCode = m;
    c.position = pos;
    const bool hit = flags.SearchTags && searchHit && searchHit(pos);
    const TCell *prev = nullptr;
    if (&c != &b.m_cells[0] && options.ShowWordsConnect) {
        const TCell &p = *(&c - 1);
        if (p.kind == TCell::Word && p.connectedCount > 0)
            prev = &p;
    }

    c.rowFirst = b.m_at.rowNext;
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
            if (options.ShowNonEntries)
                shareEntryText(rt, r, m_intLin.EntryView(r, m, 0));
            else
                rt.text = QByteArray();
            rt.unique = options.ShowNonEntries && m_intLin.EntryUnique(r);
        } else {
            shareEntryText(rt, r, m_intLin.EntryView(r, m, e));
            rt.unique = m_intLin.EntryUnique(r);
        }
        if (options.ShowWordsConnect) {
            if (rt.text.contains(kConnect)) {
                ++c.connectedCount;
                c.connected[size_t(r)] = 1;
            }
            if (prev) {
                const TRowText &pt = b.rowText(*prev, row);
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
        if (!options.ShowCompleteFields && rt.width > 300.0 * b.m_ctx.zoom)
            rt.tooWide = true;
        if (m == 0) {
            rt.width = kEmptyWordWidth;
            rt.text.clear();
        }
        c.width = std::max(c.width, rt.width);
    }
    const int clipWidth = b.m_ctx.clipRight - b.m_ctx.clipLeft;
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
        if (b.m_hitThreshold >= 0 && b.m_hitThreshold < pos) {
            if (b.m_at.hitCount >= TLayoutCache::kMaxHits)
                throw LayoutRangeError("search hit list full");
            b.m_hits[size_t(b.m_at.hitCount++)] = int(&c - b.m_cells.data());
        }
    }
}

void TTxtDrw::buildCells(TLayoutCache &b, int available, int contextWidth, bool stopAtStop,
                         bool positionMode)
{
    if (b.m_at.builtEnd < b.m_at.firstCell) {
        b.m_at.builtEnd = b.m_at.firstCell;
        b.m_at.buildOffset = b.m_at.nextOffset;
        clearForBuilding(b.m_cells[size_t(b.m_at.firstCell)]);
        b.m_clearedCell = b.m_at.firstCell;
    }
    if (positionMode && b.m_at.builtToStop)
        return;
    int built = 0;
    for (int i = b.m_at.firstCell; i < b.m_at.builtEnd; ++i)
        built += b.m_cells[size_t(i)].total() + b.m_cells[size_t(i)].spaceAfter;

    const int h = spaceWidth() / 2;
    while (true) {
        if (!positionMode && built > available)
            return;
        if (positionMode && b.m_at.stopReached && b.m_at.widthAfterStop > contextWidth) {
            b.m_at.builtToStop = true;
            return;
        }
        const qint32 pos = b.m_base + b.m_at.buildOffset;
        if (pos > b.m_end || pos > m_intLin.Gs.lastPosition()) {
            b.m_at.builtToEnd = true;
            return;
        }
        if (b.m_at.builtEnd >= TLayoutCache::kMaxCells)
            throw LayoutRangeError("cell store full");
        TCell &c = b.m_cells[size_t(b.m_at.builtEnd)];
        if (b.m_clearedCell != b.m_at.builtEnd) {
            clearForBuilding(c);
            b.m_clearedCell = b.m_at.builtEnd;
        }
        const quint16 code = m_intLin.Gs.at(pos);
        bool made = false;
        if (isVerseMarker(code)) {
            makeVerseCell(b, c, pos, code);
            ++b.m_at.buildOffset; // the verse-information code is not a cell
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
                b.m_at.pendingAttributes[size_t(k)] = true;
        } else if (code >= kFirstVariant && code <= kLastVariant) {
            b.m_at.openVariants[size_t(code - kFirstVariant)] = true;
            b.m_at.variantPending = true;
        } else if (isWordCode(code)) {
            bool shown = true;
            if (b.m_at.variantPending) {
                shown = false;
                for (int v = 0; v < 5; ++v)
                    if (b.m_at.openVariants[size_t(v)] && options.variantBool[size_t(v)])
                        shown = true;
            }
            if (shown) {
                for (int k = 0; k < 13; ++k)
                    if (b.m_at.pendingAttributes[size_t(k)])
                        c.attributes[size_t(k)] = 1;
                if (c.attributes[0] || c.attributes[1]) {
                    const int sw = m_painter.signWidth(fontTable(), c.attributes[0] ? 13 : 14);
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
                if (b.m_at.variantPending) {
                    c.variantSign = 1;
                    int in = 0, enabled = 0;
                    for (int v = 0; v < 5; ++v) {
                        c.variants[size_t(v)] = b.m_at.openVariants[size_t(v)] ? 1 : 0;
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
            b.m_at.pendingAttributes.fill(false);
            b.m_at.openVariants.fill(false);
            b.m_at.variantPending = false;
        }
        ++b.m_at.buildOffset;
        if (!made)
            continue;
        built += c.total() + c.spaceAfter;
        ++b.m_at.builtEnd;
        if (!positionMode)
            continue;
        if (b.m_at.stopReached) {
            b.m_at.widthAfterStop += c.total() + c.spaceAfter;
        } else if (c.kind == TCell::Word && c.position >= b.m_stopPos) {
            b.m_at.stopReached = true;
            if (stopAtStop) {
                b.m_at.builtToStop = true;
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

    TLayoutCache &b = bank();
    // A glyph may reach below its line, onto rows the next line's background would cover.
    if (!flags.NoDraw)
        fillBackground(topY + 2 * b.m_geo.lineHeight);
    TLineBreakState &st = b.m_at.breaks;
    st.VerseBreak = false;
    st.NewLineBreak = false;
    st.VerseStarted = false;
    b.m_at.lineVerseCount = 0;
    b.m_at.lineFirst = b.m_at.firstCell;
    b.m_at.lineLast = b.m_at.firstCell - 1;
    m_painter.beginLine(b, fontTable(),
                        TCellStyle{&options, &flags, clBgInt, clSrchTag, &linkHighlight}, leftX,
                        rightX);
    const int available = rightX - leftX;
    m_render.setCanvas(b.m_ctx.canvas);
    m_render.setScale(b.m_ctx.deviceScale, b.m_ctx.zoom);
    if (m_render.background() != clBgInt)
        m_render.setBackground(clBgInt);
    m_render.setSearchTagColour(clSrchTag);

    buildCells(b, available, contextWidth, stopAtStop, positionMode);

    // Pass 1: fit.
    b.m_at.lastFit = -1;
    b.m_at.lineCount = 0;
    b.m_at.usedWidth = 0;
    b.m_at.gaps = 0;
    int x = 0, g = 0;
    int firstBreak = -1, firstBreakWidth = 0, firstBreakGaps = 0;
    for (int i = b.m_at.firstCell; i < b.m_at.builtEnd; ++i) {
        TCell &c = b.m_cells[size_t(i)];
        if (i == b.m_at.firstCell) {
            c.spaceBefore = 0;
            c.gapBefore = 0;
        }
        const bool holdsCells = i > b.m_at.firstCell;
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
        const bool hasNext = i + 1 < b.m_at.builtEnd;
        const TCell *next = hasNext ? &b.m_cells[size_t(i + 1)] : nullptr;
        bool breakOk = singleLine || (!c.noBreakAfter && !(next && next->noBreakBefore));
        // After the last built cell the next one is unknown: it may not allow a break.
        const bool uncertain = !hasNext && !b.m_at.builtToEnd && !b.m_at.builtToStop && !singleLine;
        if (breakOk) {
            const bool full = singleLine ? x > available : x + total > available;
            if (firstBreak < 0) {
                firstBreak = i;
                firstBreakWidth = x + total;
                firstBreakGaps = g;
            }
            if (full || uncertain)
                break;
            b.m_at.lastFit = i;
            b.m_at.lineCount = i - b.m_at.firstCell + 1;
            b.m_at.usedWidth = x + total;
            b.m_at.gaps = g;
        }
        if (c.gapAfter && next && next->gapBefore)
            ++g;
        x += total + c.spaceAfter;
    }
    if (b.m_at.lastFit < 0 && firstBreak >= 0 && !st.VerseBreak) {
        // Nothing fits (a word wider than the line): take the first group anyway, so that
        // the text moves on; it is drawn greyed.
        b.m_at.lastFit = firstBreak;
        b.m_at.lineCount = firstBreak - b.m_at.firstCell + 1;
        b.m_at.usedWidth = firstBreakWidth;
        b.m_at.gaps = firstBreakGaps;
    }

    if (b.m_at.lastFit < 0) {
        b.m_at.endOfRange =
            (b.m_at.builtToEnd || b.m_at.builtToStop) && b.m_at.builtEnd <= b.m_at.firstCell;
        return;
    }

    // Justification share.
    double share = 0;
    const bool lastOfRange =
        (b.m_at.builtToEnd || b.m_at.builtToStop) && b.m_at.lastFit == b.m_at.builtEnd - 1;
    if (flags.Justify && !st.VerseBreak && !lastOfRange && available > b.m_at.usedWidth)
        share = double(available - b.m_at.usedWidth) / double(std::max(1, b.m_at.gaps));

    // Pass 2: position and draw.
    const int dyLineScreen = m_intLin.WlCommitted.spacing[0].lineSpacing;
    double X = 0, J = 0;
    for (int i = b.m_at.firstCell; i <= b.m_at.lastFit; ++i) {
        TCell &c = b.m_cells[size_t(i)];
        const int left = int(std::lround(X + J));
        const int extraLogical = left + c.spaceBefore;
        const int textLogical = extraLogical + c.extraLeft;
        c.x = m_painter.mapX(textLogical, c.width);
        c.lineTop = topY - dyLineScreen;
        c.greyed = 0;
        c.fullyVisible = 1;
        if (c.x < b.m_ctx.clipLeft || c.x + c.width > b.m_ctx.clipRight) {
            c.greyed = 1;
            c.fullyVisible = 0;
        }
        c.lineNumber = b.m_at.verseCounter;
        if (c.kind == TCell::Verse)
            listVerse(b, c);
        if (!flags.NoDraw)
            m_painter.drawCell(c, extraLogical, textLogical, topY, singleLine);
        X += c.spaceBefore + c.width + c.spaceAfter + c.extraLeft + c.extraRight;
        if (i < b.m_at.lastFit && c.gapAfter && b.m_cells[size_t(i + 1)].gapBefore)
            J += share;
    }
    b.m_at.lineLast = b.m_at.lastFit;
    b.m_at.lastDrawn = b.m_at.lastFit;

    // Next-line start.
    const TCell &last = b.m_cells[size_t(b.m_at.lastFit)];
    b.m_at.nextOffset = last.position - b.m_base + (last.kind == TCell::Verse ? 2 : 1);
    b.m_at.firstCell = b.m_at.lastFit + 1;
    if (b.m_at.firstCell >= TLayoutCache::kMaxCells)
        throw LayoutRangeError("cell store full");
    if (b.m_at.builtEnd < b.m_at.firstCell)
        b.m_at.builtEnd = b.m_at.firstCell;
    b.m_at.endOfRange =
        b.m_base + b.m_at.nextOffset > b.m_end ||
        ((b.m_at.builtToEnd || b.m_at.builtToStop) && b.m_at.builtEnd <= b.m_at.firstCell);
}

void TTxtDrw::fillBackground(int y)
{
    TLayoutCache &b = bank();
    const QRect &area = b.m_ctx.backgroundArea;
    QPainter *p = b.m_ctx.canvas;
    const int to = std::min(y, area.bottom() + 1);
    if (!p || area.isEmpty() || to <= b.m_backgroundTo)
        return;
    const int from = std::max(b.m_backgroundTo, area.top());
    TKeptInk *kept = b.m_ctx.keptInk;
    if (kept && kept->active()) {
        kept->clearRows(from, to);
    } else {
        p->fillRect(QRect(area.left(), from, area.width(), to - from), toQColor(clBgInt));
        if (kept)
            kept->forget(); // what is drawn now goes unmarked
    }
    b.m_backgroundTo = to;
}

void TTxtDrw::finishBackground()
{
    TLayoutCache &b = bank();
    fillBackground(b.m_ctx.backgroundArea.bottom() + 1);
    if (b.m_ctx.keptInk)
        b.m_ctx.keptInk->finish();
}

// The verse list and the verses of the line.
void TTxtDrw::listVerse(TLayoutCache &b, TCell &c)
{
    ++b.m_at.verseCounter;
    c.lineNumber = b.m_at.verseCounter;
    if (b.m_at.verseCounter >= TLayoutCache::kMaxVerses)
        throw LayoutRangeError("verse list full");
    writeVerse(b, c, b.m_at.verseCounter);
    if (b.m_at.verseCounter + 1 < TLayoutCache::kMaxVerses)
        b.m_verses[size_t(b.m_at.verseCounter + 1)].position = -1;
    if (b.m_at.lineVerseCount < TLayoutCache::kMaxLineVerses)
        b.m_at.lineVerses[size_t(b.m_at.lineVerseCount++)] = c.verseNumber;
}

void TTxtDrw::writeVerse(TLayoutCache &b, const TCell &c, int index)
{
    TvsInfo &vi = b.m_verses[size_t(index)];
    int book = 0;
    bool cs = false, bs = false;
    chapterAt(c.position, &book, &cs, &bs);
    vi.labels.book = m_intLin.Calcpos().book(book).Abbr.toLatin1();
    vi.labels.chapter = QByteArray::number(c.chapter);
    vi.labels.verse = QByteArray::number(c.verseNumber);
    vi.position = c.position;
}

} // namespace zep
