#include "display/rendertxt.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "display/fontsubstitutions.h"
#include "textdb/transliteration.h"
#include "textdb/wordlist.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace zep {

// A run as measured and, once drawn, as glyphs placed from the top left of its line.
struct TRenderTxt::Shape
{
    int width = 0;
    bool hasGlyphs = false;
    bool drawn = false;
    qreal ascent = 0;
    QList<QGlyphRun> glyphs;
};

// Shapes by (text, font id, direction) in two generations: when the newer one is full the
// older one is dropped, and a hit in the older one moves the entry to the newer, so texts
// of the current screens stay while the cache stays bounded.
class TRenderTxt::ShapeCache
{
public:
    struct Key
    {
        QString text;
        quint32 font;
        bool rtl;
    };
    struct View
    {
        QStringView text;
        quint32 font;
        bool rtl;
    };
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(const View &k) const { return qHashMulti(0, k.text, k.font, k.rtl); }
        size_t operator()(const Key &k) const { return (*this)(View{k.text, k.font, k.rtl}); }
    };
    struct Equal
    {
        using is_transparent = void;
        static View view(const Key &k) { return {k.text, k.font, k.rtl}; }
        static View view(const View &k) { return k; }
        template <typename A, typename B> bool operator()(const A &a, const B &b) const
        {
            const View x = view(a), y = view(b);
            return x.font == y.font && x.rtl == y.rtl && x.text == y.text;
        }
    };
    using Map = std::unordered_map<Key, Shape, Hash, Equal>;

    Shape *find(const View &k)
    {
        if (auto it = m_new.find(k); it != m_new.end())
            return &it->second;
        auto old = m_old.find(k);
        if (old == m_old.end())
            return nullptr;
        Shape moved = std::move(old->second);
        m_old.erase(old);
        return insert(k, std::move(moved));
    }
    Shape *insert(const View &k, Shape s)
    {
        if (int(m_new.size()) >= kShapeCacheGeneration) {
            m_old = std::move(m_new);
            m_new = Map();
            m_new.reserve(kShapeCacheGeneration);
        }
        auto [it, added] = m_new.emplace(Key{k.text.toString(), k.font, k.rtl}, std::move(s));
        (void)added;
        return &it->second;
    }
    void clear()
    {
        m_new.clear();
        m_old.clear();
    }
    int size() const { return int(m_new.size() + m_old.size()); }

private:
    Map m_new;
    Map m_old;
};

RenderFontSource RenderFontSource::defaults(OutputKind outputKind)
{
    static constexpr int sublinear[3] = {-10, -60, -40};
    static constexpr int translation[3] = {-12, -65, -45};
    static constexpr int verseNumber[3] = {-9, -45, -30};
    static constexpr int mono[3] = {-12, -60, -40};
    static constexpr int smallLabel[3] = {-12, -55, -40};
    const int k = outputKindIndex(outputKind);
    RenderFontSource s;
    for (RenderFont &f : s.sublinears)
        f = {QStringLiteral("Arial"), sublinear[k]};
    s.translation = {QStringLiteral("Arial"), translation[k]};
    s.note = s.translation;
    s.verseNumberSize = verseNumber[k];
    s.monoSize = mono[k];
    s.smallLabelSize = smallLabel[k];
    return s;
}

RenderFontSource RenderFontSource::fromWordLists(const TWl &wl, OutputKind outputKind)
{
    RenderFontSource s = defaults(outputKind);
    const int k = outputKindIndex(outputKind);
    for (int slot = 0; slot < kMaxWordLists; ++slot) {
        const TSublFont &f = wl.slot(slot).fonts[std::size_t(k)];
        if (!f.name.isEmpty() && f.height != 0)
            s.sublinears[std::size_t(slot)] = {f.name, f.height};
    }
    return s;
}

TRenderTxt::TRenderTxt() : m_shapes(std::make_unique<ShapeCache>())
{
    installFontSubstitutions();
    setBackground(m_background);
    setTextClr(0);
    const RenderFontSource d = RenderFontSource::defaults(OutputKind::Screen);
    BuildFonts(0, d, 1.0);
    BuildFonts(1, d, 1.0);
    for (int slot = 0; slot < kSlots; ++slot)
        SetFreeFont(QString(), -12, slot);
    SelectFont(0, 0, 0);
}

