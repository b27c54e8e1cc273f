#include "core/messages.h"
#include "databuild/buildcontext.h"
#include "databuild/kjvosis.h"
#include "databuild/swordsource.h"
#include "databuild/translations.h"
#include "textdb/calcpos.h"
#include "textdb/wordgp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

// A translation directory opened the way the program opens a slot.
struct OpenedTranslation
{
    TCalcpos books;
    TWordGP store{1, books};

    bool open(const QString &programDir, const QString &name)
    {
        const QString dir = QDir(programDir).filePath(name + ".t") + "/";
        books.setDir(dir);
        books.setName(name);
        store.setDir(dir);
        store.setName(name);
        return books.Init() == 0 && store.init();
    }
    QByteArray verse(const QString &code, int chapter, int verse)
    {
        TPassageRef p;
        p.Bks = code;
        p.Chapter = quint8(chapter);
        p.Verse = qint16(verse);
        if (!store.GoToPassage(p))
            return "<no book>";
        store.ReadVerse();
        if (store.Lastverse() != verse)
            return "<no verse>";
        return store.displayText();
    }
};

QString sample(const char *name)
{
    return qEnvironmentVariable("ZEP_SOURCE_DIR") + "/tests/databuild/sources/" + name;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("unmapped");
        QTest::newRow("typographic quotes") << QString::fromUtf8("“We’re here,” he said.")
                                            << QByteArray("\"We're here,\" he said.") << 0;
        QTest::newRow("dash and ellipsis")
            << QString::fromUtf8("Wait—now… go") << QByteArray("Wait-now... go") << 0;
        QTest::newRow("latin-1 kept")
            << QString::fromUtf8("Noé café") << QByteArray("No\xe9 caf\xe9") << 0;
        QTest::newRow("outside latin-1")
            << QString::fromUtf8("God (אֱלֹהִים) said")
            << QByteArray("God (" + QByteArray(8, '?') + ") said") << 8;
        QTest::newRow("formatting bytes and whitespace") << QString::fromUtf8("  a\x02"
                                                                              "b\tc@d\x19 \r\n e  ")
                                                         << QByteArray("a b cd e") << 0;
    }
    void singleBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(int, unmapped);
        int bad = -1;
        QCOMPARE(translationBytes(text, &bad), bytes);
        QCOMPARE(bad, unmapped);
    }

    void words_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("words");
        QTest::newRow("colon") << QByteArray("and said: Go")
                               << QList<QByteArray>{"and", "said", ":", "Go"};
        QTest::newRow("parenthesis")
            << QByteArray("(see above)") << QList<QByteArray>{"(", "see", "above", ")"};
        QTest::newRow("opening quote after a blank")
            << QByteArray("serpent, \"We may")
            << QList<QByteArray>{"serpent", ", ", "\"", "We", "may"};
        QTest::newRow("closing quote before a blank")
            << QByteArray("\"Go.\" Then") << QList<QByteArray>{"\"", "Go", ".", "\"", " Then"};
        QTest::newRow("apostrophes") << QByteArray("don't, brothers' land")
                                     << QList<QByteArray>{"don't", ",", "brothers", "'", " land"};
        QTest::newRow("dash between blanks")
            << QByteArray("this - that") << QList<QByteArray>{"this ", "-", " that"};
        QTest::newRow("italic marks stay on the words")
            << QByteArray("that \x19it was\x19 good")
            << QList<QByteArray>{"that", "\x19it", "was\x19", "good"};
    }
    void words()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, words);
        QCOMPARE(translationWords(text), words);
    }

    // Verses written by the builder and read back through the book table and the store give
    // the text they were made from.
    void roundTrip()
    {
        const QList<QByteArray> verses = {
            "In the beginning God created the heaven and the earth.",
            "And God said, Let there be light: and there was light.",
            "He said, \"Go.\" (They went.) \"Why?\" - she asked; 'Here' [it is] <so> `x` ~y.",
            "And God saw the light, that \x19it was\x19 good.",
            "",
        };
        QTemporaryDir tmp;
        TranslationBuilder b("TST", "Test translation");
        b.setSource("test", "free", {"Vtest comment that must not become a variant"});
        for (int i = 0; i < verses.size(); ++i)
            QVERIFY(b.addVerse(1, 1, i + 1, verses[i]));
        QVERIFY(b.addVerse(1, 2, 1, "Thus the heavens were finished."));
        QVERIFY(b.addVerse(40, 1, 1, "The book of the generation of Jesus Christ."));
        QString error;
        QVERIFY2(b.write(tmp.path(), &error), qPrintable(error));
        for (const char *ext : {".gdi", ".bk", ".WI1", ".WI2", ".Wgp", ".GD", ".xml"})
            QVERIFY2(QFile::exists(tmp.filePath(QString("TST.t/TST") + ext)), ext);

        OpenedTranslation t;
        QVERIFY(t.open(tmp.path(), "TST"));
        QCOMPARE(t.books.bookCount(), 2);
        QCOMPARE(t.books.book(2).Code, "MAT");
        QCOMPARE(t.books.variantCaptions(), QStringList());
        QCOMPARE(t.store.headerWord(), quint16(257));
        for (int i = 0; i < verses.size(); ++i)
            QCOMPARE(t.verse("GEN", 1, i + 1), verses[i].isEmpty() ? QByteArray("-") : verses[i]);
        QCOMPARE(t.verse("GEN", 2, 1), "Thus the heavens were finished.");
        QCOMPARE(t.verse("MAT", 1, 1), "The book of the generation of Jesus Christ.");
        // reading on from the last verse of a chapter enters the next one
        QVERIFY(t.store.GoToPassage(TPassageRef{"", "GEN", 0, 1, 5, ' '}));
        QCOMPARE(t.store.ReadVerse(), 0);
        QCOMPARE(t.store.currentPassage().Chapter, quint8(2));
        QCOMPARE(t.store.ReadVerse(), 0);
        QCOMPARE(t.store.displayText(), "Thus the heavens were finished.");
        // a book the translation lacks
        QVERIFY(!t.store.GoToPassage(TPassageRef{"", "EXO", 0, 1, 1, ' '}));
        // the punctuation words the store collects for plain-word searches
        QVERIFY(t.store.punctuationWords().contains(QByteArray(":")));
        QVERIFY(t.store.punctuationWords().contains(QByteArray(", ")));
    }

    void rejectedVerses_data()
    {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("book before the last") << 1 << 1 << 1 << QByteArray("y");
        QTest::newRow("chapter before the last") << 2 << 1 << 1 << QByteArray("y");
        QTest::newRow("not a book") << 67 << 1 << 1 << QByteArray("y");
        QTest::newRow("chapter zero") << 3 << 0 << 1 << QByteArray("y");
        QTest::newRow("word longer than its length byte") << 2 << 3 << 2 << QByteArray(256, 'a');
        QTest::newRow("more than 1024 words") << 2 << 3 << 2 << QByteArray("a ").repeated(1025);
    }
    void rejectedVerses()
    {
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QByteArray, text);
        TranslationBuilder b("TST", "Test");
        QVERIFY(b.addVerse(2, 3, 1, "x"));
        QString error;
        QVERIFY(!b.addVerse(book, chapter, verse, text, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(b.verseCount(), 1);
        QCOMPARE(b.codeCount(), 3); // marker, information code and the one word of verse 1
    }

    void kjvSample()
    {
        QTemporaryDir tmp;
        RecordingMessageSink messages;
        BuildContext ctx(messages, QFileInfo(sample("kjv-sample.xml")).path(), tmp.path(), {});
        ctx.setVerbose(false);
        const KjvBible bible = KjvOsisParser::parseFile(sample("kjv-sample.xml"));
        QVERIFY(bible.ok());
        QVERIFY(buildKjvTranslation(ctx, bible));
        QVERIFY(messages.messages.isEmpty());

        OpenedTranslation t;
        QVERIFY(t.open(tmp.path(), "KJV"));
        QCOMPARE(t.books.bookCount(), 3);
        QCOMPARE(t.books.book(2).Code, "PSA");
        QCOMPARE(t.verse("GEN", 1, 2), "And the earth was without form, and void; and darkness \x19"
                                       "was\x19 upon the "
                                       "face of the deep.");
        QCOMPARE(t.verse("PSA", 119, 1), "Blessed \x19"
                                         "are\x19 the undefiled of the LORD.");
        QCOMPARE(t.verse("MAT", 1, 2), "Isaac; \x19"
                                       "and so\x19 he.");
    }

    void missingSource()
    {
        QTemporaryDir tmp;
        RecordingMessageSink messages;
        BuildContext ctx(messages, tmp.filePath("nothing"), tmp.path(), {});
        ctx.setVerbose(false);
        QVERIFY(!buildKjvTranslation(ctx));
        QVERIFY(ctx.failed());
        QVERIFY(!QFile::exists(tmp.filePath("KJV.t/KJV.GD")));
    }

    void swordNotes_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("between words")
            << "<w>God</w><note placement=\"foot\">The <i>Hebrew</i> word</note><w>created</w>"
            << "<w>God</w> <w>created</w>";
        QTest::newRow("after a comma") << "Christ,<note>n</note><w>the</w> son"
                                       << "Christ, <w>the</w> son";
        QTest::newRow("before punctuation") << "Son<note>n</note>, lest"
                                            << "Son, lest";
        QTest::newRow("blank already there") << "born</q> <note>n</note><q>Son"
                                             << "born</q> <q>Son";
        QTest::newRow("empty note") << "a<note n=\"1\"/>b"
                                    << "a b";
    }
    void swordNotes()
    {
        QFETCH(QString, raw);
        QFETCH(QString, cleaned);
        QCOMPARE(removeNotes(raw), cleaned);
    }

    void swordVerseBody()
    {
        QCOMPARE(verseBody("saints. Amen. <chapter eID=\"Rev.22\"/><div eID=\"g1\" type=\"x-p\"/>"
                           "<div type=\"glossary\"/> Abaddon is Hebrew"),
                 "saints. Amen. ");
        QCOMPARE(
            verseBody("Amen. <div canonical=\"true\" eID=\"g2\" osisID=\"Jude\" type=\"book\"/>x"),
            "Amen. ");
        QCOMPARE(verseBody("<div sID=\"g3\" type=\"x-p\"/>In the beginning"),
                 "<div sID=\"g3\" type=\"x-p\"/>In the beginning");
    }

    // The installed sources, when present: every verse reads back as it went in.
    void installedTranslations()
    {
        const QString sources = "/usr/share/bibledit/sources";
        if (!QFile::exists(sources + "/kjv.xml"))
            QSKIP("kjv.xml is not installed");
        QTemporaryDir tmp;
        RecordingMessageSink messages;
        BuildContext ctx(messages, sources, tmp.path(), {});
        ctx.setVerbose(false);
        const KjvBible bible = KjvOsisParser::parseFile(sources + "/kjv.xml");
        QVERIFY(bible.ok());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(buildKjvTranslation(ctx, bible));
        qInfo("KJV.t written in %lld ms", timer.elapsed());

        OpenedTranslation t;
        QVERIFY(t.open(tmp.path(), "KJV"));
        QCOMPARE(t.books.bookCount(), 66);
        QCOMPARE(t.books.recordCount(), 1189);
        QVERIFY(t.store.GoToPassage(TPassageRef{"", "GEN", 0, 1, 1, ' '}));
        int read = 0;
        for (const KjvVerse &v : bible.verses) {
            QByteArray expected = kjvVerseBytes(v);
            if (expected.isEmpty())
                expected = "-";
            const int more = t.store.ReadVerse();
            QCOMPARE(t.store.displayText(), expected);
            QCOMPARE(int(t.store.Lastverse()), v.verse);
            ++read;
            if (more != 0)
                break;
        }
        QCOMPARE(read, 31102);

        if (!swordBibleModules().contains("engWEB2015eb"))
            QSKIP("the SWORD module engWEB2015eb is not installed");
        timer.restart();
        QVERIFY2(buildDefaultTranslations(ctx, &bible), qPrintable(ctx.error()));
        qInfo("KJV.t and WEB.t written in %lld ms", timer.elapsed());
        OpenedTranslation web;
        QVERIFY(web.open(tmp.path(), "WEB"));
        QCOMPARE(web.books.bookCount(), 66);
        QCOMPARE(web.books.book(0).Name, "World English Bible");
        // verses the WEB leaves out stay as empty verses, so the next chapter is not entered
        QCOMPARE(web.verse("ROM", 16, 25), "-");
        QCOMPARE(web.verse("GEN", 1, 1),
                 "In the beginning, God created the heavens and the earth.");
        QCOMPARE(web.verse("JHN", 3, 16),
                 "For God so loved the world, that he gave his only born Son, that whoever "
                 "believes in him should not perish, but have eternal life.");
        QCOMPARE(web.verse("GEN", 3, 2), "The woman said to the serpent, \"We may eat fruit "
                                         "from the trees of the garden,");
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
