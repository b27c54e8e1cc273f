#include "display/cellpainter.h"

#include "display/keptink.h"
#include "display/rendertxt.h"
#include "textdb/intlin.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zep {

namespace {

// Marker colours and triangle half-widths per output kind.
constexpr WinColour kTriangleColour[3] = {0xFF0000, 0, 0};
constexpr WinColour kUniqueColour[3] = {0x808080, 0, 0};
constexpr int kTriangleHalf[3] = {2, 12, 12};

} // namespace

TCellPainter::TCellPainter(TintLin &intLin, TRenderTxt &render) : m_intLin(intLin), m_render(render)
{
}

void TCellPainter::beginLine(const TLayoutCache &cache, int table, const TCellStyle &style,
                             int lineLeft, int lineRight)
{
    m_cache = &cache;
    m_table = table;
    m_style = style;
    m_lineLeft = lineLeft;
    m_lineRight = lineRight;
    m_target = cache.context().canvas;
    m_lineInk.clear();
    m_lineInkSpan = QRect();
    m_imagesOn = imagesUsable(m_target);
    if (!m_imagesOn)
        return;
    // Kept pixels are written straight into the image: only where the painter would draw.
    m_copyArea = cache.context().plainArea;
    if (m_target->hasClipping()) {
        const QRegion clip = m_target->clipRegion();
        if (!(QRegion(m_copyArea) - clip).isEmpty())
            m_copyArea = clip.rectCount() == 1 ? m_copyArea & clip.boundingRect() : QRect();
    }
    const ImageStamp stamp = stampOf(m_target);
    if (!(stamp == m_stamp)) {
        m_images.clear();
        m_oldImages.clear();
        m_imageBytes = 0;
        m_stamp = stamp;
    }
}

// Kept images hold the pixels a raster canvas would get: an image canvas, drawn on without
// scaling, at whole-pixel offsets, with plain source-over blending.
bool TCellPainter::imagesUsable(QPainter *p) const
{
    if (!p || m_cache->context().plainArea.isEmpty() || !p->device() ||
        p->device()->devType() != QInternal::Image)
        return false;
    const QImage::Format f = static_cast<const QImage *>(p->device())->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QTransform t = p->deviceTransform();
    return t.type() == QTransform::TxNone &&
           p->compositionMode() == QPainter::CompositionMode_SourceOver && p->opacity() == 1.0;
}

TCellPainter::ImageStamp TCellPainter::stampOf(QPainter *p) const
{
    const TDrawContext &ctx = m_cache->context();
    ImageStamp s;
    s.options = options();
    s.table = m_table;
    s.kind = outputKindIndex(ctx.outputKind);
    s.deviceScale = ctx.deviceScale;
    s.zoom = ctx.zoom;
    s.background = m_style.background;
    s.searchTag = m_style.searchTag;
    s.searchTags = m_style.flags->SearchTags;
    s.verseNumberCell = m_style.flags->VerseNumberCell;
    s.verseNumberMargin = m_style.flags->VerseNumberMargin;
    s.fonts = m_render.fontGeneration();
    s.rowsAndMaps = m_cache->drawStamp();
    s.lineHeight = m_cache->storedGeometry().lineHeight;
    s.format = static_cast<const QImage *>(p->device())->format();
    s.hints = p->renderHints();
    return s;
}

namespace {

// Room around a cell's box in its image: signs sit in the space before it, a verse label in
// the margin beside its mark, and glyphs may reach past their advance.
struct ImageRoom
{
    int left, right, above, below;
};

ImageRoom roomOf(const TCell &c, double zoom)
{
    const int r = int(std::lround(24 * std::max(1.0, zoom)));
    const int label = c.kind == TCell::Verse ? 8 * r : 0;
    return {r + std::max(0, c.spaceBefore + c.extraLeft), r + std::max(0, c.extraRight) + label, r,
            r};
}

template <typename T> char *writeRaw(char *to, const T &v)
{
    std::memcpy(to, &v, sizeof v);
    return to + sizeof v;
}

} // namespace

