#pragma once

#include "core/inifile.h"
#include "support/fixturebuilder.h"
#include "support/translationfixture.h"

#include <QDir>
#include <QFile>

namespace zep::test {

// A program directory for the main window: one Greek main text (Matthew 1:1-2, 2:1 and
// Luke 2:4) with two sublinears, one translation of the same verses, the shipped main settings and
// two presets.
inline bool writeMainWindowProgramDir(const QString &programDir, const QString &sourceDir)
{
    FixtureBuilder fb(programDir);
    StreamBuilder s;
    s.book(QStringLiteral("MAT"), QStringLiteral("Matthew"), QStringLiteral("Mat"))
        .chapter(1)
        .verse(1)
        .words({0, 1})
        .verse(2)
        .words({2})
        .chapter(2)
        .verse(1)
        .words({3});
    s.book(QStringLiteral("LUC"), QStringLiteral("Luke"), QStringLiteral("Luk"))
        .chapter(1)
        .verse(1)
        .words({4})
        .chapter(2)
        .verse(4)
        .words({0, 4});
    WordListFixture main;
    main.entries = rings({{"biblos"}, {"geneseos"}, {"iesou"}, {"tou"}, {"kai"}});
    main.id = QStringLiteral("SBLGNT");
    main.desS = QStringLiteral("Greek New Testament");
    main.lng = QStringLiteral("greek");
    SublinearFixture strong;
    strong.wordList.fileName = QStringLiteral("strong.wl");
    strong.wordList.desS = QStringLiteral("Strong numbers");
    strong.wordList.entries = rings({{"976"}, {"1078"}, {"2424"}, {"3588"}, {"2532"}});
    SublinearFixture english;
    english.wordList.fileName = QStringLiteral("TL_KJV.wl");
    english.wordList.desS = QStringLiteral("English");
    english.wordList.entries = rings({{"book"}, {"generation"}, {"Jesus"}, {"the"}, {"and"}});
    if (!fb.writeMainText(QStringLiteral("SBLGNT"), s, main, {strong, english}))
        return false;

    TranslationFixture kjv(QStringLiteral("KJV"));
    kjv.book(QStringLiteral("MAT"), QStringLiteral("Matthew"), QStringLiteral("Mat"))
        .chapter(1)
        .verse(1, "The book of the generation of Jesus Christ")
        .verse(2, "Abraham begat Isaac")
        .chapter(2)
        .verse(1, "Now when Jesus was born");
    kjv.book(QStringLiteral("LUK"), QStringLiteral("Luke"), QStringLiteral("Luk"))
        .chapter(1)
        .verse(1, "Forasmuch as many")
        .chapter(2)
        .verse(1, "And it came to pass")
        .verse(2, "And this taxing")
        .verse(3, "And all went")
        .verse(4, "And Joseph also went up");
    if (!writeTranslation(programDir, kjv))
        return false;

    const QString defaults = programDir + QStringLiteral("/Default.ini/");
    if (!QDir().mkpath(defaults))
        return false;
    QFile::remove(defaults + QStringLiteral("ZEP.ini"));
    if (!QFile::copy(sourceDir + QStringLiteral("/data/Default.ini/ZEP.ini"),
                     defaults + QStringLiteral("ZEP.ini")))
        return false;
    auto preset = [&](const char *name, const char *text) {
        IniFile ini(defaults + QLatin1String(name) + QStringLiteral(".pre"));
        ini.parse(text);
        return ini.save();
    };
    const char *full = "[OrgTxt]\n1=SBLGNT\n[WL]\nmax=2\n0name=SBLGNT.WL0\n"
                       "1name=strong.wl\n2name=TL_KJV.wl\n"
                       "[LineOption]\nJustify=1\nnvnl=0\n";
    return preset("default", full) && preset("OT", full);
}

} // namespace zep::test