TRenderTxt::~TRenderTxt() = default;

TRenderTxt::FontEntry &TRenderTxt::entry(int table, int slot, int style)
{
    if (table < 0 || table >= kTables || slot < 0 || slot >= kSlots || style < 0 ||
        style >= kStyles)
        throw std::out_of_range("renderer font index out of range");
    FontEntry &e = m_fonts[std::size_t((table * kSlots + slot) * kStyles + style)];
    if (!e.made)
        makeFont(table, slot, style, e);
    return e;
}

const TRenderTxt::FontEntry &TRenderTxt::entry(int table, int slot, int style) const
{
    return const_cast<TRenderTxt *>(this)->entry(table, slot, style);
}

const QFont &TRenderTxt::font(int table, int slot, int style) const
{
    return entry(table, slot, style).font;
}

const QFontMetricsF &TRenderTxt::metrics(int table, int slot, int style) const
{
    return entry(table, slot, style).metrics();
}

void TRenderTxt::setTextClr(WinColour c)
{
    // Set for every row drawn: the fixed colours' light forms only change with the background.
    m_colours[0] = c & 0xFFFFFF;
    m_light[0] = mixColour(m_background, m_colours[0], 0.5);
    if (m_colourIndex == 0)
        m_colour = m_colours[0];
}

void TRenderTxt::setBackground(WinColour clBgInt)
{
    m_background = clBgInt & 0xFFFFFF;
    for (int i = 1; i < 4; ++i)
        m_light[std::size_t(i)] = mixColour(m_background, m_colours[std::size_t(i)], 0.5);
    setTextClr(m_colours[0]);
}

WinColour TRenderTxt::tableColour(int index, bool light) const
{
    if (index < 0 || index > 3)
        throw std::out_of_range("renderer colour index out of range");
    return light ? m_light[std::size_t(index)] : m_colours[std::size_t(index)];
}

void TRenderTxt::setScale(double deviceScale, double zoom)
{
    m_deviceScale = deviceScale;
    m_zoom = zoom;
}

int TRenderTxt::scaled(double units) const
{
    return int(std::lround(units * m_deviceScale * m_zoom));
}

// Styles 0..15 (bold, italic, small, underline) of one slot; free fonts make the 8 styles
// without underline and use them for the underlined style numbers as well. Only the source is
// kept here: the fonts follow on first use.
void TRenderTxt::makeSlot(int table, int slot, const RenderFont &f, double scale, int styles)
{
    SlotSource &src = m_sources[std::size_t(table * kSlots + slot)];
    const QString family = f.name.isEmpty() ? QStringLiteral("Arial") : f.name;
    FontEntry &first = m_fonts[std::size_t((table * kSlots + slot) * kStyles)];
    if (first.id != 0 && src.family == family && src.height == f.height && src.scale == scale &&
        src.styles == styles)
        return; // unchanged: its kept shapes stay valid
    src = SlotSource{family, f.height, scale, styles};
    const bool uncial = isUncialFace(family);
    for (int style = 0; style < kStyles; ++style) {
        FontEntry &e = m_fonts[std::size_t((table * kSlots + slot) * kStyles + style)];
        e.forget();
        e.id = m_nextFontId++;
        e.uncial = uncial;
    }
}

void TRenderTxt::makeFont(int table, int slot, int style, FontEntry &e)
{
    SlotSource &src = m_sources[std::size_t(table * kSlots + slot)];
    if (!src.sized) {
        double px = std::abs(src.height) * src.scale;
        if (src.height > 0) {
            // A positive height is the cell height: shrink so that ascent + descent matches it.
            QFont probe = screenFont(src.family);
            probe.setPixelSize(std::max(1, int(std::lround(px))));
            const qreal cell = QFontMetricsF(probe).height();
            if (cell > 0)
                px = px * px / cell;
        }
        src.normalPx = std::max(1, int(std::lround(px)));
        src.smallPx = std::max(1, int(std::lround(px * 10.0 / 12.0)));
        src.sized = true;
    }
    const int made = style % src.styles;
    QFont ft = screenFont(src.family);
    ft.setPixelSize((made & Small) ? src.smallPx : src.normalPx);
    ft.setBold(made & Bold);
    ft.setItalic(made & Italic);
    ft.setUnderline(made & Underline);
    e.font = ft;
    e.made = true;
}

