#pragma once

#include <QChar>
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

} // namespace zep
