#pragma once

#include <QChar>
#include <QFont>
#include <QString>

namespace zep {

// The uncial Greek face ("koine ZEP") draws every Greek letter as its capital and sigma in
// its lunate form (Ϲ), as the old manuscripts write it. The stored text stays as it is; the
// substitution happens when drawing.
bool isUncialFace(const QString &family);
QChar uncialForm(QChar c);

// Maps the font names stored in settings and data ("koine ZEP", "Hebrew ZEP", "Arial", ...)
// onto installed families that cover Greek and pointed Hebrew. Safe to call more than once.
void installFontSubstitutions();

// QFont(family), drawing the same glyphs. A family that is not installed is named by its first
// installed substitute and the ones after it, which is what Qt would take and fall back to:
// each new size and style then skips the failed lookup of the missing name and the system's
// fallback list for it. Only the drawing sees the substitute; keep `family` for anything
// stored or shown.
QFont screenFont(const QString &family);

} // namespace zep
