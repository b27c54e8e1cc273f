#include "textdb/wordentrylist.h"

#include <QTest>

using namespace zep;

class TestWordEntryList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A copy taken before an edit (as the search keeps one) still holds the old entries.
    void copyKeepsItsEntriesWhileTheOwnerEdits()
    {
        WordEntryList owner{{0x20, 1, "word"}, {0, 0, "saying"}};
        const WordEntryList snapshot = owner;
        QVERIFY(snapshot.isSharedWith(owner));
        owner.setText(0, "speech");
        owner.setLink(1, 7);
        owner.append({0, 2, "new"});
        QVERIFY(!snapshot.isSharedWith(owner));
        QCOMPARE(snapshot.toList(), (QList<Twlistrec>{{0x20, 1, "word"}, {0, 0, "saying"}}));
        QCOMPARE(owner.toList(),
                 (QList<Twlistrec>{{0x20, 1, "speech"}, {0, 7, "saying"}, {0, 2, "new"}}));
    }

    void editsKeepEveryText_data()
    {
        QTest::addColumn<int>("rounds");
        QTest::newRow("a few edits") << 3;
        // enough replaced text that the buffer is rebuilt on the way
        QTest::newRow("many edits") << 5000;
    }
    void editsKeepEveryText()
    {
        QFETCH(int, rounds);
        WordEntryList list(50, {0, 0, "same"});
        QList<QByteArray> expected(50, "same");
        for (int r = 0; r < rounds; ++r) {
            const int k = (r * 7) % 50;
            expected[k] = QByteArray::number(r) + "-" + QByteArray(r % 40, 'x');
            list.setText(k, expected[k]);
        }
        // a text taken from the list itself, which the append may move
        list.setText(1, list.text(2));
        expected[1] = expected[2];
        for (int k = 0; k < 50; ++k)
            QCOMPARE(list.text(k), QByteArrayView(expected[k]));
    }

    void textsAreCutToWhatAnEntryHolds()
    {
        WordEntryList list{{0, 0, QByteArray(300, 'a')}};
        list.append({0, 0, QByteArray(256, 'b')});
        list.setText(0, QByteArray(400, 'c'));
        QCOMPARE(list.text(0), QByteArrayView(QByteArray(255, 'c')));
        QCOMPARE(list.text(1), QByteArrayView(QByteArray(255, 'b')));
    }

    void resizeAddsEmptyEntriesAndDropsTheRest()
    {
        WordEntryList list{{0x20, 1, "a"}, {0, 0, "b"}, {0, 2, "c"}};
        list.resize(2);
        list.resize(4);
        QCOMPARE(list.toList(),
                 (QList<Twlistrec>{{0x20, 1, "a"}, {0, 0, "b"}, {0, 0, {}}, {0, 0, {}}}));
    }
};

QTEST_GUILESS_MAIN(TestWordEntryList)
#include "tst_wordentrylist.moc"
