#pragma once

#include "display/colours.h"
#include "textdb/outputkind.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

namespace zep {

class AppContext;
class TCharMapList;
class TWl;

// A font by name and height. Heights follow the stored convention: negative is the character
// height, positive the cell height (character height plus internal leading), in device units.
struct RenderFont
{
    QString name;
    int height = 0;
};

// The fonts one output kind gives the renderer's tables.
struct RenderFontSource
{
    std::array<RenderFont, 20> sublinears; // slots 0..19: the word-list fonts of that kind
    RenderFont translation;
    RenderFont note;
    int verseNumberSize = -9;
    int monoSize = -12;
    int smallLabelSize = -12;

    // The built-in sizes of an output kind; sublinears default to "Arial" of that kind.
    static RenderFontSource defaults(OutputKind outputKind);
    // The built-in sizes with slots 0..19 taken from the word lists' fonts of that kind.
    static RenderFontSource fromWordLists(const TWl &wl, OutputKind outputKind);
};

// Draws one line of marked-up text on a QPainter: inline tags switch bold, italic, underline,
// superscript, colours, bands, bars and a monospaced font. Right-to-left rows are shaped with
// QTextLayout (one shaping per run, reused for measuring, hit testing and drawing); other
// rows use plain text output. BuildFonts says what a table's fonts are; each is made and
// measured on its first use. Shaped runs are kept between paints (keyed by
// text, font and direction) and drawn as glyph runs on raster surfaces, so a repaint of the same
// texts shapes nothing.
class TRenderTxt
{
public:
    // Sets the canvas for the lifetime of the scope and puts the previous one back, so no
    // painter is kept beyond the paint that owns it.
    class CanvasScope
    {
    public:
        CanvasScope(TRenderTxt &r, QPainter *canvas) : m_r(r), m_previous(r.canvas())
        {
            r.setCanvas(canvas);
        }
        ~CanvasScope() { m_r.setCanvas(m_previous); }
        CanvasScope(const CanvasScope &) = delete;
        CanvasScope &operator=(const CanvasScope &) = delete;

    private:
        TRenderTxt &m_r;
        QPainter *m_previous;
    };

    static constexpr int kTables = 3;
    static constexpr int kSlots = 27;
    static constexpr int kStyles = 16;
    static constexpr int kMaxHighlights = 100;
    static constexpr int kMaxTagName = 99;

    enum StyleBit { Bold = 1, Italic = 2, Small = 4, Underline = 8 };
    enum FontSlot {
        SlotMainText = 0,
        SlotTranslation = 20,
        SlotNote = 21,
        SlotHeading = 22,
        SlotVerseNumber = 23,
        SlotLabel = 24,
        SlotMono = 25,
        SlotSmallLabel = 26
    };
    enum class Align { Baseline, Top };

    static constexpr WinColour kColour1 = 0xFF0000;
    static constexpr WinColour kColour2 = 0xAA00AA;
    static constexpr WinColour kColour3 = 0x008888;
    static constexpr WinColour kBarH1 = 0x0000FF;
    static constexpr WinColour kBarH2 = 0xFF5555;
    static constexpr WinColour kBarH3 = 0xFF33FF;

    TRenderTxt();
    ~TRenderTxt();
    TRenderTxt(const TRenderTxt &) = delete;
    TRenderTxt &operator=(const TRenderTxt &) = delete;

    // The surface drawn on; may be null while only measuring. Only the drawing operations
    // touch it (selecting a font or measuring never does); prefer CanvasScope.
    void setCanvas(QPainter *canvas) { m_canvas = canvas; }
    QPainter *canvas() const { return m_canvas; }

    // Colours. Setting textClr rebuilds the colour table (entry 0 and the light forms).
    void setTextClr(WinColour c);
    WinColour textClr() const { return m_colours[0]; }
    void setBackground(WinColour clBgInt);
    WinColour background() const { return m_background; }
    void setSearchTagColour(WinColour clSrchTag) { m_searchTag = clSrchTag; }
    WinColour tableColour(int index, bool light) const; // index 0..3

