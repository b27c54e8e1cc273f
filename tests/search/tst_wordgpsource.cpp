#include "search/wordgpsource.h"
#include "support/translationfixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zep;
using namespace zep::test;

// A translation opened for searching gives positions and labels of its own verses.
class TestWordGPSource : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void positionsAndLabels()
    {
        QTemporaryDir tmp;
        TranslationFixture t("TST");
        t.book("MAT", "Matthew", "Mat")
            .chapter(1)
            .verse(1, "The book")
            .verse(2, "Abraham begat Isaac");
        t.chapter(2).verse(1, "Now when Jesus was born");
        QVERIFY(writeTranslation(tmp.path(), t));
        WordGPSearchSource src(tmp.path() + "/TST.t/", "TST");
        QVERIFY(src.isOpen());

        TPassageRef p;
        p.Bks = "MAT";
        p.Chapter = 2;
        p.Verse = 1;
        const std::optional<qint32> at = src.positionOf(p);
        QVERIFY(at.has_value());
        QCOMPARE(src.passageLabel(*at), QString("MAT 2:1"));
        QCOMPARE(src.passageLabel(*at + 3), QString("MAT 2:1"));
        const qint32 second = src.nextVerse(1);
        QCOMPARE(src.passageLabel(second), QString("MAT 1:2"));
        // Before the first verse, whatever was asked before: the first verse.
        QCOMPARE(src.passageLabel(0), QString("MAT 1:1"));
        QCOMPARE(src.passageLabel(src.nextVerse(second)), QString("MAT 2:1"));
        p.Bks = "REV";
        QVERIFY(!src.positionOf(p).has_value());
    }
};

QTEST_GUILESS_MAIN(TestWordGPSource)
#include "tst_wordgpsource.moc"
