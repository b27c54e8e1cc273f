#include "display/colours.h"

#include "textdb/colours.h"

namespace zep {

WinColour mixColour(WinColour a, WinColour b, double t)
{
    // Drawn colours are plain RGB values, never system colour indexes.
    return BlendColour(Colour(a & 0xFFFFFF), Colour(b & 0xFFFFFF), t);
}

} // namespace zep
