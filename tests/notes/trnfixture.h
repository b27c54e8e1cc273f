#pragma once

#include "support/translationfixture.h"

namespace zep::test {

// Two translations: KJV has Matthew 1:1-3, 2:1, 2:2 and 2:4 and Mark 1:1; WEB has Matthew 1:1-3
// with a long second verse. Neither has Genesis.
inline bool writeTwoTranslations(const QString &programDir)
{
    TranslationFixture kjv(QStringLiteral("KJV"));
    kjv.book(QStringLiteral("MAT"), QStringLiteral("Matthew"), QStringLiteral("Mat"))
        .chapter(1)
        .verse(1, "The book of the generation of Jesus Christ.")
        .verse(2, "Abraham begat Isaac; and Isaac begat Jacob.")
        .verse(3, "And Judas begat Phares (and Zara) of Thamar.")
        .chapter(2)
        .verse(1, "Now when Jesus was born in Bethlehem:")
        .verse(2, "Saying, Where is he?")
        .verse(4, "And when he had gathered.");
    kjv.book(QStringLiteral("MAR"), QStringLiteral("Mark"), QStringLiteral("Mar"))
        .chapter(1)
        .verse(1, "The beginning.");
    TranslationFixture web(QStringLiteral("WEB"));
    QByteArray longVerse = "Abraham became the father of Isaac.";
    for (int i = 0; i < 12; ++i)
        longVerse += " Isaac became the father of Jacob.";
    web.book(QStringLiteral("MAT"), QStringLiteral("Matthew"), QStringLiteral("Mat"))
        .chapter(1)
        .verse(1, "The book of the genealogy of Jesus Christ.")
        .verse(2, longVerse)
        .verse(3, "Judah became the father of Perez.");
    return writeTranslation(programDir, kjv) && writeTranslation(programDir, web);
}

} // namespace zep::test
