#pragma once

#include "databuild/maintext.h"
#include "notes/translink.h"

#include <QByteArray>
#include <QList>

namespace zep {

class BuildContext;
struct KjvBible;
struct KjvVerse;

// The links of one KJV verse to the words of the same verse of a main text, from the KJV's own
// Strong tags: each tagged phrase of the verse text is linked to the main-text words of its
// last number (a number with as many phrases as words pairs them in order, otherwise each of
// its phrases goes with all of its words), and its other numbers (an article before a noun) to
// the nearest free word of that number beside those words. Phrases and words joined through a
// word form one link.
struct VerseLinks
{
    QList<TTextLinkEntry> spans; // by start
    QList<TWordLinkEntry> words; // by offset from the verse marker
};
VerseLinks strongLinks(const KjvVerse &kjv, const QByteArray &verseText, const BuiltVerse &main,
                       QChar language);

// Writes builtTextLinksDir/KJV_<main text>.tlk for each built main text, numbered by the KJV's
// label-indexed text (which must be written before). False (ctx.fail called) when a file
// cannot be written.
bool buildKjvLinks(BuildContext &ctx, const KjvBible &kjv, const QList<BuiltText> &texts);

} // namespace zep