void TCellPainter::keyOf(const TCell &c, int extraLogical, int textLogical, bool singleLine)
{
    const qint32 fixed[] = {c.kind,
                            c.signKind,
                            c.greyed,
                            c.searchHit,
                            c.variantSign,
                            c.inNoneOrAllVariants,
                            c.connectedCount > 0 ? 1 : 0,
                            singleLine ? 1 : 0,
                            c.variants[0] | c.variants[1] << 1 | c.variants[2] << 2 |
                                c.variants[3] << 3 | c.variants[4] << 4,
                            c.width,
                            c.extraLeft,
                            c.spaceBefore,
                            c.extraRight,
                            textLogical - extraLogical,
                            c.chapter,
                            c.verseNumber,
                            c.rowCount};
    const int rows =
        c.kind == TCell::Word ? std::min(c.rowCount, m_cache->storedGeometry().rowCount) : 0;
    const QByteArray first = rows > 0 && m_style.linkHighlight && *m_style.linkHighlight
                                 ? (*m_style.linkHighlight)(m_cache->rowText(c, 0).text, c.position)
                                 : QByteArray();
    auto textOf = [&](int k) -> const QByteArray & {
        return k == 0 && m_style.linkHighlight && *m_style.linkHighlight
                   ? first
                   : m_cache->rowText(c, k).text;
    };
    // Written in one go into a buffer kept from cell to cell: appending piece by piece was a
    // fifth of a draw.
    qsizetype size = sizeof fixed;
    for (int k = 0; k < rows; ++k)
        size += 5 * sizeof(qint32) + textOf(k).size();
    m_key.resize(size);
    char *to = writeRaw(m_key.data(), fixed);
    for (int k = 0; k < rows; ++k) {
        const TRowText &rt = m_cache->rowText(c, k);
        const QByteArray &text = textOf(k);
        const qint32 row[] = {rt.slot, rt.entry, rt.unique ? 1 : 0, rt.width, qint32(text.size())};
        to = writeRaw(to, row);
        std::memcpy(to, text.constData(), size_t(text.size()));
        to += text.size();
    }
}

TCellPainter::CellImage *TCellPainter::findImage()
{
    if (auto it = m_images.find(m_key); it != m_images.end())
        return &it.value();
    auto old = m_oldImages.find(m_key);
    if (old == m_oldImages.end())
        return nullptr;
    CellImage moved = std::move(old.value());
    m_oldImages.erase(old);
    return &addImage(std::move(moved));
}

TCellPainter::CellImage &TCellPainter::addImage(CellImage e)
{
    const qint64 bytes = e.byteSize() + m_key.size();
    if (m_imageBytes + bytes > kImageGenerationBytes) {
        m_oldImages = std::move(m_images);
        m_images = QHash<QByteArray, CellImage>();
        m_imageBytes = 0;
    }
    m_imageBytes += bytes;
    return m_images.insert(m_key, std::move(e)).value();
}

// Draws the cell into an image of its own on the background, its box at the room's corner,
// and keeps the pixels that differ from the background when they stay inside the line.
void TCellPainter::makeImage(CellImage &e, const TCell &c, int extraLogical, int textLogical,
                             bool singleLine)
{
    const ImageRoom room = roomOf(c, m_cache->context().zoom);
    const int lineHeight = m_stamp.lineHeight;
    const QSize size(room.left + std::max(0, c.width) + room.right,
                     room.above + lineHeight + room.below);
    QImage img(size, m_stamp.format);
    img.fill(toQColor(m_style.background));
    const QRgb bg = img.pixel(0, 0);
    {
        QPainter ip(&img);
        ip.setRenderHints(m_stamp.hints);
        // The same drawing, moved by whole pixels so that the box lands at the room's corner.
        const int dx = mapX(textLogical, c.width) - room.left;
        QPainter *const target = m_target;
        m_target = &ip;
        m_lineLeft -= dx;
        m_lineRight -= dx;
        {
            TRenderTxt::CanvasScope scope(m_render, &ip);
            drawCellDirect(c, extraLogical, textLogical, room.above, singleLine);
        }
        m_lineLeft += dx;
        m_lineRight += dx;
        m_target = target;
    }
    int left = size.width(), right = -1, top = size.height(), bottom = -1;
    for (int y = 0; y < size.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int x0 = 0;
        while (x0 < size.width() && line[x0] == bg)
            ++x0;
        if (x0 == size.width())
            continue;
        int x1 = size.width() - 1;
        while (line[x1] == bg)
            --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = y;
    }
    e.state = CellImage::Unkeepable;
    if (right < 0) {
        e.ink = QRect();
        e.state = CellImage::Kept;
        return;
    }
    const QRect ink(QPoint(left, top), QPoint(right, bottom));
    if (left == 0 || top < room.above || right == size.width() - 1 ||
        bottom >= room.above + lineHeight)
        return; // it may reach further: it is drawn afresh every time
    keepRuns(e, img, ink, bg);
    e.ink = ink.translated(-room.left, -room.above);
    e.state = CellImage::Kept;
}

