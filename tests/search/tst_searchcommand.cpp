#include "search/searchcommand.h"
#include "searchfixture.h"

#include <QRegularExpression>
#include <QTextStream>

using namespace zep;
using namespace zep::test;
using namespace zep::test::search;

class TestSearchCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void printsStatusAndVerses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("verses");
        QTest::newRow("phrase by row names")
            << QStringList{"--interlinear", "--cell",  "TL_KJV=son", "--cell",
                           "tl_kjv.wl=of",  "--logic", "phrase"}
            << "3 found in 3 verses" << QStringList{"MAT 1:1", "MAT 1:5", "MAT 1:6"};
        QTest::newRow("phrase, options first")
            << QStringList{"--logic", "phrase", "--cell", "TL_KJV=son", "--cell", "1=of"}
            << "3 found in 3 verses" << QStringList{"MAT 1:1", "MAT 1:5", "MAT 1:6"};
        QTest::newRow("in order") << QStringList{"--cell", "1=son",   "--cell",
                                                 "1=of",   "--logic", "inorder"}
                                  << "4 verses"
                                  << QStringList{"MAT 1:1", "MAT 1:2", "MAT 1:5", "MAT 1:6"};
        QTest::newRow("range, two rows in a cell")
            << QStringList{"--cell", "1=son", "strong=G5207", "--range", "MAT 1:2", "MAT 1:4"}
            << "3 found in 3 verses" << QStringList{"MAT 1:2", "MAT 1:3", "MAT 1:4"};
        QTest::newRow("all renderings, case")
            << QStringList{"--cell", "0=huios", "1=child", "--all-renderings",
                           "--case", "--range", "MAT 1:4", "MAT 1:4"}
            << "2 found in 1 verses" << QStringList{"MAT 1:4"};
        QTest::newRow("typed as drawn")
            << QStringList{"--cell", QStringLiteral("0=\u0397\u03a5ios")} << "7 found in 6 verses"
            << QStringList{"MAT 1:1", "MAT 1:2", "MAT 1:3", "MAT 1:4", "MAT 1:5", "MAT 1:6"};
        QTest::newRow("typed as stored")
            << QStringList{"--cell", "0=huios", "--range", "MAT 1:1", "MAT 1:1"}
            << "1 found in 1 verses" << QStringList{"MAT 1:1"};
        QTest::newRow("one text, two entries")
            << QStringList{"--cell", "strong=G3588"} << "8 found in 5 verses"
            << QStringList{"MAT 1:1", "MAT 1:2", "MAT 1:3", "MAT 1:5", "MAT 1:6"};
        QTest::newRow("nothing found")
            << QStringList{"--cell", "0=logos"} << "0 found in 0 verses" << QStringList{};
    }

    void printsStatusAndVerses()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, status);
        QFETCH(QStringList, verses);
        Fixture f;
        QVERIFY(f.loaded);
        QString text;
        QTextStream out(&text);
        QCOMPARE(runSearchCommand(args, f.lin, f.sink, out), 0);
        QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        const QRegularExpression first(QStringLiteral("^(.*) in \\d+ ms$"));
        const QRegularExpressionMatch m = first.match(lines.takeFirst());
        QVERIFY(m.hasMatch());
        QCOMPARE(m.captured(1), status);
        QCOMPARE(lines, verses);
        QVERIFY(f.sink.messages.isEmpty());
    }

    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("no cell") << QStringList{"--logic", "phrase"} << 2;
        QTest::newRow("unknown row") << QStringList{"--cell", "lemma=x"} << 2;
        QTest::newRow("row beyond loaded") << QStringList{"--cell", "3=x"} << 2;
        QTest::newRow("no equals") << QStringList{"--cell", "son"} << 2;
        QTest::newRow("bad logic") << QStringList{"--cell", "1=son", "--logic", "near"} << 2;
        QTest::newRow("unknown option") << QStringList{"--cell", "1=son", "--fast"} << 2;
        QTest::newRow("bad range")
            << QStringList{"--cell", "1=son", "--range", "MAT x:1", "MAT 1:1"} << 1;
        QTest::newRow("too long") << QStringList{"--cell", "1=" + QString(300, QLatin1Char('s'))}
                                  << 1;
        QTest::newRow("translation not open") << QStringList{"--translation", "KJV", "son"} << 1;
        QTest::newRow("translation without query") << QStringList{"--translation", "KJV"} << 2;
        QTest::newRow("query line without translation")
            << QStringList{"--cell", "1=son", "--logic", "phrase", "stray"} << 2;
    }

    void refusesBadArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        Fixture f;
        QVERIFY(f.loaded);
        QString text;
        QTextStream out(&text);
        QCOMPARE(runSearchCommand(args, f.lin, f.sink, out), code);
        QCOMPARE(f.sink.messages.size(), 1);
        QCOMPARE(f.sink.messages[0].kind, MessageKind::Error);
        QVERIFY(text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSearchCommand)
#include "tst_searchcommand.moc"
