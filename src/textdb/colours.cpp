#include "textdb/colours.h"

#include <algorithm>
#include <cmath>

namespace zep {

namespace {

constexpr quint32 bgr(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}

// The classic desktop colour scheme, indexed like the system colour constants.
constexpr quint32 classicScheme[] = {
    bgr(200, 200, 200), // 0 scroll bar
    bgr(0, 0, 0),       // 1 desktop
    bgr(153, 180, 209), // 2 active caption
    bgr(191, 205, 219), // 3 inactive caption
    bgr(240, 240, 240), // 4 menu
    bgr(255, 255, 255), // 5 window
    bgr(100, 100, 100), // 6 window frame
    bgr(0, 0, 0),       // 7 menu text
    bgr(0, 0, 0),       // 8 window text
    bgr(0, 0, 0),       // 9 caption text
    bgr(180, 180, 180), // 10 active border
    bgr(244, 247, 252), // 11 inactive border
    bgr(171, 171, 171), // 12 application workspace
    bgr(51, 153, 255),  // 13 highlight
    bgr(255, 255, 255), // 14 highlight text
    bgr(240, 240, 240), // 15 button face
    bgr(160, 160, 160), // 16 button shadow
    bgr(109, 109, 109), // 17 grey text
    bgr(0, 0, 0),       // 18 button text
    bgr(67, 78, 84),    // 19 inactive caption text
    bgr(255, 255, 255), // 20 button highlight
    bgr(105, 105, 105), // 21 3-D dark shadow
    bgr(227, 227, 227), // 22 3-D light
    bgr(0, 0, 0),       // 23 tooltip text
    bgr(255, 255, 225), // 24 tooltip background
    bgr(0, 0, 0),       // 25 (unused)
    bgr(0, 102, 204),   // 26 hot-tracked item
    bgr(185, 209, 234), // 27 active caption gradient
    bgr(215, 228, 242), // 28 inactive caption gradient
    bgr(51, 153, 255),  // 29 menu highlight
    bgr(240, 240, 240), // 30 menu bar
};

int component(quint32 rgb, int shift)
{
    return int((rgb >> shift) & 0xFF);
}

} // namespace

quint32 defaultSystemColour(int index)
{
    if (index < 0 || index >= int(std::size(classicScheme)))
        return 0;
    return classicScheme[index];
}

quint32 ColourToRGB(Colour colour, const SystemColourLookup &system)
{
    if (colour < 0)
        return (system ? system(colour & 0xFF) : defaultSystemColour(colour & 0xFF)) & 0xFFFFFF;
    return quint32(colour) & 0xFFFFFF;
}

quint32 BlendColour(Colour first, Colour second, double fraction, const SystemColourLookup &system)
{
    const quint32 a = ColourToRGB(first, system);
    const quint32 b = ColourToRGB(second, system);
    if (std::isnan(fraction))
        fraction = 0;
    quint32 result = 0;
    for (const int shift : {0, 8, 16}) {
        const int ca = component(a, shift);
        const int cb = component(b, shift);
        // nearbyint rounds halves to even in the default rounding mode.
        const double mixed = std::nearbyint(fraction * (cb - ca) + ca);
        result |= quint32(std::clamp(mixed, 0.0, 255.0)) << shift;
    }
    return result;
}

} // namespace zep
