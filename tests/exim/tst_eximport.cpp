#include "core/atomicfile.h"
#include "core/messages.h"
#include "eximfixture.h"
#include "support/fixturebuilder.h"
#include "textdb/editlog.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"
#include "tools/export.h"
#include "tools/import.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace zep;
using namespace zep::test;
using namespace zep::test::exim;

class TestExImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exportFileLayout_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("hyphen");
        QTest::addColumn<QByteArray>("expected");
        // Place 8 (kai) is a non-entry: its sixth field stays empty.
        QTest::newRow("start equals end: one verse, hyphen cell left out")
            << "MAT 1:2"
            << "MAT 1:2" << false
            << tabbed({"1|1|2|2|kai|", "1|1|2|3|ho|the", "1|1|2|5|logos|word"});
        QTest::newRow("hyphen cell as = =")
            << "MAT 1:2"
            << "MAT 1:2" << true
            << tabbed({"1|1|2|2|kai|", "1|1|2|3|ho|the", "1|1|2|4|=|=", "1|1|2|5|logos|word"});
        QTest::newRow("across a book")
            << "MAT 1:1"
            << "MRK 1:1" << false
            << tabbed({"1|1|1|2|en|in", "1|1|1|3|arche|beginning", "1|1|1|4|ho|the",
                       "1|1|1|5|logos|word", "1|1|2|2|kai|", "1|1|2|3|ho|the", "1|1|2|5|logos|word",
                       "2|1|1|2|arche|beginning", "2|1|1|3|logos|word"});
        QTest::newRow("start after end: nothing") << "MAT 1:2"
                                                  << "MAT 1:1" << false << QByteArray();
    }
    void exportFileLayout()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, hyphen);
        QFETCH(QByteArray, expected);
        QByteArray sel(stream().position(), '\0');
        sel[8] = char(kNonEntry);
        Fixture f(kRenderings, sel);
        InterlinearExporter ex(f.lin, f.sink);
        ex.exportHyphen = hyphen;
        QStringList report;
        QCOMPARE(ex.Export(f.dir.path(), *ParsePassage(from), *ParsePassage(to), {1}, &report),
                 InterlinearExporter::Ok);
        QCOMPARE(report, (QStringList{"exporting...", "Ready."}));
        QCOMPARE(ex.folder(), f.dir.path() + "/export/" + kMain);
        QCOMPARE(f.fileBytes(ex.folder() + "/Literal.exp"), expected);
    }

    void exportRefusesUnknownBook()
    {
        Fixture f;
        InterlinearExporter ex(f.lin, f.sink);
        QStringList report;
        QCOMPARE(ex.Export(f.dir.path(), ref("MAT", 1, 1), ref("JHN", 1, 1), {1}, &report),
                 InterlinearExporter::BookNotInRange);
        QCOMPARE(report, QStringList{"Error: Book(s) not in range"});
        QVERIFY(!QFile::exists(ex.folder() + "/Literal.exp"));
    }

    void exportWriteFailureKeepsFolderClean()
    {
        Fixture f;
        InterlinearExporter ex(f.lin, f.sink);
        // A directory where the file should go: the rename cannot replace it.
        const QString folder = f.dir.path() + "/export/" + kMain;
        QVERIFY(QDir().mkpath(folder + "/Literal.exp/keep"));
        QCOMPARE(ex.Export(f.dir.path(), ref("MAT", 1, 1), ref("MAT", 1, 1), {1}),
                 InterlinearExporter::WriteFailed);
        QCOMPARE(f.sink.messages.size(), 1);
        QVERIFY(f.sink.messages[0].text.startsWith("Write Error "));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"Literal.exp"});
    }

    void roundTripGivesTheSameSublinear()
    {
        Fixture source(
            {{""}, {"in"}, {"<i>beginning</i>"}, {"the", "a"}, {"word"}, {"-"}, {"and"}});
        // MAT 1:2's "ho" (place 9) selects the alternative "a".
        source.lin.Selectors[1].set(9, 1);
        InterlinearExporter ex(source.lin, source.sink);
        QCOMPARE(ex.Export(source.dir.path(), ref("MAT", 1, 1), ref("MRK", 1, 1), {1}),
                 InterlinearExporter::Ok);

        QList<QStringList> blank;
        for (int i = 0; i < kRenderings.size(); ++i)
            blank << QStringList{i == 5 ? "-" : ""}; // hyphen cells carry no export line
        Fixture target(blank);
        SublinearImporter im(target.lin, target.ed, target.sink);
        QVERIFY(im.Run(ex.folder() + "/Literal.exp"));
        // The hyphen cell was not exported, so the word after it reports it passed over.
        QCOMPARE(im.reportFileLines(), QStringList{"1\t1\t2\t5\t[Skip 1]"});
        QVERIFY(!target.lin.BatchMode);
        target.load(); // what was saved
        QCOMPARE(target.texts(), source.texts());
    }

    void correctionFileAndReport()
    {
        Fixture f;
        const QByteArray corrections = tabbed({
            "1|0|9|9|-", // before the first line: passed over
            "1|1|1|3|-", // skip arche
            "1|1|2|2|F", // force kai against a wrong word
        });
        const QString path = f.writeImport(tabbed({
                                               "1|1|1|2|en|IN",
                                               "1|1|1|3|arche|BEGIN",
                                               "1|1|1|4|HO |THE",
                                               "1|1|1|5|lgos|WORD",
                                               "1|1|2|2|kaj|AND",
                                               "1|1|2|3|ho|",
                                           }),
                                           corrections);
        SublinearImporter im(f.lin, f.ed, f.sink);
        im.options.reportEmpty = false;
        QStringList area;
        im.reportLine = [&area](const QString &l) { area << l; };
        QVERIFY(im.Run(path));
        const QStringList remarks{
            "1\t1\t1\t4\t[Skip 1]",
            "1\t1\t1\t5\t[1]  lgos  logos",
            "1\t1\t2\t2\t[Skip 3]", // stream places: logos, the verse marker and its info
            "1\t1\t2\t3\t[leeg]",
        };
        QCOMPARE(im.reportFileLines(), remarks);
        QCOMPARE(f.fileBytes(f.folder() + "/correction_Literal.exp.txt"),
                 (remarks.join("\r\n") + "\r\n").toLatin1());
        QVERIFY(area.contains("1        1   1   5[1]  lgos  logos"));
        QVERIFY(area.contains("1        1   2   3  [leeg]"));
        QCOMPARE(area.last(), "Ready.");
        f.load();
        QCOMPARE(f.texts(), (QList<QByteArray>{"IN", "beginning", "THE", "word", "AND", "the", "-",
                                               "word", "beginning", "word"}));
    }

    void correctionDirectives_data()
    {
        QTest::addColumn<QByteArray>("corrections");
        QTest::addColumn<QList<QByteArray>>("texts");
        // Lines: en IN, arche BEGIN, kai AND, ho THE; the words are not checked.
        QTest::newRow("S skips and starts the next verse one cell on")
            << tabbed({"1|1|1|3|S"})
            << QList<QByteArray>{"IN",  "beginning", "the",  "word",      "and",
                                 "AND", "THE",       "word", "beginning", "word"};
        QTest::newRow("a position moves the line")
            << tabbed({"1|1|1|3|2|1|1|2"})
            << QList<QByteArray>{"IN",  "beginning", "the",  "word",  "AND",
                                 "THE", "-",         "word", "BEGIN", "word"};
    }
    void correctionDirectives()
    {
        QFETCH(QByteArray, corrections);
        QFETCH(QList<QByteArray>, texts);
        Fixture f;
        const QString path = f.writeImport(
            tabbed({"1|1|1|2|en|IN", "1|1|1|3|arche|BEGIN", "1|1|2|2|kai|AND", "1|1|2|3|ho|THE"}),
            corrections);
        SublinearImporter im(f.lin, f.ed, f.sink);
        im.options.orgTextCheck = false;
        QVERIFY(im.Run(path));
        f.load();
        QCOMPARE(f.texts(), texts);
    }

    void lostTrackStopsTheImport()
    {
        Fixture f;
        const QString path =
            f.writeImport(tabbed({"1|1|1|2|en|IN", "1|1|1|3|arche|BEGIN", "1|1|1|4|ho|THE"}),
                          tabbed({"1|1|1|3|-", "1|1|1|2|F"}));
        SublinearImporter im(f.lin, f.ed, f.sink);
        QStringList area;
        im.reportLine = [&area](const QString &l) { area << l; };
        QVERIFY(!im.Run(path));
        QVERIFY(im.lostTrack());
        QVERIFY(area.contains("1 1 1 4   lost track of correction file."));
        f.load();
        QCOMPARE(f.texts().mid(0, 3), (QList<QByteArray>{"IN", "beginning", "the"}));
    }

    void bookOffset_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QByteArray>("firstText");
        QTest::addColumn<QString>("remark");
        QTest::newRow("-1 turns book 2 into book 1") << "-1" << QByteArray("IN") << QString();
        QTest::newRow("not a number targets book 0")
            << "x" << QByteArray("in") << "0\t1\t1\t2\t???";
    }
    void bookOffset()
    {
        QFETCH(QString, offset);
        QFETCH(QByteArray, firstText);
        QFETCH(QString, remark);
        Fixture f;
        const QString path = f.writeImport(tabbed({"2|1|1|2|en|IN"}));
        SublinearImporter im(f.lin, f.ed, f.sink);
        im.options.bookOffset = offset;
        QVERIFY(im.Run(path));
        QCOMPARE(im.reportFileLines(), remark.isEmpty() ? QStringList() : QStringList{remark});
        f.load();
        QCOMPARE(f.texts().first(), firstText);
    }

    void damagedFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("binary") << QByteArray("\x01\x00\xff\xfe\t1\t2", 7);
        QTest::newRow("too few fields") << tabbed({"1|1|1|2|en|IN", "1|1|1|3|arche"});
        QTest::newRow("book not a number") << tabbed({"1|1|1|2|en|IN", "Mat|1|1|3|arche|X"});
    }
    void damagedFileChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        Fixture f;
        const QString wl = f.lin.slotPath(1);
        const QByteArray before = f.fileBytes(wl);
        const QByteArray selectorsBefore = f.fileBytes(wl + 'x');
        const QString path = f.writeImport(bytes);
        SublinearImporter im(f.lin, f.ed, f.sink);
        QVERIFY(!im.Run(path));
        QCOMPARE(f.sink.messages.size(), 1);
        QVERIFY2(f.sink.messages[0].text.startsWith("Not an export file"),
                 qPrintable(f.sink.messages[0].text));
        QVERIFY(!f.lin.BatchMode);
        QCOMPARE(f.fileBytes(wl), before);
        QCOMPARE(f.fileBytes(wl + 'x'), selectorsBefore);
        QVERIFY(!QFile::exists(f.folder() + "/correction_Literal.exp.txt"));
        QVERIFY(!QFile::exists(EditLog::logPath(f.lin.DataDir, kSub)));
    }

    void comparedWords_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("conversions"); // 1 q<->y, 2 x<->c, 4 end v->s
        QTest::addColumn<QByteArray>("compared");
        QTest::newRow("trailing blanks") << QByteArray("HO  ") << 0 << QByteArray("HO");
        QTest::newRow("q<->y") << QByteArray("qyq") << 1 << QByteArray("yqy");
        QTest::newRow("x<->c") << QByteArray("xac") << 2 << QByteArray("cax");
        QTest::newRow("end v->s") << QByteArray("logov ") << 4 << QByteArray("logos");
        QTest::newRow("v inside kept") << QByteArray("vav") << 4 << QByteArray("vas");
    }
    void comparedWords()
    {
        QFETCH(QByteArray, word);
        QFETCH(int, conversions);
        QFETCH(QByteArray, compared);
        TImportOptions o;
        o.qyConv = conversions & 1;
        o.xcConv = conversions & 2;
        o.endVtoS = conversions & 4;
        QCOMPARE(comparableWord(word, o), compared);
    }

    void splitWordAndRefusedValue()
    {
        Fixture f;
        const QByteArray tooLong(300, 'x');
        const QString path = f.writeImport(
            tabbed({"1|1|1|2|en-arche|X", "1|1|1|3|ho|THE", "1|1|2|2|kai|" + tooLong}));
        SublinearImporter im(f.lin, f.ed, f.sink);
        im.options.skipSplit1 = true;
        QVERIFY(im.Run(path));
        QCOMPARE(im.reportFileLines(),
                 (QStringList{"1\t1\t1\t2\t[--]  arche  arche", "1\t1\t2\t2\t[Skip 3]",
                              "1\t1\t2\t2\t[refused]  " + QString::fromLatin1(tooLong)}));
        f.load();
        QCOMPARE(f.texts().mid(0, 5), (QList<QByteArray>{"X-", "-X", "THE", "word", "and"}));
    }

    void emptyValueOfNonEntryChangesNothing()
    {
        QByteArray sel(stream().position(), '\0');
        sel[8] = char(kNonEntry);
        Fixture f(kRenderings, sel);
        const QString path = f.writeImport(tabbed({"1|1|2|2|kai|"}));
        SublinearImporter im(f.lin, f.ed, f.sink);
        QVERIFY(im.Run(path));
        f.load();
        QCOMPARE(f.lin.Selectors[1].at(8), quint8(kNonEntry));
        QVERIFY(!QFile::exists(EditLog::logPath(f.lin.DataDir, kSub)));
    }

    void htmlAndRtfDocuments()
    {
        const QStringList lines{htmlLine("Mat 1:1 In the beginning. And so", true),
                                htmlLine("1:2 <b>Word</b>", false)};
        QCOMPARE(lines[0], "Mat 1:1 In the beginning.<br>And so");
        QCOMPARE(lines[1], "1:2 <b>Word</b><br>");
        const QByteArray html = htmlDocument(lines);
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(html));
        QCOMPARE(doc.toPlainText(), QString("Mat 1:1 In the beginning.\nAnd so 1:2 Word\n"));

        const QByteArray rtf = rtfDocument({{{"Mat 1:1 ", false, false}, {"λόγος {x}", true}}},
                                           "Times New Roman", 12, 0x0000FF);
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
        QCOMPARE(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}"));
        QVERIFY(rtf.contains("\\red255\\green0\\blue0"));
        QVERIFY(rtf.contains("{\\b \\u955?\\u972?"));
        QVERIFY(rtf.contains("\\{x\\}"));
        QCOMPARE(resultReference("Mat", 1, 2, 1), "Mat 1:2 ");
        QCOMPARE(resultReference("Mat", 1, 2, 3), "Mat 1:2 *3");
        QCOMPARE(versePrefix("Mat", 3, 4, true, true, true), "Mat 3:4 ");
        QCOMPARE(versePrefix("Mat", 3, 4, false, false, true), "4 ");
    }
};

QTEST_GUILESS_MAIN(TestExImport)
#include "tst_eximport.moc"