void TRenderTxt::BuildFonts(int table, const RenderFontSource &source, double scale)
{
    if (table < 0 || table > 1)
        throw std::out_of_range("laid-out font table out of range");
    // A new zoom or output kind makes new fonts: the shapes of the old ones go at once.
    const quint32 before = m_nextFontId;
    struct Sweep
    {
        TRenderTxt &r;
        quint32 before;
        ~Sweep()
        {
            if (r.m_nextFontId != before)
                r.clearShapeCache();
        }
    } sweep{*this, before};
    for (int slot = 0; slot < 20; ++slot)
        makeSlot(table, slot, source.sublinears[std::size_t(slot)], scale, kStyles);
    makeSlot(table, SlotTranslation, source.translation, 1.0, kStyles);
    makeSlot(table, SlotNote, source.note, 1.0, kStyles);
    makeSlot(table, SlotHeading, {QStringLiteral("Times New Roman"), -22}, scale, kStyles);
    makeSlot(table, SlotVerseNumber, {QStringLiteral("Arial"), source.verseNumberSize}, scale,
             kStyles);
    makeSlot(table, SlotLabel, {QStringLiteral("Arial"), -12}, 1.0, kStyles);
    makeSlot(table, SlotMono, {QStringLiteral("courier new"), source.monoSize}, scale, kStyles);
    makeSlot(table, SlotSmallLabel, {QStringLiteral("Microsoft Sans Serif"), source.smallLabelSize},
             scale * 9.0 / 12.0, kStyles);
}

void TRenderTxt::SetFreeFont(const QString &name, int height, int slot)
{
    if (slot < 0 || slot >= kSlots)
        throw std::out_of_range("free font slot out of range");
    makeSlot(2, slot, {name, height}, 1.0, 8);
}

void TRenderTxt::SelectFont(int table, int slot, int style)
{
    const FontEntry &e = entry(table, slot, style);
    m_ascent = e.ascent();
    m_descent = e.descent();
    m_height = e.height();
    m_table = table;
    m_slot = slot;
    m_runSlot = slot;
    m_baseStyle = style;
    m_style = style;
}

void TRenderTxt::setTable(int table)
{
    (void)entry(table, 0, 0);
    m_table = table;
}

void TRenderTxt::setSlot(int slot)
{
    (void)entry(0, slot, 0);
    m_slot = slot;
    m_runSlot = slot;
}

void TRenderTxt::setStyle(int style)
{
    (void)entry(0, 0, style);
    m_baseStyle = style;
    m_style = style;
}

void TRenderTxt::setHitTestPoint(std::optional<QPoint> p)
{
    m_hitPoint = p;
    m_hitIndex = -1;
}

void TRenderTxt::ResetRunState()
{
    m_style = m_baseStyle;
    m_runSlot = m_slot;
    m_colourIndex = 0;
    m_colour = m_colours[0];
    m_lightOn = false;
    for (int i = 0; i < 3; ++i) {
        m_bar[i] = false;
        m_barSaved[i] = 0;
    }
    m_tint = false;
    m_highlight = false;
    m_raise = 0;
    m_barRun = false;
    m_hitIndex = -1;
    m_highlightXs.clear();
}

WinColour TRenderTxt::drawnColour() const
{
    return m_lightOn ? mixColour(m_background, m_colour, 0.5) : m_colour;
}

const TRenderTxt::FontEntry &TRenderTxt::runEntry() const
{
    // Free-font tables have no monospace slot of their own.
    const int table = (m_runSlot == SlotMono && m_table == 2) ? 0 : m_table;
    return entry(table, m_runSlot, m_style);
}

void TRenderTxt::selectCurrent()
{
    const FontEntry &e = runEntry();
    m_ascent = e.ascent();
    m_descent = e.descent();
    m_height = e.height();
}

