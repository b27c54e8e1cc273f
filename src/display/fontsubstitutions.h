#pragma once

namespace zep {

// Maps the font names stored in settings and data ("koine ZEP", "Hebrew ZEP", "Arial", ...)
// onto installed families that cover Greek and pointed Hebrew. Safe to call more than once.
void installFontSubstitutions();

} // namespace zep
