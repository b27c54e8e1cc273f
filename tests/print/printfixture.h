#pragma once

#include "app/settings.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "print/print1.h"
#include "support/fixturebuilder.h"
#include "support/translationfixture.h"
#include "textdb/intlin.h"

#include <QTemporaryDir>

#include <memory>

namespace zep::test {

// A main text of two books (Matthew 1-2 of ten verses, Mark 1 of three) with one sublinear,
// fixed-pitch printer fonts, and the KJV translation of Matthew 1.
struct PrintFixture
{
    static constexpr int kDpi = 600;
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;
    TRenderTxt render;
    TSettings settings;
    TranslationSlots slots;
    std::unique_ptr<TTxtDrw> drw;
    std::unique_ptr<TPrint1> print;
    StreamBuilder mainStream = stream();
    // The KJV verses of Matthew 1, 1..10.
    QList<QByteArray> kjvVerses =
        QList<QByteArray>(10, "In the beginning was the Word and the Word was with God.");

    static StreamBuilder stream()
    {
        StreamBuilder s;
        s.book("MAT", "Matthew", "Mat");
        for (int c = 1; c <= 2; ++c) {
            s.chapter(c);
            for (int v = 1; v <= 10; ++v)
                s.verse(v).words({1, 2, 3, 4, 5, 6});
        }
        s.book("MRK", "Mark", "Mrk").chapter(1);
        for (int v = 1; v <= 3; ++v)
            s.verse(v).words({1, 2, 3});
        return s;
    }

    bool load()
    {
        WordListFixture m;
        m.entries = rings({{""}, {"ho"}, {"logos"}, {"en"}, {"arche"}, {"kai"}, {"theos"}});
        m.id = QStringLiteral("TST");
        SublinearFixture sub;
        sub.wordList.fileName = QStringLiteral("TL_KJV.wl");
        sub.wordList.entries =
            rings({{""}, {"the"}, {"word"}, {"in"}, {"beginning"}, {"and"}, {"God"}});
        if (!fx.writeMainText(QStringLiteral("TST"), mainStream, m, {sub}))
            return false;
        TranslationFixture kjv(QStringLiteral("KJV"));
        kjv.book(QStringLiteral("MAT"), QStringLiteral("Matthew"), QStringLiteral("Mat"))
            .chapter(1);
        for (int v = 1; v <= int(kjvVerses.size()); ++v)
            kjv.verse(v, kjvVerses[v - 1]);
        if (!writeTranslation(fx.programDir(), kjv))
            return false;
        if (slots.init(fx.programDir(), {QStringLiteral("KJV")}) != 1)
            return false;
        lin.InterlinearDir = fx.interlinearDir();
        lin.setMainText(QStringLiteral("TST"));
        lin.Wl.count = 2;
        lin.Wl.slot(1).fileName = sub.wordList.fileName;
        for (int i = 0; i < 2; ++i) {
            lin.Wl.slot(i).visible = true;
            lin.Wl.slot(i).fonts[1] = {QStringLiteral("DejaVu Sans Mono"), -60, 0, 0, 0};
        }
        lin.Wl.spacing[1] = {20, 10, 10, 40};
        if (!lin.ReadGroundStream() || !lin.LoadAtStartUp(sink))
            return false;
        lin.WlCommitted = lin.Wl;
        settings.active.lineOptions.lineBreak = false;
        drw = std::make_unique<TTxtDrw>(lin, render);
        print = std::make_unique<TPrint1>(lin, settings, &slots);
        return true;
    }

    static TPassageRef passage(const char *code, int chapter, int verse)
    {
        TPassageRef p;
        p.Bks = QString::fromLatin1(code);
        p.Chapter = quint8(chapter);
        p.Verse = qint16(verse);
        return p;
    }
};

} // namespace zep::test
