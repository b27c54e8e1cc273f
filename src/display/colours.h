#pragma once

#include <QColor>
#include <QtGlobal>

namespace zep {

// Colours are stored as 0x00BBGGRR values.
using WinColour = quint32;

inline QColor toQColor(WinColour c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline WinColour fromQColor(const QColor &c)
{
    return WinColour(c.red()) | (WinColour(c.green()) << 8) | (WinColour(c.blue()) << 16);
}

// Per channel round(a + t * (b - a)), halves to even; the display's colour mix.
WinColour mixColour(WinColour a, WinColour b, double t);

} // namespace zep
