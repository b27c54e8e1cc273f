#include "core/messages.h"
#include "support/fixturebuilder.h"
#include "textdb/editlog.h"
#include "textdb/intlin.h"
#include "textdb/selectorfile.h"
#include "textdb/sublinearedit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");
const QString kSub = QStringLiteral("TL_KJV.wl");

// Places: 0 marker, 1 info, 2..5 words 0 1 2 1, 6 marker, 7 info, 8..10 words 1 3 1,
// 11 variant mark, 12 word 1 (hidden: variant 1 is off).
StreamBuilder stream()
{
    StreamBuilder s;
    s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({0, 1, 2, 1});
    s.verse(2).words({1, 3, 1}).variant(1).word(1);
    return s;
}

// Form 1 has the ring word, Word, speech; form 3 is one empty entry.
const QList<QStringList> kForms{{"the"}, {"word", "Word", "speech"}, {"in"}, {""}};
// Form 1's places 3, 5, 8, 10, 12 select Word, speech, speech, a non-entry, word.
const QByteArray kSelectors("\0\0\0\x01\0\x02\0\0\x02\0\xff\0\0", 13);

struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;
    SublinearEditor ed{lin, sink};
    QDateTime fixedNow{QDate(2024, 3, 5), QTime(7, 8, 9)};

    Fixture()
    {
        ed.now = [this] { return fixedNow; };
        WordListFixture main;
        main.entries = rings({{"ho"}, {"logos"}, {"en"}, {"arche"}});
        SublinearFixture sub;
        sub.wordList.fileName = kSub;
        sub.wordList.entries = rings(kForms);
        sub.selectors = kSelectors;
        if (!fx.writeMainText(kMain, stream(), main, {sub}))
            qFatal("fixture not written");
        load(lin);
    }
    void load(TintLin &l)
    {
        l.InterlinearDir = fx.interlinearDir();
        l.setMainText(kMain);
        l.Wl.count = 2;
        l.Wl.slot(1).fileName = kSub;
        l.Wl.slot(1).visible = true;
        l.WlCommitted = l.Wl;
        l.Switches.variantBool[0] = false;
        if (!l.ReadGroundStream() || !l.LoadAtStartUp(sink) || l.Wl.count != 2)
            qFatal("fixture not loaded");
    }
    QList<QByteArray> logLines() const
    {
        QFile f(EditLog::logPath(lin.DataDir, kSub));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = f.readAll().split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }
    QList<QByteArray> cellTexts(const TintLin &l) const
    {
        QList<QByteArray> out;
        for (qint32 p = 0; p <= l.Gs.lastPosition(); ++p)
            out << (isWordCode(l.Gs.at(p)) ? l.CellText(1, p) : QByteArray("-"));
        return out;
    }
};

// Every form's ring: entry k first, 0x20 on all members but the last, the last linking back.
QString ringFault(const TintLin &lin, int slot)
{
    const WordEntryList &e = lin.Entries[size_t(slot)];
    const qint32 forms = qint32(lin.Entries[0].size());
    QList<bool> seen(e.size(), false);
    for (qint32 k = 0; k < forms; ++k) {
        qint32 m = k;
        for (int n = 0;; ++n) {
            if (m < 0 || m >= e.size() || n > kMaxRingItems || (m != k && (m < forms || seen[m])))
                return QStringLiteral("form %1: bad member %2").arg(k).arg(m);
            seen[m] = true;
            const bool last = e[m].link == k;
            if (e[m].flags != (last ? 0 : 0x20))
                return QStringLiteral("form %1: flags of %2").arg(k).arg(m);
            if (last)
                break;
            m = e[m].link;
        }
    }
    if (lin.Wl.slot(slot).count != e.size() || lin.Wl.slot(slot).capacity < e.size() - 1)
        return QStringLiteral("entry count or capacity");
    return {};
}

QList<QByteArray> itemTexts(const TSubList &s)
{
    QList<QByteArray> out;
    for (int i = 0; i < s.itemCount; ++i)
        out << s.items[size_t(i)].text;
    return out;
}

} // namespace

class TestSublinearEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void collectRingFollowsTheLinks()
    {
        Fixture f;
        TSubList s;
        s.sublinear = 1;
        s.code = 1;
        QVERIFY(f.ed.CollectRing(s));
        QCOMPARE(itemTexts(s), (QList<QByteArray>{"word", "Word", "speech"}));
        QCOMPARE(s.items[3].text, QByteArray()); // the empty item after the last
        QCOMPARE(s.links[3], 0);
        QCOMPARE(s.flags[0], quint8(0x20));
        QCOMPARE(s.flags[2], quint8(0));
        s.code = 999;
        QVERIFY(!f.ed.CollectRing(s));
        s.code = 1;
        s.sublinear = 0; // the main text is not a sublinear
        QVERIFY(!f.ed.CollectRing(s));
    }

    void setCellText_data()
    {
        QTest::addColumn<qint32>("place");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QByteArray>("oldText");
        QTest::addColumn<int>("added");

        QTest::newRow("third alternative") << 3 << QByteArray("speech") << false << 2
                                           << QByteArray("SC") << QByteArray("Word") << 0;
        QTest::newRow("case differs: a new rendering")
            << 3 << QByteArray("WORD") << false << 3 << QByteArray("AC") << QByteArray("Word") << 1;
        QTest::newRow("from a non-entry")
            << 10 << QByteArray("word") << false << 0 << QByteArray("SC") << QByteArray() << 0;
        QTest::newRow("one empty entry")
            << 9 << QByteArray("beginning") << false << 0 << QByteArray("AC") << QByteArray() << 0;
        QTest::newRow("batch, existing") << 5 << QByteArray("word") << true << 0 << QByteArray("SI")
                                         << QByteArray("speech") << 0;
        QTest::newRow("batch, new") << 5 << QByteArray("saying") << true << 3 << QByteArray("AI")
                                    << QByteArray("speech") << 1;
    }
    void setCellText()
    {
        QFETCH(qint32, place);
        QFETCH(QByteArray, text);
        QFETCH(bool, batch);
        QFETCH(int, index);
        QFETCH(QByteArray, action);
        QFETCH(QByteArray, oldText);
        QFETCH(int, added);

        Fixture f;
        f.lin.BatchMode = batch;
        const qsizetype before = f.lin.Entries[1].size();
        TEditCell cell{1, place, f.lin.Gs.at(place), f.lin.Selectors[1].at(place)};
        QCOMPARE(f.ed.SetCellText(cell, text), index);
        QCOMPARE(int(cell.selector), index);
        QCOMPARE(f.lin.Selectors[1].at(place), quint8(index));
        QCOMPARE(f.lin.CellText(1, place), text);
        QCOMPARE(f.lin.Entries[1].size() - before, qsizetype(added));
        QCOMPARE(ringFault(f.lin, 1), QString());
        // Every row gives its place another rendering: one edit since the backup.
        QCOMPARE(f.lin.Wl.slot(1).editCount, 1);
        QCOMPARE(f.lin.WlCommitted.slot(1).editCount, f.lin.Wl.slot(1).editCount);

        const QList<QByteArray> lines = f.logLines();
        QCOMPARE(lines.size(), 1);
        const QByteArray expected = "05-03-2024 07:08:09\t" +
                                    QString::asprintf("%6.6d", place).toLatin1() + "\t\t" + action +
                                    "\t" + oldText + "\t" + text + "\r";
        QCOMPARE(lines[0], expected);
        QVERIFY(f.sink.messages.isEmpty());
    }

    void setCellTextRejectsWhatDoesNotFit()
    {
        Fixture f;
        TEditCell cell{1, 3, 1, 1};
        QCOMPARE(f.ed.SetCellText(cell, QByteArray(256, 'x')), -1);
        TEditCell wrongForm{1, 3, 2, 0}; // place 3 holds form 1
        QCOMPARE(f.ed.SetCellText(wrongForm, "x"), -1);
        QCOMPARE(f.lin.Selectors[1].at(3), quint8(1));
        QCOMPARE(f.lin.Entries[1].size(), qsizetype(6));
        QVERIFY(f.logLines().isEmpty());
    }

    // The log is named after the word list up to its first "."; a log that cannot be written
    // is reported, while the edit itself stands.
    void logFileAndItsFailure()
    {
        Fixture f;
        QCOMPARE(EditLog::logPath(f.lin.DataDir, kSub), f.lin.DataDir + "TL_KJV.log");
        QCOMPARE(EditLog::logPath("/d/", "a.b.wl"), QString("/d/a.log"));
        QVERIFY(QDir().mkpath(f.lin.DataDir + "TL_KJV.log")); // a directory in the log's place
        TEditCell cell{1, 3, 1, 1};
        QCOMPARE(f.ed.SetCellText(cell, "speech"), 2);
        QCOMPARE(f.sink.texts(), QStringList{"Write Error " + f.lin.DataDir + "TL_KJV.log"});
        QVERIFY(!f.ed.allSaved());
    }

    void applyRingGrowsAndShrinks()
    {
        Fixture f;
        TSubList s;
        s.sublinear = 1;
        s.code = 1;
        QVERIFY(f.ed.CollectRing(s));
        const double modifiedBefore = f.lin.Wl.slot(1).data().dateModify;
        for (int i = 0; i < 150; ++i)
            QVERIFY(s.addItem("r" + QByteArray::number(i)));
        QVERIFY(f.ed.ApplyRing(s));
        QCOMPARE(ringFault(f.lin, 1), QString());
        QCOMPARE(f.lin.Entries[1].size(), qsizetype(6 + 150));
        QCOMPARE(f.lin.Wl.slot(1).capacity, 5 + 200); // N - 1, raised by 100 twice
        QCOMPARE(f.lin.EntryText(1, 1, 152), QByteArray("r149"));
        QCOMPARE(f.lin.Wl.slot(1).editCount, 1);
        QVERIFY(f.lin.Wl.slot(1).data().dateModify != modifiedBefore);

        // Back to one rendering: the freed alternatives no longer point into the ring.
        s.itemCount = 1;
        s.items[0].text = "only";
        QVERIFY(f.ed.ApplyRing(s));
        QCOMPARE(ringFault(f.lin, 1), QString());
        QCOMPARE(f.lin.Entries[1][1], (Twlistrec{0, 1, "only"}));
        QCOMPARE(f.lin.EntryText(1, 1, 2), QByteArray("only"));

        s.itemCount = 0;
        QVERIFY(!f.ed.ApplyRing(s));
        s.itemCount = 1;
        s.items[0].text = QByteArray(256, 'x');
        QVERIFY(!f.ed.ApplyRing(s));
        QCOMPARE(f.lin.Entries[1][1].text, QByteArray("only"));
    }

    void sortRing_data()
    {
        QTest::addColumn<QList<QByteArray>>("texts");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<QByteArray>>("sorted");
        QTest::addColumn<int>("sortedCurrent");
        QTest::addColumn<QList<int>>("remap");

        QTest::newRow("count, then text")
            << QList<QByteArray>{"b", "c", "a"} << QList<int>{3, 7, 7} << 0
            << QList<QByteArray>{"a", "c", "b"} << 2 << QList<int>{2, 1, 0};
        QTest::newRow("text ignoring case")
            << QList<QByteArray>{"beta", "Alpha", "alphb"} << QList<int>{1, 1, 1} << 1
            << QList<QByteArray>{"Alpha", "alphb", "beta"} << 0 << QList<int>{2, 0, 1};
        QTest::newRow("one item") << QList<QByteArray>{"x"} << QList<int>{0} << 0
                                  << QList<QByteArray>{"x"} << 0 << QList<int>{0};
    }
    void sortRing()
    {
        QFETCH(QList<QByteArray>, texts);
        QFETCH(QList<int>, counts);
        QFETCH(int, current);
        QFETCH(QList<QByteArray>, sorted);
        QFETCH(int, sortedCurrent);
        QFETCH(QList<int>, remap);

        TSubList s;
        for (int i = 0; i < texts.size(); ++i) {
            QVERIFY(s.addItem(texts[i]));
            s.items[size_t(i)].count = quint16(counts[i]);
        }
        s.current = current;
        SublinearEditor::SortRing(s);
        QCOMPARE(itemTexts(s), sorted);
        QCOMPARE(s.current, sortedCurrent);
        for (int i = 0; i < remap.size(); ++i)
            QCOMPARE(int(s.remap[size_t(i)]), remap[i]);
    }

    void countPlaces_data()
    {
        QTest::addColumn<bool>("nonEntriesAsDefault");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("total");
        // Place 12 is a hidden variant word and never counted.
        QTest::newRow("non-entries skipped") << false << QList<int>{0, 1, 2} << 3;
        QTest::newRow("non-entries as the default") << true << QList<int>{1, 1, 2} << 4;
    }
    void countPlaces()
    {
        QFETCH(bool, nonEntriesAsDefault);
        QFETCH(QList<int>, counts);
        QFETCH(int, total);
        Fixture f;
        TSubList s;
        s.sublinear = 1;
        s.code = 1;
        QVERIFY(f.ed.CollectRing(s));
        QCOMPARE(f.ed.CountPlaces(s, nonEntriesAsDefault), total);
        for (int i = 0; i < counts.size(); ++i)
            QCOMPARE(int(s.items[size_t(i)].count), counts[i]);
    }

    // The edit form's sort path: count, sort, then the rows in sorted order with remap on.
    void applyEditReorderedKeepsEveryPlacesText_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("saved at once") << false;
        QTest::newRow("batch mode") << true;
    }
    void applyEditReorderedKeepsEveryPlacesText()
    {
        QFETCH(bool, batch);
        Fixture f;
        f.lin.BatchMode = batch;
        const QList<QByteArray> before = f.cellTexts(f.lin);
        TSubList s;
        s.sublinear = 1;
        s.code = 1;
        s.current = f.lin.Selectors[1].at(5);
        QVERIFY(f.ed.CollectRing(s));
        f.ed.CountPlaces(s, false);
        SublinearEditor::SortRing(s);
        QCOMPARE(itemTexts(s), (QList<QByteArray>{"speech", "Word", "word"}));

        TEditGrid grid;
        grid.texts = itemTexts(s) << QByteArray(); // the form's empty last row is dropped
        grid.selectedRow = s.current;
        grid.place = 5;
        QCOMPARE(f.ed.ApplyEdit(s, grid, true), 0);
        QCOMPARE(f.cellTexts(f.lin), before);
        QCOMPARE(f.lin.Selectors[1].at(12), quint8(2)); // hidden words are renumbered too
        QCOMPARE(f.lin.Selectors[1].at(10), kNonEntry);
        QCOMPARE(ringFault(f.lin, 1), QString());

        TintLin reloaded;
        f.load(reloaded);
        if (batch) {
            QCOMPARE(reloaded.EntryText(1, 1, 0), QByteArray("word")); // nothing written yet
            QVERIFY(f.ed.saveSublinear(1));
            f.load(reloaded);
        }
        QCOMPARE(f.cellTexts(reloaded), before);
        QCOMPARE(reloaded.EntryText(1, 1, 0), QByteArray("speech"));
        QVERIFY(f.sink.messages.isEmpty());
    }

    void applyEditRetypedRowsAndSelection()
    {
        Fixture f;
        TSubList s;
        s.sublinear = 1;
        s.code = 1;
        QVERIFY(f.ed.CollectRing(s));
        TEditGrid grid{{"word", "Word", "talk", "saying"}, 3, 8};
        QCOMPARE(f.ed.ApplyEdit(s, grid, false), 3);
        QCOMPARE(f.lin.CellText(1, 8), QByteArray("saying"));
        QCOMPARE(f.lin.CellText(1, 5), QByteArray("talk"));
        QCOMPARE(ringFault(f.lin, 1), QString());
        QCOMPARE(f.ed.ApplyEdit(s, TEditGrid{{""}, 0, 8}, false), -1); // no rendering left
        QCOMPARE(f.lin.CellText(1, 8), QByteArray("saying"));
    }

    void setSelectorRangeAndAcceptDefaults()
    {
        Fixture f;
        f.ed.SetSelectorRange(1, 2, 5, true);
        for (qint32 p = 2; p <= 5; ++p)
            QCOMPARE(f.lin.Selectors[1].at(p), kNonEntry);
        QCOMPARE(f.lin.Selectors[1].at(8), quint8(2));
        f.ed.SetSelectorRange(1, 5, 9999, false);
        QCOMPARE(f.lin.Selectors[1].at(5), quint8(0));
        QCOMPARE(f.lin.Selectors[1].at(12), quint8(0));
        QCOMPARE(f.lin.Selectors[1].size(), 13);

        // The laid-out cells are places 2, 3, 4 (all non-entries now) and 8 (not one).
        f.lin.Selectors[1].set(5, kNonEntry);
        QCOMPARE(f.ed.AcceptDefaults(1, {2, 3, 4, 8}), 3);
        QCOMPARE(f.lin.Selectors[1].at(3), quint8(0));
        QCOMPARE(f.lin.Selectors[1].at(5), kNonEntry);
        const QList<QByteArray> lines = f.logLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1], QByteArray("05-03-2024 07:08:09\t000003\tMAT 1:1.2\t=\tword\t\r"));

        tWLxData onDisk;
        QCOMPARE(readSelectorFile(f.lin.DataDir + selectorFileName(kSub), onDisk), 0);
        QCOMPARE(onDisk.bytes, f.lin.Selectors[1].bytes);
    }

    void createSublinear()
    {
        Fixture f;
        QVERIFY(f.ed.CreateSublinear(QStringLiteral("Mine"), kNonEntry));
        TintLin l;
        l.InterlinearDir = f.fx.interlinearDir();
        l.setMainText(kMain);
        l.Wl.count = 2;
        l.Wl.slot(1).fileName = QStringLiteral("Mine.wl");
        QVERIFY(l.ReadGroundStream());
        QVERIFY(l.LoadAtStartUp(f.sink));
        QCOMPARE(int(l.Wl.count), 2);
        QCOMPARE(l.Entries[1].size(), qsizetype(4));
        for (qint32 k = 0; k < 4; ++k)
            QCOMPARE(l.Entries[1][k], (Twlistrec{0, k, {}}));
        QCOMPARE(l.Selectors[1].bytes, QByteArray(13, char(kNonEntry)));
        l.Switches.ShowNonEntries = true;
        for (qint32 p = 0; p <= l.Gs.lastPosition(); ++p)
            QCOMPARE(l.CellText(1, p), QByteArray());
        QCOMPARE(l.CheckCompatibility(1), 2);

        // An existing sublinear is left alone; a name that leaves the data directory is refused.
        QFile wl(f.lin.DataDir + kSub);
        QVERIFY(wl.open(QIODevice::ReadOnly));
        const QByteArray old = wl.readAll();
        wl.close();
        QVERIFY(!f.ed.CreateSublinear(QStringLiteral("TL_KJV"), 0));
        QVERIFY(wl.open(QIODevice::ReadOnly));
        QCOMPARE(wl.readAll(), old);
        QVERIFY(f.sink.messages.isEmpty());
        QVERIFY(!f.ed.CreateSublinear(QStringLiteral("../Escape"), 0));
        QVERIFY(!QFile::exists(f.fx.interlinearDir() + QStringLiteral("Escape.wl")));
        QCOMPARE(f.sink.messages.size(), 1);
    }

    // A save that fails half-way (the file-size limit stops the write) leaves the previous
    // files whole and is reported; the edit stays in memory and a later save writes it.
    void interruptedSaveKeepsTheOldFiles()
    {
        Fixture f;
        const QList<QByteArray> before = f.cellTexts(f.lin);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 20; // below the size of either file
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);

        TSubList s;
        s.sublinear = 1;
        s.code = 1;
        QVERIFY(f.ed.CollectRing(s));
        const int current =
            f.ed.ApplyEdit(s, TEditGrid{{"saying", "word", "Word", "speech"}, 0, 3}, false);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(current, 0);
        QVERIFY(!f.ed.allSaved());
        QCOMPARE(f.sink.texts(),
                 QStringList{QStringLiteral("Write Error ") + f.lin.DataDir + kSub});
        TintLin reloaded;
        f.load(reloaded);
        QCOMPARE(f.cellTexts(reloaded), before);
        QCOMPARE(reloaded.Entries[1].size(), qsizetype(6));

        QVERIFY(f.ed.saveSublinear(1));
        f.load(reloaded);
        QCOMPARE(reloaded.CellText(1, 3), QByteArray("saying"));
    }
};

QTEST_GUILESS_MAIN(TestSublinearEdit)
#include "tst_sublinearedit.moc"
