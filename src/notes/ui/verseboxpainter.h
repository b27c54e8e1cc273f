#pragma once

#include "display/colours.h"
#include "notes/trnnote.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <memory>

class QPainter;

namespace zep {

class TRenderTxt;
class TSettings;
class Twtext;
struct PaneFont;

// Draws verses of a translation or notes column into boxes, in the translation font of the
// settings at their zoom, the verse number raised before the text. Shared by the translations
// panel and the interlinear window's columns so that both draw a verse alike.
class VerseBoxPainter
{
public:
    explicit VerseBoxPainter(const TSettings &settings);
    ~VerseBoxPainter();
    VerseBoxPainter(const VerseBoxPainter &) = delete;
    VerseBoxPainter &operator=(const VerseBoxPainter &) = delete;

    // Takes the font and colours of the settings (fonts are rebuilt only when they changed)
    // and draws on `painter` until end().
    void begin(QPainter &painter);
    void end();
    // Line height of the translation font, valid after begin().
    int lineHeight() const { return m_lineHeight; }
    // A stretch of the verse text marked with a bar (a translation link): characters
    // start .. start + length - 1 of item.content (1-based).
    struct Mark
    {
        int start = 1;
        int length = 0;
        WinColour bar = 0;
        bool colourText = false;
    };
    // Draws the verse in `box` from its top (no deeper than the box), on `background`.
    // Returns the bottom of the text, at least one line below the top.
    int draw(const TCellVsItem &item, const QRect &box, WinColour background,
             const QList<Mark> &marks = {});
    // The bottom draw() would give, without drawing.
    int measure(const TCellVsItem &item, const QRect &box);

    WinColour colour(const char *key) const;
    static QString boxText(const TCellVsItem &item);
    // Puts the verse boxes' font (the first translation pane's, at the settings' zoom) into
    // `render` when it changed since `fontKey`, and selects it with its line spacing in
    // `wtext`. Anything that measures box text as drawn uses this.
    static const PaneFont &useBoxFont(const TSettings &settings, TRenderTxt &render, Twtext &wtext,
                                      QString &fontKey);

private:
    const TSettings &m_settings;
    std::unique_ptr<TRenderTxt> m_render;
    std::unique_ptr<Twtext> m_wtext;
    QString m_fontKey;
    int m_lineHeight = 14;
};

} // namespace zep
