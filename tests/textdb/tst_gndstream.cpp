#include "core/atomicfile.h"
#include "support/fixturebuilder.h"
#include "textdb/bytes.h"
#include "textdb/gndstream.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zep;
using namespace zep::test;

namespace {

// "code" or "code@variant" for every shown word of a whole walk.
QStringList walk(TGndStream &g)
{
    QStringList out;
    while (g.Next())
        out << (g.Variant < 0 ? QString::number(g.Code)
                              : QStringLiteral("%1@%2").arg(g.Code).arg(g.Variant));
    return out;
}

TgsData streamOf(const QList<quint16> &codes)
{
    TgsData d;
    d.setCodes(codes);
    return d;
}

} // namespace

class TestGndStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shownWords_data()
    {
        QTest::addColumn<QList<quint16>>("prefix");
        QTest::addColumn<QString>("switches"); // variants 1..5, toggles, TxtCmsShow as 0/1
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("bracket");

        QTest::newRow("plain") << QList<quint16>{} << "1111111" << QStringList{"7", "8"} << false;
        QTest::newRow("variant 1 off, 2 on")
            << QList<quint16>{64401, 64402} << "0111111" << QStringList{"7@2", "8"} << false;
        QTest::newRow("variants 1 and 2 off")
            << QList<quint16>{64401, 64402} << "0011111" << QStringList{"8"} << false;
        QTest::newRow("an earlier variant that is on wins")
            << QList<quint16>{64401, 64402} << "1011111" << QStringList{"7@1", "8"} << false;
        QTest::newRow("group end after variant")
            << QList<quint16>{64402, 64010} << "1011111" << QStringList{"7", "8"} << true;
        QTest::newRow("bracket closes")
            << QList<quint16>{64010, 64011} << "1111111" << QStringList{"7", "8"} << false;
        QTest::newRow("toggle group 3, comments off")
            << QList<quint16>{64113} << "1111110" << QStringList{"8"} << false;
        QTest::newRow("toggle group 3, comments on")
            << QList<quint16>{64113} << "1111101" << QStringList{"7", "8"} << false;
        QTest::newRow("toggle group 0, toggles off")
            << QList<quint16>{64110} << "1111101" << QStringList{"8"} << false;
        QTest::newRow("variant 5 off")
            << QList<quint16>{64405} << "1111011" << QStringList{"8"} << false;
        QTest::newRow("unknown control code")
            << QList<quint16>{64500} << "0000000" << QStringList{"7", "8"} << false;
    }
    void shownWords()
    {
        QFETCH(QList<quint16>, prefix);
        QFETCH(QString, switches);
        QFETCH(QStringList, shown);
        QFETCH(bool, bracket);
        StreamBuilder b;
        b.chapter(1).verse(1).words(prefix).words({7, 8});
        const TgsData data = streamOf(b.codes());
        TStreamSwitches sw;
        for (int i = 0; i < 5; ++i)
            sw.variantBool[size_t(i)] = switches[i] == '1';
        sw.toggles = switches[5] == '1';
        sw.TxtCmsShow = switches[6] == '1';
        TGndStream g(data, sw);
        g.Start = 0;
        g.End = data.lastPosition();
        g.Prepare();
        QCOMPARE(walk(g), shown);
        QCOMPARE(g.Bracket, bracket);
        QVERIFY(g.EndReached);
        QCOMPARE(g.Code, quint16(0));
    }

    void switchesCanChangeAfterPrepare()
    {
        StreamBuilder b;
        b.chapter(1).verse(1).variant(1).word(3).words({4, 5});
        const TgsData data = streamOf(b.codes());
        TStreamSwitches sw;
        TGndStream g(data, sw);
        g.End = data.lastPosition();
        g.Prepare();
        g.variantBool[0] = false;
        g.setExcluded({5});
        QCOMPARE(walk(g), QStringList({"4"}));
    }

    void versesAreTracked()
    {
        StreamBuilder b;
        b.chapter(1).verse(1).words({1, 2}).verse(2, 'b').words({3, 4}).verse(3).word(5);
        const TgsData data = streamOf(b.codes());
        TStreamSwitches sw;
        TGndStream g(data, sw);
        g.End = data.lastPosition();
        g.Prepare();
        QVERIFY(g.Next());
        QCOMPARE(g.Verse, 1);
        QVERIFY(g.NewVerse);
        g.NewVerse = false;
        QVERIFY(g.Next());
        QVERIFY(!g.NewVerse);
        QVERIFY(g.Next());
        QCOMPARE(g.Code, quint16(3));
        QCOMPARE(g.Verse, 2);
        QCOMPARE(g.Suffix, 'b');
        QCOMPARE(g.VersePos, 4);
        QCOMPARE(g.WordPos, 6);

        // Look ahead into verse 3 without losing the place.
        g.setVsMode(true);
        QVERIFY(g.Next());
        QVERIFY(g.Next());
        QCOMPARE(g.Code, quint16(5));
        QCOMPARE(g.Verse, 2); // verse tracking is off
        g.setVsMode(false);
        QVERIFY(g.Next());
        QCOMPARE(g.Code, quint16(4));

        // Read verse 2 again from its start.
        g.RewindToVerse();
        QCOMPARE(g.Pos, 4);
        QVERIFY(g.Next());
        QCOMPARE(g.Code, quint16(3));
        QCOMPARE(g.Verse, 2);
        QCOMPARE(g.Suffix, 'b');
        QCOMPARE(walk(g), QStringList({"4", "5"}));
        QCOMPARE(g.Verse, 3);
        QCOMPARE(g.Suffix, ' ');
    }

    void walkBounds_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("whole") << 0 << 99 << QStringList{"1", "2", "3"};
        QTest::newRow("start equals end on a word") << 3 << 3 << QStringList{"2"};
        QTest::newRow("end on a marker") << 0 << 4 << QStringList{"1", "2"};
        QTest::newRow("start after end") << 4 << 2 << QStringList{};
        QTest::newRow("negative start") << -5 << 2 << QStringList{"1"};
    }
    void walkBounds()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QStringList, shown);
        StreamBuilder b;
        b.chapter(1).verse(1).words({1, 2}).verse(2).word(3);
        const TgsData data = streamOf(b.codes());
        TStreamSwitches sw;
        TGndStream g(data, sw);
        g.Start = start;
        g.End = end;
        g.Prepare();
        QCOMPARE(walk(g), shown);
        QVERIFY(!g.Next()); // stays ended
    }

    void emptyStream()
    {
        const TgsData data;
        QCOMPARE(data.lastPosition(), -1);
        TStreamSwitches sw;
        TGndStream g(data, sw);
        g.End = data.lastPosition();
        g.Prepare();
        QVERIFY(!g.Next());
    }

    void walksAStreamFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KJV.GD"));
        ByteWriter w;
        for (quint16 c : {65001, 64000, 11, 12})
            w.u16(c);
        w.u8(9); // an odd trailing byte is not a code
        QVERIFY(writeFileAtomically(path, w.data()));
        const TgsData main = streamOf({65001, 64000, 1});
        TStreamSwitches sw;
        TGndStream g(main, sw);
        QVERIFY(g.setStreamFile(path));
        g.End = 99;
        g.Prepare();
        QCOMPARE(walk(g), QStringList({"11", "12"}));
        // Read again only when the name changes.
        QVERIFY(writeFileAtomically(path, QByteArray(4, '\0')));
        QVERIFY(g.setStreamFile(path));
        g.End = 99;
        g.Prepare();
        QCOMPARE(walk(g), QStringList({"11", "12"}));
        QVERIFY(g.setStreamFile(QString()));
        g.End = 99;
        g.Prepare();
        QCOMPARE(walk(g), QStringList({"1"}));
        QVERIFY(!g.setStreamFile(dir.filePath(QStringLiteral("missing.GD"))));
        g.End = 99;
        g.Prepare();
        QCOMPARE(walk(g), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestGndStream)
#include "tst_gndstream.moc"