    // Font tables 0 and 1 hold laid-out text, table 2 free fonts. Throws std::out_of_range
    // for a table, slot or style outside the tables.
    void BuildFonts(int table, const RenderFontSource &source, double scale);
    void SetFreeFont(const QString &name, int height, int slot);
    void SelectFont(int table, int slot, int style);
    const QFont &font(int table, int slot, int style) const;
    const QFontMetricsF &metrics(int table, int slot, int style) const;
    qreal ascent() const { return m_ascent; }
    qreal descent() const { return m_descent; }
    qreal height() const { return m_height; }

    // Scale of bars and of the width limit: device scale and zoom factor.
    void setScale(double deviceScale, double zoom);

    // Per-row state; ResetRunState brings the run state back to plain for the next text.
    void ResetRunState();
    void setTable(int table);
    void setSlot(int slot);
    void setStyle(int style);
    void setRightToLeft(bool rtl) { m_rtl = rtl; }
    void setCharMap(const TCharMapList *map) { m_charMap = map; } // null: no map
    void setMeasureOnly(bool on) { m_measureOnly = on; }
    bool measureOnly() const { return m_measureOnly; }
    void setUnclipped(bool on) { m_unclipped = on; }
    void setAlignment(Align a) { m_align = a; }
    void setFlipWord(bool on) { m_flipWord = on; }
    void setHitTestPoint(std::optional<QPoint> p);
    // Script conversion applied to the main-text row (slot 0, not table 2) before drawing.
    // While `latin` answers true (a transliteration), the converted text is drawn in its own
    // letters: the row's character map would turn them back into the original script.
    void setMainTextConversion(std::function<QString(const QString &)> f,
                               std::function<bool()> latin = {})
    {
        m_mainConv = std::move(f);
        m_mainLatin = std::move(latin);
    }

    // Kept shapes. Disabling measures and draws every run afresh (the reference output).
    void setShapeCacheEnabled(bool on);
    bool shapeCacheEnabled() const { return m_cacheEnabled; }
    void clearShapeCache();
    int shapeCacheSize() const;
    static constexpr int kShapeCacheGeneration = 4096;
    // Changes whenever a font of any table does.
    quint32 fontGeneration() const { return m_nextFontId; }
    // How many runs were measured or shaped afresh since construction.
    int shapesMade() const { return m_shapesMade; }

    // A left-to-right run in a font of the tables, through the kept shapes: its advance
    // width, and the run drawn with its baseline at `at` (the painter's pen, on any surface).
    int keptRunWidth(int table, int slot, int style, QStringView run);
    void drawKeptRun(QPainter &p, int table, int slot, int style, QStringView run, QPointF at);

    // Results of the last texts since ResetRunState.
    int hitIndex() const { return m_hitIndex; } // index into the drawn text, -1 when none
    const QList<int> &highlightXs() const { return m_highlightXs; }
    bool wasCut() const { return m_cut; }

    // Draws marked-up text with its baseline (or top) at y. Left-to-right rows start at x;
    // right-to-left rows end at x and grow to the left. Returns the total advance width.
    int DrawMarkup(int x, int y, const QString &text, const QRect *clip = nullptr);
    int DrawMarkup(int x, int y, const QByteArray &text, const QRect *clip = nullptr);

    // Plain texts in the selected font, without markup.
    int TextWidth(const QByteArray &text) const;
    int TextHeight(const QByteArray &text) const;
    void DrawPlain(int x, int y, const QByteArray &text);

    static QString StripTags(const QString &text);
    // Byte to drawn character through a character map (null: same code).
    static QString ToWide(const QByteArray &text, const TCharMapList *map);
    // Codes below 256 stay; others go back to the map index drawing them, else '?'.
    static QByteArray ToSingleByte(const QString &text, const TCharMapList *map);

private:
    // One font of a table, made on first use: most of a table's slots and styles are never
    // drawn, and making and measuring a font is the dear part of building a table.
    struct FontEntry
    {
        quint32 id = 0;      // changes whenever the font does; part of the shape key
        bool uncial = false; // the uncial Greek face: its letters are drawn as capitals
        bool made = false;
        QFont font;

