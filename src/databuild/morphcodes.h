#pragma once

#include <QString>

namespace zep {

// Parsing codes of the sources turned into the codes the parsing sublinears hold.
namespace morphcodes {

// OSHB morphology ("HR/Ncfsa", "AVqp3ms") as the compact code the morphology decoder reads:
// one segment per prefix, main word and suffix joined by U+00B7, the suffixes folded into
// the trailing groups of the word they follow, Aramaic segments starting with "%".
// Empty for an empty or unknown code.
QString hebrewCode(const QString &oshbMorph);

// MorphGNT part of speech and parsing ("V-", "3IAI-S--") as a readable code in the usual
// dash-separated style: "V-IAI-3S", "N-NSF", "T-NSM", "P-1GS", "CONJ".
QString greekCode(const QString &pos, const QString &parse);

} // namespace morphcodes
} // namespace zep
