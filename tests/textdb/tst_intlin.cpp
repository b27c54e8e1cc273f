#include "core/messages.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"
#include "textdb/selectorfile.h"
#include "textdb/sublinearedit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");

// Places: 0 marker, 1 info, 2..4 words 0 1 2, 5 marker, 6 info, 7..8 words 1 3.
StreamBuilder smallStream()
{
    StreamBuilder s;
    s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({0, 1, 2}).verse(2).words({1, 3});
    return s;
}

WordListFixture mainList()
{
    WordListFixture m;
    m.entries = rings({{"ho"}, {"logos"}, {"en"}, {"arche"}});
    m.id = QStringLiteral("TST");
    m.lng = QStringLiteral("greek");
    return m;
}

SublinearFixture sublinear(const QString &file, const QList<QStringList> &forms)
{
    SublinearFixture s;
    s.wordList.fileName = file;
    s.wordList.entries = rings(forms);
    s.wordList.desS = file;
    return s;
}

struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;

    Fixture()
    {
        lin.InterlinearDir = fx.interlinearDir();
        lin.setMainText(kMain);
    }
    // The preset's slot list: file names of slots 1..n, all visible unless told.
    void preset(const QStringList &files, bool visible = true)
    {
        lin.Wl.count = quint8(files.size() + 1);
        lin.Wl.slot(0).visible = false;
        for (int i = 0; i < files.size(); ++i) {
            lin.Wl.slot(i + 1).fileName = files[i];
            lin.Wl.slot(i + 1).visible = visible;
        }
    }
};

QStringList loadedFiles(const TintLin &lin)
{
    QStringList out;
    for (int i = 1; i < lin.Wl.count; ++i)
        out << lin.Wl.slot(i).fileName;
    return out;
}

} // namespace

