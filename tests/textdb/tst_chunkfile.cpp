#include "textdb/bytes.h"
#include "textdb/chunkfile.h"

#include <QTest>

using namespace zep;

class TestChunkFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plainAndInvertedChunksReadBack()
    {
        ChunkWriter w;
        w.fileHeader(kTagWordListFile, kChunkPlain, 1, 3);
        w.chunk(1000, kChunkPlain, QByteArray("abc"));
        w.chunk(1100, kChunkInverted, QByteArray("xyz\xff", 4));
        w.chunk(7777, kChunkPlain, 2, 2, QByteArray("1234"));

        ChunkReader r(w.data());
        ChunkHeader h;
        QVERIFY(r.readFileHeader(h));
        QCOMPARE(h.tag, kTagWordListFile);
        QCOMPARE(h.size, 3);
        QByteArray payload;
        QVERIFY(r.next(h, payload));
        QCOMPARE(payload, QByteArray("abc"));
        QVERIFY(r.next(h, payload));
        QCOMPARE(h.version, kChunkInverted);
        QCOMPARE(payload, QByteArray("xyz\xff", 4));
        QVERIFY(r.next(h, payload));
        QCOMPARE(h.tag, qint16(7777));
        QCOMPARE(payload, QByteArray("1234"));
        QVERIFY(!r.next(h, payload));
    }

    void truncatedAndNegativeSizesStayInBounds_data()
    {
        QTest::addColumn<int>("cut");
        for (int cut = 0; cut <= 28; cut += 3)
            QTest::addRow("cut at %d", cut) << cut;
    }
    void truncatedAndNegativeSizesStayInBounds()
    {
        QFETCH(int, cut);
        ChunkWriter w;
        w.fileHeader(kTagWordListFile, kChunkPlain, 1, 1);
        w.chunk(1000, kChunkPlain, QByteArray("0123456789"));
        const QByteArray file = w.data().left(cut);
        ChunkReader r(file);
        ChunkHeader h;
        QByteArray payload;
        bool complete = true;
        if (r.readFileHeader(h) && r.next(h, payload, &complete))
            QCOMPARE(complete, cut >= 34);
        QVERIFY(r.pos() <= file.size());

        ChunkWriter neg;
        neg.fileHeader(1000, kChunkPlain, -5, 4);
        ChunkReader rn(neg.data());
        QVERIFY(rn.next(h, payload, &complete));
        QVERIFY(!complete);
        QVERIFY(payload.isEmpty());
        QVERIFY(rn.atEnd());
    }

    void chunkFileChecksItsHeaderAndStopsWhenAsked_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("seen");
        const auto file = [](qint16 tag, quint16 version, qint32 announced) {
            ChunkWriter w;
            w.fileHeader(tag, version, 1, announced);
            w.chunk(1000, kChunkPlain, QByteArray("ab"));
            w.chunk(1100, kChunkInverted, QByteArray("cd"));
            w.chunk(1200, kChunkPlain, 4, 1, QByteArray("e")); // short
            return w.data();
        };
        const auto ok = int(ChunkFileResult::Ok);
        QTest::newRow("all announced") << file(kTagSelectorFile, kChunkPlain, 3) << 9 << ok
                                       << QStringList{"1000 ab 1", "1100 cd 1", "1200 e 0"};
        QTest::newRow("fewer announced than stored") << file(kTagSelectorFile, kChunkPlain, 2) << 9
                                                     << ok << QStringList{"1000 ab 1", "1100 cd 1"};
        QTest::newRow("more announced than stored")
            << file(kTagSelectorFile, kChunkPlain, 7) << 9 << ok
            << QStringList{"1000 ab 1", "1100 cd 1", "1200 e 0"};
        QTest::newRow("visitor stops")
            << file(kTagSelectorFile, kChunkPlain, 3) << 1 << ok << QStringList{"1000 ab 1"};
        QTest::newRow("other file tag") << file(kTagStreamFile, kChunkPlain, 3) << 9
                                        << int(ChunkFileResult::WrongTag) << QStringList{};
        QTest::newRow("inverted file header")
            << file(kTagSelectorFile, kChunkInverted, 3) << 9 << int(ChunkFileResult::WrongVersion)
            << QStringList{};
        QTest::newRow("shorter than a header")
            << QByteArray(11, '\0') << 9 << int(ChunkFileResult::Truncated) << QStringList{};
    }
    void chunkFileChecksItsHeaderAndStopsWhenAsked()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, stopAfter);
        QFETCH(int, result);
        QFETCH(QStringList, seen);
        QStringList got;
        const ChunkFileResult r =
            readChunkFile(file, kTagSelectorFile,
                          [&](const ChunkHeader &h, const QByteArray &payload, bool complete) {
                              got << QStringLiteral("%1 %2 %3")
                                         .arg(h.tag)
                                         .arg(QString::fromLatin1(payload))
                                         .arg(int(complete));
                              return got.size() < stopAfter;
                          });
        QCOMPARE(int(r), result);
        QCOMPARE(got, seen);
    }

    void byteReaderNeverReadsPastEnd()
    {
        const QByteArray data("\x01\x02\x03", 3);
        ByteReader r(data);
        QCOMPARE(r.u16(), quint16(0x0201));
        QCOMPARE(r.i32(), 0);
        QVERIFY(!r.ok());
        QVERIFY(r.atEnd());
    }
};

QTEST_GUILESS_MAIN(TestChunkFile)
#include "tst_chunkfile.moc"