        void forget()
        {
            made = false;
            m_metrics.reset();
        }
        const QFontMetricsF &metrics() const
        {
            if (!m_metrics) {
                m_metrics.emplace(font);
                m_ascent = m_metrics->ascent();
                m_descent = m_metrics->descent();
                m_height = m_metrics->height();
            }
            return *m_metrics;
        }
        qreal ascent() const { return (void)metrics(), m_ascent; }
        qreal descent() const { return (void)metrics(), m_descent; }
        qreal height() const { return (void)metrics(), m_height; }

    private:
        mutable std::optional<QFontMetricsF> m_metrics;
        mutable qreal m_ascent = 0;
        mutable qreal m_descent = 0;
        mutable qreal m_height = 0;
    };
    // What the fonts of one slot are made from; its pixel sizes are worked out at the first
    // font made.
    struct SlotSource
    {
        QString family;
        int height = 0;
        double scale = 1.0;
        int styles = kStyles; // styles made; the others repeat them
        bool sized = false;
        int normalPx = 1;
        int smallPx = 1;
    };
    struct Shape;
    class ShapeCache;

    FontEntry &entry(int table, int slot, int style);
    const FontEntry &entry(int table, int slot, int style) const;
    void makeSlot(int table, int slot, const RenderFont &f, double scale, int styles);
    void makeFont(int table, int slot, int style, FontEntry &e);
    void selectCurrent();
    QChar mapChar(QChar c) const;
    QString drawnText(const QByteArray &text) const; // through the map and the face's letters
    const FontEntry &runEntry() const;
    Shape *shapeOf(QStringView run, const FontEntry &fe, bool glyphs);
    Shape *shapeOf(QStringView run, const FontEntry &fe, bool glyphs, bool rtl);
    void drawRun(QStringView run, int startIndex, int &advance, int x, int y);
    void applyTag(QStringView name);
    WinColour drawnColour() const;
    int scaled(double units) const;

    std::array<FontEntry, kTables * kSlots * kStyles> m_fonts;
    std::array<SlotSource, kTables * kSlots> m_sources;
    quint32 m_nextFontId = 1;
    std::unique_ptr<ShapeCache> m_shapes;
    bool m_cacheEnabled = true;
    int m_shapesMade = 0;
    QString m_runBuf; // mapped, flipped or cut run; keeps its capacity between runs
    QPainter *m_canvas = nullptr;
    std::array<WinColour, 4> m_colours{0, kColour1, kColour2, kColour3};
    std::array<WinColour, 4> m_light{};
    WinColour m_background = 0xFFFFFF;
    WinColour m_searchTag = 0x00FFFF;
    double m_deviceScale = 1.0;
    double m_zoom = 1.0;

    // Row state.
    int m_table = 0;
    int m_slot = 0;
    int m_baseStyle = 0;
    bool m_rtl = false;
    const TCharMapList *m_charMap = nullptr;
    bool m_measureOnly = false;
    bool m_unclipped = false;
    Align m_align = Align::Baseline;
    bool m_flipWord = false;
    std::optional<QPoint> m_hitPoint;
    std::function<QString(const QString &)> m_mainConv;
    std::function<bool()> m_mainLatin;

    // Run state.
    int m_style = 0;
    int m_runSlot = 0;
    int m_colourIndex = 0;
    WinColour m_colour = 0;
    bool m_lightOn = false;
    bool m_bar[3] = {false, false, false};
    WinColour m_barSaved[3] = {0, 0, 0};
    bool m_tint = false;
    bool m_highlight = false;
    int m_raise = 0;
    bool m_stop = false;
    bool m_cut = false;
    int m_barEnd = 0;
    bool m_barRun = false;
    int m_hitIndex = -1;
    QList<int> m_highlightXs;

    // Metrics of the selected font.
    qreal m_ascent = 0;
    qreal m_descent = 0;
    qreal m_height = 0;
};

// Shows the main-text row in its display form: the script options of the active line options
// (`translit`, `ModernGreek`) and the Hebrew-main-text flag are read at every text, so a change
// of either shows at the next paint. A transliterated row is drawn without its character map.
void useMainTextDisplayForm(TRenderTxt &render, const AppContext &app);

} // namespace zep
