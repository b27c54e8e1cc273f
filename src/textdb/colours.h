#pragma once

#include <QtGlobal>

#include <functional>

// Colours as stored in settings and drawn: 0x00BBGGRR. A negative value names a system colour:
// its lowest byte is the index of that colour (0 scroll bar, 5 window, 8 window text,
// 13 highlight, 15 button face, ...).

namespace zep {

using Colour = qint32;

// The current RGB value (0x00BBGGRR) of the system colour with the given index.
using SystemColourLookup = std::function<quint32(int index)>;

// The classic desktop defaults, for tools and tests that have no desktop palette.
quint32 defaultSystemColour(int index);

// The RGB value of a colour; system colours are looked up.
quint32 ColourToRGB(Colour colour, const SystemColourLookup &system = defaultSystemColour);

// Per red, green and blue: round(fraction × (second − first) + first), halves to even, kept
// within 0..255. Fraction 0 gives the first colour, 1 the second.
quint32 BlendColour(Colour first, Colour second, double fraction,
                    const SystemColourLookup &system = defaultSystemColour);

} // namespace zep
