#include "navigation/passagehistory.h"

#include <QSignalSpy>
#include <QTest>

using namespace zep;

namespace {

TPassageRef at(const char *book, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QLatin1String(book);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

QStringList texts(const TPassageHistory &h)
{
    QStringList out;
    for (const auto &i : h.items())
        out.append(i.text);
    return out;
}

} // namespace

class TestPassageHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only a passage that stays current for the whole wait is recorded.
    void quickNavigationsLeaveOneItem()
    {
        TPassageHistory h;
        QCOMPARE(h.TimerAddHistory().interval(), 3000);
        QVERIFY(h.TimerAddHistory().isSingleShot());
        h.TimerAddHistory().setInterval(40);
        h.offer(at("MAT", 1, 1));
        h.offer(at("MAT", 2, 1));
        h.offer(at("MAT", 3, 1));
        QVERIFY(h.items().isEmpty());
        QTRY_COMPARE(h.items().size(), 1);
        QCOMPARE(texts(h), QStringList{"MAT 3:1"});
        // the same verse again adds nothing
        h.offer(at("MAT", 3, 1));
        QTest::qWait(80);
        QCOMPARE(h.items().size(), 1);
    }

    void recordingOffDropsThePending()
    {
        TPassageHistory h;
        h.TimerAddHistory().setInterval(20);
        h.offer(at("MAT", 1, 1));
        h.setRecording(false);
        h.offer(at("MAT", 2, 1));
        QTest::qWait(60);
        QVERIFY(h.items().isEmpty());
    }

    void backAndForward()
    {
        TPassageHistory h;
        QSignalSpy went(&h, &TPassageHistory::goTo);
        QVERIFY(!h.canGoBack());
        QVERIFY(!h.Back());
        h.record(at("MAT", 1, 1));
        QVERIFY(!h.canGoBack()); // one item: nowhere to go
        h.record(at("MAT", 2, 1));
        h.record(at("LUC", 3, 1));
        QCOMPARE(texts(h), QStringList({"LUK 3:1", "MAT 2:1", "MAT 1:1"}));
        QCOMPARE(h.currentIndex(), 0);
        QVERIFY(h.canGoBack());
        QVERIFY(!h.canGoForward());

        QVERIFY(h.Back());
        QVERIFY(h.Back());
        QVERIFY(!h.Back());
        QCOMPARE(h.currentIndex(), 2);
        QCOMPARE(went.size(), 2);
        QCOMPARE(went.last().first().value<TPassageRef>().Chapter, quint8(1));
        // the jump reaches the current item, so recording it adds nothing
        h.record(at("MAT", 1, 1));
        QCOMPARE(h.items().size(), 3);
        QVERIFY(h.Forward());
        QCOMPARE(h.currentIndex(), 1);
        QVERIFY(h.canGoForward());

        // a new passage goes in at the current item; the newer items stay
        h.record(at("JOH", 1, 1));
        QCOMPARE(texts(h), QStringList({"LUK 3:1", "JOH 1:1", "MAT 2:1", "MAT 1:1"}));
        QCOMPARE(h.currentIndex(), 1);
        QVERIFY(h.canGoForward());
    }
};

QTEST_GUILESS_MAIN(TestPassageHistory)
#include "tst_passagehistory.moc"
