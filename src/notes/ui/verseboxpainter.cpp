#include "notes/ui/verseboxpainter.h"

#include "app/settings.h"
#include "display/rendertxt.h"
#include "display/wtext.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace zep {

VerseBoxPainter::VerseBoxPainter(const TSettings &settings)
    : m_settings(settings), m_render(std::make_unique<TRenderTxt>()),
      m_wtext(std::make_unique<Twtext>(*m_render))
{
}

VerseBoxPainter::~VerseBoxPainter() = default;

WinColour VerseBoxPainter::colour(const char *key) const
{
    const auto &table = colourTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].key, key) == 0)
            return WinColour(m_settings.active.colours[i]);
    return 0xFFFFFF;
}

QString VerseBoxPainter::boxText(const TCellVsItem &item)
{
    const QChar super(Twtext::kSuper);
    return super + QString::number(item.verse) + super + QLatin1Char(' ') + item.displayText();
}

const PaneFont &VerseBoxPainter::useBoxFont(const TSettings &settings, TRenderTxt &render,
                                            Twtext &wtext, QString &fontKey)
{
    const PaneFont &pf = settings.active.tranFonts[0];
    const double zoom = settings.zoom() > 0 ? settings.zoom() : 1.0;
    const int height = int(std::lround(pf.height * zoom));
    const QString key = pf.name + QString::number(height);
    if (key != fontKey) {
        RenderFontSource src = RenderFontSource::defaults(OutputKind::Screen);
        src.translation = {pf.name, height == 0 ? -12 : height};
        src.note = src.translation;
        render.BuildFonts(0, src, 1.0);
        fontKey = key;
    }
    wtext.setFont(0, TRenderTxt::SlotTranslation);
    wtext.setLineSpacing(pf.lineSpace);
    return pf;
}

void VerseBoxPainter::begin(QPainter &painter)
{
    const PaneFont &pf = useBoxFont(m_settings, *m_render, *m_wtext, m_fontKey);
    m_render->setCanvas(&painter);
    m_render->setAlignment(TRenderTxt::Align::Baseline);
    m_wtext->setTextColour(WinColour(pf.colour));
    m_lineHeight =
        qMax(1, int(std::lround(m_render->metrics(0, TRenderTxt::SlotTranslation, 0).height())) +
                    pf.lineSpace);
}

void VerseBoxPainter::end()
{
    m_render->setCanvas(nullptr);
}

int VerseBoxPainter::draw(const TCellVsItem &item, const QRect &box, WinColour background,
                          const QList<Mark> &marks)
{
    QPainter *p = m_render->canvas();
    if (!p)
        return box.top() + m_lineHeight;
    m_render->setBackground(background);
    m_wtext->setBackground(background);
    const QString text = boxText(item);
    const int prefix = int(text.size() - item.displayText().size());
    QList<Twtext::Mark> at;
    for (const Mark &m : marks)
        at.append({prefix + m.start - 1, m.length, m.bar, m.colourText});
    m_wtext->setMarks(at);
    p->save();
    p->setClipRect(box);
    m_wtext->Draw(text, box);
    p->restore();
    m_wtext->setMarks({});
    return qMax(m_wtext->bottom(), box.top() + m_lineHeight);
}

int VerseBoxPainter::measure(const TCellVsItem &item, const QRect &box)
{
    const bool was = m_render->measureOnly();
    m_render->setMeasureOnly(true);
    m_wtext->Draw(boxText(item), box);
    m_render->setMeasureOnly(was);
    return qMax(m_wtext->bottom(), box.top() + m_lineHeight);
}

} // namespace zep
