#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Strong numbers: labels, stepping and scanning texts for references.

namespace zep {

inline constexpr int MaxStrongNumber = 9999;

// "H" + number for a Hebrew main text, otherwise "G" + number.
[[nodiscard]] QString StrongLabel(int number, bool hebrewMainText);

// Finds the first run of digits and the letters 'G' and 'H' in the text. When it is a letter
// followed by a decimal number, the number is moved by `step` (kept within 0..9999), the text
// becomes the letter followed by the new number (the rest of the text goes) and the new number
// is returned. Otherwise the text stays as it is and 0 is returned.
int StepStrongNumber(QString &text, int step);
int StepStrongNumber(QByteArray &text, int step);

// The next Strong reference in `text` from `position` (1-based; it ends after the token that
// held the reference): tokens are separated by line feeds, carriage returns, blanks and '/';
// the first digits of a token form the number, and `letter` is 'H' when the character before
// them is 'H' or 'h', otherwise 'G'. Tokens without a number are passed over. Returns -1 when
// the text holds no further reference.
int NextStrongNumber(const QString &text, int &position, QChar &letter);

} // namespace zep
