#include "textdb/parsing.h"

#include <QTest>

using namespace zep;

class tst_Parsing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void appendsToExistingLines();
};

namespace {
const QString I = QStringLiteral("<ms>    </ms>");
const QString IX = QStringLiteral("<ms>  <c1>X</c1></ms>");
const QByteArray dot(1, Tparsing::SegmentSeparator);
} // namespace

void tst_Parsing::decode_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("verb-qal-perfect")
        << QByteArray("vqp3ms")
        << QStringList{"<c1>Verb</c1>", I + " qal perfect", I + " 3rd person masculine singular"};
    QTest::newRow("aramaic-stem") << QByteArray("%vNp3ms")
                                  << QStringList{"<c1>Verb</c1>", I + " peal perfect",
                                                 I + " 3rd person masculine singular"};
    // The same letter means another stem in each table.
    QTest::newRow("hebrew-stem-H")
        << QByteArray("vHp") << QStringList{"<c1>Verb</c1>", I + " hofal perfect"};
    QTest::newRow("aramaic-stem-H")
        << QByteArray("%vHp") << QStringList{"<c1>Verb</c1>", I + " hishtafel perfect"};
    QTest::newRow("verb-stem-only") << QByteArray("vq") << QStringList{"<c1>Verb</c1>"};
    QTest::newRow("participle-gns")
        << QByteArray("vqPmsa")
        << QStringList{"<c1>Verb</c1>", I + " qal participle", I + " masculine singular absolute"};
    QTest::newRow("jussive-in-meaning")
        << QByteArray("vqi3ms{1}Jm")
        << QStringList{"<c1>Verb</c1>", I + " qal imperfect",
                       I + " 3rd person masculine singular jussive in meaning only"};
    QTest::newRow("consecutive-perfect")
        << QByteArray("vqp1cs{2}")
        << QStringList{"<c1>Verb</c1>", I + " qal perfect",
                       I + " 1st person common singular consecutive perfect"};
    QTest::newRow("paragogic-he") << QByteArray("vqv2msh")
                                  << QStringList{
                                         "<c1>Verb</c1>", I + " qal imperative",
                                         I + " 2nd person masculine singular paragogic <i>he</i>"};
    QTest::newRow("noun-common") << QByteArray("ncmsa")
                                 << QStringList{"<c1>Noun</c1>", I + " common",
                                                I + " masculine singular absolute"};
    QTest::newRow("noun-with-suffix")
        << QByteArray("ncmsaX3ms")
        << QStringList{"<c1>Noun</c1>", I + " common", I + " masculine singular absolute",
                       IX + " 3rd person masculine singular"};
    QTest::newRow("noun-proper-interrogative")
        << QByteArray("npi")
        << QStringList{"<c1>Noun</c1>", I + " proper name", I + " interrogative"};
    QTest::newRow("noun-one-char") << QByteArray("n") << QStringList{"<c1>Noun</c1>"};
    QTest::newRow("pronoun-independent")
        << QByteArray("pi3ms")
        << QStringList{"<c1>Pronoun</c1>", I + " independent 3rd person masculine singular"};
    QTest::newRow("particle-then-noun")
        << QByteArray("Pp" + dot + "ncfsc")
        << QStringList{"<c1>Particle</c1>", I + " preposition", "<c1>Noun</c1>", I + " common",
                       I + " feminine singular construct"};
    QTest::newRow("adjective") << QByteArray("afpa")
                               << QStringList{"<c1>Adjective</c1>",
                                              I + " feminine plural absolute"};
    QTest::newRow("ordinal") << QByteArray("uomsa")
                             << QStringList{"<c1>ordinal</c1>", I + " masculine singular absolute"};
    QTest::newRow("paragraph") << QByteArray("x") << QStringList{"<c1>Paragraph</c1>"};
    QTest::newRow("unknown-category-then-valid")
        << QByteArray("X3ms" + dot + "Pc") << QStringList{"<c1>Particle</c1>", I + " conjunction"};
    // Characters no step accepts end the segment instead of looping.
    QTest::newRow("junk-after-suffix")
        << QByteArray("ncmsaX3ms??zz")
        << QStringList{"<c1>Noun</c1>", I + " common", I + " masculine singular absolute",
                       IX + " 3rd person masculine singular"};
    QTest::newRow("truncated-mood")
        << QByteArray("vqi3ms{1}")
        << QStringList{"<c1>Verb</c1>", I + " qal imperfect", I + " 3rd person masculine singular"};
    QTest::newRow("only-separators") << QByteArray(dot + dot) << QStringList();
    QTest::newRow("high-bytes") << QByteArray("v\xff\xfe\x80") << QStringList{"<c1>Verb</c1>"};
}

void tst_Parsing::decode()
{
    QFETCH(QByteArray, code);
    QFETCH(QStringList, lines);
    QStringList out;
    Tparsing(out).Decode(code);
    QCOMPARE(out, lines);
}

void tst_Parsing::appendsToExistingLines()
{
    QStringList out{QString()};
    Tparsing p(out);
    p.Decode("x");
    p.Decode("x");
    QCOMPARE(out, (QStringList{QString(), "<c1>Paragraph</c1>", "<c1>Paragraph</c1>"}));
}

QTEST_GUILESS_MAIN(tst_Parsing)
#include "tst_parsing.moc"
