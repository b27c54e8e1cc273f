#include "searchfixture.h"

using namespace zep;
using namespace zep::test;
using namespace zep::test::search;

class TestSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneCellListsEveryOccurrence()
    {
        Fixture f;
        QVERIFY(f.loaded);
        f.cell(1, English, "son");
        f.run();
        QCOMPARE(f.engine.FoundLists.Lists[0].count(), 1);
        QCOMPARE(f.hitPositions(), f.at.son);
        QCOMPARE(f.engine.HitCount, 6);
        QCOMPARE(f.engine.VerseCount, 6);
        QCOMPARE(f.engine.StatusText(), QStringLiteral("6 found in 6 verses"));
        QCOMPARE(f.engine.Hits[3].VerseStart, f.at.verse[4]);
        QCOMPARE(f.engine.Hits[3].VerseNr, quint16(4));
        QCOMPARE(f.engine.Map.count(), 6);

        // Every rendering of the found entry counts: the "child" place too, in the same verse.
        f.query.AllRenderings = true;
        f.run();
        QCOMPARE(f.engine.HitCount, 7);
        QCOMPARE(f.engine.VerseCount, 6);
        QCOMPARE(f.engine.Hits[3].WordPos, f.at.child);

        // The scan without the entry map gives the same result.
        f.engine.VerseSearch(false);
        QCOMPARE(f.engine.HitCount, 7);
    }

    // The verse of each hit of one cell, for ranges starting at a verse, inside one and on the
    // code after a marker: a verse whose marker lies before the range's start is named by the
    // start, as verse 1.
    void oneCellVerseOfEachHit_data()
    {
        // from: 0 the text's start, 1 verse 3's marker, 2 the code after it, 3 its first word;
        // to: 0 the text's end, 1 verse 5's marker.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("whole text") << 0 << 0;
        QTest::newRow("from a marker") << 1 << 0;
        QTest::newRow("after a marker") << 2 << 0;
        QTest::newRow("inside a verse") << 3 << 1;
    }

    void oneCellVerseOfEachHit()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        Fixture f;
        QVERIFY(f.loaded);
        f.engine.PrepareIndexes();
        f.cell(1, English, "son");
        const qint32 start = from == 0 ? 0 : f.at.verse[3] + (from == 1 ? 0 : from == 2 ? 1 : 2);
        f.query.SearchRangeStart = start;
        if (to == 1)
            f.query.SearchRangeEnd = f.at.verse[5];
        f.run();
        QList<THitRecord> expected;
        for (int v = 1; v <= 6; ++v) {
            const qint32 pos = f.at.son[v - 1];
            if (pos < start || pos > f.query.SearchRangeEnd)
                continue;
            const bool named = f.at.verse[v] >= start;
            expected.append({pos, named ? f.at.verse[v] : start, quint16(named ? v : 1)});
        }
        QCOMPARE(f.engine.Hits, expected);
        QCOMPARE(f.engine.VerseCount, qint32(expected.size()));
        QCOMPARE(f.engine.Map.count(), qint32(expected.size()));
    }

    // The set positions between two places, in order, across the edges of the map's words.
    void positionsBetween_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("whole map") << 0 << 199;
        QTest::newRow("inside one word") << 1 << 62;
        QTest::newRow("word edges") << 63 << 128;
        QTest::newRow("one place") << 64 << 64;
        QTest::newRow("past the end") << 130 << 500;
        QTest::newRow("empty") << 100 << 99;
    }

    void positionsBetween()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        PositionMap map;
        map.reserve(200);
        const QList<qint32> set = {0, 1, 62, 63, 64, 127, 128, 150, 199};
        for (qint32 p : set)
            map.set(p);
        QList<qint32> expected, seen;
        for (qint32 p : set)
            if (p >= from && p <= to)
                expected << p;
        map.forEachSet(from, to, [&](qint32 p) { seen << p; });
        QCOMPARE(seen, expected);
    }

    // Indexes prepared beside the caller give the results of those built by the first search,
    // and a list changed before that search is searched as it is now.
    void preparedIndexesFollowChanges()
    {
        Fixture f;
        QVERIFY(f.loaded);
        f.engine.PrepareIndexes();
        f.cell(1, English, "son");
        f.run();
        QCOMPARE(f.hitPositions(), f.at.son);

        Fixture g;
        QVERIFY(g.loaded);
        g.engine.PrepareIndexes();
        WordEntryList &english = g.lin.Entries[std::size_t(English)];
        for (qsizetype k = 0; k < english.size(); ++k)
            if (english.text(k) == "son")
                english.setText(k, "sun");
        g.cell(1, English, "son");
        g.run();
        QCOMPARE(g.engine.HitCount, 0);
        g.cell(1, English, "sun");
        g.run();
        QCOMPARE(g.hitPositions(), g.at.son);
    }

    void logicModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("verses");
        QTest::addColumn<QString>("status");
        QTest::newRow("no order") << 0 << QList<int>{1, 2, 3, 5, 6} << "5 verses";
        QTest::newRow("in order") << 1 << QList<int>{1, 2, 5, 6} << "4 verses";
        // Verse 5 only through the toggle group left out, verse 6 only with the first word's
        // variant alone.
        QTest::newRow("phrase") << 2 << QList<int>{1, 5, 6} << "3 found in 3 verses";
    }

    void logicModes()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, verses);
        QFETCH(QString, status);
        Fixture f;
        QVERIFY(f.loaded);
        f.cell(1, English, "son");
        f.cell(2, English, "of");
        f.query.LogicMode = quint8(mode);
        f.run();
        QList<int> found;
        for (const THitRecord &h : f.engine.Hits) {
            found << h.VerseNr;
            // The record names the word that completed the hit.
            QVERIFY(f.at.of.contains(h.WordPos));
        }
        QCOMPARE(found, verses);
        QCOMPARE(f.engine.StatusText(), status);
        // The walker's switches are left as they were: later words are unaffected.
        QCOMPARE(f.lin.Switches, TStreamSwitches());
    }

    void hiddenWordsAreNoHits_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<bool>("variant2");
        QTest::addColumn<bool>("toggles");
        QTest::addColumn<QList<int>>("verses");
        QTest::addColumn<QList<int>>("followed"); // as the first of a two-word phrase
        QTest::newRow("all shown")
            << QByteArray("the") << true << true << QList<int>{2, 3, 5} << QList<int>{2, 3, 5};
        QTest::newRow("toggle group off")
            << QByteArray("the") << true << false << QList<int>{2, 3} << QList<int>{2, 3};
        // The variant word of verse 6 is followed only by a word of another variant.
        QTest::newRow("variant shown")
            << QByteArray("God") << true << true << QList<int>{2, 6} << QList<int>{};
        QTest::newRow("variant off")
            << QByteArray("God") << false << true << QList<int>{2} << QList<int>{};
    }

    void hiddenWordsAreNoHits()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(bool, variant2);
        QFETCH(bool, toggles);
        QFETCH(QList<int>, verses);
        QFETCH(QList<int>, followed);
        Fixture f;
        QVERIFY(f.loaded);
        f.lin.Switches.variantBool[1] = variant2;
        f.lin.Switches.toggles = toggles;
        f.cell(1, English, pattern);
        auto found = [&] {
            QList<int> out;
            for (const THitRecord &h : f.engine.Hits)
                out << h.VerseNr;
            return out;
        };
        f.run();
        QCOMPARE(found(), verses);
        f.query.LogicMode = 2;
        f.cell(2, Greek, "#*");
        f.run();
        QCOMPARE(found(), followed);
    }

    void phraseAfterWordOfNoVariant_data()
    {
        QTest::addColumn<bool>("variant1");
        QTest::addColumn<QList<int>>("sonOf");
        QTest::addColumn<QList<int>>("sonGod");
        // With variant 1 shown the check sees variant 1 alone; with it hidden, what is shown.
        QTest::newRow("variant 1 shown") << true << QList<int>{1, 5, 6} << QList<int>{};
        QTest::newRow("variant 1 hidden") << false << QList<int>{1, 5} << QList<int>{6};
    }

    void phraseAfterWordOfNoVariant()
    {
        QFETCH(bool, variant1);
        QFETCH(QList<int>, sonOf);
        QFETCH(QList<int>, sonGod);
        Fixture f;
        QVERIFY(f.loaded);
        f.lin.Switches.variantBool[0] = variant1;
        f.query.LogicMode = 2;
        f.cell(1, English, "son");
        for (const QByteArray &second : {QByteArray("of"), QByteArray("God")}) {
            f.cell(2, English, second);
            f.run();
            QList<int> found;
            for (const THitRecord &h : f.engine.Hits)
                found << h.VerseNr;
            QCOMPARE(found, second == "of" ? sonOf : sonGod);
        }
    }

    // Only the texts whose words start as the pattern's first word are tested: a word starts
    // after a boundary, and texts with tags or entities compare other characters.
    void patternStartsFindEveryText_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<bool>("caseSens");
        QTest::addColumn<QList<int>>("entries");
        QTest::newRow("prefix") << QByteArray("the*") << false
                                << QList<int>{Huios, Tou, Anthropou, Ho};
        QTest::newRow("prefix, case")
            << QByteArray("the*") << true << QList<int>{Tou, Anthropou, Ho};
        QTest::newRow("word, case") << QByteArray("The") << true << QList<int>{Huios};
        QTest::newRow("open start")
            << QByteArray("*the") << false << QList<int>{Huios, Tou, Ho, Theou};
        QTest::newRow("inside a word") << QByteArray("he") << false << QList<int>{};
    }

    void patternStartsFindEveryText()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(bool, caseSens);
        QFETCH(QList<int>, entries);
        Fixture f;
        QVERIFY(f.loaded);
        WordEntryList &english = f.lin.Entries[std::size_t(English)];
        english.setText(Huios, "<i>The</i> son");
        english.setText(Tou, "of-the");
        english.setText(Anthropou, "&nbsp;thee");
        english.setText(Ho, "the");
        english.setText(Theou, "bathe");
        f.engine.PrepareIndexes();
        f.query.CaseSens = caseSens;
        f.cell(1, English, pattern);
        QCOMPARE(f.engine.WordListSearchAll(), 1);
        const TSrchList &l = f.engine.FoundLists.Lists[0];
        QList<int> found;
        for (int i = 1; i <= l.count(); ++i)
            if (!found.contains(l.item(i).EntryId))
                found << l.item(i).EntryId;
        QCOMPARE(found, entries);
    }

    // A range that starts inside a verse, and more cells than a verse check looks at.
    void versesOfEveryCell_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<QByteArray>>("cells");
        QTest::addColumn<int>("from"); // 0: the start of the text, 1: the first "son", 2: "of"
        QTest::addColumn<QList<int>>("verses");
        const QList<QByteArray> sonOf = {"son", "of"};
        QTest::newRow("from the start") << 0 << sonOf << 0 << QList<int>{1, 2, 3, 5, 6};
        QTest::newRow("from a word") << 0 << sonOf << 1 << QList<int>{1, 2, 3, 5, 6};
        QTest::newRow("after the first cell") << 0 << sonOf << 2 << QList<int>{2, 3, 5, 6};
        QTest::newRow("phrase from a word") << 2 << sonOf << 1 << QList<int>{1, 5, 6};
        QTest::newRow("eight cells")
            << 0 << QList<QByteArray>{"son", "of", "son", "of", "son", "of", "son", "man"} << 0
            << QList<int>{1, 5};
    }

    void versesOfEveryCell()
    {
        QFETCH(int, mode);
        QFETCH(QList<QByteArray>, cells);
        QFETCH(int, from);
        QFETCH(QList<int>, verses);
        Fixture f;
        QVERIFY(f.loaded);
        for (int c = 0; c < cells.size(); ++c)
            f.cell(c + 1, English, cells[c]);
        f.query.LogicMode = quint8(mode);
        f.query.SearchRangeStart = from == 0 ? 0 : from == 1 ? f.at.son[0] : f.at.of[0];
        f.run();
        QList<int> found;
        for (const THitRecord &h : f.engine.Hits)
            found << h.VerseNr;
        QCOMPARE(found, verses);
    }

    // A search after the text itself changed reads it as it is now, though its verses were
    // indexed before.
    void editedStreamIsSearchedAfresh()
    {
        Fixture f;
        QVERIFY(f.loaded);
        f.engine.PrepareIndexes();
        f.cell(1, English, "son");
        f.cell(2, English, "man");
        f.query.LogicMode = 0;
        auto verses = [&f] {
            QList<qint32> v;
            for (const THitRecord &h : f.engine.Hits)
                v << h.VerseStart;
            return v;
        };
        f.run();
        QCOMPARE(verses(), (QList<qint32>{f.at.verse[1], f.at.verse[5]}));
        QVERIFY(f.lin.Gs.setAt(f.at.man[1], Theou));    // verse 5 loses its "man"
        QVERIFY(f.lin.Gs.setAt(f.at.of[2], Anthropou)); // verse 3 gains one
        f.run();
        QCOMPARE(verses(), (QList<qint32>{f.at.verse[1], f.at.verse[3]}));
    }

    void odometerOfAlternatives()
    {
        Fixture f;
        QVERIFY(f.loaded);
        f.cell(1, English, "#*");
        f.cell(1, Strong, "G5207*");
        QCOMPARE(f.engine.WordListSearchAll(), 1);
        const TSrchList &l = f.engine.FoundLists.Lists[0];
        QCOMPARE(l.count(), 6);
        QList<QPair<int, int>> ordinals;
        for (int i = 1; i <= l.count(); ++i) {
            QCOMPARE(l.item(i).EntryId, quint16(Huios));
            QCOMPARE(l.item(i).AltCount[English], quint8(3));
            QCOMPARE(l.item(i).AltCount[Strong], quint8(2));
            QCOMPARE(l.item(i).AltCount[Greek], quint8(255));
            ordinals << qMakePair(int(l.item(i).AltOrdinal[English]),
                                  int(l.item(i).AltOrdinal[Strong]));
        }
        const QList<QPair<int, int>> expected = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
        QCOMPARE(ordinals, expected);
        QCOMPARE(l.EntryMap(Huios), quint16(6));
        QCOMPARE(l.EntryMap(Tou), quint16(0));
        QCOMPARE(f.query.FirstRow, quint8(English));
        QVERIFY(l.RowFlags[English] && l.RowFlags[Strong] && !l.RowFlags[Greek]);
    }

    void editedWordListIsSearchedAfresh()
    {
        Fixture f;
        QVERIFY(f.loaded);
        f.cell(1, English, "son");
        QCOMPARE(f.engine.WordListSearchAll(), 1);
        QCOMPARE(f.engine.FoundLists.Lists[0].count(), 1);
        f.lin.Entries[English].setText(Tou, "son"); // an edit between two searches
        QCOMPARE(f.engine.WordListSearchAll(), 1);
        const TSrchList &l = f.engine.FoundLists.Lists[0];
        QCOMPARE(l.count(), 2);
        QCOMPARE(l.item(2).EntryId, quint16(Tou));
        f.lin.Entries[English] = rings(kEnglish); // a reload
        QCOMPARE(f.engine.WordListSearchAll(), 1);
        QCOMPARE(f.engine.FoundLists.Lists[0].count(), 1);
    }

    // The main text alone in a cell is looked up in the index of its texts; the index follows
    // an edit of the main text.
    void mainTextCell_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<QList<int>>("edited"); // after "ho" became "thou"
        QTest::newRow("prefix") << QByteArray("th*") << QList<int>{Theou} << QList<int>{Ho, Theou};
        QTest::newRow("word") << QByteArray("tou") << QList<int>{Tou} << QList<int>{Tou};
        QTest::newRow("case") << QByteArray("HO") << QList<int>{Ho} << QList<int>{};
        QTest::newRow("open start") << QByteArray("*ou") << QList<int>{Tou, Anthropou, Theou}
                                    << QList<int>{Tou, Anthropou, Ho, Theou};
        QTest::newRow("one letter") << QByteArray("t#u") << QList<int>{Tou} << QList<int>{Tou};
    }

    void mainTextCell()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QList<int>, entries);
        QFETCH(QList<int>, edited);
        Fixture f;
        QVERIFY(f.loaded);
        f.engine.PrepareIndexes();
        const auto found = [&f] {
            QList<int> ids;
            const TSrchList &l = f.engine.FoundLists.Lists[0];
            for (int i = 1; i <= l.count(); ++i) {
                ids << l.item(i).EntryId;
                if (l.item(i).AltCount[Greek] != 1 || l.item(i).AltOrdinal[Greek] != 0)
                    return QList<int>{-1};
            }
            return ids;
        };
        f.cell(1, Greek, pattern);
        QCOMPARE(f.engine.WordListSearchAll(), 1);
        QCOMPARE(found(), entries);
        f.lin.Entries[Greek].setText(Ho, "thou");
        QCOMPARE(f.engine.WordListSearchAll(), 1);
        QCOMPARE(found(), edited);
    }

    // A search run again reuses what it tested only while its pattern, case and texts are the
    // same.
    void repeatedSearchFollowsCaseAndEdits()
    {
        Fixture f;
        QVERIFY(f.loaded);
        f.cell(1, English, "god");
        f.run();
        const qint32 god = f.engine.HitCount;
        QVERIFY(god > 0);
        f.query.CaseSens = true;
        f.run();
        QCOMPARE(f.engine.HitCount, 0);
        f.lin.Entries[English].setText(Theou, "god");
        f.run();
        QCOMPARE(f.engine.HitCount, god);
        f.cell(1, English, "God");
        f.run();
        QCOMPARE(f.engine.HitCount, 0);
    }

    // The main text is tested entry by entry, a sublinear through its distinct texts: both
    // stop at the limit with the first items in order.
    void wordListLimit_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("main text") << 0;
        QTest::newRow("sublinear") << 1;
    }

    void wordListLimit()
    {
        QFETCH(int, row);
        TintLin lin;
        lin.Entries[0] = QList<Twlistrec>(32005, Twlistrec{0, 0, "a"});
        lin.Entries[1] = lin.Entries[0];
        for (qint32 e = 0; e < 32005; ++e)
            lin.Entries[1].setLink(e, e); // a ring of one rendering each
        lin.Wl.count = 2;
        RecordingMessageSink sink;
        TSearch engine(lin, sink);
        tSrchQuery q;
        q.Words.word(1, row).set("a");
        q.Words.CellCount = 1;
        engine.setQuery(&q);
        QVERIFY(engine.WordListSearch(1));
        const TSrchList &l = engine.FoundLists.Lists[0];
        QCOMPARE(l.count(), 32000);
        QCOMPARE(engine.ItemCount, 32000);
        QCOMPARE(l.item(1).EntryId, quint16(1));
        QCOMPARE(l.item(32000).EntryId, quint16(32000));
        QCOMPARE(l.EntryMap(32000), quint16(32000));
        QCOMPARE(l.EntryMap(32001), quint16(0));
        QCOMPARE(sink.texts(),
                 QStringList{"Search word list has reached the limit of 32000 items."});
    }

    void statusWhileSearching()
    {
        TintLin lin;
        lin.Entries[0] = QList<Twlistrec>(3, Twlistrec{0, 0, "a"});
        lin.Wl.count = 1;
        QList<quint16> codes;
        for (int v = 1; v <= 500; ++v)
            codes << quint16(65000 + v) << 64000 << 1 << 2 << 1 << 1 << 1; // five hits a verse
        lin.Gs.setCodes(codes);
        RecordingMessageSink sink;
        TSearch engine(lin, sink);
        QStringList statuses;
        engine.StatusChanged = [&](const QString &t) { statuses << t; };
        tSrchQuery q;
        q.SearchRangeEnd = lin.Gs.lastPosition();
        engine.setQuery(&q);
        QCOMPARE(engine.WordListSearchAll(), 0); // an empty first cell runs no search
        q.Words.word(1, 0).set("a");
        q.Words.CellCount = 1;
        QCOMPARE(engine.WordListSearchAll(), 1);
        engine.KeepAllFound();
        engine.VerseSearch(true);
        QCOMPARE(statuses, QStringList({"1000 found in 200 verses", "2000 found in 400 verses",
                                        "2500 found in 500 verses"}));
    }

    void badPatternRunsNoSearch()
    {
        Fixture f;
        QVERIFY(f.loaded);
        f.cell(1, English, QByteArray(700, 'x'));
        QCOMPARE(f.engine.WordListSearchAll(), 0);
        QCOMPARE(f.sink.messages.size(), 1);
        QCOMPARE(f.sink.messages[0].kind, MessageKind::Error);
    }

    void combineModes()
    {
        Fixture f;
        QVERIFY(f.loaded);
        f.cell(1, English, "son");
        f.run();
        const PositionMap first = f.engine.Map;
        f.query.SRMode = 1;
        f.run();
        QCOMPARE(f.engine.Map.count(), 0);
        QCOMPARE(f.engine.HitCount, 0);
        f.run();
        QCOMPARE(f.engine.Map, first);
        QCOMPARE(f.engine.HitCount, 6);

        // The listed words are those whose bits are set afterwards, kept bits included.
        f.query.SRMode = 0;
        f.cell(1, English, "man");
        f.run();
        f.query.SRMode = 1;
        f.cell(1, English, "son");
        f.run();
        QCOMPARE(f.engine.HitCount, 9);
        QCOMPARE(f.engine.Map.count(), 9);

        f.query.SRMode = 2;
        f.run();
        QCOMPARE(f.engine.Map.count(), 3);
        QCOMPARE(f.hitPositions(), f.at.man);
    }

    void rangeAndCounts()
    {
        Fixture f;
        QVERIFY(f.loaded);
        f.cell(1, English, "son*");
        f.query.RangeStart = QStringLiteral("MAT 1:2");
        f.query.RangeEnd = QStringLiteral("MAT 1:4");
        QVERIFY(f.engine.SetSearchRange());
        QCOMPARE(f.query.SearchRangeStart, f.at.verse[2]);
        QCOMPARE(f.query.SearchRangeEnd, f.at.verse[5]);
        f.run();
        QCOMPARE(f.hitPositions(), f.at.son.mid(1, 3));

        // "son" and "sons" are two items of one entry; one of them is used in the range.
        f.engine.CountOccurrences(1);
        const TSrchList &l = f.engine.FoundLists.Lists[0];
        QCOMPARE(l.count(), 2);
        QCOMPARE(QList<int>({l.TxtCount(1), l.SubCount(1), l.TxtCount(2), l.SubCount(2)}),
                 QList<int>({4, 3, 4, 0}));

        f.query.RangeEnd = QStringLiteral("MAT x:1");
        QString error;
        QVERIFY(!f.engine.SetSearchRange(&error));
        QVERIFY(!error.isEmpty());

        // An empty range: no hits.
        f.query.SearchRangeStart = f.query.SearchRangeEnd = f.at.verse[7];
        f.engine.VerseSearch(true);
        QCOMPARE(f.engine.StatusText(), QStringLiteral("0 found in 0 verses"));
    }

    void renderingSearchAndFindEntry()
    {
        Fixture f;
        QVERIFY(f.loaded);
        int shown = 0;
        f.engine.ResultReady = [&] { ++shown; };
        f.engine.SearchRendering(English, Huios, 2);
        QCOMPARE(shown, 1);
        QCOMPARE(f.hitPositions(), QList<qint32>{f.at.child});
        QCOMPARE(f.engine.query()->StartMode, quint8(6));
        QCOMPARE(f.engine.query()->FirstRow, quint8(English));

        QCOMPARE(f.engine.FindEntry(English, "SON"), qint32(Huios));
        QCOMPARE(f.engine.FindEntry(Greek, "THEOU"), qint32(Theou));
        const qint32 last = qint32(f.lin.Entries[English].size()) - 1;
        QCOMPARE(f.engine.FindEntry(English, "nothing"), last);
    }

    void translationSearch()
    {
        QTemporaryDir dir;
        FakeTranslation t;
        t.words = {"In", "the", "son", "of", "man", ",", "\x02Son\x19"};
        t.punctuation = {5};
        t.file = dir.filePath(QStringLiteral("T.gd"));
        const QList<quint16> codes = {65001, 64000, 2, 3, 4,    // son of man
                                      65002, 64000, 2, 5, 3,    // son , of
                                      65003, 64000, 2, 3, 6, 3, // son of Son of
                                      65004, 64000, 3, 2};      // of son
        QByteArray bytes;
        for (quint16 c : codes)
            bytes.append(char(c & 0xff)).append(char(c >> 8));
        QFile out(t.file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();

        TintLin lin;
        RecordingMessageSink sink;
        TSearch engine(lin, sink);
        engine.Translations = [&](int nr) { return nr == 1 ? &t : nullptr; };
        tSrchQuery q;
        q.Interlinear = false;
        q.TrnNr = 1;
        q.LogicMode = 2;
        q.Words.QueryText = QStringLiteral("son of");
        QVERIFY(SplitQueryLine(q));
        q.SearchRangeStart = 0;
        q.SearchRangeEnd = qint32(codes.size()) - 1;
        engine.setQuery(&q);
        QCOMPARE(engine.WordListSearchAll(), 2);
        const TSrchList &sons = engine.FoundLists.Lists[0];
        QCOMPARE(sons.count(), 2);
        QCOMPARE(sons.item(2).EntryId, quint16(6)); // control codes 2 and 25 are not compared
        engine.KeepAllFound();
        engine.VerseSearch(true);
        // The comma is passed over in a plain-words search; one record per verse.
        QCOMPARE(engine.HitCount, 4);
        QCOMPARE(engine.VerseCount, 3);
        QCOMPARE(engine.Hits.size(), 3);
        QCOMPARE(engine.Hits[2].VerseNr, quint16(3));

        q.PlainWords = false;
        engine.VerseSearch(true);
        QCOMPARE(engine.VerseCount, 2);

        // Out of order and in order, a further cell passes over the excluded words as well.
        q.Words.word(1, 0).set("son");
        q.Words.word(2, 0).set(",");
        q.Words.CellCount = 2;
        for (const quint8 mode : {quint8(0), quint8(1)})
            for (const bool plain : {true, false}) {
                q.LogicMode = mode;
                q.PlainWords = plain;
                QCOMPARE(engine.WordListSearchAll(), 2);
                engine.KeepAllFound();
                engine.VerseSearch(true);
                QCOMPARE(engine.Hits.size(), plain ? 0 : 1);
                if (!plain)
                    QCOMPARE(engine.Hits[0].WordPos, 8);
            }
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
