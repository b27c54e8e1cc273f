#include "core/messages.h"
#include "textdb/booktablefiles.h"
#include "textdb/calcpos.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

Tbk_rec book(const char *name, const char *abbr, const char *code, int chapters, char testament)
{
    return {QString::fromUtf8(name), QString::fromLatin1(abbr), QString::fromLatin1(code),
            quint8(chapters), testamentOfLetter(testament)};
}

// Three books: GEN with 3 chapters, MAT with 2, LUK with 1; chapter c of book b starts at
// position 100 * record index and has 10 + record index verses.
BookTableText smallTable()
{
    BookTableText t;
    t.comments = {QStringLiteral("* small test text")};
    t.variants = {QStringLiteral("NA : Nestle text")};
    t.header = book("Test text", "TT", "TST", 0, 'B');
    t.books = {book("Genesis", "Gen", "GEN", 3, 'A'), book("Matthew", "Matt", "MAT", 2, 'B'),
               book("Luke", "Luke", "LUK", 1, 'B')};
    return t;
}

QList<TChapterRec> recordsFor(const BookTableText &t)
{
    QList<TChapterRec> out;
    for (int b = 0; b < t.books.size(); ++b) {
        for (int c = 1; c <= t.books[b].Chapters; ++c) {
            const int i = int(out.size());
            out.append({quint8(b + 1), quint8(c), quint8(10 + i), qint32(100 * i)});
        }
    }
    return out;
}

QList<TChapterRec> evenRecords(int n)
{
    QList<TChapterRec> out;
    for (int i = 0; i < n; ++i)
        out.append({1, quint8(i + 1), 5, qint32(10 * i)});
    return out;
}

TPassageRef ref(const char *code, int chapter, int verse, char suffix = ' ')
{
    TPassageRef p;
    p.Bks = QString::fromLatin1(code);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    p.VerseSuffix = suffix;
    return p;
}

void loadSmall(TCalcpos &t)
{
    const BookTableText table = smallTable();
    t.setBooks(table.books);
    t.setChapterRecords(recordsFor(table));
}

} // namespace

