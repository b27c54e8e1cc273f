#include "core/atomicfile.h"
#include "core/messages.h"
#include "databuild/buildcontext.h"
#include "databuild/strongnotes.h"
#include "notes/strongnotefiles.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

QString sample(const char *name)
{
    return qEnvironmentVariable("ZEP_SOURCE_DIR") + "/tests/databuild/sources/" + name;
}

StrongDictionary readSample(const char *name, StrongDictionary (*read)(QIODevice &))
{
    QFile f(sample(name));
    if (!f.open(QIODevice::ReadOnly))
        return StrongDictionary{{}, {}, "cannot open"};
    return read(f);
}

QString fileText(const QString &path)
{
    QByteArray bytes;
    readWholeFile(path, bytes);
    return QString::fromUtf8(bytes);
}

// The note of n as a reader of the layout finds it: the lines after its key line up to the
// next key line.
QStringList noteOf(const StrongNoteLayout &layout, int n)
{
    const QStringList lines = fileText(layout.filePath(n)).split("\r\n");
    QStringList note;
    bool in = false;
    for (const QString &l : lines) {
        if (layout.isKeyLine(l)) {
            if (in)
                break;
            in = l == layout.key(n);
        } else if (in) {
            note.append(l);
        }
    }
    if (!note.isEmpty() && note.last().isEmpty())
        note.removeLast();
    return note;
}

} // namespace

class TestStrongNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::newRow("user Hebrew 1234") << true << QChar('H') << 1234 << "My.s/H00/H01200.txt"
                                          << "0001234";
        QTest::newRow("user Hebrew 5624") << true << QChar('H') << 5624 << "My.s/H03/H05600.txt"
                                          << "0005624";
        QTest::newRow("dictionary first") << false << QChar('G') << 1 << "olb/GREEK00/G00000"
                                          << "00001";
        QTest::newRow("dictionary 2999") << false << QChar('G') << 2999 << "olb/GREEK00/G02950"
                                         << "02999";
        QTest::newRow("dictionary 3000") << false << QChar('G') << 3000 << "olb/GREEK03/G03000"
                                         << "03000";
        QTest::newRow("dictionary largest") << false << QChar('G') << 99999 << "olb/GREEK99/G99950"
                                            << "99999";
    }
    void layout()
    {
        QFETCH(bool, user);
        QFETCH(QChar, letter);
        QFETCH(int, number);
        QFETCH(QString, file);
        QFETCH(QString, key);
        const StrongNoteLayout l = user ? StrongNoteLayout::user("/p", "My", letter)
                                        : StrongNoteLayout::dictionary("/p/olb", "GREEK", letter);
        QCOMPARE(l.filePath(number), "/p/" + file);
        QCOMPARE(l.key(number), key);
        QVERIFY(l.isKeyLine(key));
    }

    void writeDatabase()
    {
        QTemporaryDir tmp;
        const StrongNoteLayout l = StrongNoteLayout::dictionary(tmp.path(), "GREEK", 'G');
        QMap<int, QStringList> notes;
        notes[51] = {"second file"};
        notes[2] = {"two", "12345", "line\nbreak"};
        notes[1] = {"one"};
        QString error;
        QVERIFY2(writeStrongNoteDatabase(l, notes, &error), qPrintable(error));
        QCOMPARE(fileText(l.filePath(1)),
                 "00001\r\none\r\n00002\r\ntwo\r\n12345 \r\nline break\r\n");
        QCOMPARE(noteOf(l, 51), QStringList({"second file"}));
        QVERIFY(QDir(tmp.path()).entryList(QDir::Files).isEmpty()); // no stray temporaries
        QCOMPARE(QDir(tmp.filePath("GREEK00")).entryList(QDir::Files),
                 QStringList({"G00000", "G00050"}));

        notes[100000] = {"too large"};
        QVERIFY(!writeStrongNoteDatabase(l, notes, &error));
        QVERIFY(error.contains("100000"));
    }

    void greekEntries()
    {
        const StrongDictionary d = readSample("strongs-greek.xml", readGreekStrongs);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.entries.size(), 3);
        const StrongEntry &e = d.entries[1];
        QCOMPARE(e.number, 977);
        QCOMPARE(e.noteLines(),
                 QStringList({"\\@βιβρώσκω\\@ bibrṓskō (bib-ro'-sko)",
                              "(\\Derivation:\\) a reduplicated and prolonged form of an obsolete "
                              "primary verb (perhaps causative of G1006);",
                              "(\\Definition:\\) to eat", "(\\KJV:\\) eat.", "(\\See:\\) G1006"}));
        QCOMPARE(d.entries[0].derivation, "probably for Latin aquila (an eagle);");
        QCOMPARE(d.entries[2].derivation, "from H3001 (a hired menial);");
    }

    void hebrewEntries()
    {
        const StrongDictionary d = readSample("strongs-hebrew.xml", readHebrewStrongs);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.entries.size(), 3);
        const StrongEntry &e = d.entries[1];
        QCOMPARE(e.number, 269);
        QCOMPARE(e.noteLines(),
                 QStringList({"\\@אָחוֹת\\@ ʼâchôwth (aw-khoth') [n-f]",
                              "(\\Derivation:\\) irregular feminine of H251;",
                              "(\\Definition:\\) a sister (used very widely [like H251], literally "
                              "and figuratively)",
                              "(\\KJV:\\) (an-) other, sister, together."}));
        QCOMPARE(d.entries[2].number, 8674);
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("hebrew");
        QTest::newRow("greek truncated")
            << QByteArray("<entries><entry strongs=\"00001\"><kjv_def>") << false;
        QTest::newRow("greek bad number")
            << QByteArray("<entries><entry strongs=\"x\"/></entries>") << false;
        QTest::newRow("hebrew bad id")
            << QByteArray("<lexicon><entry id=\"A1\"/></lexicon>") << true;
        QTest::newRow("hebrew empty") << QByteArray("<lexicon/>") << true;
    }
    void badInput()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, hebrew);
        QBuffer b(&xml);
        b.open(QIODevice::ReadOnly);
        const StrongDictionary d = hebrew ? readHebrewStrongs(b) : readGreekStrongs(b);
        QVERIFY(!d.ok());
    }

    // The build step over a sources directory laid out like the installed one.
    void buildFromSources()
    {
        QTemporaryDir src, out;
        QDir(src.path()).mkpath("sblgnt");
        QDir(src.path()).mkpath("hebrewlexicon");
        QVERIFY(QFile::copy(sample("strongs-greek.xml"), src.filePath("sblgnt/strongsgreek.xml")));
        RecordingMessageSink messages;
        BuildContext ctx(messages, src.path(), out.path(), {});
        ctx.setVerbose(false);
        QVERIFY(!buildStrongNotes(ctx)); // the Hebrew dictionary is missing
        QVERIFY(ctx.error().startsWith("Open Error "));

        QVERIFY(QFile::copy(sample("strongs-hebrew.xml"),
                            src.filePath("hebrewlexicon/HebrewStrong.xml")));
        BuildContext ctx2(messages, src.path(), out.path(), {});
        ctx2.setVerbose(false);
        QVERIFY2(buildStrongNotes(ctx2), qPrintable(ctx2.error()));
        const QString olb = out.filePath("olb");
        const StrongNoteLayout greek = StrongNoteLayout::dictionary(olb, "GREEK", 'G');
        const StrongNoteLayout hebrew = StrongNoteLayout::dictionary(olb, "HEBREW", 'H');
        QCOMPARE(noteOf(greek, 3000).value(0), "\\@λατρεύω\\@ latreúō (lat-ryoo'-o)");
        QCOMPARE(noteOf(hebrew, 8674).value(3), "(\\KJV:\\) Tatnai.");
        QVERIFY(noteOf(hebrew, 2).isEmpty());
        // what a scan of the notes directory recognises: "NAME00" holding "?000??" files
        QCOMPARE(QDir(olb).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"GREEK00", "GREEK03", "HEBREW00", "HEBREW06"}));
        QCOMPARE(QDir(olb + "/HEBREW00").entryList(QDir::Files).value(0), "H00000");
        QVERIFY(
            fileText(olb + "/GREEK.xml").contains("<rights>Public Domain -- Copy Freely</rights>"));
    }

    void installedDictionaries()
    {
        const QString sources = "/usr/share/bibledit/sources";
        if (!QFile::exists(sources + "/sblgnt/strongsgreek.xml") ||
            !QFile::exists(sources + "/hebrewlexicon/HebrewStrong.xml"))
            QSKIP("the Strong dictionaries are not installed");
        QTemporaryDir out;
        RecordingMessageSink messages;
        BuildContext ctx(messages, sources, out.path(), {});
        ctx.setVerbose(false);
        QElapsedTimer timer;
        timer.start();
        QVERIFY2(buildStrongNotes(ctx), qPrintable(ctx.error()));
        qInfo("Strong notes written in %lld ms", timer.elapsed());
        QCOMPARE(ctx.summary(),
                 QStringList({"GREEK Strong notes: 5624", "HEBREW Strong notes: 8674"}));
        const QString olb = out.filePath("olb");
        const QStringList g976 = noteOf(StrongNoteLayout::dictionary(olb, "GREEK", 'G'), 976);
        QCOMPARE(
            g976.value(0),
            QString("\\@βίβλος\\@ bíblos (bib'-los)").normalized(QString::NormalizationForm_C));
        QCOMPARE(g976.value(2), "(\\KJV:\\) book.");
        const QStringList h7225 = noteOf(StrongNoteLayout::dictionary(olb, "HEBREW", 'H'), 7225);
        QVERIFY(h7225.value(0).endsWith("\\@ rêʼshîyth (ray-sheeth') [n-f]"));
        QCOMPARE(h7225.value(1), "(\\Derivation:\\) from the same as H7218;");
    }
};

QTEST_GUILESS_MAIN(TestStrongNotes)
#include "tst_strongnotes.moc"
