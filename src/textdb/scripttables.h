#pragma once

#include <QByteArray>
#include <QString>

// Character tables of the stored forms of the main text.
//
// Greek is stored in the letters of the Symbol character set:
//   a α  b β  g γ  d δ  e ε  z ζ  h η  q θ  i ι  k κ  l λ  m μ  n ν  x ξ  o ο  p π
//   r ρ  s σ  V ς  t τ  u υ  f φ  c χ  y ψ  w ω, upper case likewise (A Α ... W Ω),
//   and the Symbol variants J ϑ, j ϕ, v ϖ.
// Greek diacritics have no letter of their own in that set; they are stored decomposed, as
// codes after their letter:
//   0xA2 acute, 0xA3 grave, 0xA4 circumflex, 0xA5 smooth breathing, 0xA6 rough breathing,
//   0xA8 diaeresis, 0xA9 iota subscript, 0xAA breve, 0xAF macron;
//   0xB7 is the raised dot (ano teleia), 0x92 the elision apostrophe U+2019.
// Greek comes back from the stored form composed (NFC); a composed input round-trips exactly.
//
// Hebrew is stored in the letter codes of the Hebrew display font; the upper-case letters are
// the final forms:
//   a א  b ב  g ג  d ד  e ה  v ו  z ז  x ח  t ט  j י  k כ  K ך  l ל  m מ  M ם  n נ  N ן
//   s ס  o ע  p פ  P ף  y צ  Y ץ  q ק  r ר  w ש  h ת
// The points, in the order they stand in the text (never reordered, so pointed Unicode
// round-trips exactly):
//   0xB0 sheva, 0xEB hataf segol, 0xE4 hataf patah, 0xF6 hataf qamats, 0xEC hiriq,
//   0xE9 tsere, 0xE8 segol, 0xE0 patah, 0xE5 qamats, 0xE3 qamats qatan, 0xF2 holam,
//   0xF4 holam haser for vav, 0xF9 qubuts, 0xA1 dagesh or mapiq, 0xA6 meteg, 0xAF rafe,
//   0xBB shin dot, 0xAB sin dot, 0xA7 upper dot, 0xA5 lower dot, 0xA4 combining grapheme
//   joiner; punctuation: '-' maqaf, '|' paseq, ':' sof pasuq, 0xA3 nun hafukha,
//   0xA2 geresh, 0xA8 gershayim; cantillation marks U+0591..U+05AF as 0x80..0x9E.
// Maqaf, paseq and sof pasuq are word boundaries for the search on purpose; every code that
// stands inside a word is a letter or a byte from 0x80 up that the search treats as a letter.
// No table uses blanks, digits, control codes, '<', '>', '&', '*' or '\'.
//
// In both scripts ASCII characters that are not letters (digits, punctuation, blanks) are
// stored as themselves, and markup tags ("<b>" ... "</b>") pass through unchanged.

namespace zep {

enum class Script { Greek, Hebrew };

struct StoredConversion
{
    QByteArray stored;
    // The characters that have no stored form, each once, in order of first appearance;
    // they are left out of `stored`.
    QString unmapped;
    bool ok() const { return unmapped.isEmpty(); }
};

// Unicode text (Greek with or without diacritics, pointed or unpointed Hebrew) to the stored
// form. Precomposed characters (Greek with accents, Hebrew presentation forms) are
// decomposed first.
StoredConversion storedFromUnicode(Script script, const QString &text);

// Stored form to Unicode; a byte without a table entry becomes the Latin-1 character of the
// same code. Greek is composed (NFC); Hebrew keeps the order of its marks.
QString unicodeFromStored(Script script, const QByteArray &stored);

// The Unicode character drawn for one stored byte, or a null QChar when the byte has no table
// entry (it is then drawn as itself).
QChar unicodeForStoredByte(Script script, uchar code);

// The texts of a word list's CHARTABLE element for a main text in `script`:
//   count, letters and hints: the alphabet bar (letters in stored form and their names, both
//   separated by single blanks, `count` of each);
//   source and target: the character map (source[i] is drawn as target[i]; same length,
//   no blanks, every source code below 256).
struct CharTableTexts
{
    int count = 0;
    QString letters;
    QString hints;
    QString source;
    QString target;
};

CharTableTexts charTableTexts(Script script);

} // namespace zep
