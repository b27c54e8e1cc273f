#include "cli/toolcommand.h"
#include "core/messages.h"

#include <QTest>
#include <QTextStream>

// `zephalon-tool search` on the default data: options in any order, and the words typed as the
// screen shows them, through the program's one text path.
class TstSearchTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsWhatTheWindowsFind_data();
    void findsWhatTheWindowsFind();
};

void TstSearchTool::findsWhatTheWindowsFind_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("status");

    const QString son = QStringLiteral("son of man");
    QTest::newRow("phrase, options first")
        << QStringList{"--translation", "KJV", "--logic", "phrase", son}
        << "197 found in 193 verses";
    QTest::newRow("phrase, query first")
        << QStringList{"--logic", "phrase", son, "--translation", "KJV"}
        << "197 found in 193 verses";
    QTest::newRow("strong") << QStringList{"--cell", "Strong=G26"} << "116 found in 106 verses";
    QTest::newRow("lemma nfc") << QStringList{"--cell", "Lemma=" + QStringLiteral("λόγος")}
                               << "330 found in 318 verses";
    QTest::newRow("lemma nfd") << QStringList{"--cell",
                                              "Lemma=" + QStringLiteral("λόγος").normalized(
                                                             QString::NormalizationForm_D)}
                               << "330 found in 318 verses";
    QTest::newRow("final sigma typed")
        << QStringList{"--cell", QStringLiteral("0=λογος")} << "68 found in 65 verses";
    QTest::newRow("accents ignored")
        << QStringList{"--ignore-accents", "--cell", QStringLiteral("Lemma=αγαπη")}
        << "116 found in 106 verses";
    QTest::newRow("accents kept") << QStringList{"--cell", QStringLiteral("Lemma=αγαπη")}
                                  << "0 found in 0 verses";
    QTest::newRow("hebrew in reading order")
        << QStringList{"--text", "WLC", "--cell", QStringLiteral("Lemma=אֱלֹהִים")}
        << "2598 found in 2245 verses";
    QTest::newRow("points ignored")
        << QStringList{"--cell", QStringLiteral("0=*אלהים"), "--ignore-points", "--text", "WLC"}
        << "1177 found in 1082 verses";
}

void TstSearchTool::findsWhatTheWindowsFind()
{
    QFETCH(QStringList, args);
    QFETCH(QString, status);
    const QString data = qEnvironmentVariable("ZEP_DEFAULT_DATA");
    QVERIFY(!data.isEmpty());
    QString text;
    QTextStream out(&text);
    zep::RecordingMessageSink sink;
    const int rc = zep::runTool(QStringList{"--program-dir", data, "search"} + args, out, sink);
    out.flush();
    QVERIFY2(rc == 0, qPrintable(sink.texts().join(u'|')));
    const QString first = text.section(u'\n', 0, 0);
    QVERIFY2(first.startsWith(status + QStringLiteral(" in ")), qPrintable(first));
}

QTEST_GUILESS_MAIN(TstSearchTool)
#include "tst_search_tool.moc"
