#include "core/atomicfile.h"
#include "support/fixturebuilder.h"
#include "textdb/bytes.h"
#include "textdb/chunkfile.h"
#include "textdb/wordlist.h"
#include "textdb/wordlistwriter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zep;
using namespace zep::test;

namespace {

WordListFixture sampleWordList()
{
    WordListFixture s;
    s.fileName = QStringLiteral("TL_KJV.wl");
    s.entries = rings({{"the"}, {"word", "saying", "speech"}, {""}});
    s.id = QStringLiteral("TL_KJV");
    s.desS = QStringLiteral("English rendering");
    s.rights = QStringLiteral("public domain");
    s.lng = QStringLiteral("english");
    s.rtl = true;
    return s;
}

struct Parsed
{
    int result = -1;
    Tsubl slot;
    WordEntryList entries;
    TCharMapList map;
};

Parsed parse(const QByteArray &file, const QString &fileName = QStringLiteral("TL_KJV.wl"))
{
    Parsed p;
    p.slot.fileName = fileName;
    p.result = parseWordListFile(file, p.slot, p.entries, p.map);
    return p;
}

QByteArray chunk(qint16 tag, quint16 version, const QByteArray &payload)
{
    ChunkWriter w;
    w.chunk(tag, version, payload);
    return w.data();
}

} // namespace