// A cell's ink is about a quarter of its box (text rows of different lengths, the room between
// rows and strokes): keeping only the runs that differ from the background copies a third of
// the bytes, which on large screens come from memory rather than the cache.
void TCellPainter::keepRuns(CellImage &e, const QImage &img, const QRect &ink, QRgb bg)
{
    // Runs this close are one: copying background onto background costs less than a run.
    constexpr int kJoinGap = 8;
    auto kept = std::make_shared<TKeptRuns>();
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int x = ink.left();
        const int end = ink.right() + 1;
        while (x < end) {
            while (x < end && line[x] == bg)
                ++x;
            if (x == end)
                break;
            const int first = x;
            int last = x;
            for (; x < end && x - last <= kJoinGap; ++x)
                if (line[x] != bg)
                    last = x;
            kept->runs.push_back({y - ink.top(), first - ink.left(), last - first + 1});
            kept->pixels.insert(kept->pixels.end(), line + first, line + last + 1);
        }
    }
    kept->runs.shrink_to_fit();
    kept->pixels.shrink_to_fit();
    e.kept = std::move(kept);
}

// Writes the kept runs that fall in `reach` onto the canvas, the image's ink at `at`. Inside
// the plain area nothing lies under them but the background, so this is what the painter
// would draw; the buffer is the painter's own (bits() could detach the image from it).
void TCellPainter::copyRuns(const CellImage &e, QPoint at, const QRect &reach) const
{
    const auto *canvas = static_cast<const QImage *>(m_target->device());
    uchar *const bits = const_cast<uchar *>(canvas->constBits());
    const qsizetype stride = canvas->bytesPerLine();
    const QRect r = reach.translated(-at);
    const QRgb *from = e.kept->pixels.data();
    uchar *const corner = bits + at.y() * stride + at.x() * qsizetype(sizeof(QRgb));
    TKeptInk *kept = m_cache->context().keptInk;
    if (kept && !kept->active())
        kept = nullptr;
    const QRect whole(QPoint(0, 0), e.ink.size());
    if (r.contains(whole)) { // all of it, as a whole draw has it
        if (kept && kept->reuse(e.kept, at))
            return; // the draw before left the same there
        if (kept)
            kept->placing(e.kept, at, whole.translated(at));
        for (const TKeptRuns::Run &run : e.kept->runs) {
            std::memcpy(reinterpret_cast<QRgb *>(corner + run.y * stride) + run.x, from,
                        size_t(run.length) * sizeof(QRgb));
            from += run.length;
        }
        return;
    }
    if (kept)
        kept->mark((r & whole).translated(at));
    for (const TKeptRuns::Run &run : e.kept->runs) {
        const QRgb *pixels = from;
        from += run.length;
        if (run.y < r.top() || run.y > r.bottom())
            continue;
        const int x0 = std::max(run.x, r.left());
        const int x1 = std::min(run.x + run.length, r.right() + 1);
        if (x0 >= x1)
            continue;
        std::memcpy(reinterpret_cast<QRgb *>(corner + run.y * stride) + x0, pixels + (x0 - run.x),
                    size_t(x1 - x0) * sizeof(QRgb));
    }
}