class TestCalcpos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initReadsWhatTheWritersWrote()
    {
        QTemporaryDir dir;
        const BookTableText table = smallTable();
        const QList<TChapterRec> records = recordsFor(table);
        QVERIFY(writeGdiFile(dir.filePath("tt.gdi"), records));
        QVERIFY(writeBkFile(dir.filePath("tt.bk"), table));
        QCOMPARE(QFileInfo(dir.filePath("tt.gdi")).size(), qint64(7 * records.size()));

        RecordingMessageSink sink;
        TCalcpos t(&sink);
        t.setDir(dir.path() + QLatin1Char('/'));
        t.setName(QStringLiteral("tt"));
        QCOMPARE(t.Init(), quint8(0));
        QVERIFY(sink.messages.isEmpty());
        QCOMPARE(t.bookCount(), 3);
        QCOMPARE(t.book(0).Name, QStringLiteral("Test text"));
        QCOMPARE(t.book(0).Code, QStringLiteral("TST"));
        QCOMPARE(t.book(2), table.books[1]);
        QCOMPARE(t.recordCount(), 6);
        for (int i = 0; i < records.size(); ++i)
            QCOMPARE(t.record(i), records[i]);
        QCOMPARE(t.record(6).Start, TCalcpos::kSentinelStart);
        QCOMPARE(t.headerComments(), QStringList({"* small test text", "*VNA : Nestle text"}));
        QCOMPARE(t.variantCaptions(), QStringList({"NA : Nestle text"}));
        // Out-of-table indexes give empty entries instead of reading outside.
        QCOMPARE(t.book(71), Tbk_rec());
        QCOMPARE(t.record(-1), TChapterRec());
        QCOMPARE(t.record(1501), TChapterRec());
    }

    void bookSelection()
    {
        TCalcpos t;
        QCOMPARE(t.Bks(), QStringLiteral("MAT"));
        loadSmall(t);

        t.setBks(QStringLiteral("mat"));
        QVERIFY(t.found());
        QCOMPARE(t.Bnr(), 2);
        QCOMPARE(t.Bks(), QStringLiteral("MAT"));
        QCOMPARE(t.Bka(), QStringLiteral("Matt"));
        QCOMPARE(t.Bkn(), QStringLiteral("Matthew"));
        QVERIFY(t.isNewTestament());

        t.setBks(QStringLiteral("GEN"));
        QVERIFY(t.found());
        QVERIFY(!t.isNewTestament());

        t.setBks(QStringLiteral("XYZ"));
        QVERIFY(!t.found());
        QCOMPARE(t.Bnr(), 1);
        QCOMPARE(t.Bkn(), QStringLiteral("Genesis"));
        QVERIFY(!t.BookKnown(ref("ROM", 1, 1)));
        QVERIFY(t.BookKnown(ref("luk", 1, 1)));

        t.setBnr(3);
        QVERIFY(t.found());
        QCOMPARE(t.Bks(), QStringLiteral("LUK"));
        t.setBnr(71);
        QVERIFY(!t.found());
        QCOMPARE(t.Bks(), QStringLiteral("LUK"));
        t.setBnr(-5);
        QVERIFY(!t.found());
    }

    void chapterSelection()
    {
        TCalcpos t;
        loadSmall(t);
        t.setBks(QStringLiteral("MAT"));
        t.setChapter(2);
        QCOMPARE(t.BkCr(), 4);
        QCOMPARE(t.VerseChapter(), quint8(14));
        QCOMPARE(t.Position(), 400);
        QCOMPARE(t.VerseCount(), 10 + 11 + 12 + 13 + 14);

        // A chapter the book lacks: BkCr -1, the numbers of the last record.
        t.setChapter(3);
        QCOMPARE(t.BkCr(), -1);
        QCOMPARE(t.Position(), 500);
        QCOMPARE(t.VerseCount(), 0);

        t.setBkCr(1);
        QCOMPARE(t.Bks(), QStringLiteral("GEN"));
        QCOMPARE(t.Chapter(), quint8(2));
        QCOMPARE(t.Position(), 100);
        t.setBkCr(1501);
        QVERIFY(!t.found());
        QCOMPARE(t.BkCr(), 1);
        t.setBkCr(-2);
        QCOMPARE(t.BkCr(), 1);
    }

    // Every record must be reachable by position whatever the table's length, including
    // lengths at and around powers of two.
    void positionSelectsTheContainingChapter_data()
    {
        QTest::addColumn<int>("records");
        for (int n : {1, 2, 3, 4, 5, 8, 9, 16, 17, 31, 32, 33, 1024, 1025, 1500})
            QTest::addRow("%d records", n) << n;
    }
    void positionSelectsTheContainingChapter()
    {
        QFETCH(int, records);
        TCalcpos t;
        QVERIFY(t.setChapterRecords(evenRecords(records)));
        QCOMPARE(t.lastRecordIndex(), records - 1);
        for (int i = 0; i < records; ++i) {
            for (int offset : {0, 9}) {
                t.setPosition(10 * i + offset);
                QCOMPARE(t.BkCr(), i);
                QCOMPARE(t.Chapter(), quint8(i + 1));
            }
        }
        t.setPosition(-100);
        QCOMPARE(t.BkCr(), 0);
        t.setPosition(1 << 30);
        QCOMPARE(t.BkCr(), records - 1);
    }

    void searchStep()
    {
        // Half of the smallest power of two at least the last index.
        TCalcpos t;
        t.setChapterRecords(evenRecords(17));
        QCOMPARE(t.searchStep(), 8);
        t.setChapterRecords(evenRecords(18));
        QCOMPARE(t.searchStep(), 16);
        QVERIFY(!t.setChapterRecords(evenRecords(1501)));
        QCOMPARE(t.recordCount(), 18);
    }

    void oneChapterTable()
    {
        TCalcpos t;
        t.setChapterRecords({{1, 1, 20, 0}});
        for (int pos : {-1, 0, 5, 100000}) {
            t.setPosition(pos);
            QCOMPARE(t.BkCr(), 0);
        }
        TCalcpos empty;
        empty.setPosition(5);
        QVERIFY(!empty.found());
        empty.setChapter(1);
        QCOMPARE(empty.BkCr(), -1);
    }

    void comparisons_data()
    {
        QTest::addColumn<TPassageRef>("a");
        QTest::addColumn<TPassageRef>("b");
        QTest::addColumn<bool>("later");
        QTest::addColumn<bool>("atOrAfter");
        QTest::addColumn<bool>("same");
        QTest::newRow("next chapter")
            << ref("MAT", 2, 1) << ref("MAT", 1, 25) << true << true << false;
        QTest::newRow("earlier verse")
            << ref("MAT", 1, 2) << ref("MAT", 1, 3) << false << false << false;
        QTest::newRow("suffix ignored")
            << ref("MAT", 1, 2, 'a') << ref("MAT", 1, 2, 'b') << false << true << true;
        QTest::newRow("book order wins")
            << ref("LUK", 1, 1) << ref("MAT", 28, 20) << true << true << false;
        QTest::newRow("code case ignored")
            << ref("gen", 3, 1) << ref("GEN", 3, 1) << false << true << true;
    }
    void comparisons()
    {
        QFETCH(TPassageRef, a);
        QFETCH(TPassageRef, b);
        QFETCH(bool, later);
        QFETCH(bool, atOrAfter);
        QFETCH(bool, same);
        TCalcpos t;
        loadSmall(t);
        QCOMPARE(t.Later(a, b), later);
        QCOMPARE(t.AtOrAfter(a, b), atOrAfter);
        QCOMPARE(t.Same(a, b), same);
    }

    void passageAndPosition()
    {
        // GEN 1 has verses 1-2, GEN 2 verses 1-2 (verse 2 with suffix 'a'); two words a verse.
        QList<quint16> codes;
        QList<TChapterRec> records;
        for (int c = 1; c <= 2; ++c) {
            records.append({1, quint8(c), 2, qint32(codes.size())});
            for (int v = 1; v <= 2; ++v) {
                codes << quint16(65000 + v) << quint16(c == 2 && v == 2 ? 64000 + 'a' : 64000);
                codes << 7 << 8;
            }
        }
        TCalcpos t;
        t.setBooks({book("Genesis", "Gen", "GEN", 2, 'A')});
        t.setChapterRecords(records);
        const CodeStreamVerses verses(codes);

        QCOMPARE(PositionOf(t, verses, ref("GEN", 2, 2)), 12);
        QCOMPARE(PositionOf(t, verses, ref("GEN", 1, 1)), 0);
        // Past the chapter's last verse the scan runs to the last code.
        QCOMPARE(PositionOf(t, verses, ref("GEN", 1, 9)), qint32(codes.size()) - 1);

        const TPassageRef p = PassageAt(t, verses, 15);
        QCOMPARE(p.Bks, QStringLiteral("GEN"));
        QCOMPARE(p.Bka, QStringLiteral("Gen"));
        QCOMPARE(p.Bnr, quint8(1));
        QCOMPARE(p.Chapter, quint8(2));
        QCOMPARE(p.Verse, qint16(2));
        QCOMPARE(p.VerseSuffix, 'a');
        QCOMPARE(PassageAt(t, verses, 3).Verse, qint16(1));
        QCOMPARE(PassageAt(t, verses, 3).VerseSuffix, ' ');

        const QList<quint16> none;
        const CodeStreamVerses empty(none);
        QCOMPARE(empty.findVerse(0, 1), -1);
        qint16 v = 9;
        char s = 'x';
        empty.verseAt(0, v, s);
        QCOMPARE(v, qint16(0));
    }

    void missingFilesAreReported()
    {
        QTemporaryDir dir;
        RecordingMessageSink sink;
        TCalcpos t(&sink);
        t.setDir(dir.path());
        t.setName(QStringLiteral("nothing"));
        QCOMPARE(t.Init(), quint8(2));
        QCOMPARE(sink.texts(), QStringList({dir.filePath("nothing.gdi") + " - not found!",
                                            dir.filePath("nothing.bk") + " - not found!"}));
        QCOMPARE(sink.messages[0].kind, MessageKind::Error);

        TCalcpos unnamed(&sink);
        QCOMPARE(unnamed.Init(), quint8(0));
    }

    void corruptGdiBeepsAndStillReadsTheBk_data()
    {
        QTest::addColumn<QByteArray>("gdi");
        QTest::newRow("partial record") << encodeChapterRecords(evenRecords(3)).left(17);
        QTest::newRow("1501 records") << encodeChapterRecords(evenRecords(1501));
    }
    void corruptGdiBeepsAndStillReadsTheBk()
    {
        QFETCH(QByteArray, gdi);
        QTemporaryDir dir;
        QVERIFY(writeFileAtomicallyForTest(dir.filePath("x.gdi"), gdi));
        QVERIFY(writeBkFile(dir.filePath("x.bk"), smallTable()));
        RecordingMessageSink sink;
        TCalcpos t(&sink);
        int beeps = 0;
        t.setBeep([&beeps] { ++beeps; });
        t.setDir(dir.path());
        t.setName(QStringLiteral("x"));
        QCOMPARE(t.Init(), quint8(1));
        QCOMPARE(beeps, 1);
        QCOMPARE(t.recordCount(), 0);
        QCOMPARE(t.bookCount(), 3);
    }

    void exactlyAThousandFiveHundredRecordsLoad()
    {
        QTemporaryDir dir;
        QVERIFY(writeGdiFile(dir.filePath("x.gdi"), evenRecords(1500)));
        QVERIFY(writeBkFile(dir.filePath("x.bk"), smallTable()));
        TCalcpos t;
        t.setDir(dir.path());
        t.setName(QStringLiteral("x"));
        QCOMPARE(t.Init(), quint8(0));
        QCOMPARE(t.lastRecordIndex(), 1499);
        QCOMPARE(t.record(1500).Start, TCalcpos::kSentinelStart);
    }

    void bkText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        const QByteArray head = "*comment\n*VV1 : first\nText\nTX\nTXT\n1\nB\n";
        QTest::newRow("one book") << head + "Luke\nLuke\nLUK\n24\nB\n" << true;
        QTest::newRow("crlf lines")
            << QByteArray(head + "Luke\nLuke\nLUK\n24\nB\n").replace("\n", "\r\n") << true;
        QTest::newRow("empty first line") << QByteArray("\nText\nTX\nTXT\n0\nB\n") << false;
        QTest::newRow("empty line after comments") << QByteArray("*c\n\nTX\nTXT\n0\nB\n") << false;
        QTest::newRow("bare star") << QByteArray("*\nText\nTX\nTXT\n0\nB\n") << false;
        QTest::newRow("book count not a number") << QByteArray("Text\nTX\nTXT\none\nB\n") << false;
        QTest::newRow("71 books") << QByteArray("Text\nTX\nTXT\n71\nB\n") << false;
        QTest::newRow("book block cut short") << head + "Luke\nLuke\nLUK\n" << false;
        QTest::newRow("chapters not a number") << head + "Luke\nLuke\nLUK\nxx\nB\n" << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }
    void bkText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        BookTableText t;
        QCOMPARE(parseBkText(text, t), ok);
        if (!ok) {
            QVERIFY(t.books.isEmpty());
            return;
        }
        QCOMPARE(t.variants, QStringList({"V1 : first"}));
        QCOMPARE(t.header.Chapters, quint8(1));
        QCOMPARE(t.books.size(), 1);
        QCOMPARE(t.books[0].Chapters, quint8(24));
        QCOMPARE(t.books[0].testament, Testament::New);
    }

    void bkLimitsAndLuc()
    {
        BookTableText t;
        QVERIFY(parseBkText("Long text name\nABCDEFG\nABCDE\n2\nB\n"
                            "Luke\nLukasevangelium\nLUC\n24\nB\n"
                            "R\xc3\xb6mer\nR\xc3\xb6m\nROMANS\n16\nB\n",
                            t));
        QCOMPARE(t.header.Abbr, QStringLiteral("ABCDE"));
        QCOMPARE(t.header.Code, QStringLiteral("ABC"));
        QCOMPARE(t.books[0].Code, QStringLiteral("LUK"));
        QCOMPARE(t.books[0].Abbr, QStringLiteral("Lukas"));
        QCOMPARE(t.books[1].Name, QStringLiteral("Römer"));
        QCOMPARE(t.books[1].Code, QStringLiteral("ROM"));
        // Not UTF-8: read as single bytes.
        QVERIFY(parseBkText("T\nT\nT\n1\nB\nR\xf6mer\nR\nROM\n16\nB\n", t));
        QCOMPARE(t.books[0].Name, QStringLiteral("Römer"));
        // More than five comments and variants: the first five are kept.
        QVERIFY(parseBkText("*V1\n*V2\n*V3\n*V4\n*V5\n*V6\n*c\nT\nT\nT\n0\nB\n", t));
        QCOMPARE(t.comments.size(), 5);
        QCOMPARE(t.variants, QStringList({"1", "2", "3", "4", "5"}));
    }

    // Damaged table files never crash the loader or read outside its tables.
    void damagedFilesAreSafe()
    {
        const BookTableText table = smallTable();
        const QByteArray gdi = encodeChapterRecords(recordsFor(table));
        const QByteArray bk = encodeBkText(table);
        QTemporaryDir dir;
        auto load = [&](const QByteArray &g, const QByteArray &b) {
            QFile::remove(dir.filePath("d.gdi"));
            QFile::remove(dir.filePath("d.bk"));
            writeFileAtomicallyForTest(dir.filePath("d.gdi"), g);
            writeFileAtomicallyForTest(dir.filePath("d.bk"), b);
            RecordingMessageSink sink;
            TCalcpos t(&sink);
            t.setDir(dir.path());
            t.setName(QStringLiteral("d"));
            const int failed = t.Init();
            QVERIFY(failed <= 2);
            // Exercise the selections on whatever was loaded.
            for (int i = 0; i <= 71; ++i)
                t.setBnr(i);
            t.setBks(QStringLiteral("MAT"));
            t.setChapter(1);
            t.setPosition(250);
            t.setBkCr(t.lastRecordIndex() + 1);
            QVERIFY(t.VerseCount() >= 0);
        };
        for (int cut = 0; cut <= bk.size(); cut += 3)
            load(gdi, bk.left(cut));
        for (int cut = 0; cut <= gdi.size(); ++cut)
            load(gdi.left(cut), bk);
        for (int i = 0; i < bk.size(); ++i) {
            QByteArray b = bk;
            b[i] = char(b[i] ^ 0x5a);
            load(gdi, b);
        }
        for (int i = 0; i < gdi.size(); ++i) {
            QByteArray g = gdi;
            g[i] = char(g[i] ^ 0xff);
            load(g, bk);
        }
    }

private:
    static bool writeFileAtomicallyForTest(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }
};

QTEST_GUILESS_MAIN(TestCalcpos)
#include "tst_calcpos.moc"
