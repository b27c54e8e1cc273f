#include "support/fixturebuilder.h"
#include "textdb/chunkfile.h"
#include "textdb/groundstreamfile.h"
#include "textdb/intlin.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");

// Two books; MAT 1 has verses 1, 2, 3a; MAT 2 verse 1; MRK 1 verses 1, 2.
StreamBuilder twoBooks()
{
    StreamBuilder s;
    s.coverage("NT").variantInfo("TR", "Textus Receptus").variantInfo("NA", "Nestle-Aland");
    s.book("MAT", "Matthew", "Mat").chapter(1);
    s.verse(1).words({0, 1}).verse(2).words({2}).variant(1).word(3).verse(3, 'a').words({4});
    s.chapter(2).verse(1).words({5, 6});
    s.book("MRK", "Mark", "Mark", 'B').chapter(1).verse(1).words({7}).verse(2).words({8, 9});
    return s;
}

struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    Fixture()
    {
        lin.InterlinearDir = fx.interlinearDir();
        lin.setMainText(kMain);
    }
    bool load(const StreamBuilder &s) { return fx.writeStream(kMain, s) && lin.ReadGroundStream(); }
};

} // namespace

class TestGroundStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsBooksVariantsAndChapters()
    {
        Fixture f;
        const StreamBuilder s = twoBooks();
        QVERIFY(f.load(s));
        QCOMPARE(f.lin.Gs.size(), s.codes().size());
        QCOMPARE(f.lin.Gs.lastPosition(), s.codes().size() - 1);
        QCOMPARE(f.lin.Gs.at(s.codes().size()), kEndSentinel1);
        QCOMPARE(f.lin.Gs.at(s.codes().size() + 1), kEndSentinel2);
        QCOMPARE(f.lin.VariantCaptions, QStringList({"TR : Textus Receptus", "NA : Nestle-Aland"}));
        QCOMPARE(f.lin.Ont, QStringLiteral("NT"));
        TCalcpos &c = f.lin.Calcpos();
        QCOMPARE(c.bookCount(), 2);
        QCOMPARE(testamentLetter(c.book(0).testament), '-');
        QCOMPARE(c.book(2).Code, QStringLiteral("MRK"));
        QCOMPARE(c.book(2).Chapters, quint8(1));
        QCOMPARE(c.book(1).Chapters, quint8(2));
        QCOMPARE(c.recordCount(), 3);
        QCOMPARE(c.record(1), s.chapters()[1]);
        QCOMPARE(c.variantCaptions().size(), 2);
        c.setBks(QStringLiteral("MRK"));
        c.setChapter(1);
        QCOMPARE(c.Position(), s.chapters()[2].Start);
    }

    void headerLimitsAndCoverage()
    {
        QList<Tbk_rec> books;
        for (int i = 0; i < 72; ++i) {
            Tbk_rec b;
            b.Code = QStringLiteral("B%1X").arg(i % 10);
            b.Name = QStringLiteral("\u0392\u03b9\u03b2\u03bb\u03bf\u03c2 %1").arg(i);
            b.Abbr = QStringLiteral("abcdefg");
            b.Chapters = 3;
            b.testament = i < 39 ? Testament::Old : Testament::New;
            books << b;
        }
        QList<GsVariant> variants;
        for (int i = 0; i < 7; ++i)
            variants << GsVariant{QStringLiteral("V%1").arg(i), QStringLiteral("d")};
        GroundStreamContent c;
        parseGroundStreamHeader(groundStreamHeaderXml(books, variants, "ALL"), c);
        QVERIFY(c.xmlParsed);
        QCOMPARE(c.books.size(), 70);
        QCOMPARE(c.variants.size(), 5);
        QCOMPARE(c.books[69].Name, books[69].Name); // UTF-8 texts
        QCOMPARE(c.books[0].Abbr, QStringLiteral("abcde"));
        QCOMPARE(c.books[0].testament, Testament::Old);
        QCOMPARE(c.books[50].testament, Testament::New);
        QCOMPARE(c.ont, QStringLiteral("ALL"));

        Fixture f;
        QVERIFY(f.fx.writeRaw("interlinear/OTHER/OTHER.gs",
                              encodeGroundStreamFile(groundStreamHeaderXml({}, {}, "OT"), {}, {})));
        QCOMPARE(f.lin.Coverage("OTHER"), QStringLiteral("OT"));
        QCOMPARE(f.lin.Coverage("NONE"), QString());
    }

    void damagedStreamFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("codes");
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("chapters");
        const StreamBuilder s = twoBooks();
        QByteArray wrongTag = s.file();
        wrongTag[0] = 0;
        QTest::newRow("wrong tag: ignored") << wrongTag << false << 0 << 0 << 0;
        QByteArray wrongVersion = s.file();
        wrongVersion[2] = char(101);
        QTest::newRow("wrong version: no chunk") << wrongVersion << false << 0 << 0 << 0;
        QList<TChapterRec> many(1501);
        for (int i = 0; i < many.size(); ++i)
            many[i] = TChapterRec{1, quint8(i % 200), 1, i};
        QTest::newRow("1501 chapter records rejected")
            << encodeGroundStreamFile(s.headerXml(), s.codes(), many) << true
            << int(s.codes().size()) << 2 << 0;
        QTest::newRow("bad XML: no books")
            << encodeGroundStreamFile("<BOOKS>", s.codes(), s.chapters()) << true
            << int(s.codes().size()) << 0 << 3;
    }
    void damagedStreamFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, read);
        QFETCH(int, codes);
        QFETCH(int, books);
        QFETCH(int, chapters);
        Fixture f;
        QVERIFY(f.load(twoBooks())); // a previous text must not linger
        QVERIFY(f.fx.writeRaw("interlinear/TST/TST.gs", file));
        QCOMPARE(f.lin.ReadGroundStream(), read);
        QCOMPARE(f.lin.Gs.size(), codes);
        QCOMPARE(f.lin.Calcpos().bookCount(), books);
        QCOMPARE(f.lin.Calcpos().recordCount(), chapters);
    }

    void findVerseAndVerseAt()
    {
        Fixture f;
        const StreamBuilder s = twoBooks();
        QVERIFY(f.load(s));
        const qint32 mat2 = s.chapters()[1].Start;
        QCOMPARE(f.lin.FindVerse(0, 2), 4);
        QCOMPARE(f.lin.FindVerse(0, 3), 9);
        // Past the chapter's last verse the scan runs into later chapters' markers.
        QCOMPARE(f.lin.FindVerse(mat2, 2), s.chapters()[2].Start + 3);
        QCOMPARE(f.lin.FindVerse(0, 77), f.lin.Gs.lastPosition());
        QCOMPARE(f.lin.VerseAt(11).verse, 3);
        QCOMPARE(f.lin.VerseAt(11).suffix, 'a');
        QCOMPARE(f.lin.VerseAt(9).verse, 3);
        QCOMPARE(f.lin.VerseAt(8).verse, 2);
        QCOMPARE(f.lin.VerseAt(8).suffix, ' ');
        QCOMPARE(f.lin.VerseAt(0).verse, 1);

        // The book table's passage conversion runs over the stream.
        TPassageRef p;
        p.Bks = QStringLiteral("MAT");
        p.Chapter = 1;
        p.Verse = 3;
        QCOMPARE(PositionOf(f.lin.Calcpos(), f.lin, p), 9);
    }

    void verseAtLooksBackAtMost1001Codes()
    {
        Fixture f;
        QList<quint16> codes(2002, 1);
        codes[0] = kVerseMarkerBase + 4;
        codes[1] = kFirstControlCode;
        codes[1000] = 5;
        QVERIFY(f.fx.writeRaw("interlinear/TST/TST.gs", encodeGroundStreamFile({}, codes, {})));
        QVERIFY(f.lin.ReadGroundStream());
        // 2001 codes after the marker: the code 1001 places back is read as the marker.
        QCOMPARE(f.lin.VerseAt(2001).verse, 5 - int(kVerseMarkerBase));
        // Within reach of the start the code at position 0 is the marker.
        QCOMPARE(f.lin.VerseAt(1001).verse, 4);
        QCOMPARE(f.lin.VerseAt(1000).verse, 4);
    }

    void moveVerses_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("clamp");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("verse");
        QTest::addColumn<char>("suffix");
        QTest::newRow("next verse") << 2 << 1 << false << 4 << 2 << ' ';
        QTest::newRow("two on, suffix") << 2 << 2 << false << 9 << 3 << 'a';
        QTest::newRow("from a marker, next") << 4 << 1 << false << 9 << 3 << 'a';
        QTest::newRow("back to own marker") << 7 << 0 << false << 4 << 2 << ' ';
        QTest::newRow("previous verse") << 7 << -1 << false << 0 << 1 << ' ';
        QTest::newRow("before the start") << 7 << -5 << false << 0 << 1 << ' ';
        QTest::newRow("past the end, last marker") << 15 << 9 << false << 19 << 2 << ' ';
        QTest::newRow("past the end, clamped") << 15 << 9 << true << 22 << 2 << ' ';
    }
    void moveVerses()
    {
        QFETCH(int, from);
        QFETCH(int, n);
        QFETCH(bool, clamp);
        QFETCH(int, position);
        QFETCH(int, verse);
        QFETCH(char, suffix);
        Fixture f;
        QVERIFY(f.load(twoBooks()));
        QCOMPARE(f.lin.Gs.lastPosition(), 22);
        const TMoveVerses m = f.lin.MoveVerses(from, n, clamp);
        QCOMPARE(m.position, position);
        QCOMPARE(m.verse, verse);
        QCOMPARE(m.suffix, suffix);
    }

    void moveVersesStopsAfter9999Codes()
    {
        Fixture f;
        StreamBuilder s;
        s.chapter(1).verse(1);
        for (int i = 0; i < 12000; ++i)
            s.word(1);
        s.verse(2).word(1);
        QVERIFY(f.load(s));
        QCOMPARE(f.lin.MoveVerses(0, 1, false).position, 0);
        QCOMPARE(f.lin.MoveVerses(5000, 1, false).position, 12002);
    }

    void wordNumbersAndLabels()
    {
        Fixture f;
        QVERIFY(f.load(twoBooks()));
        f.lin.Switches.variantBool[0] = false; // hides word 3 (place 8)
        struct Case
        {
            qint32 place;
            int verse;
            int word;
            const char *label;
        };
        const Case cases[] = {
            {2, 1, 1, "MAT 1:1.1"},  {3, 1, 2, "MAT 1:1.2"},  {6, 2, 1, "MAT 1:2.1"},
            {8, 2, 1, "MAT 1:2.1"},  {11, 3, 1, "MAT 1:3.1"}, {21, 2, 1, "MRK 1:2.1"},
            {22, 2, 2, "MRK 1:2.2"},
        };
        for (const Case &c : cases) {
            const TWordNumber w = f.lin.WordNumber(c.place);
            QCOMPARE(w.verse, c.verse);
            QCOMPARE(w.word, c.word);
            QCOMPARE(f.lin.PassageLabel(c.place), QString::fromLatin1(c.label));
        }
        QCOMPARE(f.lin.PassageLabel(3), QStringLiteral("MAT 1:1.2"));
        QCOMPARE(f.lin.PassageLabel(22), QStringLiteral("MRK 1:2.2"));
        QCOMPARE(f.lin.PassageLabel(14), QStringLiteral("MAT 2:1.1"));
    }

    void fixtureWritesTranslationTables()
    {
        Fixture f;
        BookTableText table;
        table.header = Tbk_rec{QStringLiteral("King James"), QStringLiteral("KJV"),
                               QStringLiteral("KJV"), 1, Testament::New};
        table.books = {Tbk_rec{QStringLiteral("Luke"), QStringLiteral("Lk"), QStringLiteral("LUK"),
                               1, Testament::New}};
        const QList<TChapterRec> records{{1, 1, 80, 0}};
        QVERIFY(f.fx.writeTranslationTables("KJV", records, table));
        QVERIFY(f.fx.writeBooksIni({{"BKS1", {{"LUK", "Lk"}}}}));
        TCalcpos c;
        c.setDir(f.fx.programDir() + "/KJV.t/");
        c.setName(QStringLiteral("KJV"));
        QCOMPARE(c.Init(), quint8(0));
        QCOMPARE(c.bookCount(), 1);
        QCOMPARE(c.record(0), records[0]);
        QVERIFY(QFile::exists(f.fx.programDir() + "/books.ini"));
    }

    void usageCountsFollowShownWords()
    {
        Fixture f;
        StreamBuilder s;
        s.chapter(1).verse(1).words({0, 1, 1}).variant(2).word(1).toggle(0).word(0);
        QVERIFY(f.load(s));
        // Form 1 is a ring of two: places 3, 4 and 6 select own, alternative, non-entry.
        f.lin.Entries[1] = rings({{"a"}, {"b", "b2"}});
        f.lin.Selectors[1].bytes = QByteArray(s.codes().size(), '\0');
        f.lin.Selectors[1].set(4, 1);
        f.lin.Selectors[1].set(6, kNonEntry);
        f.lin.Entries[0] = rings({{"A"}, {"B"}});
        f.lin.Switches.variantBool[1] = true;
        f.lin.Switches.toggles = false;
        QCOMPARE(f.lin.UsageCounts(1), QList<qint32>({1, 1, 1}));
        QCOMPARE(f.lin.UsageCounts(0), QList<qint32>({1, 3}));
        f.lin.Switches.ShowNonEntries = true;
        f.lin.Switches.toggles = true;
        QCOMPARE(f.lin.UsageCounts(1), QList<qint32>({2, 2, 1}));
    }
};

QTEST_GUILESS_MAIN(TestGroundStream)
#include "tst_groundstream.moc"