void TCellPainter::drawCell(const TCell &c, int extraLogical, int textLogical, int topY,
                            bool singleLine)
{
    if (!m_target)
        return;
    const int boxX = mapX(textLogical, c.width);
    if (!m_imagesOn) {
        markDrawnAfresh(c, boxX, topY);
        drawCellDirect(c, extraLogical, textLogical, topY, singleLine);
        return;
    }
    keyOf(c, extraLogical, textLogical, singleLine);
    CellImage *e = findImage();
    if (e && e->state == CellImage::Seen)
        makeImage(*e, c, extraLogical, textLogical, singleLine);
    if (!e || e->state != CellImage::Kept) {
        // Drawn afresh; its pixels may be anywhere in its room.
        ++m_fresh;
        markDrawnAfresh(c, boxX, topY);
        drawCellDirect(c, extraLogical, textLogical, topY, singleLine);
        if (!e)
            addImage(CellImage{});
        const ImageRoom room = roomOf(c, m_cache->context().zoom);
        noteLineInk(QRect(boxX - room.left, topY - room.above,
                          room.left + std::max(0, c.width) + room.right,
                          room.above + m_stamp.lineHeight + room.below));
        return;
    }
    if (e->ink.isEmpty())
        return; // draws nothing that shows
    const QRect ink = e->ink.translated(boxX, topY);
    const QRegion &drawArea = m_cache->context().drawArea;
    if (!drawArea.isEmpty() && !drawArea.intersects(ink)) {
        noteLineInk(ink);
        return;
    }
    const QPaintDevice *device = m_target->device();
    const QRect shown = ink & QRect(0, 0, device->width(), device->height());
    if (shown.isEmpty())
        return; // wholly off the canvas
    // Only the part the draw area lets through is copied (a scroll draws a strip through
    // the cell): that part must lie on plain background.
    const QRect reach = drawArea.isEmpty() ? shown : (drawArea & shown).boundingRect();
    const bool copy = !reach.isEmpty() && m_copyArea.contains(reach) && !touchesLineInk(ink);
    if (copy) {
        copyRuns(*e, ink.topLeft(), reach);
        ++m_copied;
    } else {
        ++m_fresh;
        markDrawnAfresh(c, boxX, topY);
        drawCellDirect(c, extraLogical, textLogical, topY, singleLine);
    }
    noteLineInk(ink);
}

// A cell about to be drawn afresh on a kept canvas: where its pixels may go. Glyphs stay near their
// cell's room, but one that reaches its edge may reach further, and a verse label may sit on
// either side of its mark; a line's height more all round holds them.
void TCellPainter::markDrawnAfresh(const TCell &c, int boxX, int topY) const
{
    TKeptInk *kept = m_cache->context().keptInk;
    if (!kept || !kept->active())
        return;
    const ImageRoom room = roomOf(c, m_cache->context().zoom);
    const int lineHeight = m_cache->storedGeometry().lineHeight;
    const int side = std::max(room.left, room.right) + lineHeight;
    kept->mark(QRect(boxX - side, topY - room.above - lineHeight,
                     side + std::max(0, c.width) + side, room.above + 3 * lineHeight + room.below));
}

void TCellPainter::noteLineInk(const QRect &r)
{
    m_lineInk.append(r);
    m_lineInkSpan = m_lineInkSpan.isNull() ? r : (m_lineInkSpan | r);
}

// Cells come in the line's order, so a cell's ink usually lies wholly beyond all that the line
// drew before: one test instead of one per cell (a line of a wide window has hundreds).
bool TCellPainter::touchesLineInk(const QRect &ink) const
{
    if (!m_lineInkSpan.intersects(ink))
        return false;
    for (const QRect &r : m_lineInk)
        if (r.intersects(ink))
            return true;
    return false;
}

int TCellPainter::scaled(double units) const
{
    const TDrawContext &c = m_cache->context();
    return int(std::lround(units * c.deviceScale * c.zoom));
}

int TCellPainter::mapX(int logicalX, int w) const
{
    return options().right2left ? m_lineRight - logicalX - w : m_lineLeft + logicalX;
}

void TCellPainter::selectRow(int slot)
{
    const Tsubl &sub = m_intLin.WlCommitted.slot(slot);
    m_render.SelectFont(m_table, slot, 0);
    m_render.ResetRunState();
    m_render.setRightToLeft(sub.rtl);
    m_render.setCharMap(m_cache->usesCharMap(slot) ? &m_intLin.CharMaps[size_t(slot)] : nullptr);
    m_render.setUnclipped(options().ShowCompleteFields);
    m_render.setFlipWord(options().flipword);
}

void TCellPainter::drawCellDirect(const TCell &c, int extraLogical, int textLogical, int topY,
                                  bool singleLine)
{
    if (c.kind == TCell::Verse) {
        drawVerseMarks(c, extraLogical, textLogical, topY, singleLine);
        return;
    }
    drawSigns(c, textLogical, topY);
    if (c.kind == TCell::Word)
        drawWordCell(c, textLogical, topY);
}

QString TCellPainter::signGlyph(int kind)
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

int TCellPainter::signWidth(int table, int kind) const
{
    const QString g = signGlyph(kind);
    if (g.isEmpty())
        return 0;
    return int(std::ceil(QFontMetricsF(m_render.font(table, 0, 0)).horizontalAdvance(g)));
}

