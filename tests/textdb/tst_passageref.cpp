#include "textdb/passageref.h"

#include <QTest>

using namespace zep;

Q_DECLARE_METATYPE(TPassageRef)

namespace {
TPassageRef ref(const char *code, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QString::fromLatin1(code);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}
} // namespace

class TestPassageRef : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Book, chapter and verse parts of a typed passage; a leading number belongs to the name.
    void typedPassageParts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("abbreviation") << "mat 5 3" << QStringList{"mat", "5", "3"};
        QTest::newRow("point and colon") << "mt.4:2" << QStringList{"mt", "4", "2"};
        QTest::newRow("number and name") << "1 John 3:16" << QStringList{"1 John", "3", "16"};
        QTest::newRow("number, point, name") << "2.Kings 2" << QStringList{"2.Kings", "2", ""};
        QTest::newRow("number joined") << "1John 3:16" << QStringList{"1John", "3", "16"};
        QTest::newRow("number alone") << "1 3" << QStringList{"1", "3", ""};
        QTest::newRow("book only") << "rev" << QStringList{"rev", "", ""};
        QTest::newRow("empty") << "" << QStringList{"", "", ""};
    }
    void typedPassageParts()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, parts);
        const TypedPassageParts p = SplitTypedPassage(typed);
        QCOMPARE((QStringList{p.book, p.chapter, p.verse}), parts);
    }

    void bytesHaveTheExactPackedLayout()
    {
        TPassageRef p = ref("MAT", 5, 300);
        p.Bka = QStringLiteral("Matt");
        p.Bnr = 40;
        p.VerseSuffix = 'b';
        const QByteArray image = p.toBytes();
        QCOMPARE(image.size(), TPassageRef::kSize);
        QCOMPARE(image.toHex(), QByteArray("044d61747400" // Bka: length, 5 characters
                                           "034d4154"     // Bks: length, 3 characters
                                           "28"
                                           "05"   // Bnr, Chapter
                                           "2c01" // Verse 300
                                           "62"));
        QCOMPARE(TPassageRef::fromBytes(image), p);
        // Trailing bytes are not part of the record.
        QCOMPARE(TPassageRef::fromBytes(image + "xyz"), p);
    }

    void shortOrOverlongImagesAreSafe()
    {
        QVERIFY(!TPassageRef::fromBytes(QByteArray(14, '\0')));
        // Length bytes that claim more than the field holds are cut to the field.
        QByteArray image(15, 'A');
        image[0] = char(200);
        image[6] = char(9);
        const auto p = TPassageRef::fromBytes(image);
        QVERIFY(p);
        QCOMPARE(p->Bka, QStringLiteral("AAAAA"));
        QCOMPARE(p->Bks, QStringLiteral("AAA"));
    }

    void parseCompact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<TPassageRef>("expected");
        QTest::newRow("blank between") << "MAT 5:3" << true << ref("MAT", 5, 3);
        QTest::newRow("no blank") << "MAT5:3" << true << ref("MAT", 5, 3);
        QTest::newRow("lower case") << "mat5:3" << true << ref("MAT", 5, 3);
        QTest::newRow("several blanks") << "JHN   3:16" << true << ref("JHN", 3, 16);
        QTest::newRow("digit code") << "1CO 13:4" << true << ref("1CO", 13, 4);
        QTest::newRow("too short gives defaults") << "MA" << true << ref("MAT", 1, 1);
        QTest::newRow("empty gives defaults") << "" << true << ref("MAT", 1, 1);
        QTest::newRow("code only") << "ROM" << true << ref("MAT", 1, 1);
        QTest::newRow("no colon keeps chapter 1") << "ROM 8" << true << ref("ROM", 1, 1);
        QTest::newRow("colon at fourth place") << "ROM:8" << true << ref("ROM", 1, 1);
        QTest::newRow("no verse digits") << "ROM 8:" << true << ref("ROM", 8, 1);
        QTest::newRow("verse digits end at letter") << "ROM 8:28b" << true << ref("ROM", 8, 28);
        QTest::newRow("chapter not a number") << "ROM x:1" << false << TPassageRef();
        QTest::newRow("chapter beyond a byte") << "PSA 300:1" << false << TPassageRef();
    }
    void parseCompact()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(TPassageRef, expected);
        const auto p = ParsePassage(text);
        QCOMPARE(bool(p), ok);
        if (ok)
            QCOMPARE(*p, expected);
    }

    void parseDotted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<TPassageRef>("expected");
        QTest::newRow("dotted") << "MAT.5:3" << true << ref("MAT", 5, 3);
        QTest::newRow("lower case") << "rev.22:21" << true << ref("REV", 22, 21);
        QTest::newRow("no verse") << "GEN.2" << true << ref("GEN", 2, 1);
        QTest::newRow("dot elsewhere gives defaults") << "MA.5:3" << true << ref("MAT", 1, 1);
        QTest::newRow("compact form gives defaults") << "MAT 5:3" << true << ref("MAT", 1, 1);
        QTest::newRow("chapter not a number") << "MAT.x:3" << false << TPassageRef();
        QTest::newRow("verse not a number") << "MAT.5:3a" << false << TPassageRef();
    }
    void parseDotted()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(TPassageRef, expected);
        const auto p = ParseDottedPassage(text);
        QCOMPARE(bool(p), ok);
        if (ok)
            QCOMPARE(*p, expected);
    }

    void fromLabels()
    {
        QCOMPARE(*PassageFromLabels({"MATTHEW", "5", "3"}), ref("MAT", 5, 3));
        QCOMPARE(*PassageFromLabels({"JHN", "", ""}), ref("JHN", 1, 1));
        QVERIFY(!PassageFromLabels({"JHN", "3a", "1"}));
    }

    void lukeIsShownAndKeptAsLuk()
    {
        QCOMPARE(FormatPassage(ref("LUC", 2, 1)), QStringLiteral("LUK 2:1"));
        QCOMPARE(FormatPassage(ref("MAT", 1, 1)), QStringLiteral("MAT 1:1"));
        TPassageRef p = ref("LUC", 2, 1);
        p.Bka = QStringLiteral("Lukas!");
        const TPassageRef kept = p.copied();
        QCOMPARE(kept.Bks, QStringLiteral("LUK"));
        QCOMPARE(kept.Bka, QStringLiteral("Lukas"));
        QCOMPARE(kept.Verse, qint16(1));
    }
};

QTEST_GUILESS_MAIN(TestPassageRef)
#include "tst_passageref.moc"
