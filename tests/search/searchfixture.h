#pragma once

#include "core/messages.h"
#include "search/search.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"
#include "textdb/passageref.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A small interlinear on disk for the search tests: a Greek main text with English and
// Strong sublinears, loaded the way the program loads it.
namespace zep::test::search {

inline const QString kMain = QStringLiteral("TST");
enum Form : quint16 { Dash, Huios, Tou, Anthropou, Ho, Theou };
enum Row { Greek = 0, English = 1, Strong = 2 };

// Main text forms and their English and Strong renderings (alternatives after the first).
inline const QList<QStringList> kGreek = {{"-"},         {"huios"}, {"tou"},
                                          {"anthropou"}, {"ho"},    {"theou"}};
inline const QList<QStringList> kEnglish = {
    {"-"}, {"son", "sons", "child"}, {"of", "of the"}, {"man"}, {"the"}, {"God"}};
inline const QList<QStringList> kStrong = {{"-"},    {"G5207", "G5207x"}, {"G3588"},
                                           {"G444"}, {"G3588"},           {"G2316"}};

// Where the words of the fixture stream are.
struct Places
{
    QList<qint32> verse; // marker of MAT 1:1 .. 1:6 at index 1..6, MAT 2:1 at index 7
    QList<qint32> son;   // every "huios"
    qint32 child = 0;    // the "huios" rendered "child"
    QList<qint32> of;    // every "tou"
    QList<qint32> man;
};

struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;
    TSearch engine{lin, sink};
    Places at;
    tSrchQuery query;

    Fixture()
    {
        StreamBuilder s;
        at.verse.append(-1);
        auto verse = [&](int n) {
            at.verse.append(s.position());
            s.verse(n);
        };
        auto w = [&](Form f) {
            if (f == Huios)
                at.son.append(s.position());
            if (f == Tou)
                at.of.append(s.position());
            if (f == Anthropou)
                at.man.append(s.position());
            s.word(f);
        };
        s.book("MAT", "Matthew", "Mat").chapter(1);
        verse(1), w(Huios), w(Tou), w(Anthropou);    // son of man
        verse(2), w(Huios), w(Ho), w(Tou), w(Theou); // son the of God
        verse(3), w(Tou), w(Ho), w(Huios);           // of the son
        verse(4);
        at.child = s.position();
        s.word(Huios); // child son
        w(Huios);
        verse(5), w(Huios), s.toggle(0), w(Ho), w(Tou), w(Anthropou);     // son [the] of man
        verse(6), w(Huios), s.variant(2), w(Theou), s.variant(1), w(Tou); // son {God|of}
        s.chapter(2);
        verse(1), w(Anthropou);

        QByteArray english(s.position(), '\0');
        english[at.child] = 2;
        SublinearFixture en;
        en.wordList.fileName = QStringLiteral("TL_KJV.wl");
        en.wordList.entries = rings(kEnglish);
        en.selectors = english;
        SublinearFixture st;
        st.wordList.fileName = QStringLiteral("strong.wl");
        st.wordList.entries = rings(kStrong);
        WordListFixture main;
        main.entries = rings(kGreek);
        main.id = kMain;
        // The main text's 'h' and 'u' are drawn as capital eta and upsilon.
        main.extraXml = QStringLiteral("<CHARTABLE><count>2</count><t1>a</t1><t2>b</t2>"
                                       "<src>hu</src><dst>\u0397\u03a5</dst></CHARTABLE>");
        const bool written = fx.writeMainText(kMain, s, main, {en, st});

        lin.InterlinearDir = fx.interlinearDir();
        lin.setMainText(kMain);
        lin.Wl.count = 3;
        lin.Wl.slot(1).fileName = en.wordList.fileName;
        lin.Wl.slot(2).fileName = st.wordList.fileName;
        loaded = written && lin.ReadGroundStream() && lin.LoadAtStartUp(sink) && lin.Wl.count == 3;

        query.SearchRangeStart = 0;
        query.SearchRangeEnd = lin.Gs.lastPosition();
        engine.setQuery(&query);
    }

    void cell(int c, int row, const QByteArray &pattern)
    {
        query.Words.word(c, row).set(pattern);
        query.Words.CellCount = quint8(qMax(int(query.Words.CellCount), c));
    }

    // Word-list search of every cell, all found entries kept, then the verse search.
    void run()
    {
        engine.WordListSearchAll();
        engine.KeepAllFound();
        engine.VerseSearch(true);
    }

    QList<qint32> hitPositions() const
    {
        QList<qint32> out;
        for (const THitRecord &h : engine.Hits)
            out << h.WordPos;
        return out;
    }

    bool loaded = false;
};

// A translation held in memory, with its word-code file written to disk.
class FakeTranslation : public TranslationSearchSource
{
public:
    QList<QByteArray> words;
    QList<quint16> punctuation;
    QString file;

    qint32 wordCount() const override { return qint32(words.size()); }
    QByteArray wordText(qint32 i) const override { return words.value(i); }
    QList<quint16> excludedCodes() const override { return punctuation; }
    QString wordCodeFile() const override { return file; }
    std::optional<qint32> positionOf(const TPassageRef &) override { return 0; }
    qint32 nextVerse(qint32) override { return 0; }
    qint32 lastPosition() const override { return 0; }
    QString passageLabel(qint32 position) override { return QString::number(position); }
};

} // namespace zep::test::search