void TRenderTxt::applyTag(QStringView name)
{
    auto bar = [this](int i, std::optional<WinColour> textColour, bool on) {
        if (on && !m_bar[i]) {
            m_bar[i] = true;
            m_barSaved[i] = m_colour;
            if (textColour)
                m_colour = *textColour;
        } else if (!on && m_bar[i]) {
            m_bar[i] = false;
            if (textColour)
                m_colour = m_barSaved[i];
        }
    };
    auto colour = [this](int index) {
        m_colourIndex = index;
        m_colour = m_colours[std::size_t(index)];
    };
    const bool close = name.startsWith(QLatin1Char('/'));
    const QStringView n = close ? name.mid(1) : name;
    const bool on = !close;
    if (n == u"b")
        m_style = on ? (m_style | Bold) : (m_style & ~Bold);
    else if (n == u"i")
        m_style = on ? (m_style | Italic) : (m_style & ~Italic);
    else if (n == u"u")
        m_style = on ? (m_style | Underline) : (m_style & ~Underline);
    else if (n == u"s") {
        if (on) {
            const int table = (m_runSlot == SlotMono && m_table == 2) ? 0 : m_table;
            m_raise = int(std::lround(entry(table, m_runSlot, m_style & ~Small).height() / 4.0));
            m_style |= Small;
        } else {
            m_raise = 0;
            m_style &= ~Small;
        }
    } else if (n == u"l")
        m_lightOn = on;
    else if (n == u"g")
        m_tint = on;
    else if (n == u"hl")
        m_highlight = on;
    else if (n == u"h1")
        bar(0, kBarH1, on);
    else if (n == u"h2")
        bar(1, std::nullopt, on);
    else if (n == u"h3")
        bar(2, kBarH3, on);
    else if (n == u"c1" || n == u"c2" || n == u"c3")
        colour(on ? n.at(1).unicode() - '0' : 0);
    else if (n == u"ms")
        m_runSlot = on ? int(SlotMono) : m_slot;
}

QString TRenderTxt::drawnText(const QByteArray &text) const
{
    QString wide = ToWide(text, m_charMap);
    if (runEntry().uncial)
        for (QChar &c : wide)
            c = uncialForm(c);
    return wide;
}

QChar TRenderTxt::mapChar(QChar ch) const
{
    const int c = ch.unicode();
    if (c > 255)
        return QLatin1Char('#');
    const quint16 d = m_charMap->drawn(c);
    return QChar(d != 0 ? d : quint16(c));
}

namespace {

// One shaped run: left to right in stored order, no wrapping, its line at the origin.
struct Shaped
{
    std::unique_ptr<QTextLayout> layout;
    QTextLine line;

