#include "textdb/greekparsing.h"

#include <QtTest>

using namespace zep;

// The Greek parsing codes of the New Testament line, one of each kind that occurs in the
// default data, spelled out as the pop-up shows them.
class TstGreekParsing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data();
    void decodes();
};

void TstGreekParsing::decodes_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QStringList>("lines");
    const QString i = QStringLiteral("<ms>    </ms>");
    QTest::newRow("noun") << QByteArray("N-NSF")
                          << QStringList{"<c1>Noun</c1>", i + " nominative singular feminine"};
    QTest::newRow("noun without gender")
        << QByteArray("N-GP") << QStringList{"<c1>Noun</c1>", i + " genitive plural"};
    QTest::newRow("indeclinable noun") << QByteArray("N") << QStringList{"<c1>Noun</c1>"};
    QTest::newRow("article") << QByteArray("T-ASM")
                             << QStringList{"<c1>Article</c1>",
                                            i + " accusative singular masculine"};
    QTest::newRow("comparative") << QByteArray("A-NPM-C")
                                 << QStringList{"<c1>Adjective</c1>",
                                                i + " nominative plural masculine",
                                                i + " comparative"};
    QTest::newRow("superlative") << QByteArray("A-DSN-S")
                                 << QStringList{"<c1>Adjective</c1>", i + " dative singular neuter",
                                                i + " superlative"};
    QTest::newRow("first person pronoun")
        << QByteArray("P-1GS")
        << QStringList{"<c1>Personal pronoun</c1>", i + " 1st person genitive singular"};
    QTest::newRow("third person pronoun")
        << QByteArray("P-DPM")
        << QStringList{"<c1>Personal pronoun</c1>", i + " dative plural masculine"};
    QTest::newRow("relative") << QByteArray("R-NSN")
                              << QStringList{"<c1>Relative pronoun</c1>",
                                             i + " nominative singular neuter"};
    QTest::newRow("demonstrative")
        << QByteArray("D-VPF")
        << QStringList{"<c1>Demonstrative pronoun</c1>", i + " vocative plural feminine"};
    QTest::newRow("interrogative") << QByteArray("I-ASN")
                                   << QStringList{"<c1>Interrogative or indefinite pronoun</c1>",
                                                  i + " accusative singular neuter"};
    QTest::newRow("finite verb") << QByteArray("V-IAI-3S")
                                 << QStringList{"<c1>Verb</c1>", i + " imperfect active indicative",
                                                i + " 3rd person singular"};
    QTest::newRow("imperative") << QByteArray("V-AMM-2P")
                                << QStringList{"<c1>Verb</c1>", i + " aorist middle imperative",
                                               i + " 2nd person plural"};
    QTest::newRow("perfect subjunctive")
        << QByteArray("V-RPS-1S")
        << QStringList{"<c1>Verb</c1>", i + " perfect passive subjunctive",
                       i + " 1st person singular"};
    QTest::newRow("pluperfect optative")
        << QByteArray("V-LAO-3P")
        << QStringList{"<c1>Verb</c1>", i + " pluperfect active optative",
                       i + " 3rd person plural"};
    QTest::newRow("infinitive") << QByteArray("V-FMN")
                                << QStringList{"<c1>Verb</c1>", i + " future middle infinitive"};
    QTest::newRow("participle") << QByteArray("V-PAP-NSM")
                                << QStringList{"<c1>Verb</c1>", i + " present active participle",
                                               i + " nominative singular masculine"};
    for (const char *w : {"CONJ", "ADV", "PREP", "PRT", "INJ"})
        QTest::newRow(w) << QByteArray(w) << QStringList{};
    QTest::newRow("unknown part") << QByteArray("Z-NSM") << QStringList{"Z-NSM"};
    QTest::newRow("unknown tense") << QByteArray("V-QAI-3S") << QStringList{"V-QAI-3S"};
    QTest::newRow("cut code") << QByteArray("N-NS-") << QStringList{"N-NS-"};
    QTest::newRow("surrounding blanks")
        << QByteArray(" N-DSF ") << QStringList{"<c1>Noun</c1>", i + " dative singular feminine"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TstGreekParsing::decodes()
{
    QFETCH(QByteArray, code);
    QFETCH(QStringList, lines);
    QStringList out{QStringLiteral("kept")};
    TGreekParsing(out).Decode(code);
    QCOMPARE(out.takeFirst(), QStringLiteral("kept")); // the decoder appends
    if (lines.isEmpty() && !code.isEmpty() && code.front() != 'Z') {
        // The words without details: one category line named after the word.
        QCOMPARE(out.size(), 1);
        QVERIFY(out.first().startsWith(QStringLiteral("<c1>")));
        return;
    }
    QCOMPARE(out, lines);
}

QTEST_APPLESS_MAIN(TstGreekParsing)
#include "tst_greekparsing.moc"
