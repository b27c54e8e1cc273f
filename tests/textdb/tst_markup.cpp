#include "textdb/markup.h"

#include <QTest>

using namespace zep;

class tst_Markup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normaliseQuery_data();
    void normaliseQuery();
    void normaliseQueryLengthLimit();
    void stripTags_data();
    void stripTags();
    void dropBlanksAfterTags_data();
    void dropBlanksAfterTags();
    void markItalic();
    void scanBackOverTags_data();
    void scanBackOverTags();
};

void tst_Markup::normaliseQuery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dropTags");
    QTest::addColumn<QString>("normalised");

    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("blanks-collapsed-and-trimmed") << "  a  b  " << false << "a b";
    QTest::newRow("commas-as-blanks") << "a,,b" << false << "a b";
    QTest::newRow("leading-comma-kept") << ",a" << false << " a";
    QTest::newRow("trailing-comma") << "a," << false << "a";
    QTest::newRow("stars-collapsed") << "x**y" << false << "x*y";
    QTest::newRow("blank-star-alternating") << "a * *b" << false << "a * *b";
    QTest::newRow("only-blanks") << "   " << false << "";
    QTest::newRow("one-blank") << " " << false << "";
    QTest::newRow("tags-kept") << "a <b>c</b>" << false << "a <b>c</b>";
    QTest::newRow("tags-dropped") << "a <b>c</b>" << true << "a c";
    // Runs are judged on the input: the blanks on both sides of the tag both stay.
    QTest::newRow("run-judged-on-input") << "a <x> b" << true << "a  b";
    QTest::newRow("stray-close-dropped") << "a>b" << true << "ab";
    QTest::newRow("unclosed-tag-drops-rest") << "ab<cd" << true << "ab";
    QTest::newRow("tabs-kept") << "\ta\t" << false << "\ta\t";
}

void tst_Markup::normaliseQuery()
{
    QFETCH(QString, text);
    QFETCH(bool, dropTags);
    QFETCH(QString, normalised);

    QVERIFY(NormaliseQuery(text, dropTags));
    QCOMPARE(text, normalised);
}

void tst_Markup::normaliseQueryLengthLimit()
{
    QString longest(MaxQueryLength, u'a');
    QVERIFY(NormaliseQuery(longest, false));
    QCOMPARE(longest.size(), MaxQueryLength);

    const QString tooLong = QString(MaxQueryLength - 1, u'a') + QStringLiteral("  ");
    QString text = tooLong;
    QVERIFY(!NormaliseQuery(text, true));
    QCOMPARE(text, tooLong);
}

void tst_Markup::stripTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");

    QTest::newRow("tags") << "<b>lo</b>gos"
                          << "logos";
    QTest::newRow("nested-brackets") << "a<<b>c"
                                     << "ac";
    QTest::newRow("stray-close-stays") << "a>b"
                                       << "a>b";
    QTest::newRow("unclosed-stays") << "a<b"
                                    << "a<b";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_Markup::stripTags()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);

    QCOMPARE(StripTags(text), stripped);
    QCOMPARE(StripTags(text.toLatin1()), stripped.toLatin1());
}

void tst_Markup::dropBlanksAfterTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dropped");

    QTest::newRow("start") << " \t a b"
                           << "a b";
    QTest::newRow("after-tag") << "<b> \tx </b> y"
                               << "<b>x </b>y";
    QTest::newRow("inner-blanks-stay") << "a  b"
                                       << "a  b";
    QTest::newRow("only-blanks") << "  "
                                 << "";
}

void tst_Markup::dropBlanksAfterTags()
{
    QFETCH(QString, text);
    QFETCH(QString, dropped);

    QCOMPARE(DropBlanksAfterTags(text), dropped);
}

void tst_Markup::markItalic()
{
    QCOMPARE(MarkItalic(QByteArray("the <word> added")), QByteArray("the <i>word</i> added"));
    QCOMPARE(MarkItalic(QStringLiteral("><")), QStringLiteral("</i><i>"));
    // Nothing is cut at the length of an entry.
    QCOMPARE(MarkItalic(QByteArray(200, '<')).size(), 600);
}

void tst_Markup::scanBackOverTags_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found");
    // The scan stops at a blank.
    QTest::newRow("plain word") << QByteArray("in the beginning") << 9 << 6;
    QTest::newRow("blank inside a tag passed over") << QByteArray("a<s x>word") << 9 << -1;
    QTest::newRow("blank before a tag") << QByteArray("a <i>word</i>") << 12 << 1;
    QTest::newRow("unclosed tag ends the text") << QByteArray("a b>cd") << 5 << -1;
    QTest::newRow("from past the end") << QByteArray("ab cd") << 99 << 2;
    QTest::newRow("from before the start") << QByteArray("ab cd") << -1 << -1;
}

void tst_Markup::scanBackOverTags()
{
    QFETCH(QByteArray, text);
    QFETCH(int, from);
    QFETCH(int, found);
    const auto blank = [](char16_t c) { return c == u' '; };
    QCOMPARE(ScanBackOverTags(text, from, blank), qsizetype(found));
    QCOMPARE(ScanBackOverTags(QString::fromLatin1(text), from, blank), qsizetype(found));
}

QTEST_GUILESS_MAIN(tst_Markup)
#include "tst_markup.moc"
