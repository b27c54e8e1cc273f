#include "cli/toolcommand.h"
#include "core/appdirs.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "support/fixturebuilder.h"
#include "support/translationfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace zep;
using namespace zep::test;

namespace {

struct Run
{
    int rc = 0;
    QString out;
    QStringList messages;
};

Run runTool(const QStringList &args)
{
    Run r;
    QTextStream out(&r.out);
    RecordingMessageSink sink;
    r.rc = zep::runTool(args, out, sink);
    out.flush();
    r.messages = sink.texts();
    return r;
}

// Two verses of Matthew 1 over three word forms (code 0 is the empty form, never a word); a
// Greek character table for the main text; a gloss sublinear with a ring (form 1: "book" /
// "scroll") and a Strong sublinear.
void writeFixture(FixtureBuilder &fx)
{
    StreamBuilder s;
    s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({1, 2}).verse(2).words({3, 1});
    WordListFixture main;
    main.entries = rings({{""}, {"biblos"}, {"genesews"}, {"abraam"}});
    main.lng = "greek";
    main.extraXml = "<CHARTABLE><count>3</count><t1>a</t1><t2>b</t2>"
                    "<src>abgw</src><tgt>\u03b1\u03b2\u03b3\u03c9</tgt></CHARTABLE>";
    SublinearFixture gloss;
    gloss.wordList.fileName = "TL_KJV.wl";
    gloss.wordList.entries = rings({{""}, {"book", "scroll"}, {"of origin"}, {"Abraham"}});
    gloss.selectors = QByteArray("\0\0\0\0\0\0\0\1", 8);
    SublinearFixture strong;
    strong.wordList.fileName = "strong.wl";
    strong.wordList.entries = rings({{""}, {"976"}, {"1078"}, {"11"}});
    QVERIFY(fx.writeMainText("TST", s, main, {gloss, strong}));
}

} // namespace

class TestToolCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showPrintsEveryRowOfEachWord()
    {
        QTemporaryDir tmp;
        FixtureBuilder fx(tmp.path());
        writeFixture(fx);
        const Run r = runTool({"--program-dir", tmp.path(), "show", "MAT 1:2"});
        QCOMPARE(r.rc, 0);
        // Places: marker 0, info 1, words 2 3, marker 4, info 5, words 6 7.
        // The main text through its character table, the ring member the selector names.
        QCOMPARE(r.out, QString("6\t\u03b1\u03b2r\u03b1\u03b1m\tAbraham\t11\n"
                                "7\t\u03b2i\u03b2los\tscroll\t976\n"));
    }

    void showRangeHeadsEachVerse()
    {
        QTemporaryDir tmp;
        FixtureBuilder fx(tmp.path());
        writeFixture(fx);
        const Run r =
            runTool({"--program-dir", tmp.path(), "show", "--range", "MAT 1:1", "MAT 1:2"});
        QCOMPARE(r.rc, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QString("MAT 1:1"));
        QCOMPARE(lines[3], QString("MAT 1:2"));
        QVERIFY(lines[2].endsWith("\tof origin\t1078"));
    }

    // One line per translation after the words: name, tab, the verse as the panel shows it with
    // its control codes as tags; a translation without the book gives the name alone.
    void showTranslationsAddsALinePerSlot()
    {
        QTemporaryDir tmp;
        FixtureBuilder fx(tmp.path());
        writeFixture(fx);
        TranslationFixture kjv("KJV");
        kjv.book("MAT", "Matthew", "Mat").chapter(1).verse(1, "The book (of the generation).");
        kjv.verseWords(2, {"Abraham",
                           "\x02"
                           "begat"
                           "\x02",
                           "Isaac", ";"});
        QVERIFY(writeTranslation(tmp.path(), kjv));
        TranslationFixture ot("OTX");
        ot.book("GEN", "Genesis", "Gen", 'A').chapter(1).verse(1, "In the beginning");
        QVERIFY(writeTranslation(tmp.path(), ot));

        const Run r = runTool({"--program-dir", tmp.path(), "show", "MAT 1:2", "--translations"});
        QCOMPARE(r.rc, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[1].startsWith("7\t"));
        QCOMPARE(lines[2], QString("KJV\tAbraham <b>begat</b> Isaac;"));
        QCOMPARE(lines[3], QString("OTX\t"));

        const Run range = runTool({"--program-dir", tmp.path(), "show", "--range", "MAT 1:1",
                                   "MAT 1:2", "--translations"});
        QCOMPARE(range.rc, 0);
        QVERIFY(
            range.out.contains("KJV\tThe book (of the generation). Abraham <b>begat</b> Isaac;\n"));
    }

    // The parsing row spelled out under each word; a non-entry place still decodes the form's
    // own code, and without a parsing sublinear the option only says so.
    void showParseAddsTheDecodedParsingLines()
    {
        QTemporaryDir tmp;
        FixtureBuilder fx(tmp.path());
        writeFixture(fx);
        const Run plain = runTool({"--program-dir", tmp.path(), "show", "--parse", "MAT 1:2"});
        QCOMPARE(plain.rc, 0);
        QCOMPARE(plain.messages, QStringList{"show: no parsing sublinear (P_WHM.wl) is loaded"});

        WordListFixture parsing;
        parsing.fileName = "P_WHM.wl";
        parsing.id = "P_WHM";
        parsing.entries = rings({{""}, {"ncmsa"}, {"vqp3ms"}, {"np"}});
        QVERIFY(fx.writeWordList("TST", parsing));
        QVERIFY(fx.writeSelectors("TST", "P_WHM.wl", QByteArray("\0\0\0\0\0\0\xff\0", 8)));
        const Run r = runTool({"--program-dir", tmp.path(), "show", "--parse", "MAT 1:2"});
        QCOMPARE(r.rc, 0);
        QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join('\n')));
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 7);
        QVERIFY(lines[0].startsWith("6\t"));
        QCOMPARE(lines.mid(1, 2), (QStringList{"\tNoun", "\t\tproper name"}));
        QVERIFY(lines[3].startsWith("7\t"));
        QCOMPARE(lines.mid(4),
                 (QStringList{"\tNoun", "\t\tcommon", "\t\tmasculine singular absolute"}));
    }

    void errorsGiveTheProgramsMessagesAndFail_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown book")
            << "" << QStringList{"show", "XYZ 1:1"} << "Unknown passage: XYZ 1:1";
        QTest::newRow("verse beyond the chapter")
            << "" << QStringList{"show", "MAT 1:9"} << "Unknown passage: MAT 1:9";
        QTest::newRow("main word list with a wrong file tag")
            << "wl0" << QStringList{"show", "MAT 1:1"} << "TST.WL0  Could not load the Main text";
        QTest::newRow("no main text")
            << "nomain" << QStringList{"info"} << "No original text available in";
    }
    void errorsGiveTheProgramsMessagesAndFail()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir tmp;
        FixtureBuilder fx(tmp.path());
        writeFixture(fx);
        const QString wl0 = fx.dataDir("TST") + "TST.WL0";
        if (damage == "wl0") {
            QFile f(wl0);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray("\x00\x00", 2));
        } else if (damage == "nomain") {
            QVERIFY(QFile::remove(wl0));
        }
        const Run r = runTool(QStringList{"--program-dir", tmp.path()} + args);
        QVERIFY(r.rc != 0);
        QVERIFY2(r.messages.join('|').contains(message), qPrintable(r.messages.join('|')));
    }

    void searchPrintsStatusAndHitVerses()
    {
        QTemporaryDir tmp;
        FixtureBuilder fx(tmp.path());
        writeFixture(fx);
        // "book" is form 1's own rendering; the second place of form 1 selects "scroll".
        const Run r = runTool({"--program-dir", tmp.path(), "search", "--cell", "TL_KJV=book"});
        QCOMPARE(r.rc, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 2, qPrintable(r.out));
        QVERIFY2(lines[0].startsWith("1 found in 1 verses in "), qPrintable(lines[0]));
        QVERIFY(lines[0].endsWith(" ms"));
        QVERIFY2(lines[1].startsWith("MAT 1:1"), qPrintable(lines[1]));

        const Run all = runTool(
            {"--program-dir", tmp.path(), "search", "--all-renderings", "--cell", "TL_KJV=scroll"});
        QCOMPARE(all.rc, 0);
        QVERIFY2(all.out.startsWith("2 found in 2 verses in "), qPrintable(all.out));
    }

    void infoListsTextsAndSublinears()
    {
        QTemporaryDir tmp;
        FixtureBuilder fx(tmp.path());
        writeFixture(fx);
        const Run r = runTool({"--program-dir", tmp.path(), "info"});
        QCOMPARE(r.rc, 0);
        QVERIFY2(r.out.contains("  TST\t4 words\t2 verses\tNT\t1 books: MAT\n"), qPrintable(r.out));
        QVERIFY(r.out.contains("current: TST\n"));
        QVERIFY(r.out.contains("\tstrong.wl\tstrong\t"));
        QVERIFY(r.out.contains("translations: 0\n"));
    }

    // Each command reads only what it prints or searches: with the files it has no use for
    // gone, it runs as before and says nothing about them.
    void commandsReadOnlyTheFilesTheyUse_data()
    {
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("info: no selectors") << QStringList{"TL_KJV.wlx", "strong.wlx"}
                                            << QStringList{"info"} << "\tstrong.wl\tstrong\t";
        QTest::newRow("search of one row: no selectors of the others")
            << QStringList{"TL_KJV.wlx"} << QStringList{"search", "--cell", "strong=976"}
            << "2 found in 2 verses in ";
        QTest::newRow("translation search: no interlinear stream")
            << QStringList{"TST.gs", "strong.wlx"}
            << QStringList{"search", "--text", "TST", "--translation", "KJV", "book"}
            << "1 found in 1 verses in ";
        QTest::newRow("consistency: no selectors of other rows")
            << QStringList{"Lemma.wlx"}
            << QStringList{"consistency", "--row", "TL_KJV", "--key", "strong"}
            << "1 keys with more than one rendering in TL_KJV";
    }
    void commandsReadOnlyTheFilesTheyUse()
    {
        QFETCH(QStringList, removed);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        FixtureBuilder fx(tmp.path());
        writeFixture(fx);
        WordListFixture lemma;
        lemma.fileName = "Lemma.wl";
        lemma.entries = rings({{""}, {"biblos"}, {"genesis"}, {"abraam"}});
        QVERIFY(fx.writeWordList("TST", lemma));
        QVERIFY(fx.writeSelectors("TST", "Lemma.wl", QByteArray(8, '\0')));
        TranslationFixture kjv("KJV");
        kjv.book("MAT", "Matthew", "Mat").chapter(1).verse(1, "The book").verse(2, "Abraham");
        QVERIFY(writeTranslation(tmp.path(), kjv));

        const Run before = runTool(QStringList{"--program-dir", tmp.path()} + args);
        for (const QString &f : removed)
            QVERIFY2(QFile::remove(fx.dataDir("TST") + f), qPrintable(f));
        const Run r = runTool(QStringList{"--program-dir", tmp.path()} + args);
        QCOMPARE(r.rc, 0);
        QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join('\n')));
        QVERIFY2(r.out.contains(expected), qPrintable(r.out));
        // The times of a search or report are the only part that may differ.
        static const QRegularExpression ms(QStringLiteral("[0-9]+ ms"));
        QCOMPARE(QString(r.out).replace(ms, "ms"), QString(before.out).replace(ms, "ms"));
    }

    // Before the first start the shipped defaults; once the program stored its settings, those.
    void settingsPrintsTheMainSettingsAndTheCurrentPreset()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("Default.ini");
        auto write = [](const QString &path, const QByteArray &text) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        QVERIFY(
            write(tmp.filePath("Default.ini/ZEP.ini"), "[Misc]\nZoomIdx=0\npresetName=default\n"));
        QVERIFY(write(tmp.filePath("Default.ini/default.pre"), "[OrgTxt]\n1=TST\n"));
        Run r = runTool({"--program-dir", tmp.path(), "settings"});
        QCOMPARE(r.rc, 0);
        QVERIFY2(r.out.contains("(shipped)\n[Misc]\nZoomIdx=0\npresetName=default\n"),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains("# current preset: default: "), qPrintable(r.out));
        QVERIFY(r.out.contains("[OrgTxt]\n1=TST\n"));

        const QString store = SettingsStore::defaultRoot();
        SettingsStore st(store);
        QVERIFY(write(st.filePath(mainSettingsKey(instanceSuffixFor(1))),
                      "[Misc]\nZoomIdx=4\npresetName=mine\n"));
        QVERIFY(write(st.filePath(presetKey("mine")), "[OrgTxt]\n1=OTHER\n"));
        r = runTool({"--program-dir", tmp.path(), "settings"});
        QCOMPARE(r.rc, 0);
        QVERIFY2(r.out.contains("[Misc]\nZoomIdx=4\n"), qPrintable(r.out));
        QVERIFY(!r.out.contains("(shipped)"));
        QVERIFY(r.out.contains("# current preset: mine: "));
        QVERIFY(r.out.contains("[OrgTxt]\n1=OTHER\n"));
        QVERIFY(QFile::remove(st.filePath(mainSettingsKey(instanceSuffixFor(1)))));
        QVERIFY(QFile::remove(st.filePath(presetKey("mine"))));
    }
};

QTEST_GUILESS_MAIN(TestToolCommands)
#include "tst_toolcommands.moc"