void TCellPainter::drawSigns(const TCell &c, int textLogical, int topY)
{
    QPainter *p = m_target;
    if (!p)
        return;
    const TGeometry &g = m_cache->storedGeometry();
    if (g.rowCount == 0)
        return;
    const QString glyph = signGlyph(c.signKind);
    if (!glyph.isEmpty()) {
        // The sign sits in the space its spacing reserves before the text area.
        const int gw = signWidth(m_table, c.signKind);
        int logical;
        if (c.kind == TCell::Sign)
            logical = textLogical;
        else if (c.signKind == 5)
            logical = textLogical - c.extraLeft;
        else if (c.signKind == 15)
            logical = textLogical - gw / 2;
        else
            logical = textLogical - c.extraLeft - c.spaceBefore;
        p->setFont(m_render.font(m_table, 0, 0));
        p->setPen(toQColor(c.greyed ? kSilver : 0x808080));
        const int lines =
            (options().ShowVarMode == 1 || options().ShowVarMode == 2) ? g.variantLines : 1;
        const int sx = mapX(logical, std::max(gw, 1));
        for (int l = 0; l < lines; ++l)
            p->drawText(sx, topY + g.rows[0].baseline + l * std::max(g.variantLineHeight, 0),
                        glyph);
    }
    if (c.variantSign && options().variantsigns) {
        QString names;
        for (int v = 0; v < 5; ++v)
            if (c.variants[size_t(v)] && options().variantBool[size_t(v)]) {
                const QString cap = v < m_intLin.VariantCaptions.size()
                                        ? m_intLin.VariantCaptions[v]
                                        : QString::number(v + 1);
                names += cap;
            }
        if (!names.isEmpty()) {
            const QFont &f = m_render.font(m_table, TRenderTxt::SlotSmallLabel, 0);
            p->setFont(f);
            p->setPen(toQColor(kVariantNameColour));
            const QFontMetrics fm(f);
            const int w = fm.horizontalAdvance(names);
            const int x = mapX(textLogical - c.extraLeft, w);
            p->drawText(x, topY + g.rows[0].top + fm.ascent(), names);
        }
    }
}

void TCellPainter::drawRowText(const TRowText &rt, int x, int baseline, WinColour colour,
                               const QByteArray *override)
{
    selectRow(rt.slot);
    if (m_render.textClr() != colour)
        m_render.setTextClr(colour);
    m_render.setMeasureOnly(false);
    const Tsubl &sub = m_intLin.WlCommitted.slot(rt.slot);
    // Right-to-left rows grow leftwards from the given x.
    const int drawX = sub.rtl ? x + rt.width : x;
    m_render.DrawMarkup(drawX, baseline, override ? *override : rt.text);
}

