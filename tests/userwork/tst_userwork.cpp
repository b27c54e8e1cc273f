#include "core/messages.h"
#include "notes/notes.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"
#include "textdb/wordid.h"
#include "userwork/userwork.h"
#include "userwork/userworkfile.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");

// JHN 1:1 ho logos en arche; 1:2 kai ho; JHN 2:1 logos. Sublinear "TL": the Word has two
// renderings.
struct Program
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    RecordingMessageSink sink;
    AppDirs dirs = AppDirs::fromProgramDir(dir.path());

    Program()
    {
        StreamBuilder s;
        s.book("JHN", "John", "Joh").chapter(1).verse(1).words({0, 1, 2, 3});
        s.verse(2).words({4, 0});
        s.chapter(2).verse(1).words({1});
        WordListFixture main;
        main.entries = rings({{"ho"}, {"logos"}, {"en"}, {"arche"}, {"kai"}});
        main.id = kMain;
        main.lng = QStringLiteral("greek");
        SublinearFixture tl;
        tl.wordList.fileName = QStringLiteral("TL.wl");
        tl.wordList.entries = rings({{"the"}, {"Word", "word"}, {"in"}, {"beginning"}, {"and"}});
        if (fx.writeMainText(kMain, s, main, {tl}))
            keepBuiltRenderings(fx.dataDir(kMain));
    }

    std::unique_ptr<TintLin> load()
    {
        auto lin = std::make_unique<TintLin>();
        lin->InterlinearDir = fx.interlinearDir();
        lin->setMainText(kMain);
        lin->Wl.slot(1).fileName = QStringLiteral("TL.wl");
        lin->Wl.count = 2;
        if (!lin->ReadGroundStream() || !lin->LoadAtStartUp(sink))
            return nullptr;
        return lin;
    }

    // Every file's bytes, to see that nothing changed.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                files.insert(f.fileName(),
                             QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
        }
        return files;
    }
};

UserWorkItem rendering(const QString &word, const std::optional<QString> &text,
                       const QString &row = QStringLiteral("TL"), const QString &mainText = kMain)
{
    UserWorkItem item;
    item.kind = UserWorkItem::Rendering;
    item.text = mainText;
    item.row = row;
    item.word = word;
    item.rendering = text;
    return item;
}

qint32 at(const TintLin &lin, const char *id)
{
    return WordIds(lin).place(*WordId::parse(QString::fromUtf8(id))).position;
}

QByteArray withHeader(const QByteArray &lines)
{
    return "{\"format\":\"zephalon-user-work\",\"version\":1}\n" + lines;
}

} // namespace

