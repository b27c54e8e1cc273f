#include "display/colours.h"

#include <cmath>

namespace zep {

WinColour mixColour(WinColour a, WinColour b, double t)
{
    WinColour out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = double((a >> shift) & 0xFF);
        const double cb = double((b >> shift) & 0xFF);
        // nearbyint rounds halves to even under the default rounding mode.
        const long v = std::lrint(std::nearbyint(t * (cb - ca) + ca));
        out |= WinColour(qBound(0L, v, 255L)) << shift;
    }
    return out;
}

} // namespace zep
