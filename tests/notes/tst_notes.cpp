#include "core/messages.h"
#include "notes/notes.h"
#include "notes/notesslots.h"
#include "notes/trnnote.h"
#include "textdb/calcpos.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

TPassageRef at(const char *book, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QLatin1String(book);
    p.Bka = p.Bks.left(1) + p.Bks.mid(1).toLower();
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

// Genesis 31 + 25 verses, Matthew 25 + 23, Luke 80: small enough to count by hand.
void fillTable(TCalcpos &t, bool withMatthew = true)
{
    t.setHeader({QStringLiteral("Test"), QStringLiteral("Tst"), QStringLiteral("TST"), 3,
                 testamentOfLetter('A')});
    t.setBooks({{QStringLiteral("Genesis"), QStringLiteral("Gen"), QStringLiteral("GEN"), 2,
                 Testament::Old},
                {QStringLiteral("Matthew"), QStringLiteral("Mat"),
                 withMatthew ? QStringLiteral("MAT") : QStringLiteral("MRK"), 2, Testament::New},
                {QStringLiteral("Luke"), QStringLiteral("Luk"), QStringLiteral("LUK"), 1,
                 Testament::New}});
    t.setChapterRecords(
        {{1, 1, 31, 0}, {1, 2, 25, 31}, {2, 1, 25, 56}, {2, 2, 23, 81}, {3, 1, 80, 104}});
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int lineCount(const QString &path)
{
    return int(fileBytes(path).count("\r\n"));
}

} // namespace

class TestNotes : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    RecordingMessageSink m_sink;
    TCalcpos m_books;

    QString dir(const QString &name) const { return m_tmp.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        fillTable(m_books);
    }
    void init() { m_sink.clear(); }

    void verseIndex_data()
    {
        QTest::addColumn<TPassageRef>("passage");
        QTest::addColumn<int>("index");
        QTest::newRow("Matthew 1:1 is the first") << at("MAT", 1, 1) << 1;
        QTest::newRow("second chapter counts the first") << at("MAT", 2, 3) << 28;
        QTest::newRow("later book") << at("LUK", 1, 5) << 53;
        QTest::newRow("Genesis 1:1 after the New Testament") << at("GEN", 1, 1) << 7958;
        QTest::newRow("Old Testament second chapter") << at("GEN", 2, 4) << 7992;
        QTest::newRow("unknown chapter") << at("MAT", 9, 1) << 0;
        QTest::newRow("unknown book") << at("REV", 1, 1) << 0;
    }
    void verseIndex()
    {
        QFETCH(TPassageRef, passage);
        QFETCH(int, index);
        QCOMPARE(Tnotes::verseIndex(m_books, passage), index);
    }

    void verseIndexWithoutMatthewIsZero()
    {
        TCalcpos t;
        fillTable(t, false);
        QCOMPARE(Tnotes::verseIndex(t, at("LUK", 1, 5)), 0);
    }

    void filePaths_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("perFile");
        QTest::addColumn<TPassageRef>("passage");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("key");
        QTest::newRow("N: Luke under LUC")
            << 'N' << 50 << at("LUK", 3, 4) << "src/LUC/00003.vs" << 4;
        QTest::newRow("N: chapter in five digits")
            << 'N' << 50 << at("MAT", 12, 1) << "src/MAT/00012.vs" << 1;
        QTest::newRow("V: first file") << 'V' << 50 << at("MAT", 1, 1) << "src00/V00000" << 1;
        QTest::newRow("V: rounded to the file")
            << 'V' << 50 << at("MAT", 2, 23) << "src00/V00000" << 48;
        QTest::newRow("V: Old Testament group")
            << 'V' << 50 << at("GEN", 1, 1) << "src06/V07950" << 7958;
        QTest::newRow("V: other verses per file")
            << 'V' << 100 << at("LUK", 1, 60) << "src00/V00100" << 108;
        QTest::newRow("V: no place") << 'V' << 50 << at("REV", 1, 1) << "" << -1;
    }
    void filePaths()
    {
        QFETCH(char, kind);
        QFETCH(int, perFile);
        QFETCH(TPassageRef, passage);
        QFETCH(QString, path);
        QFETCH(int, key);
        Tnotes n(m_sink);
        n.setKind(kind);
        n.setDBDir(dir(QStringLiteral("src")));
        n.setVersesPerFile(perFile);
        n.setBookTable(&m_books);
        n.setPassage(passage);
        QCOMPARE(n.filePath(), path.isEmpty() ? QString() : dir(path));
        QCOMPARE(n.key(), key);
    }

    void readNotes_data()
    {
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("difVs");
        QTest::newRow("lines joined with CR") << 3 << "first line\rsecond line" << 0;
        QTest::newRow("between notes: none") << 5 << "" << 2;
        QTest::newRow("empty note is one CR") << 7 << "\r" << 0;
        QTest::newRow("before the first") << 1 << "" << 2;
        QTest::newRow("after the last") << 12 << "" << -2;
        QTest::newRow("last note runs to the end") << 10 << "tail" << 0;
    }
    void readNotes()
    {
        QFETCH(int, verse);
        QFETCH(QString, text);
        QFETCH(int, difVs);
        const QString root = dir(QStringLiteral("read.N"));
        QVERIFY(writeBytes(root + "/JHN/00003.vs",
                           "00003\r\nfirst line\r\nsecond line\r\n00007\r\n00010\r\ntail\r\n"));
        Tnotes n(m_sink);
        n.setDBDir(root);
        QCOMPARE(n.noteAt(at("JHN", 3, verse)), text);
        QCOMPARE(n.difVs(), difVs);
        QVERIFY(n.Open());
        QCOMPARE(m_sink.messages.size(), 0);
    }

    void missingFileIsNoNote()
    {
        Tnotes n(m_sink);
        n.setDBDir(dir(QStringLiteral("none.N")));
        QCOMPARE(n.noteAt(at("JHN", 1, 1)), QString());
        QVERIFY(!n.Open());
        QCOMPARE(m_sink.messages.size(), 0);
    }

    void fileStaysOpenWithinTheChapter()
    {
        const QString root = dir(QStringLiteral("open.N"));
        QVERIFY(writeBytes(root + "/ROM/00001.vs", "00001\r\none\r\n"));
        Tnotes n(m_sink);
        n.setDBDir(root);
        QCOMPARE(n.noteAt(at("ROM", 1, 1)), QStringLiteral("one"));
        n.setPassage(at("ROM", 1, 2));
        QVERIFY(n.Open());
        n.setPassage(at("ROM", 2, 1));
        QVERIFY(!n.Open());
    }

    void saveNote_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file holds just the note")
            << QByteArray() << 4 << "new" << QByteArray("00004\r\nnew\r\n");
        QTest::newRow("between two notes")
            << QByteArray("00002\r\na\r\n00009\r\nb\r\n") << 5 << "mid"
            << QByteArray("00002\r\na\r\n00005\r\nmid\r\n00009\r\nb\r\n");
        QTest::newRow("replaces every line of the old note")
            << QByteArray("00002\r\na\r\n00005\r\nold1\r\nold2\r\n00009\r\nb\r\n") << 5 << "x"
            << QByteArray("00002\r\na\r\n00005\r\nx\r\n00009\r\nb\r\n");
        QTest::newRow("replaces the last note")
            << QByteArray("00002\r\na\r\n00005\r\nold\r\n") << 5 << "x"
            << QByteArray("00002\r\na\r\n00005\r\nx\r\n");
        QTest::newRow("after the last") << QByteArray("00002\r\na\r\n") << 8 << "z"
                                        << QByteArray("00002\r\na\r\n00008\r\nz\r\n");
        QTest::newRow("before the first") << QByteArray("00002\r\na\r\n") << 1 << "z"
                                          << QByteArray("00001\r\nz\r\n00002\r\na\r\n");
        QTest::newRow("several lines and a key-like line")
            << QByteArray() << 3 << "one\r00042 people\rthree"
            << QByteArray("00003\r\none\r\n 00042 people\r\nthree\r\n");
        QTest::newRow("LF-only file is rewritten with CR LF")
            << QByteArray("00002\na\n") << 3 << "c" << QByteArray("00002\r\na\r\n00003\r\nc\r\n");
    }
    void saveNote()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, verse);
        QFETCH(QString, text);
        QFETCH(QByteArray, after);
        QTemporaryDir tmp;
        const QString root = tmp.filePath(QStringLiteral("save.N"));
        const QString file = root + "/LUC/00002.vs";
        if (!before.isEmpty())
            QVERIFY(writeBytes(file, before));
        Tnotes n(m_sink);
        n.setDBDir(root);
        n.setPassage(at("LUK", 2, 1));
        QVERIFY(n.SaveNote(verse, text));
        QCOMPARE(fileBytes(file), after);
        QCOMPARE(lineCount(root + "/log.txt"), 1);
        QVERIFY(!QFile::exists(root + "/LUC/00002.vs.tmp"));
        QCOMPARE(m_sink.messages.size(), 0);
        // what was written reads back as saved
        Tnotes again(m_sink);
        again.setDBDir(root);
        QCOMPARE(again.noteAt(at("LUK", 2, verse)),
                 text.contains(QStringLiteral("00042"))
                     ? QStringLiteral("one\r 00042 people\rthree")
                     : text);
    }

    void eachSaveLogsOneLine()
    {
        QTemporaryDir tmp;
        const QString root = tmp.filePath(QStringLiteral("log.N"));
        Tnotes n(m_sink);
        n.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)); };
        n.setDBDir(root);
        n.setPassage(at("JHN", 3, 1));
        QVERIFY(n.SaveNote(16, QStringLiteral("God so loved\rthe world")));
        QVERIFY(n.SaveNote(17, QStringLiteral("second")));
        QCOMPARE(fileBytes(root + "/log.txt"),
                 QByteArray("Jhn\t3\t16\t2024-03-05 07:08:09\tGod so loved the world\r\n"
                            "Jhn\t3\t17\t2024-03-05 07:08:09\tsecond\r\n"));
        QCOMPARE(n.noteAt(at("JHN", 3, 16)), QStringLiteral("God so loved\rthe world"));
    }

    void kindVReadsAndSavesByIndex()
    {
        QTemporaryDir tmp;
        const QString root = tmp.filePath(QStringLiteral("KJVN"));
        Tnotes n(m_sink);
        n.setKind('V');
        n.setDBDir(root);
        n.setBookTable(&m_books);
        n.setPassage(at("GEN", 2, 4));
        QVERIFY(n.SaveNote(4, QStringLiteral("\\#Bold\\# and {italic}")));
        QCOMPARE(fileBytes(tmp.filePath("KJVN06/V07950")),
                 QByteArray("07992\r\n\\#Bold\\# and {italic}\r\n"));
        QCOMPARE(n.noteAt(at("GEN", 2, 4)), QString(QChar(2)) + "Bold" + QChar(2) + " and " +
                                                QChar(25) + "italic" + QChar(25));
        QCOMPARE(n.storedNote(), QStringLiteral("\\#Bold\\# and {italic}"));
        QCOMPARE(lineCount(root + "/log.txt"), 1);
    }

    void kindVMarkup_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        const QString b(QChar(2));
        const QString i(QChar(25));
        QTest::newRow("backslash hash") << "a\\#b\\#c"
                                        << "a" + b + "b" + b + "c";
        QTest::newRow("two backslashes") << "\\\\b\\\\" << b + "b" + b;
        QTest::newRow("braces") << "{x}" << i + "x" + i;
        QTest::newRow("line end closes bold") << "\\#open\rnext" << b + "open" + b + "\rnext";
        QTest::newRow("lone backslash stays") << "a\\b"
                                              << "a\\b";
    }
    void kindVMarkup()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(Tnotes::convertMarkup(stored), shown);
    }

    void damagedFileIsToldAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("out of order")
            << QByteArray("00009\r\nb\r\n00002\r\na\r\n") << "out of order";
        QTest::newRow("not text") << QByteArray("00002\r\na\0b\r\n", 12) << "not a text file";
    }
    void damagedFileIsToldAndLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir tmp;
        const QString root = tmp.filePath(QStringLiteral("bad.N"));
        const QString file = root + "/MAT/00001.vs";
        QVERIFY(writeBytes(file, bytes));
        Tnotes n(m_sink);
        n.setDBDir(root);
        n.setPassage(at("MAT", 1, 1));
        QVERIFY(!n.SaveNote(5, QStringLiteral("x")));
        QCOMPARE(n.Error(), 3);
        QCOMPARE(fileBytes(file), bytes);
        QVERIFY(!QFile::exists(root + "/log.txt"));
        QCOMPARE(m_sink.messages.size(), 1);
        QCOMPARE(m_sink.messages.first().kind, MessageKind::Error);
        QVERIFY2(m_sink.messages.first().text.contains(message),
                 qPrintable(m_sink.texts().join('|')));
    }

    void unreadableFileIsToldOncePerVisit()
    {
        QTemporaryDir tmp;
        const QString root = tmp.filePath(QStringLiteral("nul.N"));
        QVERIFY(writeBytes(root + "/MAT/00001.vs", QByteArray("00001\r\n\0\r\n", 10)));
        Tnotes n(m_sink);
        n.setDBDir(root);
        QCOMPARE(n.noteAt(at("MAT", 1, 1)), QString());
        QCOMPARE(n.noteAt(at("MAT", 1, 2)), QString());
        QCOMPARE(m_sink.messages.size(), 1);
    }

    void bookDirectoryThatCannotBeMadeIsTold()
    {
        QTemporaryDir tmp;
        const QString root = tmp.filePath(QStringLiteral("blocked.N"));
        QVERIFY(writeBytes(root + "/MAT", "a file where the book directory belongs"));
        Tnotes n(m_sink);
        n.setDBDir(root);
        n.setPassage(at("MAT", 1, 1));
        QVERIFY(!n.SaveNote(2, QStringLiteral("b")));
        QCOMPARE(m_sink.texts(), QStringList({"Cannot create Directory " + root + "/MAT"}));
        QVERIFY(!QFile::exists(root + "/log.txt"));
    }

    void slotsServeColumns()
    {
        QTemporaryDir tmp;
        QVERIFY(
            writeBytes(tmp.filePath("mine.n/MAT/00001.vs"), "00002\r\nline one\r\nline two\r\n"));
        QVERIFY(writeBytes(tmp.filePath("olb/VDB00/V00000"), "00003\r\n\\#b\\#\r\n"));
        NotesSlots slots(m_sink, tmp.path(), tmp.filePath("olb"));
        slots.setBookTable(&m_books);
        QVERIFY(slots.setSource(1, 'N', QStringLiteral("mine")));
        QVERIFY(slots.setSource(10, 'V', QStringLiteral("VDB")));
        QVERIFY(!slots.setSource(11, 'N', QStringLiteral("mine")));
        QVERIFY(!slots.setSource(2, 'T', QStringLiteral("mine")));
        TCellVsItem item;
        QVERIFY(slots.readVerse(1, at("MAT", 1, 2), item));
        QCOMPARE(item.content, QByteArray("line one\rline two"));
        QCOMPARE(item.verse, 2);
        QVERIFY(!slots.readVerse(1, at("MAT", 1, 3), item));
        QVERIFY(slots.readVerse(10, at("MAT", 1, 3), item));
        QCOMPARE(item.content, QByteArray("\x02"
                                          "b"
                                          "\x02"));
        QVERIFY(!slots.readVerse(0, at("MAT", 1, 2), item));
    }

    void scanFindsSources()
    {
        QTemporaryDir tmp;
        QDir d(tmp.path());
        for (const char *p : {"Mine.N", "lower.n", "MyStrong.s", "KJV.t", "olb/GREEK00",
                              "olb/VNOTES00", "olb/ONE00", "olb/TXT00", "olb/A100", "olb/GREEK03"})
            QVERIFY(d.mkpath(QLatin1String(p)));
        for (const char *f : {"olb/GREEK00/G00000", "olb/GREEK00/G00050", "olb/VNOTES00/V00000",
                              "olb/VNOTES00/V00030", "olb/VNOTES00/V00100", "olb/ONE00/W00000.dat",
                              "olb/TXT00/T00000", "olb/A100/G00000", "olb/GREEK00/readme.txt"})
            QVERIFY(writeBytes(d.filePath(QLatin1String(f)), "x"));
        const NotesSources s = scanNotesSources(tmp.path(), d.filePath("olb") + '/');
        QStringList verse, strong;
        for (const NotesSource &n : s.verseNotes)
            verse << n.name + ':' + n.kind + ':' + QString::number(n.versesPerFile);
        for (const NotesSource &n : s.strongNotes)
            strong << n.name + ':' + n.kind;
        QCOMPARE(verse, QStringList({"lower:N:50", "Mine:N:50", "ONE:W:50", "VNOTES:V:30"}));
        QCOMPARE(strong, QStringList({"MyStrong:S", "GREEK:G"}));
        QCOMPARE(notesSourceDir(tmp.path(), QStringLiteral("lower"), 'N'), d.filePath("lower.n"));
        QCOMPARE(notesSourceDir(tmp.path(), QStringLiteral("Mine"), 'N'), d.filePath("Mine.N"));
    }
};

QTEST_GUILESS_MAIN(TestNotes)
#include "tst_notes.moc"
