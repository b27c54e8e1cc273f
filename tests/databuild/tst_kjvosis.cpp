#include "databuild/kjvosis.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

class TestKjvOsis : public QObject
{
    Q_OBJECT

private:
    static QString sample()
    {
        return qEnvironmentVariable("ZEP_SOURCE_DIR") + "/tests/databuild/sources/kjv-sample.xml";
    }
    static KjvBible parseText(const QByteArray &xml)
    {
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        return KjvOsisParser::parse(buffer);
    }

    // Everything a verse holds, in one text, to compare two readings.
    static QStringList dump(const KjvBible &bible)
    {
        QStringList out{bible.title, bible.error};
        auto words = [&out](const QList<KjvWord> &list) {
            for (const KjvWord &w : list)
                out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                           .arg(w.text, w.strongs.join(u' '), w.lemmaTR.join(u' '),
                                w.morph.join(u' '))
                           .arg(w.added)
                           .arg(w.tagged);
        };
        for (const KjvVerse &v : bible.verses) {
            out << QStringLiteral("%1 %2 %3:%4 %5")
                       .arg(v.osisBook)
                       .arg(v.book)
                       .arg(v.chapter)
                       .arg(v.verse)
                       .arg(v.paragraph);
            words(v.words);
            out << QStringLiteral("title");
            words(v.title);
        }
        return out;
    }
    static KjvBible parseInOnePiece(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return KjvOsisParser::parse(f);
    }

private Q_SLOTS:
    void versesAndText_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 0 << "Gen 1:1"
                               << "In the beginning God created the heaven and the earth.";
        QTest::newRow("note dropped") << 1 << "Gen 1:2"
                                      << "And the earth was without form, and void; and darkness "
                                         "was upon the face of the deep.";
        QTest::newRow("divine name kept, title before verse left out")
            << 2 << "Ps 3:1"
            << "LORD, how are they increased against me.";
        QTest::newRow("acrostic title and note with words dropped")
            << 3 << "Ps 119:1"
            << "Blessed are the undefiled of the LORD.";
        QTest::newRow("empty word, quote") << 5 << "Matt 1:2"
                                           << "Isaac; and so he.";
    }
    void versesAndText()
    {
        QFETCH(int, index);
        QFETCH(QString, ref);
        QFETCH(QString, text);
        const KjvBible bible = KjvOsisParser::parseFile(sample());
        QVERIFY2(bible.ok(), qPrintable(bible.error));
        QCOMPARE(bible.verses.size(), 6);
        const KjvVerse &v = bible.verses.at(index);
        QCOMPARE(QStringLiteral("%1 %2:%3").arg(v.osisBook).arg(v.chapter).arg(v.verse), ref);
        QCOMPARE(v.plainText(), text);
    }

    void wordTags()
    {
        const KjvBible bible = KjvOsisParser::parseFile(sample());
        QVERIFY(bible.ok());
        QCOMPARE(bible.title, "King James Version (1769) with Strongs Numbers and Morphology");

        const KjvVerse &gen = bible.verses.at(0);
        QCOMPARE(gen.book, 1);
        QCOMPARE(gen.words.at(4).text, "created");
        QCOMPARE(gen.words.at(4).strongs, QStringList({"H0853", "H01254"}));
        QCOMPARE(gen.words.at(4).morph, QStringList({"TH8804"}));
        QVERIFY(gen.words.at(4).tagged);
        QVERIFY(!gen.words.at(5).tagged); // the space between

        // the translators' "was" is untagged and added
        const KjvVerse &gen2 = bible.verses.at(1);
        auto was = std::find_if(gen2.words.begin(), gen2.words.end(),
                                [](const KjvWord &w) { return w.added; });
        QVERIFY(was != gen2.words.end());
        QCOMPARE(was->text, "was");
        QVERIFY(!was->tagged);

        const KjvVerse &ps = bible.verses.at(2);
        QCOMPARE(ps.book, 19);
        QVERIFY(ps.paragraph);
        QVERIFY(!gen.paragraph);
        QStringList title;
        for (const KjvWord &w : ps.title)
            title << w.text;
        QCOMPARE(title.join(QString()), "A Psalm of David.");
        QCOMPARE(ps.title.at(0).strongs, QStringList({"H04210"}));
        QVERIFY(bible.verses.at(3).title.isEmpty());

        const KjvVerse &mt = bible.verses.at(5);
        QCOMPARE(mt.book, 40);
        QCOMPARE(mt.words.at(0).strongs, QStringList({"G3588", "G2464"}));
        QCOMPARE(mt.words.at(0).lemmaTR, QStringList({"τον", "ισαακ"}));
        QCOMPARE(mt.words.at(0).morph, QStringList({"T-ASM", "N-PRI"}));
        // an element with no English keeps its tags
        const KjvWord &empty = mt.words.at(2);
        QVERIFY(empty.tagged);
        QVERIFY(empty.text.isEmpty());
        QCOMPARE(empty.lemmaTR, QStringList({"πλειον"}));
        // a tagged word inside the translators' addition is added too
        QCOMPARE(mt.words.at(3).text, "and");
        QVERIFY(mt.words.at(3).added);
        QCOMPARE(mt.words.at(3).strongs, QStringList({"G1161"}));
        QCOMPARE(mt.words.at(4).text, " so");
        QVERIFY(mt.words.at(4).added);
        QVERIFY(!mt.words.at(5).added);
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const QByteArray head = "<osis><osisText><div type=\"book\" osisID=\"Gen\">";
        QTest::newRow("truncated") << head + "<verse osisID=\"Gen.1.1\" sID=\"Gen.1.1\"/>In the";
        QTest::newRow("verse never closed")
            << head + "<verse osisID=\"Gen.1.1\" sID=\"Gen.1.1\"/>x</div></osisText></osis>";
        QTest::newRow("wrong end") << head + "<verse osisID=\"Gen.1.1\" sID=\"Gen.1.1\"/>x<verse "
                                             "eID=\"Gen.1.2\"/></div></osisText></osis>";
        QTest::newRow("verse inside verse")
            << head + "<verse osisID=\"Gen.1.1\" sID=\"Gen.1.1\"/><verse osisID=\"Gen.1.2\" "
                      "sID=\"Gen.1.2\"/>"
                      "</div></osisText></osis>";
        QTest::newRow("bad reference") << head + "<verse osisID=\"Gen.x\" sID=\"Gen.x\"/><verse "
                                                 "eID=\"Gen.x\"/></div></osisText></osis>";
        QTest::newRow("not xml") << QByteArray("\x01\x02 not xml");
    }
    void badInput()
    {
        QFETCH(QByteArray, xml);
        const KjvBible bible = parseText(xml);
        QVERIFY(!bible.ok());
    }

    void missingFile()
    {
        const KjvBible bible = KjvOsisParser::parseFile("/nonexistent/kjv.xml");
        QVERIFY(bible.error.startsWith("Open Error "));
    }

    // The installed KJV, when present: every verse and the tags the English rows rely on.
    void wholeKjv()
    {
        const QString path = "/usr/share/bibledit/sources/kjv.xml";
        if (!QFile::exists(path))
            QSKIP("kjv.xml is not installed");
        const KjvBible bible = KjvOsisParser::parseFile(path);
        QVERIFY2(bible.ok(), qPrintable(bible.error));
        QCOMPARE(bible.verses.size(), 31102);
        int unknownBooks = 0, psalmTitles = 0;
        for (const KjvVerse &v : bible.verses) {
            unknownBooks += v.book == 0;
            psalmTitles += !v.title.isEmpty();
        }
        QCOMPARE(unknownBooks, 0);
        QCOMPARE(psalmTitles, 116);
        QCOMPARE(bible.verses.first().plainText(),
                 "In the beginning God created the heaven and the earth.");
        QCOMPARE(bible.verses.last().osisBook, "Rev");
        QCOMPARE(bible.verses.last().chapter, 22);
        QCOMPARE(bible.verses.last().verse, 21);
    }

    // A file is read book by book side by side: the same verses, words and errors as reading
    // it from start to end, also where a book's edge holds what the next verse takes (a
    // paragraph mark) and where a book is broken (the error's line is the file's).
    void booksSideBySide_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("edit");
        QTest::newRow("sample") << sample() << QByteArray();
        QTest::newRow("paragraph mark between books")
            << sample()
            << QByteArray("</div>\n<milestone type=\"x-p\"/><div type=\"book\" "
                          "osisID=\"Matt\"");
        QTest::newRow("broken second book")
            << sample() << QByteArray("</div>\n<div type=\"book\" osisID=\"Matt\"><chapter></div");
        const QString installed = "/usr/share/bibledit/sources/kjv.xml";
        if (QFile::exists(installed))
            QTest::newRow("installed KJV") << installed << QByteArray();
    }
    void booksSideBySide()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, edit);
        QTemporaryDir tmp;
        if (!edit.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray data = f.readAll();
            const QByteArray second = "</div>\n<div type=\"book\" osisID=\"Matt\"";
            QVERIFY(data.contains(second));
            data.replace(second, edit);
            path = tmp.filePath("kjv.xml");
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(data);
        }
        const QStringList whole = dump(parseInOnePiece(path));
        QCOMPARE(dump(KjvOsisParser::parseFile(path)), whole);
        QVERIFY(whole.size() > 2);
    }
};

QTEST_GUILESS_MAIN(TestKjvOsis)
#include "tst_kjvosis.moc"