class TestIntLin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileIsDroppedAndSlotsMoveUp()
    {
        Fixture f;
        QVERIFY(
            f.fx.writeMainText(kMain, smallStream(), mainList(),
                               {sublinear("TL_KJV.wl", {{"the"}, {"word"}, {"in"}, {"beginning"}}),
                                sublinear("strong.wl", {{"3588"}, {"3056"}, {"1722"}, {"746"}}),
                                sublinear("lemma.WL", {{"ho"}, {"logos"}, {"en"}, {"arche"}}),
                                sublinear("CGTS.wl", {{"a"}, {"b"}, {"c"}, {"d"}})}));
        f.preset({"TL_KJV.wl", "gone.wl", "strong.wl", "lemma.WL", "CGTS.wl"});
        f.lin.Wl.slot(3).fonts[1].name = QStringLiteral("Carried");
        QList<int> infoLines;
        QVERIFY(f.lin.ReadGroundStream());
        QVERIFY(f.lin.LoadAtStartUp(f.sink, [&](int s) { infoLines << s; }));
        QVERIFY(f.sink.messages.isEmpty());
        QCOMPARE(f.lin.Wl.count, quint8(5));
        QCOMPARE(loadedFiles(f.lin),
                 QStringList({"TL_KJV.wl", "strong.wl", "lemma.WL", "CGTS.wl"}));
        QCOMPARE(infoLines, QList<int>({0, 1, 2, 3, 4}));
        // The moved slot keeps the preset's fields.
        QCOMPARE(f.lin.Wl.slot(2).fonts[1].name, QStringLiteral("Carried"));
        QCOMPARE(f.lin.CellText(2, 3), QByteArray("3056"));
        QCOMPARE(f.lin.CellText(4, 8), QByteArray("d"));
        QCOMPARE(f.lin.Entries[5].size(), 0);
        QCOMPARE(f.lin.LastEntry, 3);

        TSpecialSlots expected;
        expected.TL_KJV = 1;
        expected.strong = 2;
        expected.Lemma = 3; // the name compares without case
        expected.CGTS = 4;
        QCOMPARE(f.lin.Special, expected);
    }

    // A preset's name that leads out of the text's folder (another text's Strong list) is
    // refused with a message; the slots after it move up.
    void nameOutsideTheTextsFolderIsRefused()
    {
        Fixture f;
        QVERIFY(f.fx.writeMainText(kMain, smallStream(), mainList(),
                                   {sublinear("TL_KJV.wl", {{"the"}, {"word"}, {"in"}, {"a"}})}));
        QVERIFY(f.fx.writeMainText(QStringLiteral("OTHER"), smallStream(), mainList(),
                                   {sublinear("strong.wl", {{"1"}, {"2"}, {"3"}, {"4"}})}));
        f.preset({"../OTHER/strong.wl", "TL_KJV.wl"});
        QVERIFY(f.lin.ReadGroundStream());
        QVERIFY(f.lin.LoadAtStartUp(f.sink));
        QCOMPARE(loadedFiles(f.lin), QStringList{"TL_KJV.wl"});
        QCOMPARE(f.lin.Special.strong, 0);
        QCOMPARE(f.sink.texts(), QStringList{f.lin.InterlinearDir + kMain +
                                             "/../OTHER/strong.wl is not a file of the text's "
                                             "folder"});

        // A main text name that is a path is refused before anything is read.
        TintLin other;
        other.InterlinearDir = f.fx.interlinearDir();
        other.setMainText(QStringLiteral("../") + kMain);
        QVERIFY(!other.ReadGroundStream());
        RecordingMessageSink sink;
        QVERIFY(!other.LoadAtStartUp(sink));
        QCOMPARE(sink.texts(), QStringList{other.InterlinearDir + "../" + kMain +
                                           " is not a text of the interlinear folder"});
    }

    // The slots load side by side, yet the user reads their messages in the preset's order,
    // and each accepted slot ends up with its own file's entries and selectors.
    void messagesKeepThePresetsOrder()
    {
        Fixture f;
        SublinearFixture bad = sublinear("bad.wl", {{"x"}, {"y"}, {"z"}, {"w"}});
        bad.wordList.compatCode = "OTHER";
        QVERIFY(f.fx.writeMainText(kMain, smallStream(), mainList(),
                                   {bad, sublinear("TL_KJV.wl", {{"the"}, {"word"}, {"in"}, {"a"}}),
                                    sublinear("strong.wl", {{"1"}, {"2"}, {"3"}, {"4"}})}));
        f.preset({"../a.wl", "bad.wl", "TL_KJV.wl", "../b.wl", "strong.wl"});
        QVERIFY(f.lin.ReadGroundStream());
        QVERIFY(f.lin.LoadAtStartUp(f.sink));
        const QString dir = f.fx.interlinearDir() + kMain + QLatin1Char('/');
        QCOMPARE(f.sink.texts(), QStringList({dir + "../a.wl is not a file of the text's folder",
                                              dir + "bad.wl Wrong ZEP version",
                                              dir + "../b.wl is not a file of the text's folder"}));
        QCOMPARE(loadedFiles(f.lin), QStringList({"TL_KJV.wl", "strong.wl"}));
        QCOMPARE(f.lin.CellText(1, 3), QByteArray("word"));
        QCOMPARE(f.lin.CellText(2, 8), QByteArray("4"));
        QCOMPARE(f.lin.Selectors[1].size(), f.lin.Selectors[2].size());
        QVERIFY(f.lin.Selectors[1].size() > 0);
    }

    void sublinearFailures_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("reasons");
        QTest::newRow("wrong file tag") << 0 << " Could not load the Sublinear Wrong ZEP version";
        QTest::newRow("other program's code") << 1 << " Wrong ZEP version";
        QTest::newRow("needs a newer program") << 2 << " ZEP version to old";
        QTest::newRow("no selector file") << 3 << " Could not load the Sublinear";
        QTest::newRow("newer minor of same major") << 4 << " ZEP version to old";
    }
    void sublinearFailures()
    {
        QFETCH(int, damage);
        QFETCH(QString, reasons);
        Fixture f;
        SublinearFixture bad = sublinear("bad.wl", {{"x"}, {"y"}, {"z"}, {"w"}});
        if (damage == 1)
            bad.wordList.compatCode = "OTHER";
        if (damage == 2)
            bad.wordList.required = {3, 0, 0, 0};
        if (damage == 3)
            bad.writeSelectors = false;
        if (damage == 4)
            bad.wordList.required = {2, 2, 0, 0};
        QVERIFY(f.fx.writeMainText(kMain, smallStream(), mainList(),
                                   {bad, sublinear("P_WHM.wl", {{"a"}, {"b"}, {"c"}, {"d"}})}));
        if (damage == 0) {
            QByteArray bytes = wordListFile(bad.wordList);
            bytes[0] = 'X';
            QVERIFY(f.fx.writeRaw("interlinear/TST/bad.wl", bytes));
        }
        f.preset({"bad.wl", "P_WHM.wl"}, false);
        QVERIFY(f.lin.LoadAtStartUp(f.sink));
        QCOMPARE(f.sink.messages.size(), 1);
        QCOMPARE(f.sink.messages[0].kind, MessageKind::Information);
        QCOMPARE(f.sink.messages[0].text, f.fx.interlinearDir() + "TST/bad.wl" + reasons);
        QCOMPARE(loadedFiles(f.lin), QStringList({"P_WHM.wl"}));
        // P_WHM.wl counts only when its identifier says so; nothing visible shows the main text.
        QCOMPARE(f.lin.Special.P_WHM, 0);
        QVERIFY(f.lin.Wl.slot(0).visible);
    }

    void mainTextFailures_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << 0 << "TST.WL0  Could not load the Main text Wrong ZEP version";
        QTest::newRow("too old") << 1 << "TST.WL0  ZEP version to old";
        QTest::newRow("no code") << 2 << "TST.WL0  Wrong ZEP version";
    }
    void mainTextFailures()
    {
        QFETCH(int, damage);
        QFETCH(QString, text);
        Fixture f;
        WordListFixture m = mainList();
        m.required = {7, 0, 0, 0};
        if (damage == 2)
            m.compatCode = "zephalon"; // codes compare exactly
        if (damage != 0)
            QVERIFY(f.fx.writeMainText(kMain, smallStream(), m));
        f.preset({});
        QVERIFY(!f.lin.LoadAtStartUp(f.sink));
        QCOMPARE(f.sink.messages.size(), 1);
        QCOMPARE(f.sink.messages[0].kind, MessageKind::Error);
        QCOMPARE(f.sink.messages[0].text, text);
    }

    void editInfoHookRunsAfterLoading()
    {
        Fixture f;
        QVERIFY(f.fx.writeMainText(kMain, smallStream(), mainList(),
                                   {sublinear("TL_KJV.wl", {{"a"}, {"b"}, {"c"}, {"d"}})}));
        f.preset({"TL_KJV.wl"});
        int seenCount = -1;
        f.lin.ReadEditInfoHook = [&](TintLin &l) { seenCount = l.Wl.count; };
        QVERIFY(f.lin.LoadAtStartUp(f.sink));
        QCOMPARE(seenCount, 2);
    }

    void cellTexts_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<bool>("showNonEntries");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("unique");
        QTest::newRow("own entry") << 0 << false << QByteArray("A") << false;
        QTest::newRow("first alternative") << 1 << false << QByteArray("B") << false;
        QTest::newRow("second alternative") << 2 << false << QByteArray("C") << false;
        QTest::newRow("past the ring's end: last member") << 3 << false << QByteArray("C") << false;
        QTest::newRow("254 on a ring of three") << 254 << false << QByteArray("C") << false;
        QTest::newRow("non-entry hidden") << 255 << false << QByteArray() << false;
        QTest::newRow("non-entry shown") << 255 << true << QByteArray("A") << false;
    }
    void cellTexts()
    {
        QFETCH(int, selector);
        QFETCH(bool, showNonEntries);
        QFETCH(QByteArray, text);
        Fixture f;
        SublinearFixture s = sublinear("TL_KJV.wl", {{"x"}, {"A", "B", "C"}, {"u"}, {"v"}});
        s.selectors = QByteArray(smallStream().codes().size(), '\0');
        s.selectors[3] = char(selector); // place 3 holds form 1
        QVERIFY(f.fx.writeMainText(kMain, smallStream(), mainList(), {s}));
        f.preset({"TL_KJV.wl"});
        QVERIFY(f.lin.ReadGroundStream());
        QVERIFY(f.lin.LoadAtStartUp(f.sink));
        f.lin.Switches.ShowNonEntries = showNonEntries;
        QCOMPARE(f.lin.CellText(1, 3), text);
        QCOMPARE(f.lin.CellText(0, 3), QByteArray("logos"));
        QCOMPARE(f.lin.CellText(1, 2), QByteArray("x"));
        QVERIFY(f.lin.EntryUnique(1)); // form 0 has no alternatives
        f.lin.EntryText(1, 1, 0);
        QVERIFY(!f.lin.EntryUnique(1));
        // Out-of-range places, codes and slots give empty texts.
        QCOMPARE(f.lin.CellText(1, 1000), QByteArray());
        QCOMPARE(f.lin.CellText(25, 3), QByteArray());
        QCOMPARE(f.lin.EntryText(1, 99, 0), QByteArray());
        QCOMPARE(f.lin.GetEntry(1, 4).text, QByteArray("B"));
        QCOMPARE(f.lin.GetEntry(1, 4).flags, quint8(0x20));
    }

    void brokenRingLinkStops()
    {
        TintLin lin;
        lin.Entries[1] = {{0x20, 7, "A"}, {0x20, -3, "B"}};
        QCOMPARE(lin.EntryText(1, 0, 5), QByteArray("A"));
        QCOMPARE(lin.EntryText(1, 1, 5), QByteArray("B"));
    }

    void readHeaderAloneAndRefresh()
    {
        Fixture f;
        SublinearFixture s = sublinear("TL_KJV.wl", {{"a"}, {"b"}, {"c"}, {"d"}});
        s.wordList.rtl = true;
        s.wordList.desS = QStringLiteral("inverted header");
        SublinearFixture p = sublinear("strong.wl", {{"a"}, {"b"}, {"c"}, {"d"}});
        p.wordList.invertHeaderChunks = false;
        p.wordList.rtl = true;
        QVERIFY(f.fx.writeMainText(kMain, smallStream(), mainList(), {s, p}));

        f.lin.Wl.slot(-1).fileName = QStringLiteral("TL_KJV.wl");
        QCOMPARE(f.lin.ReadHeader(-1, f.fx.dataDir(kMain)), 0);
        QCOMPARE(f.lin.Wl.slot(-1).desS, QStringLiteral("inverted header"));
        QCOMPARE(f.lin.Wl.slot(-1).id, QStringLiteral("TL_KJV"));
        QCOMPARE(f.lin.Entries[0].size(), 0); // entries are not read
        f.lin.Wl.slot(-1).fileName = QStringLiteral("nothing.wl");
        QCOMPARE(f.lin.ReadHeader(-1), 4);

        f.preset({"TL_KJV.wl", "strong.wl"});
        QVERIFY(f.lin.LoadAtStartUp(f.sink));
        QVERIFY(f.lin.Wl.slot(1).rtl);
        QVERIFY(!f.lin.RefreshHeaderText(1)); // inverted: skipped, cleared fields stay cleared
        QVERIFY(!f.lin.Wl.slot(1).rtl);
        f.lin.Wl.slot(2).rtl = false;
        QVERIFY(f.lin.RefreshHeaderText(2));
        QVERIFY(f.lin.Wl.slot(2).rtl);
    }

    void savedFilesLoadAgain()
    {
        Fixture f;
        QVERIFY(f.fx.writeMainText(kMain, smallStream(), mainList(),
                                   {sublinear("TL_KJV.wl", {{"a"}, {"b", "bb"}, {"c"}, {"d"}})}));
        f.preset({"TL_KJV.wl"});
        QVERIFY(f.lin.LoadAtStartUp(f.sink));
        f.lin.Entries[1].setText(2, "changed");
        QVERIFY(f.lin.Selectors[1].set(3, 1));
        SublinearEditor editor(f.lin, f.sink);
        QVERIFY(editor.saveSublinear(1));
        QVERIFY(f.lin.Wl.slot(1).data().dateModify > 40000);

        TintLin again;
        again.InterlinearDir = f.fx.interlinearDir();
        again.setMainText(kMain);
        again.Wl.slot(1).fileName = QStringLiteral("TL_KJV.wl");
        QVERIFY(again.ReadGroundStream());
        QCOMPARE(again.LoadSublinear(1), 0);
        QCOMPARE(again.Entries[1], f.lin.Entries[1]);
        QCOMPARE(again.Selectors[1].bytes, f.lin.Selectors[1].bytes);
        QCOMPARE(again.CellText(1, 3), QByteArray("bb"));
        QCOMPARE(again.CellText(1, 4), QByteArray("changed"));
    }

    void sublinearResultBits_data()
    {
        QTest::addColumn<bool>("selectors");
        QTest::addColumn<bool>("wordList");
        QTest::addColumn<int>("result");
        QTest::newRow("both") << true << true << 0;
        QTest::newRow("no selectors") << false << true << 1;
        QTest::newRow("no word list") << true << false << 2;
        QTest::newRow("neither") << false << false << 3;
    }
    void sublinearResultBits()
    {
        QFETCH(bool, selectors);
        QFETCH(bool, wordList);
        QFETCH(int, result);
        Fixture f;
        SublinearFixture s = sublinear("TL_KJV.wl", {{"a"}});
        s.writeSelectors = selectors;
        QVERIFY(f.fx.writeMainText(kMain, smallStream(), mainList(), {s}));
        if (!wordList)
            QVERIFY(QFile::remove(f.fx.dataDir(kMain) + "TL_KJV.wl"));
        f.lin.Wl.slot(1).fileName = QStringLiteral("TL_KJV.wl");
        QCOMPARE(f.lin.LoadSublinear(1), result);
    }
};

QTEST_GUILESS_MAIN(TestIntLin)
#include "tst_intlin.moc"