class TestWordList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void invertedAndPlainHeadersReadAlike()
    {
        WordListFixture plain = sampleWordList();
        plain.invertHeaderChunks = false;
        WordListFixture inverted = sampleWordList();
        const Parsed a = parse(wordListFile(plain));
        const Parsed b = parse(wordListFile(inverted));
        QCOMPARE(a.result, 0);
        QCOMPARE(b.result, 0);
        QCOMPARE(b.slot.id, QStringLiteral("TL_KJV"));
        QCOMPARE(b.slot.desS, QStringLiteral("English rendering"));
        QCOMPARE(b.slot.rights, QStringLiteral("public domain"));
        QCOMPARE(b.slot.lng, QStringLiteral("english"));
        QVERIFY(b.slot.rtl);
        QCOMPARE(b.slot.dataBlock, a.slot.dataBlock);
        QCOMPARE(b.slot.compat, a.slot.compat);
        QCOMPARE(b.slot.data().verData, (TVersion4{1, 0, 0, 0}));
        QCOMPARE(b.slot.compatEntry(0).code, QByteArray("ZEPHALON"));
        QCOMPARE(b.entries, a.entries);
        QCOMPARE(b.slot.count, 5);
        QCOMPARE(b.slot.capacity, 4);
        QCOMPARE(b.entries[1].text, QByteArray("word"));
        QCOMPARE(b.entries[2].text, QByteArray()); // a length of 0 is an empty text
        QCOMPARE(b.entries[1].flags, quint8(0x20));
        QCOMPARE(b.entries[4].link, 1);
    }

    void unknownChunkIsSkipped()
    {
        WordListFixture s = sampleWordList();
        s.extraChunks = chunk(777, kChunkPlain, QByteArray(13, 'x')) +
                        chunk(kTagEntryTexts + 1, kChunkInverted, QByteArray(3, 'y'));
        s.extraChunkCount = 2;
        const Parsed p = parse(wordListFile(s));
        QCOMPARE(p.result, 0);
        QCOMPARE(p.entries, sampleWordList().entries);
    }

    void missingPartsAreCounted_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("result");
        const QByteArray good = wordListFile(sampleWordList());
        QByteArray wrongTag = good;
        wrongTag[0] = char(0x61);
        QByteArray wrongVersion = good;
        wrongVersion[2] = char(101);
        QTest::newRow("wrong file tag") << wrongTag << 6;
        QTest::newRow("wrong file version") << wrongVersion << 6;
        QTest::newRow("empty file") << QByteArray() << 6;

        // The file header announces fewer chunks than are stored: the rest is not read.
        QByteArray fewer = good;
        fewer[8] = char(3);
        QTest::newRow("only three chunks read") << fewer << 2;

        WordListFixture recordsOnly = sampleWordList();
        ChunkWriter w;
        w.fileHeader(kTagWordListFile, kChunkPlain, 1, 1);
        w.chunk(kTagEntryRecords, kChunkPlain, 0, kEntryRecordSize, {});
        QTest::newRow("entry records alone") << w.data() << 4;

        // Entry texts shorter than the records say.
        ChunkWriter t;
        t.fileHeader(kTagWordListFile, kChunkPlain, 1, 2);
        ByteWriter rec;
        rec.u8(5);
        rec.i32(0);
        rec.u8(0);
        t.chunk(kTagEntryRecords, kChunkPlain, 1, kEntryRecordSize, rec.data());
        t.chunk(kTagEntryTexts, kChunkPlain, QByteArray("abc"));
        QTest::newRow("texts too short") << t.data() << 4;

        ChunkWriter textsFirst;
        textsFirst.fileHeader(kTagWordListFile, kChunkPlain, 1, 2);
        textsFirst.chunk(kTagEntryTexts, kChunkPlain, QByteArray("abcde"));
        textsFirst.chunk(kTagEntryRecords, kChunkPlain, 1, kEntryRecordSize, rec.data());
        QTest::newRow("texts before records") << textsFirst.data() << 4;

        // Inverted entry records are not a version the reader takes.
        ChunkWriter inv;
        inv.fileHeader(kTagWordListFile, kChunkPlain, 1, 1);
        inv.chunk(kTagEntryRecords, kChunkInverted, 1, kEntryRecordSize, rec.data());
        QTest::newRow("inverted entry records") << inv.data() << 5;
    }
    void missingPartsAreCounted()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, result);
        QCOMPARE(parse(file).result, result);
    }

    void identifierDefaultsToFileStem()
    {
        WordListFixture s = sampleWordList();
        s.id.clear();
        s.fileName = QStringLiteral("strong.numbers.wl");
        QCOMPARE(parse(wordListFile(s), s.fileName).slot.id, QStringLiteral("strong"));

        s.headerXml = "<not xml";
        const Parsed bad = parse(wordListFile(s), s.fileName);
        QCOMPARE(bad.result, 0); // the data still loads
        QCOMPARE(bad.slot.desS, QString());
        QCOMPARE(bad.slot.id, QStringLiteral("strong"));
    }

    void headerFields_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("remap");
        QTest::addColumn<QString>("drawnFor_ab");
        QTest::addColumn<int>("pWhm");
        QTest::addColumn<QString>("table1");

        QTest::newRow("same length: map rebuilt, blank skipped")
            << "<id>p_whm</id><remap>3</remap><CHARTABLE><x>1</x><count>2</count><t1>first</t1>"
               "<t2>second</t2><src>a b</src><dst>\u03b1-\u03b2</dst></CHARTABLE>"
            << 3 << QStringLiteral("\u03b1\u03b2") << 1 << "first";
        QTest::newRow("lengths differ: remap 0, map kept")
            << "<remap>3</remap><CHARTABLE><count>2</count><t1>x</t1><t2>y</t2><src>ab</src>"
               "<dst>\u03b1</dst></CHARTABLE>"
            << 0 << "ab" << 0 << "x";
        QTest::newRow("source beyond one byte is skipped")
            << "<remap>1</remap><CHARTABLE><count>1</count><t1/><t2/><src>\u0400a</src>"
               "<dst>XY</dst></CHARTABLE>"
            << 1 << "Yb" << 0 << "";
        QTest::newRow("first element of a name anywhere")
            << "<deep><remap>7</remap></deep><remap>9</remap>" << 7 << "ab" << 0 << "";
    }
    void headerFields()
    {
        QFETCH(QString, xml);
        QFETCH(int, remap);
        QFETCH(QString, drawnFor_ab);
        QFETCH(int, pWhm);
        QFETCH(QString, table1);
        WordListFixture s = sampleWordList();
        s.id.clear();
        s.extraXml = xml;
        const Parsed p = parse(wordListFile(s));
        QCOMPARE(p.result, 0);
        QCOMPARE(p.slot.remap, remap);
        QCOMPARE(QString(QChar(p.map.drawn('a'))) + QChar(p.map.drawn('b')), drawnFor_ab);
        QCOMPARE(p.slot.pWhm, pWhm);
        QCOMPARE(p.slot.charTableText1, table1);
    }

    void writerOutputLoadsAgain()
    {
        const Parsed src = parse(wordListFile(sampleWordList()));
        QList<Twlistrec> entries = src.entries.toList();
        entries[0].text = QByteArray(300, 'z'); // cut to 255
        const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TL_KJV.wl"));
        QVERIFY(writeWordList(path, src.slot, entries, toStoredDateTime(when)));
        QByteArray bytes;
        QVERIFY(readWholeFile(path, bytes));
        const Parsed again = parse(bytes);
        QCOMPARE(again.result, 0);
        QCOMPARE(again.slot.desS, src.slot.desS);
        QCOMPARE(again.slot.compat, src.slot.compat);
        QCOMPARE(again.entries[0].text, QByteArray(255, 'z'));
        QCOMPARE(again.entries.toList().mid(1), entries.mid(1));
        QCOMPARE(fromStoredDateTime(again.slot.data().dateModify), when);
        QCOMPARE(again.slot.data().verData, src.slot.data().verData);
        // Header chunks are stored inverted: the plain text is not in the file.
        QVERIFY(!bytes.contains("English rendering"));
    }

    void oversizedHeaderIsNotWritten()
    {
        Tsubl s;
        s.headerXml = QByteArray(kMaxInvertedBlock + 1, 'a');
        QVERIFY(encodeWordList(s, {}, 0).isEmpty());
        s.headerXml.chop(1);
        QVERIFY(!encodeWordList(s, {}, 0).isEmpty());
    }

    void emptyWordListLinksEveryEntryToItself()
    {
        Tsubl s;
        QList<Twlistrec> e;
        emptyWordList(4, 45000.5, s, e);
        const Parsed p = parse(encodeWordList(s, e, 45000.5));
        QCOMPARE(p.result, 0);
        QCOMPARE(p.entries.size(), 4);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(p.entries[k], (Twlistrec{0, k, {}}));
        QCOMPARE(p.slot.data().verData, (TVersion4{1, 0, 0, 0}));
        QCOMPARE(p.slot.data().dateCreate, 45000.5);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(p.slot.compatEntry(i).code, QByteArray("ZEPHALON"));
    }

    void storedDateTimeEpoch()
    {
        QCOMPARE(fromStoredDateTime(0), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
        QCOMPARE(toStoredDateTime(QDateTime(QDate(1900, 1, 1), QTime(18, 0), Qt::UTC)), 2.75);
    }

    void slotIndexesAreChecked()
    {
        TWl wl;
        wl.slot(-1).fileName = QStringLiteral("scratch");
        wl.slot(20).fileName = QStringLiteral("last");
        QCOMPARE(wl[-1].fileName, QStringLiteral("scratch"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, wl.slot(21));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, wl.slot(-2));
        TCharMapList m;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, m[256]);
    }
};

QTEST_GUILESS_MAIN(TestWordList)
#include "tst_wordlist.moc"