class TestUserWork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileRoundTrips()
    {
        UserWorkItem note;
        note.kind = UserWorkItem::VerseNote;
        note.source = QStringLiteral("My notes");
        note.verse = {QStringLiteral("LUK"), 2, 3, ' '};
        note.note = QStringLiteral("two\nlines \"quoted\"");
        UserWorkItem strong;
        strong.kind = UserWorkItem::StrongNote;
        strong.source = QStringLiteral("Mine");
        strong.strong = QStringLiteral("H430");
        strong.note = QStringLiteral("אֱלֹהִים");
        UserWorkItem mark;
        mark.kind = UserWorkItem::Bookmark;
        mark.verse = {QStringLiteral("PSA"), 3, 1, 'a'};
        UserWorkItem links;
        links.kind = UserWorkItem::Links;
        links.translation = QStringLiteral("KJV");
        links.text = QStringLiteral("SBLGNT");
        links.verse = {QStringLiteral("JHN"), 1, 1, ' '};
        links.links = {{{{29, 4, QStringLiteral("Word")}}, {QStringLiteral("JHN.1.1.5:λογος")}},
                       {{}, {}}};
        const QList<UserWorkItem> items = {
            rendering(QStringLiteral("JHN.1.1.2:λόγος"), QStringLiteral("Wörd")),
            rendering(QStringLiteral("JHN.1.1.3:en"), std::nullopt),
            note,
            strong,
            mark,
            links};
        const QByteArray bytes = encodeUserWork(items);
        QVERIFY(
            bytes.startsWith("{\"format\":\"zephalon-user-work\",\"items\":6,\"version\":1}\n"));
        QCOMPARE(bytes.count('\n'), 7);
        QString error;
        std::optional<QList<UserWorkItem>> back = decodeUserWork(bytes, &error);
        QVERIFY2(back, qPrintable(error));
        for (qsizetype i = 0; i < back->size(); ++i)
            (*back)[i].line = 0;
        QCOMPARE(*back, items);
        // CR LF line ends and empty lines read the same.
        QByteArray crlf = bytes;
        crlf.replace("\n", "\r\n\r\n");
        QCOMPARE(decodeUserWork(crlf, &error)->size(), items.size());
    }

    void badInputIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "the file is empty";
        QTest::newRow("not json") << QByteArray("hello\n")
                                  << "line 1: not a user-work file (no JSON header)";
        QTest::newRow("other format") << QByteArray("{\"format\":\"other\",\"version\":1}\n")
                                      << "line 1: not a user-work file";
        QTest::newRow("newer version")
            << QByteArray("{\"format\":\"zephalon-user-work\",\"version\":2}\n")
            << "line 1: version 2 of the format; this program reads version 1";
        QTest::newRow("broken item")
            << withHeader("{\"kind\":\"rendering\",\n") << "line 2: not a JSON object";
        QTest::newRow("array item") << withHeader("[1,2]\n") << "line 2: not a JSON object";
        QTest::newRow("over-long line") << withHeader("{\"kind\":\"bookmark\",\"verse\":\"" +
                                                      QByteArray(kMaxUserWorkLine, 'x') + "\"}\n")
                                        << "line 2: longer than 1048576 bytes";
        QTest::newRow("unknown kind")
            << withHeader("{\"kind\":\"macro\"}\n") << "line 2: unknown kind \"macro\"";
        QTest::newRow("row climbs out")
            << withHeader("{\"kind\":\"rendering\",\"text\":\"TST\",\"row\":\"../../"
                          "x\",\"word\":\"JHN.1.1.1:ho\",\"rendering\":\"a\"}\n")
            << "line 2: a rendering needs a plain \"row\" name";
        QTest::newRow("hidden text name")
            << withHeader("{\"kind\":\"rendering\",\"text\":\".TST\",\"row\":\"TL\",\"word\":\"JHN."
                          "1.1.1:ho\",\"rendering\":\"a\"}\n")
            << "line 2: a rendering needs a plain \"text\" name";
        QTest::newRow("source with a slash")
            << withHeader("{\"kind\":\"verse-note\",\"source\":\"a/"
                          "b\",\"verse\":\"JHN.1.1\",\"note\":\"x\"}\n")
            << "line 2: a verse note needs a plain \"source\" name";
        QTest::newRow("bad word id")
            << withHeader("{\"kind\":\"rendering\",\"text\":\"TST\",\"row\":\"TL\",\"word\":\"JHN "
                          "1:1\",\"rendering\":\"a\"}\n")
            << "line 2: a rendering needs a \"word\" id such as JHN.1.1.5:λογος";
        QTest::newRow("rendering a number")
            << withHeader("{\"kind\":\"rendering\",\"text\":\"TST\",\"row\":\"TL\",\"word\":\"JHN."
                          "1.1.1:ho\",\"rendering\":5}\n")
            << "line 2: \"rendering\" must be a text or null";
        QTest::newRow("bad verse")
            << withHeader("{\"kind\":\"bookmark\",\"verse\":\"John 3:16\"}\n")
            << "line 2: \"verse\" must read like JHN.1.1";
        QTest::newRow("bad strong") << withHeader("{\"kind\":\"strong-note\",\"source\":\"Mine\","
                                                  "\"strong\":\"G0\",\"note\":\"\"}\n")
                                    << "line 2: \"strong\" must read like G3056 or H430";
        QTest::newRow("span not a triple")
            << withHeader("{\"kind\":\"links\",\"translation\":\"KJV\",\"text\":\"SBLGNT\","
                          "\"verse\":\"JHN.1.1\",\"links\":[{\"spans\":[[1,2]],\"words\":[]}]}\n")
            << "line 2: a span is [start, length, \"text\"]";
        // One bad line anywhere refuses the whole file, good lines before it too.
        QTest::newRow("bad last line")
            << withHeader("{\"kind\":\"bookmark\",\"verse\":\"JHN.1.1\"}\n{\"kind\":1}\n")
            << "line 3: an item without a \"kind\"";
    }

    void badInputIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!decodeUserWork(bytes, &error));
        QVERIFY2(error.startsWith(reason), qPrintable(error));

        // Through the import: told, and every file as it was.
        Program p;
        const QMap<QString, QByteArray> before = p.snapshot();
        const QString path = QDir(p.dir.path()).filePath(QStringLiteral("../in.jsonl"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        UserWork work(p.dirs, p.sink);
        QVERIFY(!work.importFrom(path, {}));
        QFile::remove(path);
        QCOMPARE(p.sink.messages.size(), 1);
        QVERIFY(p.sink.messages[0].text.contains(QStringLiteral("nothing was changed: ") + reason));
        QCOMPARE(p.snapshot(), before);
    }

    // What cannot be placed is listed with the reason; what can is applied, once.
    void placing()
    {
        Program p;
        UserWork work(p.dirs, p.sink);
        const QString tooLong(300, QLatin1Char('a'));
        const QList<UserWorkItem> items = {
            rendering(QStringLiteral("JHN.1.1.2:logos"), QStringLiteral("Logos")), // new
            rendering(QStringLiteral("JHN.2.1.1:logos"), QStringLiteral("word")),  // alternative
            rendering(QStringLiteral("JHN.1.2.1:kai"), std::nullopt),              // no entry
            rendering(QStringLiteral("JHN.1.1.3:en"), QStringLiteral("in")),       // as built
            rendering(QStringLiteral("JHN.1.1.2:ho"), QStringLiteral("x")),
            rendering(QStringLiteral("JHN.1.2.3:ho"), QStringLiteral("x")),
            rendering(QStringLiteral("JHN.1.3.1:ho"), QStringLiteral("x")),
            rendering(QStringLiteral("ACT.1.1.1:ho"), QStringLiteral("x")),
            rendering(QStringLiteral("JHN.1.1.1:ho"), QStringLiteral("x"), QStringLiteral("TL"),
                      QStringLiteral("WLC")),
            rendering(QStringLiteral("JHN.1.1.1:ho"), tooLong),
            rendering(QStringLiteral("JHN.1.1.1:ho"), QStringLiteral("道")),
        };
        const UserWorkReport first = work.apply(items, {});
        QCOMPARE(
            first.notPlaced,
            QStringList(
                {"rendering TST/TL JHN.1.1.2:ho: word 2 of JHN 1:1 is logos, not ho",
                 "rendering TST/TL JHN.1.2.3:ho: JHN 1:2 has 2 words, not 3",
                 "rendering TST/TL JHN.1.3.1:ho: the text has no verse JHN 1:3",
                 "rendering TST/TL ACT.1.1.1:ho: the text has no book ACT",
                 "rendering TST/TL JHN.1.1.1:ho: a rendering can be at most 255 characters long",
                 "rendering TST/TL JHN.1.1.1:ho: TL cannot store the characters 道",
                 "rendering WLC/TL JHN.1.1.1:ho: the program directory has no main text WLC"}));
        QCOMPARE(first.placed, 3);
        QCOMPARE(first.unchanged, 1);
        QVERIFY(first.allSaved);

        std::unique_ptr<TintLin> lin = p.load();
        QVERIFY(lin);
        QCOMPARE(lin->CellText(1, at(*lin, "JHN.1.1.2:logos")), QByteArray("Logos"));
        QCOMPARE(lin->CellText(1, at(*lin, "JHN.2.1.1:logos")), QByteArray("word"));
        QCOMPARE(lin->Selectors[1].at(at(*lin, "JHN.1.2.1:kai")), kNonEntry);

        // Exported again, the three edits and nothing else.
        const QList<UserWorkItem> found = work.collect({});
        QCOMPARE(found, QList<UserWorkItem>({items[0], items[2], items[1]}));

        // Twice: nothing changes.
        const QMap<QString, QByteArray> before = p.snapshot();
        const UserWorkReport second = work.apply(items, {});
        QCOMPARE(second.placed, 0);
        QCOMPARE(second.unchanged, 4);
        QCOMPARE(p.snapshot(), before);
    }

    // A sublinear the user made travels too: the import makes it first.
    void ownSublinear()
    {
        Program p;
        {
            std::unique_ptr<TintLin> lin = p.load();
            SublinearEditor editor(*lin, p.sink);
            QVERIFY(editor.CreateSublinear(QStringLiteral("Mine"), 0));
        }
        std::unique_ptr<TintLin> lin = p.load();
        lin->Wl.slot(1).fileName = QStringLiteral("Mine.wl");
        QCOMPARE(lin->LoadSublinear(1), 0);
        SublinearEditor editor(*lin, p.sink);
        const qint32 en = at(*lin, "JHN.1.1.3:en");
        TEditCell cell{1, en, lin->Gs.at(en), 0};
        QVERIFY(editor.SetCellText(cell, "mine") >= 0);
        QVERIFY(editor.saveSublinear(1));

        UserWork work(p.dirs, p.sink);
        const QList<UserWorkItem> items = work.collect({});
        QCOMPARE(items,
                 QList<UserWorkItem>({rendering(QStringLiteral("JHN.1.1.3:en"),
                                                QStringLiteral("mine"), QStringLiteral("Mine"))}));

        Program fresh;
        UserWork into(fresh.dirs, fresh.sink);
        const UserWorkReport report = into.apply(items, {});
        QCOMPARE(report.notPlaced, QStringList());
        QCOMPARE(report.placed, 1);
        std::unique_ptr<TintLin> back = fresh.load();
        back->Wl.slot(1).fileName = QStringLiteral("Mine.wl");
        QCOMPARE(back->LoadSublinear(1), 0);
        QCOMPARE(back->CellText(1, at(*back, "JHN.1.1.3:en")), QByteArray("mine"));
    }

    // Notes and bookmarks: written, found, applied once.
    void notesAndBookmarks()
    {
        Program p;
        UserWorkItem note;
        note.kind = UserWorkItem::VerseNote;
        note.source = QStringLiteral("MyNotes");
        note.verse = {QStringLiteral("LUK"), 2, 3, ' '};
        note.note = QStringLiteral("first\nsecond");
        UserWorkItem strong;
        strong.kind = UserWorkItem::StrongNote;
        strong.source = QStringLiteral("Mine");
        strong.strong = QStringLiteral("G3056");
        strong.note = QStringLiteral("word\nreason");
        UserWorkItem mark;
        mark.kind = UserWorkItem::Bookmark;
        mark.verse = {QStringLiteral("ROM"), 8, 28, ' '};
        UserWork work(p.dirs, p.sink);
        const UserWorkReport report = work.apply({note, strong, mark}, {});
        QCOMPARE(report.notPlaced, QStringList());
        QCOMPARE(report.placed, 3);
        QCOMPARE(report.newBookmarks.size(), 1);
        QCOMPARE(report.newBookmarks[0].Bks, QStringLiteral("ROM"));
        QVERIFY(QFileInfo::exists(p.dir.filePath(QStringLiteral("MyNotes.N/LUC/00002.vs"))));

        const QList<UserWorkItem> found = work.collect(report.newBookmarks);
        QCOMPARE(found, QList<UserWorkItem>({note, strong, mark}));
        const UserWorkReport again = work.apply(found, report.newBookmarks);
        QCOMPARE(again.placed, 0);
        QCOMPARE(again.unchanged, 3);
        QCOMPARE(p.sink.messages.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUserWork)
#include "tst_userwork.moc"
