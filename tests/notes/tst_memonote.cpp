#include "core/messages.h"
#include "notes/memonote.h"
#include "notes/notes.h"
#include "notes/strongnotefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const StrongNoteDb kUser{QStringLiteral("Mine"), QLatin1Char('S'), true};
const StrongNoteDb kGreek{QStringLiteral("GREEK"), QLatin1Char('G'), true};

StrongNoteSpan span(const char *text, bool green = false, bool bold = false, bool italic = false,
                    bool ref = false)
{
    return {QString::fromUtf8(text), green || ref, bold, italic, ref};
}

} // namespace

class TestMemoNote : public QObject
{
    Q_OBJECT
private:
    RecordingMessageSink m_sink;

private Q_SLOTS:
    void init() { m_sink.clear(); }

    void userDatabasePlaces_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::newRow("1234") << 1234 << "Mine.s/H00/H01200.txt"
                              << "0001234";
        QTest::newRow("5624 in the second group") << 5624 << "Mine.s/H03/H05600.txt"
                                                  << "0005624";
        QTest::newRow("first of a file") << 50 << "Mine.s/H00/H00050.txt"
                                         << "0000050";
    }
    void userDatabasePlaces()
    {
        QFETCH(int, number);
        QFETCH(QString, file);
        QFETCH(QString, key);
        QTemporaryDir tmp;
        TmemoNote memo(m_sink, tmp.path(), tmp.filePath("olb"));
        QVERIFY(!memo.exists(kUser, 'H', number));
        QVERIFY(memo.saveNote(kUser, 'H', number, {QStringLiteral("text")}));
        QVERIFY(memo.exists(kUser, 'H', number));
        QCOMPARE(fileBytes(tmp.filePath(file)), (key + "\r\ntext\r\n").toUtf8());
        QCOMPARE(memo.readNote(kUser, 'H', number), std::optional(QStringList{"text"}));
    }

    // The reader must read what the data builder writes.
    void readsTheBuiltDictionary()
    {
        QTemporaryDir tmp;
        const QString olb = tmp.filePath("olb");
        QMap<int, QStringList> notes;
        notes[1] = {"alpha", "12345"}; // a line that looks like a key
        notes[2] = {};
        notes[3000] = {"G3000 word"};
        QVERIFY(writeStrongNoteDatabase(StrongNoteLayout::dictionary(olb, "GREEK", 'G'), notes));
        TmemoNote memo(m_sink, tmp.path(), olb);
        QCOMPARE(memo.readNote(kGreek, 'G', 1), std::optional(QStringList{"alpha", "12345 "}));
        QCOMPARE(memo.readNote(kGreek, 'G', 2), std::optional(QStringList{}));
        QCOMPARE(memo.readNote(kGreek, 'G', 3), std::nullopt);
        QCOMPARE(memo.difVs(), -1);
        QCOMPARE(memo.readNote(kGreek, 'G', 3000), std::optional(QStringList{"G3000 word"}));
        QCOMPARE(memo.readNote(kGreek, 'G', 4000), std::nullopt); // no file
        // the built-in entry reads the dictionary of the number's language
        const StrongNoteDb builtIn{QStringLiteral("Strongs"), QLatin1Char('S'), true};
        QVERIFY(!builtIn.isUser());
        QCOMPARE(memo.readNote(builtIn, 'G', 1), std::optional(QStringList{"alpha", "12345 "}));
        QVERIFY(!memo.IsOpen());
        QCOMPARE(memo.DBDir(), olb);
        QCOMPARE(m_sink.messages.size(), 0);
    }

    void savingKeepsTheOtherNotes_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("after");
        const QByteArray before = "0000101\r\na\r\n0000105\r\nold1\r\nold2\r\n0000110\r\nz\r\n";
        QTest::newRow("replaces all lines")
            << 105 << QStringList{"new"}
            << QByteArray("0000101\r\na\r\n0000105\r\nnew\r\n0000110\r\nz\r\n");
        QTest::newRow("inserts between") << 107 << QStringList{"x", "y"}
                                         << QByteArray("0000101\r\na\r\n0000105\r\nold1\r\nold2\r\n"
                                                       "0000107\r\nx\r\ny\r\n0000110\r\nz\r\n");
        QTest::newRow("appends") << 120 << QStringList{"e"}
                                 << QByteArray(before + "0000120\r\ne\r\n");
        QTest::newRow("key-like line gets a blank")
            << 100 << QStringList{"1234567"} << QByteArray("0000100\r\n1234567 \r\n" + before);
    }
    void savingKeepsTheOtherNotes()
    {
        QFETCH(int, number);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, after);
        QTemporaryDir tmp;
        const QString file = tmp.filePath("Mine.s/G00/G00100.txt");
        QDir().mkpath(QFileInfo(file).path());
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("0000101\r\na\r\n0000105\r\nold1\r\nold2\r\n0000110\r\nz\r\n");
        }
        TmemoNote memo(m_sink, tmp.path(), tmp.filePath("olb"));
        QVERIFY(memo.saveNote(kUser, 'G', number, lines));
        QCOMPARE(fileBytes(file), after);
    }

    void dictionariesServeTheirOwnLetter()
    {
        QVERIFY(TmemoNote::serves(kUser, 'G'));
        QVERIFY(TmemoNote::serves(kUser, 'H'));
        QVERIFY(TmemoNote::serves(kGreek, 'G'));
        QVERIFY(!TmemoNote::serves(kGreek, 'H'));
        QCOMPARE(TmemoNote::header(kUser), QStringLiteral("____ [ Mine ] ____"));
        QCOMPARE(TmemoNote::header(kGreek), QStringLiteral("_____GREEK_____"));
    }

    void databaseListFromScanAndSettings()
    {
        const QList<NotesSource> found{
            {"Mine", 'S', "", 50}, {"GREEK", 'G', "", 50}, {"HEBREW", 'H', "", 50}};
        QList<StrongNoteDb> all = strongNoteDatabases(found, {});
        QCOMPARE(checkedStrongNoteNames(all), QStringList({"Mine", "GREEK", "HEBREW"}));
        QList<StrongNoteDb> some = strongNoteDatabases(found, {"greek"});
        QCOMPARE(checkedStrongNoteNames(some), QStringList({"GREEK"}));
        QCOMPARE(some.at(0), (StrongNoteDb{"Mine", 'S', false}));
    }

    void unreadableFileIsTold()
    {
        QTemporaryDir tmp;
        QVERIFY(QDir().mkpath(tmp.filePath("Mine.s/G00/G00000.txt"))); // a directory, not a file
        TmemoNote memo(m_sink, tmp.path(), QString());
        QVERIFY(!memo.saveNote(kUser, 'G', 7, {"x"}));
        QCOMPARE(m_sink.texts(),
                 QStringList({"Open Error " + tmp.filePath("Mine.s/G00/G00000.txt")}));
        QVERIFY(!memo.saveNote(kUser, 'G', 0, {"x"}));
        QCOMPARE(memo.Error(), 3);
    }

    // A damaged Strong-notes file is told by name and shows no note, never another number's.
    void damagedFileIsTold_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("why");
        QTest::newRow("zero bytes") << QByteArray("<7>\r\nseven\r\n\0\0\r\n<8>\r\neight\r\n", 28)
                                    << "it is not a text file.";
        QTest::newRow("numbers out of order")
            << QByteArray("<8>\r\neight\r\n<7>\r\nseven\r\n") << "its notes are out of order.";
    }
    void damagedFileIsTold()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, why);
        QTemporaryDir tmp;
        TmemoNote memo(m_sink, tmp.path(), QString());
        QVERIFY(memo.saveNote(kUser, 'G', 7, {"seven"}));
        const QString path = tmp.filePath("Mine.s/G00/G00000.txt");
        QVERIFY(QFile::exists(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray key7 = f.readLine().trimmed(); // the key line as the database writes it
        f.close();
        QByteArray key8 = key7;
        key8[key8.size() - 1] = '8';
        file.replace("<7>", key7).replace("<8>", key8);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        m_sink.clear();
        QCOMPARE(memo.readNote(kUser, 'G', 7), std::nullopt);
        QCOMPARE(memo.readNote(kUser, 'G', 8), std::nullopt);
        QCOMPARE(memo.Error(), 3);
        QCOMPARE(m_sink.texts().first(), "The notes file " + path + " is damaged: " + why);
    }

    void markup_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<StrongNoteLine>>("shown");
        QTest::newRow("reference up to its last digit")
            << QStringList{"see G3056a"}
            << QList<StrongNoteLine>{
                   {span("see "), span("G3056", false, false, false, true), span("a")}};
        QTest::newRow("letter without digit is text")
            << QStringList{"GH x"} << QList<StrongNoteLine>{{span("GH x")}};
        QTest::newRow("green toggle")
            << QStringList{"a\\\\b\\\\c"}
            << QList<StrongNoteLine>{{span("a"), span("b", true), span("c")}};
        QTest::newRow("bold toggle")
            << QStringList{"\\@b\\@"} << QList<StrongNoteLine>{{span("b", false, true)}};
        QTest::newRow("italic") << QStringList{"x(\\it\\)y"}
                                << QList<StrongNoteLine>{
                                       {span("x"), span("it", false, false, true), span("y")}};
        QTest::newRow("format carries to the next line")
            << QStringList{"\\@one", "two\\@", "three"}
            << QList<StrongNoteLine>{
                   {span("one", false, true)}, {span("two", false, true)}, {span("three")}};
        QTest::newRow("empty line stays a line")
            << QStringList{"", "x"} << QList<StrongNoteLine>{{}, {span("x")}};
    }
    void markup()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<StrongNoteLine>, shown);
        QCOMPARE(renderStrongNote(lines), shown);
    }
};

QTEST_GUILESS_MAIN(TestMemoNote)
#include "tst_memonote.moc"
