#include "textdb/bytes.h"
#include "textdb/chunkfile.h"
#include "textdb/txtdata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

Q_DECLARE_METATYPE(tbcvs)

namespace {

LabelIndexedText sample()
{
    QList<LabelIndexedText::Verse> verses = {
        {{"GEN", "1", "1"}, "In the beginning"},
        {{"GEN", "1", "2"}, "And the earth"},
        {{"GEN", "2", "1"}, "Thus the heavens"},
        {{"EXO", "1", "1"}, "Now these are"},
        {{"EXO", "1", "2"}, ""},
        {{"EXO", "1", "3"}, "Issachar"},
    };
    LabelIndexedText t = LabelIndexedText::fromVerses(verses);
    t.dataBlock = "data block";
    t.compatEntries = {"ZEPHALON", "second"};
    t.headerXml = "<TEXT><NAME>sample</NAME></TEXT>";
    return t;
}

bool writePlain(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

class TestTxtData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsWhatTheWriterWrote()
    {
        QTemporaryDir dir;
        QVERIFY(writeLabelIndexedText(dir.filePath("s.txd"), sample()));
        TtxtData d;
        QCOMPARE(d.ReadIndex(), TtxtData::ReadNotOpen);
        d.setDir(dir.path());
        d.setName(QStringLiteral("s.txd"));
        QVERIFY(d.Open());
        QCOMPARE(d.ReadIndex(), TtxtData::ReadOk);
        QCOMPARE(d.dataBlock().size(), 40);
        QVERIFY(d.dataBlock().startsWith("data block"));
        QCOMPARE(d.compatEntries().size(), 2);
        QVERIFY(d.compatEntries()[0].startsWith("ZEPHALON"));
        QCOMPARE(d.headerXml().documentElement().firstChildElement("NAME").text(),
                 QStringLiteral("sample"));
        QCOMPARE(d.textLength(), qint64(QByteArray("In the beginningAnd the earthThus the heavens"
                                                   "Now these areIssachar")
                                            .size()));
    }

    void goToAndTakeVerses_data()
    {
        QTest::addColumn<tbcvs>("start");
        QTest::addColumn<QList<QByteArray>>("texts");
        QTest::addColumn<tbcvs>("lastLabels");
        QTest::newRow("from the first verse")
            << tbcvs{"GEN", "1", "1"} << QList<QByteArray>{"In the beginning",
                                                           "And the earth",
                                                           "Thus the heavens",
                                                           "Now these are",
                                                           "",
                                                           "Issachar"}
            << tbcvs{"EXO", "1", "3"};
        QTest::newRow("across a book")
            << tbcvs{"GEN", "2", "1"} << QList<QByteArray>{"Thus the heavens", "Now these are"}
            << tbcvs{"EXO", "1", "1"};
        QTest::newRow("missing verse starts the chapter")
            << tbcvs{"EXO", "1", "7"} << QList<QByteArray>{"Now these are"}
            << tbcvs{"EXO", "1", "1"};
    }
    void goToAndTakeVerses()
    {
        QFETCH(tbcvs, start);
        QFETCH(QList<QByteArray>, texts);
        QFETCH(tbcvs, lastLabels);
        QTemporaryDir dir;
        QVERIFY(writeLabelIndexedText(dir.filePath("s.txd"), sample()));
        TtxtData d;
        d.setDir(dir.path());
        d.setName(QStringLiteral("s.txd"));
        QVERIFY(d.Open());
        QCOMPARE(d.ReadIndex(), TtxtData::ReadOk);
        QVERIFY(d.GoTo(start));
        QByteArray text;
        tbcvs labels;
        for (const QByteArray &expected : texts) {
            QVERIFY(d.TakeVerse(text, &labels));
            QCOMPARE(text, expected);
        }
        QCOMPARE(labels, lastLabels);
        QCOMPARE(d.currentLabels(), lastLabels);
    }

    void endOfTextAndUnknownLabels()
    {
        QTemporaryDir dir;
        QVERIFY(writeLabelIndexedText(dir.filePath("s.txd"), sample()));
        TtxtData d;
        d.setDir(dir.path());
        d.setName(QStringLiteral("s.txd"));
        QVERIFY(d.Open());
        QCOMPARE(d.ReadIndex(), TtxtData::ReadOk);
        QVERIFY(!d.GoTo({"LEV", "1", "1"}));
        QVERIFY(d.GoTo({"EXO", "1", "3"}));
        QByteArray text;
        QVERIFY(d.TakeVerse(text));
        QVERIFY(!d.TakeVerse(text));
        QVERIFY(text.isEmpty());
    }

    void longTextIsReadInBlocks()
    {
        // Verses that together pass the 64000-byte buffer, one of them longer than it.
        QList<LabelIndexedText::Verse> verses;
        for (int i = 1; i <= 5; ++i)
            verses.append({{"GEN", "1", QByteArray::number(i)}, QByteArray(30000, char('a' + i))});
        verses.append({{"GEN", "1", "6"}, QByteArray(70000, 'z')});
        verses.append({{"GEN", "1", "7"}, "end"});
        QTemporaryDir dir;
        QVERIFY(writeLabelIndexedText(dir.filePath("l.txd"), LabelIndexedText::fromVerses(verses)));
        TtxtData d;
        d.setDir(dir.path());
        d.setName(QStringLiteral("l.txd"));
        QVERIFY(d.Open());
        QCOMPARE(d.ReadIndex(), TtxtData::ReadOk);
        QVERIFY(d.GoTo({"GEN", "1", "1"}));
        QByteArray text;
        for (const auto &v : verses) {
            QVERIFY(d.TakeVerse(text));
            QCOMPARE(text, v.text);
        }
    }

    void otherGroupsAreSkipped()
    {
        // An unknown group with nested sub-chunks ahead of the index is stepped over.
        const LabelIndexedText t = sample();
        QByteArray file = encodeLabelIndexedText(t);
        ChunkWriter extra;
        extra.fileHeader(-2500, kChunkPlain, 3, 1);
        extra.chunk(9, kChunkPlain, QByteArray("abc"));
        extra.fileHeader(-2600, kChunkPlain, 1, 1);
        extra.chunk(10, kChunkPlain, QByteArray("nested"));
        file.insert(12, extra.data());
        QTemporaryDir dir;
        QVERIFY(writePlain(dir.filePath("g.txd"), file));
        TtxtData d;
        d.setDir(dir.path());
        d.setName(QStringLiteral("g.txd"));
        QVERIFY(d.Open());
        QCOMPARE(d.ReadIndex(), TtxtData::ReadOk);
        QVERIFY(d.GoTo({"GEN", "2", "1"}));
        QByteArray text;
        QVERIFY(d.TakeVerse(text));
        QCOMPARE(text, QByteArray("Thus the heavens"));
    }

    void wrongFileKinds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("result");
        QByteArray good = encodeLabelIndexedText(sample());
        QByteArray otherTag = good;
        otherTag[0] = char(0x48); // tag -3000 instead of -2000
        otherTag[1] = char(0xf4);
        QByteArray otherVersion = good;
        otherVersion[2] = char(101);
        ChunkWriter noIndex;
        noIndex.fileHeader(kTagTextFile, kChunkPlain, 1, 1);
        noIndex.chunk(kTagTxtText, kChunkPlain, QByteArray("text"));
        QTest::newRow("empty") << QByteArray() << int(TtxtData::ReadWrongTag);
        QTest::newRow("other tag") << otherTag << int(TtxtData::ReadWrongTag);
        QTest::newRow("other version") << otherVersion << int(TtxtData::ReadWrongTag);
        QTest::newRow("no label index") << noIndex.data() << int(TtxtData::ReadCorrupt);
        QTest::newRow("cut in the index")
            << good.left(good.size() - 5) << int(TtxtData::ReadCorrupt);
    }
    void wrongFileKinds()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, result);
        QTemporaryDir dir;
        QVERIFY(writePlain(dir.filePath("w.txd"), file));
        TtxtData d;
        d.setDir(dir.path());
        d.setName(QStringLiteral("w.txd"));
        QVERIFY(d.Open());
        QCOMPARE(int(d.ReadIndex()), result);
        QVERIFY(!d.GoTo({"GEN", "1", "1"}));
    }

    // Every cut and every flipped byte: a result code, and reading verses stays in bounds.
    void damagedFilesAreSafe()
    {
        const QByteArray good = encodeLabelIndexedText(sample());
        QTemporaryDir dir;
        auto tryFile = [&](const QByteArray &file) {
            QVERIFY(writePlain(dir.filePath("d.txd"), file));
            TtxtData d;
            d.setDir(dir.path());
            d.setName(QStringLiteral("d.txd"));
            QVERIFY(d.Open());
            const TtxtData::ReadResult r = d.ReadIndex();
            QVERIFY(r == TtxtData::ReadOk || r == TtxtData::ReadWrongTag ||
                    r == TtxtData::ReadCorrupt);
            if (r != TtxtData::ReadOk)
                return;
            if (d.GoTo({"GEN", "1", "1"})) {
                QByteArray text;
                for (int i = 0; i < 10 && d.TakeVerse(text); ++i)
                    QVERIFY(text.size() <= d.textLength());
            }
            d.index().LocateVerse(3);
            d.index().Move(-4);
        };
        for (int cut = 0; cut < good.size(); ++cut)
            tryFile(good.left(cut));
        for (int i = 0; i < good.size(); ++i) {
            for (quint8 mask : {quint8(0x01), quint8(0x80), quint8(0xff)}) {
                QByteArray b = good;
                b[i] = char(b[i] ^ mask);
                tryFile(b);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestTxtData)
#include "tst_txtdata.moc"