    void shape(const QString &text, const QFont &font)
    {
        layout = std::make_unique<QTextLayout>(text, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::NoWrap);
        opt.setTextDirection(Qt::LeftToRight);
        layout->setTextOption(opt);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        line = layout->createLine();
        if (line.isValid()) {
            line.setLineWidth(1.0e6);
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
    }
    int width() const { return line.isValid() ? int(std::lround(line.naturalTextWidth())) : 0; }
};

int plainWidth(const QFontMetricsF &fm, QStringView s)
{
    return int(std::lround(fm.horizontalAdvance(s.toString())));
}

// Surfaces where kept glyph runs draw exactly what text output would; printers and
// recordings resolve fonts for their own resolution, so they get text output.
bool rasterSurface(const QPainter *p)
{
    const QPaintDevice *d = p->device();
    if (!d)
        return false;
    const int t = d->devType();
    return t == QInternal::Image || t == QInternal::Pixmap || t == QInternal::Widget;
}

} // namespace

void TRenderTxt::setShapeCacheEnabled(bool on)
{
    m_cacheEnabled = on;
    if (!on)
        clearShapeCache();
}

void TRenderTxt::clearShapeCache()
{
    m_shapes->clear();
}

int TRenderTxt::shapeCacheSize() const
{
    return m_shapes->size();
}

// The kept shape of a run, made on first use; with glyphs it also holds what to draw.
// Widths are measured as without the cache: right-to-left rows by their shaped line, other
// rows by the font's advance.
TRenderTxt::Shape *TRenderTxt::shapeOf(QStringView run, const FontEntry &fe, bool glyphs)
{
    return shapeOf(run, fe, glyphs, m_rtl);
}

TRenderTxt::Shape *TRenderTxt::shapeOf(QStringView run, const FontEntry &fe, bool glyphs, bool rtl)
{
    if (!m_cacheEnabled)
        return nullptr;
    const ShapeCache::View key{run, fe.id, rtl};
    Shape *s = m_shapes->find(key);
    if (!s) {
        Shape made;
        ++m_shapesMade;
        if (rtl) {
            Shaped shaped;
            shaped.shape(run.toString(), fe.font);
            made.width = shaped.width();
            made.ascent = shaped.line.isValid() ? shaped.line.ascent() : 0;
            made.glyphs = shaped.layout->glyphRuns();
            made.hasGlyphs = true;
        } else {
            made.width = plainWidth(fe.metrics(), run);
        }
        s = m_shapes->insert(key, std::move(made));
    }
    if (glyphs && !s->hasGlyphs) {
        ++m_shapesMade;
        Shaped shaped;
        shaped.shape(run.toString(), fe.font);
        s->ascent = shaped.line.isValid() ? shaped.line.ascent() : 0;
        s->glyphs = shaped.layout->glyphRuns();
        s->hasGlyphs = true;
    }
    return s;
}

int TRenderTxt::keptRunWidth(int table, int slot, int style, QStringView run)
{
    const FontEntry &fe = entry(table, slot, style);
    if (const Shape *s = shapeOf(run, fe, false, false))
        return s->width;
    return plainWidth(fe.metrics(), run);
}

void TRenderTxt::drawKeptRun(QPainter &p, int table, int slot, int style, QStringView run,
                             QPointF at)
{
    const FontEntry &fe = entry(table, slot, style);
    const Shape *s = rasterSurface(&p) ? shapeOf(run, fe, true, false) : nullptr;
    if (s && s->hasGlyphs) {
        const QPointF topLeft(at.x(), at.y() - s->ascent);
        for (const QGlyphRun &g : s->glyphs)
            p.drawGlyphRun(topLeft, g);
        return;
    }
    p.setFont(fe.font);
    p.drawText(at, run.toString());
}

void TRenderTxt::drawRun(QStringView src, int startIndex, int &advance, int x, int y)
{
    if (src.isEmpty() || m_stop)
        return;
    const bool mono = m_runSlot == SlotMono;
    const char16_t first = (m_charMap ? mapChar(src.at(0)) : src.at(0)).unicode();
    const bool flip = m_flipWord && m_rtl && !mono && !(first >= u'0' && first <= u'9');
    const bool uncial = !mono && runEntry().uncial;
    QStringView run = src;
    if (m_charMap || flip || uncial) {
        m_runBuf.resize(src.size());
        for (qsizetype i = 0; i < src.size(); ++i) {
            const QChar c = m_charMap ? mapChar(src.at(i)) : src.at(i);
            m_runBuf[i] = uncial ? uncialForm(c) : c;
        }
        if (flip)
            std::reverse(m_runBuf.begin(), m_runBuf.end());
        run = m_runBuf;
    }

    selectCurrent();
    const FontEntry &fe = runEntry();
    const QFontMetricsF &fm = fe.metrics();
    QPainter *p = (m_canvas && !m_measureOnly) ? m_canvas : nullptr;
    // A run drawn for the first time is drawn as text: keeping its glyphs costs more than
    // that, and pays only when it comes back.
    Shape *shape = shapeOf(run, fe, false);
    const bool glyphs = p && rasterSurface(p) && shape && (shape->hasGlyphs || shape->drawn);
    if (p && shape)
        shape->drawn = true;
    if (glyphs)
        shape = shapeOf(run, fe, true);
    auto measure = [&](QStringView s) {
        if (m_rtl) {
            Shaped shaped;
            shaped.shape(s.toString(), fe.font);
            return shaped.width();
        }
        return plainWidth(fm, s);
    };
    int w = shape ? shape->width : measure(run);

    const int limit = m_unclipped ? 20000 : scaled(250);
    if (advance + w > limit) {
        qsizetype keep;
        if (m_rtl) {
            // The longest start of the run that still fits together with "...".
            const int room = limit - advance - plainWidth(fm, u"...");
            qsizetype lo = 0, hi = run.size();
            while (lo < hi) {
                const qsizetype mid = (lo + hi + 1) / 2;
                if (plainWidth(fm, run.left(mid)) <= room)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            keep = lo;
        } else {
            keep = std::min<qsizetype>(run.size(), 100);
        }
        QString cut = run.left(keep).toString();
        cut.chop(std::min<qsizetype>(3, cut.size()));
        cut += QStringLiteral("...");
        m_runBuf = cut;
        run = m_runBuf;
        shape = shapeOf(run, fe, glyphs);
        w = shape ? shape->width : measure(run);
        m_stop = true;
        m_cut = true;
    }

    const int runX = m_rtl ? x - advance - w : x + advance;
    const int baseline = (m_align == Align::Top ? y + int(std::lround(fe.ascent())) : y);
    const int runBase = baseline - m_raise;

    if (m_highlight && m_highlightXs.size() < kMaxHighlights)
        m_highlightXs.append(runX);

    if (p) {
        const int bandTop = runBase - int(std::lround(m_height / 2.0)) - 2;
        const QRect band(runX, bandTop, w, runBase - bandTop);
        if (m_tint)
            p->fillRect(band, toQColor(mixColour(m_background, m_colour, 0.15)));
        if (m_highlight)
            p->fillRect(band, toQColor(m_searchTag));
        const bool anyBar = m_bar[0] || m_bar[1] || m_bar[2];
        if (anyBar) {
            int left = runX, right = runX + w;
            if (m_barRun) {
                if (m_rtl)
                    right = std::max(right, m_barEnd);
                else
                    left = std::min(left, m_barEnd);
            }
            const int top = baseline + scaled(2);
            const int h = std::max(1, scaled(3) - scaled(2));
            static constexpr WinColour barColours[3] = {kBarH1, kBarH2, kBarH3};
            for (int i = 0; i < 3; ++i)
                if (m_bar[i])
                    p->fillRect(QRect(left, top, right - left, h), toQColor(barColours[i]));
        }
        m_barRun = anyBar;
        m_barEnd = m_rtl ? runX : runX + w;

        const QColor pen = toQColor(drawnColour());
        if (p->pen().color() != pen || p->pen().style() != Qt::SolidLine)
            p->setPen(pen);
        if (shape && shape->hasGlyphs) {
            const QPointF at(runX, runBase - shape->ascent);
            for (const QGlyphRun &g : std::as_const(shape->glyphs))
                p->drawGlyphRun(at, g);
        } else {
            p->setFont(fe.font);
            if (m_rtl) {
                Shaped shaped;
                shaped.shape(run.toString(), fe.font);
                if (shaped.line.isValid())
                    shaped.layout->draw(p, QPointF(runX, runBase - shaped.line.ascent()));
            } else {
                p->drawText(QPointF(runX, runBase), run.toString());
            }
        }
    }

    if (m_hitPoint) {
        const QPoint hp = *m_hitPoint;
        const QRectF box(runX, runBase - fe.ascent(), w, fe.ascent() + fe.descent());
        if (box.contains(hp)) {
            const qreal dx = hp.x() - runX;
            int idx = 0;
            Shaped shaped;
            if (m_rtl)
                shaped.shape(run.toString(), fe.font);
            if (m_rtl && shaped.line.isValid()) {
                idx = shaped.line.xToCursor(dx, QTextLine::CursorBetweenCharacters);
            } else {
                // Nearest character boundary, as a character plus its trailing half.
                qreal prev = 0;
                idx = int(run.size());
                for (qsizetype i = 1; i <= run.size(); ++i) {
                    const qreal cur = fm.horizontalAdvance(run.left(i).toString());
                    if (dx < cur) {
                        idx = int(i - 1) + (dx >= (prev + cur) / 2 ? 1 : 0);
                        break;
                    }
                    prev = cur;
                }
            }
            m_hitIndex = startIndex + idx;
        }
    }
    advance += w;
}

int TRenderTxt::DrawMarkup(int x, int y, const QString &text, const QRect *clip)
{
    const bool mainRow = m_slot == SlotMainText && m_table != 2 && m_mainConv;
    const QString t = mainRow ? m_mainConv(text) : text;
    const TCharMapList *const rowMap = m_charMap;
    if (mainRow && m_mainLatin && m_mainLatin())
        m_charMap = nullptr;
    m_stop = false;
    m_cut = false;
    const bool clipping = clip && m_canvas && !m_measureOnly;
    if (clipping) {
        m_canvas->save();
        m_canvas->setClipRect(*clip, Qt::IntersectClip);
    }
    int advance = 0;
    const QStringView all(t);
    qsizetype runStart = 0;
    const qsizetype n = t.size();
    qsizetype i = 0;
    bool ended = false;
    while (i < n && !m_stop) {
        const qsizetype open = t.indexOf(QLatin1Char('<'), i);
        if (open < 0) {
            i = n;
            break;
        }
        const qsizetype close = t.indexOf(QLatin1Char('>'), open + 1);
        drawRun(all.mid(runStart, open - runStart), int(runStart), advance, x, y);
        if (close < 0) { // an unclosed tag ends the text
            ended = true;
            break;
        }
        applyTag(all.mid(open + 1, std::min<qsizetype>(close - open - 1, kMaxTagName)));
        i = close + 1;
        runStart = i;
    }
    if (!ended)
        drawRun(all.mid(runStart, i - runStart), int(runStart), advance, x, y);
    if (clipping)
        m_canvas->restore();
    m_charMap = rowMap;
    return advance;
}
int TRenderTxt::DrawMarkup(int x, int y, const QByteArray &text, const QRect *clip)
{
    return DrawMarkup(x, y, QString::fromLatin1(text), clip);
}

int TRenderTxt::TextWidth(const QByteArray &text) const
{
    return plainWidth(runEntry().metrics(), drawnText(text));
}

int TRenderTxt::TextHeight(const QByteArray &) const
{
    return int(std::lround(m_height));
}

void TRenderTxt::DrawPlain(int x, int y, const QByteArray &text)
{
    if (!m_canvas || m_measureOnly)
        return;
    const int baseline = m_align == Align::Top ? y + int(std::lround(m_ascent)) : y;
    m_canvas->setFont(runEntry().font);
    m_canvas->setPen(toQColor(m_colour));
    m_canvas->drawText(QPointF(x, baseline), drawnText(text));
}

QString TRenderTxt::StripTags(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inTag = false;
    for (const QChar c : text) {
        if (inTag) {
            if (c == QLatin1Char('>'))
                inTag = false;
        } else if (c == QLatin1Char('<')) {
            inTag = true;
        } else {
            out += c;
        }
    }
    return out;
}

QString TRenderTxt::ToWide(const QByteArray &text, const TCharMapList *map)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int c = quint8(text.at(i));
        const quint16 d = map ? map->drawn(c) : quint16(c);
        out[i] = QChar(d != 0 ? d : quint16(c));
    }
    return out;
}

QByteArray TRenderTxt::ToSingleByte(const QString &text, const TCharMapList *map)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const int c = ch.unicode();
        if (c < 256) {
            out += char(c);
            continue;
        }
        char b = '?';
        if (map) {
            for (int code = 0; code < 256; ++code) {
                if (map->drawn(code) == c) {
                    b = char(code);
                    break;
                }
            }
        }
        out += b;
    }
    return out;
}

void useMainTextDisplayForm(TRenderTxt &render, const AppContext &app)
{
    const AppContext *a = &app;
    render.setMainTextConversion(
        [a](const QString &text) {
            if (!a->Settings)
                return text;
            return ToDisplayForm(text, a->mainTextScript());
        },
        [a] { return a->Settings && a->Settings->active.lineOptions.translit; });
}

} // namespace zep
