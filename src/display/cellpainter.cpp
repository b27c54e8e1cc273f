#include "display/cellpainter.h"

#include "display/rendertxt.h"
#include "textdb/intlin.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace zep {

namespace {

// Marker colours and triangle half-widths per output kind.
constexpr WinColour kTriangleColour[3] = {0xFF0000, 0, 0};
constexpr WinColour kUniqueColour[3] = {0x808080, 0, 0};
constexpr int kTriangleHalf[3] = {2, 12, 12};

int kindIndex(int kind)
{
    return kind >= 0 && kind < 3 ? kind : 0;
}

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

void TCellPainter::drawCell(const TCell &c, int extraLogical, int textLogical, int topY,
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
    QPainter *p = m_cache->context().canvas;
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
    QPainter *p = m_cache->context().canvas;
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
    QPainter *p = m_cache->context().canvas;
    if (!p)
        return;
    if (options().ShowWordsConnect && c.connectedCount > 0)
        return; // shown through the following word's joined texts
    const TGeometry &g = m_cache->storedGeometry();
    const int kind = kindIndex(m_cache->context().outputKind);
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
    QPainter *p = m_cache->context().canvas;
    if (!p)
        return;
    const int kind = kindIndex(m_cache->context().outputKind);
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
