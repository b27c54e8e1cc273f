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
