#include "textdb/strongnumber.h"

#include <QTest>

using namespace zep;

class tst_StrongNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void label();
    void step_data();
    void step();
    void next_data();
    void next();
    void nextFromPosition();
};

void tst_StrongNumber::label()
{
    QCOMPARE(StrongLabel(430, true), QStringLiteral("H430"));
    QCOMPARE(StrongLabel(5485, false), QStringLiteral("G5485"));
}

void tst_StrongNumber::step_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("stepped");
    QTest::addColumn<int>("result");

    QTest::newRow("up") << "G12" << 1 << "G13" << 13;
    QTest::newRow("down") << "H430" << -1 << "H429" << 429;
    QTest::newRow("zero-normalises") << "H0430" << 0 << "H430" << 430;
    QTest::newRow("floor") << "H0" << -1 << "H0" << 0;
    QTest::newRow("ceiling") << "G9999" << 1 << "G9999" << 9999;
    QTest::newRow("above-ceiling-clamped") << "G12000" << 0 << "G9999" << 9999;
    QTest::newRow("rest-dropped") << "see G12 here" << 1 << "G13" << 13;
    QTest::newRow("run-ends-at-other") << "G12a" << 1 << "G13" << 13;
    QTest::newRow("no-letter") << "12" << 1 << "12" << 0;
    QTest::newRow("two-letters") << "GH12" << 1 << "GH12" << 0;
    QTest::newRow("letter-alone") << "G" << 1 << "G" << 0;
    // Only the first run counts, even when a later one would be a Strong number.
    QTest::newRow("first-run-only") << "H G12" << 1 << "H G12" << 0;
    QTest::newRow("lower-case-letter") << "g12" << 1 << "g12" << 0;
    QTest::newRow("too-large") << "G99999999999" << 1 << "G99999999999" << 0;
    QTest::newRow("empty") << "" << 1 << "" << 0;
}

void tst_StrongNumber::step()
{
    QFETCH(QString, text);
    QFETCH(int, step);
    QFETCH(QString, stepped);
    QFETCH(int, result);

    QString wide = text;
    QCOMPARE(StepStrongNumber(wide, step), result);
    QCOMPARE(wide, stepped);

    QByteArray bytes = text.toLatin1();
    QCOMPARE(StepStrongNumber(bytes, step), result);
    QCOMPARE(bytes, stepped.toLatin1());
}

void tst_StrongNumber::next_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("letters");

    QTest::newRow("hebrew") << "H430" << QList<int>{430} << "H";
    QTest::newRow("bare-number-is-greek") << "5485" << QList<int>{5485} << "G";
    QTest::newRow("greek") << "G5485" << QList<int>{5485} << "G";
    QTest::newRow("lower-case-h") << "h7225" << QList<int>{7225} << "H";
    QTest::newRow("see-two") << "see H1, G2" << QList<int>{1, 2} << "HG";
    QTest::newRow("separators") << "H1/G2\r\nH3" << QList<int>{1, 2, 3} << "HGH";
    QTest::newRow("letter-not-adjacent") << "Hx12" << QList<int>{12} << "G";
    QTest::newRow("first-digits-of-token") << "G12x34" << QList<int>{12} << "G";
    QTest::newRow("too-large-passed-over") << "99999999999 H5" << QList<int>{5} << "H";
    QTest::newRow("no-numbers") << "abc/def" << QList<int>{} << "";
    QTest::newRow("empty") << "" << QList<int>{} << "";
}

void tst_StrongNumber::next()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, numbers);
    QFETCH(QString, letters);

    QList<int> found;
    QString foundLetters;
    int position = 1;
    QChar letter;
    for (int n; (n = NextStrongNumber(text, position, letter)) >= 0;) {
        found.append(n);
        foundLetters.append(letter);
        QVERIFY(found.size() <= numbers.size());
    }
    QCOMPARE(found, numbers);
    QCOMPARE(foundLetters, letters);
    QCOMPARE(NextStrongNumber(text, position, letter), -1);
}

void tst_StrongNumber::nextFromPosition()
{
    const QString text = QStringLiteral("see H1, G2");
    QChar letter;
    int position = 1;
    QCOMPARE(NextStrongNumber(text, position, letter), 1);
    QCOMPARE(position, 8); // on the blank after "H1,"

    position = 6; // inside "H1,": the token starts there
    QCOMPARE(NextStrongNumber(text, position, letter), 1);
    QCOMPARE(letter, QLatin1Char('G'));

    position = int(text.size()) + 1;
    QCOMPARE(NextStrongNumber(text, position, letter), -1);
}

QTEST_GUILESS_MAIN(tst_StrongNumber)
#include "tst_strongnumber.moc"