void TCellPainter::drawMainRow(const TCell &c, const TRowText &rt, int x, int topY,
                               const TRowGeometry &g, WinColour colour, const QByteArray *override)
{
    const TGeometry &geo = m_cache->storedGeometry();
    const int mode = options().ShowVarMode;
    if ((mode != 1 && mode != 2) || geo.variantLines <= 1 || geo.lastVariant == 0) {
        drawRowText(rt, x, topY + g.baseline, colour, override);
        return;
    }
    QPainter *p = m_target;
    int line = 0;
    for (int v = 0; v < 5; ++v) {
        if (!options().variantBool[size_t(v)])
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

void TCellPainter::drawWordCell(const TCell &c, int textLogical, int topY)
{
    QPainter *p = m_target;
    if (!p)
        return;
    if (options().ShowWordsConnect && c.connectedCount > 0)
        return; // shown through the following word's joined texts
    const TGeometry &g = m_cache->storedGeometry();
    const int kind = outputKindIndex(m_cache->context().outputKind);
    const TWl &wl = m_intLin.WlCommitted;
    const TSpecialSlots &sp = m_intLin.Special;
    const bool blankUp = options().BlankIfSameUp;
    const bool blankDn = options().BlankIfSameDn && !options().BlankIfSameUp;
    auto isPairSlot = [&](int s) { return s > 0 && (s == sp.CGTS || s == sp.CGES_id); };

    for (int k = 0; k < c.rowCount && k < g.rowCount; ++k) {
        const TRowText &rt = m_cache->rowText(c, k);
        const TRowGeometry &rg = g.rows[size_t(k)];
        const int rowTop = topY + rg.top;
        const int rowBottom = topY + g.rows[size_t(k + 1)].top;
        const int off = options().CenterWord ? (c.width - rt.width) / 2 : 0;
        const int x = mapX(textLogical + off, rt.width);
        const int cellX = mapX(textLogical, c.width);

        if (k == 0 && c.searchHit && m_style.flags->SearchTags) {
            if (options().ST_YellowBG)
                p->fillRect(QRect(x, rowTop, rt.width, rowBottom - rowTop),
                            toQColor(m_style.searchTag));
            if (options().ST_RedLine) {
                const int yy = rowTop + 2 * std::max(1, scaled(1));
                p->setPen(toQColor(kRedLine));
                p->drawLine(x, yy, x + rt.width, yy);
            }
        }
        const TSublFont &font = wl.slot(rt.slot).fonts[size_t(kind)];
        if (options().ShowNonEntries && options().colorfill && rt.entry == kNonEntry && rt.slot > 0)
            p->fillRect(QRect(cellX, rowTop, c.width, rowBottom - rowTop),
                        toQColor(mixColour(m_style.background, kSilver, 0.5)));
        if (options().cUnderline && rt.slot > 0 && rt.unique && !rt.text.isEmpty()) {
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
            const TRowText &ot = m_cache->rowText(c, other);
            if (isPairSlot(rt.slot) && isPairSlot(ot.slot) && rt.slot != ot.slot &&
                rt.text.compare(ot.text, Qt::CaseInsensitive) == 0) {
                p->setPen(toQColor(mixColour(m_style.background, WinColour(font.colour), 0.1)));
                const int yy = topY + rg.baseline + 1;
                p->drawLine(cellX, yy, cellX + c.width, yy);
                continue;
            }
        }
        const WinColour colour = c.greyed ? kSilver : WinColour(font.colour);
        if (rt.slot == 0 && k == 0 && m_style.linkHighlight && *m_style.linkHighlight) {
            const QByteArray t = (*m_style.linkHighlight)(rt.text, c.position);
            drawMainRow(c, rt, x, topY, rg, colour, &t);
        } else if (rt.slot == 0) {
            drawMainRow(c, rt, x, topY, rg, colour);
        } else if (k == 0 && m_style.linkHighlight && *m_style.linkHighlight) {
            const QByteArray t = (*m_style.linkHighlight)(rt.text, c.position);
            drawRowText(rt, x, topY + rg.baseline, colour, &t);
        } else {
            drawRowText(rt, x, topY + rg.baseline, colour);
        }
    }
}

void TCellPainter::drawVerseMarks(const TCell &c, int extraLogical, int textLogical, int topY,
                                  bool singleLine)
{
    QPainter *p = m_target;
    if (!p)
        return;
    const int kind = outputKindIndex(m_cache->context().outputKind);
    if (m_style.flags->VerseNumberMargin) {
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
        m_render.SelectFont(m_table, TRenderTxt::SlotVerseNumber, 0);
        m_render.setCharMap(nullptr);
        const int w = m_render.TextWidth(label);
        const QFont font = m_render.font(m_table, TRenderTxt::SlotVerseNumber, 0);
        const int ascent = int(std::lround(QFontMetricsF(font).ascent()));
        const int lx = options().right2left ? x - s - 2 - w : x + s + 2;
        p->setFont(font);
        p->setPen(toQColor(kVerseNumberColour));
        p->drawText(lx, topY + ascent, QString::fromLatin1(label));
    }
    if (m_style.flags->VerseNumberCell && !singleLine) {
        const QByteArray label =
            QByteArray::number(c.chapter) + ':' + QByteArray::number(c.verseNumber);
        m_render.SelectFont(m_table, TRenderTxt::SlotVerseNumber, 0);
        m_render.setCharMap(nullptr);
        const int w = m_render.TextWidth(label);
        const int x = mapX(extraLogical, w);
        const int baseline = topY + (m_cache->storedGeometry().rowCount > 0
                                         ? m_cache->storedGeometry().rows[0].baseline
                                         : 0);
        p->setFont(m_render.font(m_table, TRenderTxt::SlotVerseNumber, 0));
        p->setPen(toQColor(kVerseNumberColour));
        p->drawText(x, baseline, QString::fromLatin1(label));
    }
}

} // namespace zep
