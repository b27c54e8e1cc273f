#include "textdb/indexpos.h"
#include "textdb/txtdata.h"

#include <QTest>

using namespace zep;

Q_DECLARE_METATYPE(tbcvs)

namespace {

// Book A: chapters 1 (verses 1-3) and 2 (verses 1-2); book B: chapter 1 (verses 1, 2, 2a).
// Each verse's text is 10 bytes, so verse index i sits at position 10 * i.
Tindexpos fixture()
{
    QList<LabelIndexedText::Verse> verses;
    auto add = [&verses](const char *b, const char *c, const char *v) {
        verses.append({{b, c, v}, QByteArray(10, 'x')});
    };
    add("A", "1", "1");
    add("A", "1", "2");
    add("A", "1", "3");
    add("A", "2", "1");
    add("A", "2", "2");
    add("B", "1", "1");
    add("B", "1", "2");
    add("B", "1", "2a");
    const LabelIndexedText t = LabelIndexedText::fromVerses(verses);
    Tindexpos ix;
    for (int l = 0; l < 3; ++l)
        ix.setLevel(l, t.levels[l]);
    return ix;
}

} // namespace

class TestIndexpos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labelsFromLengths()
    {
        T2IDX idx;
        idx.blob = "MATMRKLUKE";
        QVERIFY(idx.setLengths({3, 3, 4}));
        QCOMPARE(idx.offsets, QList<qint32>({1, 4, 7, 11}));
        QCOMPARE(idx.label(0), QByteArray("MAT"));
        QCOMPARE(idx.label(2), QByteArray("LUKE"));
        QCOMPARE(idx.label(3), QByteArray());
        QCOMPARE(idx.label(-1), QByteArray());
        QVERIFY(!idx.setLengths({3, 3, 5}));
        QCOMPARE(idx.labelCount(), 3);
    }

    void find_data()
    {
        QTest::addColumn<tbcvs>("labels");
        QTest::addColumn<int>("position");
        QTest::newRow("first verse") << tbcvs{"A", "1", "1"} << 0;
        QTest::newRow("second chapter") << tbcvs{"A", "2", "2"} << 40;
        QTest::newRow("second book") << tbcvs{"B", "1", "2"} << 60;
        QTest::newRow("lettered verse") << tbcvs{"B", "1", "2a"} << 70;
        QTest::newRow("verse missing gives chapter start") << tbcvs{"A", "2", "9"} << 30;
        QTest::newRow("book missing") << tbcvs{"C", "1", "1"} << -1;
        QTest::newRow("labels are case-sensitive") << tbcvs{"a", "1", "1"} << -1;
        QTest::newRow("chapter missing") << tbcvs{"B", "2", "1"} << -1;
        // The verse scan runs on past the chapter's own verses.
        QTest::newRow("verse found in a later chapter") << tbcvs{"A", "1", "2a"} << 70;
    }
    void find()
    {
        QFETCH(tbcvs, labels);
        QFETCH(int, position);
        Tindexpos ix = fixture();
        QCOMPARE(ix.Find(labels), position);
        QCOMPARE(ix.position(), position);
    }

    void selectMakesTheEntriesCurrent()
    {
        Tindexpos ix = fixture();
        QVERIFY(ix.Select({"B", "1", "2"}));
        QCOMPARE(ix.current(Tindexpos::BookLevel), 1);
        QCOMPARE(ix.current(Tindexpos::ChapterLevel), 2);
        QCOMPARE(ix.current(Tindexpos::VerseLevel), 6);
        QCOMPARE(ix.Labels(), tbcvs({"B", "1", "2"}));
        ix.save();
        QVERIFY(!ix.Select({"Z", "1", "1"}));
        QCOMPARE(ix.current(Tindexpos::VerseLevel), 6);
        QVERIFY(ix.Select({"A", "2", "nine"}));
        QCOMPARE(ix.Labels(), tbcvs({"A", "2", "1"}));
        ix.restore();
        QCOMPARE(ix.Labels(), tbcvs({"B", "1", "2"}));
    }

    void locateVerse_data()
    {
        QTest::addColumn<int>("verseIndex");
        QTest::addColumn<tbcvs>("labels");
        QTest::newRow("first verse of the text") << 0 << tbcvs{"A", "1", "1"};
        QTest::newRow("inside a chapter") << 2 << tbcvs{"A", "1", "3"};
        QTest::newRow("first verse of a chapter") << 3 << tbcvs{"A", "2", "1"};
        QTest::newRow("first verse of a book") << 5 << tbcvs{"B", "1", "1"};
        QTest::newRow("last verse") << 7 << tbcvs{"B", "1", "2a"};
    }
    void locateVerse()
    {
        QFETCH(int, verseIndex);
        QFETCH(tbcvs, labels);
        Tindexpos ix = fixture();
        ix.LocateVerse(verseIndex);
        QCOMPARE(ix.Labels(), labels);
        QCOMPARE(ix.currentPosition(), 10 * verseIndex);
    }

    void moveForwardAcrossChaptersAndBooks()
    {
        Tindexpos ix = fixture();
        QVERIFY(ix.Select({"A", "1", "1"}));
        const QList<tbcvs> expected = {{"A", "1", "2"}, {"A", "1", "3"}, {"A", "2", "1"},
                                       {"A", "2", "2"}, {"B", "1", "1"}, {"B", "1", "2"},
                                       {"B", "1", "2a"}};
        for (const tbcvs &l : expected) {
            QVERIFY(ix.MoveNext());
            QCOMPARE(ix.Labels(), l);
        }
        // Onto the sentinel: false, and the labels stay clamped to the last real entries.
        QVERIFY(!ix.MoveNext());
        QCOMPARE(ix.Labels(), tbcvs({"B", "1", "2a"}));
        QCOMPARE(ix.currentPosition(), 80);
        QVERIFY(!ix.Move(5));
        QCOMPARE(ix.current(Tindexpos::VerseLevel), 8);
    }

    void moveBackward()
    {
        Tindexpos ix = fixture();
        QVERIFY(ix.Select({"B", "1", "1"}));
        QVERIFY(ix.Move(-1));
        QCOMPARE(ix.Labels(), tbcvs({"A", "2", "2"}));
        QVERIFY(ix.Move(-2));
        QCOMPARE(ix.Labels(), tbcvs({"A", "1", "3"}));
        QVERIFY(ix.Move(-2));
        QCOMPARE(ix.Labels(), tbcvs({"A", "1", "1"}));
        QVERIFY(!ix.Move(-1));
        QVERIFY(ix.Select({"A", "1", "2"}));
        QVERIFY(!ix.Move(-3));
        QCOMPARE(ix.current(Tindexpos::VerseLevel), 0);
    }

    void emptyOrMalformedLevelsAreSafe()
    {
        Tindexpos ix;
        QCOMPARE(ix.Find({"A", "1", "1"}), -1);
        QVERIFY(!ix.MoveNext());
        QVERIFY(!ix.Move(-1));
        ix.LocateVerse(5);
        QCOMPARE(ix.Labels(), tbcvs());
        QVERIFY(!ix.setLevel(0, T2IDX()));
        QVERIFY(!ix.setLevel(3, fixture().level(0)));

        // Children and label indexes that point outside their arrays.
        T2IDX bad;
        bad.blob = "A";
        bad.setLengths({1});
        bad.entries = {{7, 99}, {-3, -1}};
        for (int l = 0; l < 3; ++l)
            QVERIFY(ix.setLevel(l, bad));
        ix.Find({"A", "1", "1"});
        ix.LocateVerse(0);
        ix.Labels();
        ix.Move(3);
        ix.Move(-3);
    }
};

QTEST_GUILESS_MAIN(TestIndexpos)
#include "tst_indexpos.moc"
