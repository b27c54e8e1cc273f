#include "core/atomicfile.h"
#include "core/messages.h"
#include "support/fixturebuilder.h"
#include "textdb/groundstreamfile.h"
#include "textdb/intlin.h"
#include "textdb/selectorfile.h"
#include "textdb/wordlist.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;
using namespace zep::test;

// Damaged copies of every fixture file go through every loader: none may crash or read out of
// bounds (the sanitizer build checks), and each gives the result its format defines.
namespace {

const QString kMain = QStringLiteral("TST");

StreamBuilder stream()
{
    StreamBuilder s;
    s.variantInfo("A", "first").book("MAT", "Matthew", "Mat").chapter(1);
    s.verse(1).words({0, 1}).variant(1).word(2).verse(2, 'a').toggle(3).words({3, 1});
    s.chapter(2).verse(1).bracketOpen().words({2, 0}).bracketClose();
    return s;
}

WordListFixture mainList()
{
    WordListFixture m;
    m.fileName = kMain + QStringLiteral(".WL0");
    m.entries = rings({{"ho"}, {"logos"}, {"en"}, {"arche"}});
    m.id = QStringLiteral("TST");
    m.extraXml =
        QStringLiteral("<CHARTABLE><count>1</count><a/><b/><s>ab</s><t>xy</t></CHARTABLE>");
    return m;
}

WordListFixture sublinearList()
{
    WordListFixture s;
    s.fileName = QStringLiteral("TL_KJV.wl");
    s.entries = rings({{"the"}, {"word", "saying", "speech"}, {"in"}, {"beginning", ""}});
    s.invertHeaderChunks = false;
    s.desS = QStringLiteral("plain header");
    return s;
}

QByteArray selectors()
{
    QByteArray b(stream().codes().size(), '\0');
    b[3] = 2;
    b[4] = char(255);
    b[9] = 7;
    return b;
}

// Every damaged copy: all truncations, and each byte with one low bit, the high bit and all
// bits flipped.
QList<QPair<QString, QByteArray>> damaged(const QByteArray &good)
{
    QList<QPair<QString, QByteArray>> out;
    for (qsizetype n = 0; n < good.size(); ++n)
        out.append({QStringLiteral("cut at %1").arg(n), good.left(n)});
    for (qsizetype i = 0; i < good.size(); ++i) {
        for (quint8 mask : {quint8(0x01), quint8(0x80), quint8(0xff)}) {
            QByteArray b = good;
            b[i] = char(quint8(b[i]) ^ mask);
            out.append({QStringLiteral("byte %1 ^ %2").arg(i).arg(mask), b});
        }
    }
    return out;
}

// Uses everything a loaded text offers, so damaged contents are read everywhere.
void exercise(TintLin &lin)
{
    const qint32 last = lin.Gs.lastPosition();
    for (qint32 p = -1; p <= last + 2; ++p) {
        for (int s = 0; s < lin.Wl.count; ++s)
            lin.CellText(s, p);
        lin.VerseAt(p);
        lin.MoveVerses(p, 1, true);
        lin.MoveVerses(p, -1, false);
        lin.PassageLabel(p);
    }
    lin.FindVerse(0, 2);
    for (int s = 0; s < lin.Wl.count; ++s) {
        lin.UsageCounts(s);
        lin.CheckCompatibility(s);
        for (qint32 k = -1; k <= lin.Wl.slot(s).count; ++k)
            lin.EntryText(s, k, 254);
    }
}

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void damagedWordLists()
    {
        for (const WordListFixture &desc : {mainList(), sublinearList()}) {
            const QByteArray good = wordListFile(desc);
            {
                Tsubl slot;
                WordEntryList entries;
                TCharMapList map;
                QCOMPARE(parseWordListFile(good, slot, entries, map), 0);
            }
            for (const auto &[name, bytes] : damaged(good)) {
                Tsubl slot;
                slot.fileName = desc.fileName;
                WordEntryList entries;
                TCharMapList map;
                const int result = parseWordListFile(bytes, slot, entries, map);
                QVERIFY2(result >= 0 && result <= 7, qPrintable(name));
                if (bytes.size() < good.size()) {
                    // A cut file always lacks a part; without a whole file header, all six.
                    QVERIFY2(result > 0, qPrintable(name));
                    if (bytes.size() < 12)
                        QCOMPARE(result, 6);
                }
                QCOMPARE(slot.count, qint32(entries.size()));
                for (const Twlistrec &e : entries)
                    QVERIFY(e.text.size() <= 255);
                // Read from disk without the entries, the slot table comes out the same; only
                // texts that do not fit their lengths go unseen.
                QBuffer file;
                file.setData(bytes);
                QVERIFY(file.open(QIODevice::ReadOnly));
                Tsubl summary;
                summary.fileName = desc.fileName;
                TCharMapList summaryMap;
                const int missing = readWordListSummary(file, summary, summaryMap);
                QVERIFY2(missing <= result && missing >= result - 1, qPrintable(name));
                QCOMPARE(summary.count, slot.count);
                QCOMPARE(summary.id, slot.id);
                QCOMPARE(summary.desS, slot.desS);
                QCOMPARE(summary.dataBlock, slot.dataBlock);
                QCOMPARE(summary.compat, slot.compat);
                Tsubl header;
                const int h = parseWordListHeaderChunks(bytes, header, map);
                QVERIFY2(h >= 0 && h <= 4, qPrintable(name));
            }
        }
    }

    void damagedSelectorFiles()
    {
        tWLxData d;
        d.bytes = selectors();
        const QByteArray good = encodeSelectorFile(d);
        for (const auto &[name, bytes] : damaged(good)) {
            tWLxData out;
            const int result = parseSelectorFile(bytes, out);
            if (bytes.size() < good.size())
                QCOMPARE(result, bytes.size() < 12 ? 2 : 1);
            else
                QVERIFY2(result >= 0 && result <= 2, qPrintable(name));
            QVERIFY(out.size() <= good.size());
        }
    }

    void damagedStreams()
    {
        const QByteArray good = stream().file();
        for (const auto &[name, bytes] : damaged(good)) {
            GroundStreamContent c;
            const GroundStreamResult r = parseGroundStreamFile(bytes, c);
            if (bytes.size() < 12)
                QCOMPARE(r, GroundStreamResult::Truncated);
            QVERIFY(c.books.size() <= 70);
            QVERIFY(c.variants.size() <= 5);
            QVERIFY(c.chapters.size() <= 1500);
            QVERIFY(c.codes.size() <= bytes.size() / 2);
        }
    }

    // The whole start-up load with one file damaged at a time, then every access.
    void damagedDataDirectory_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("main word list") << QString(kMain + ".WL0");
        QTest::newRow("sublinear") << QStringLiteral("TL_KJV.wl");
        QTest::newRow("selectors") << QStringLiteral("TL_KJV.wlx");
        QTest::newRow("ground stream") << QString(kMain + ".gs");
    }
    void damagedDataDirectory()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        FixtureBuilder fx(dir.path());
        SublinearFixture sub;
        sub.wordList = sublinearList();
        sub.selectors = selectors();
        QVERIFY(fx.writeMainText(kMain, stream(), mainList(), {sub}));
        QByteArray good;
        QVERIFY(readWholeFile(fx.dataDir(kMain) + file, good));

        QList<QPair<QString, QByteArray>> copies;
        for (qsizetype n = 0; n < good.size(); n += 7)
            copies.append({QStringLiteral("cut at %1").arg(n), good.left(n)});
        for (qsizetype i = 0; i < good.size(); ++i) {
            QByteArray b = good;
            b[i] = char(~quint8(b[i]));
            copies.append({QStringLiteral("byte %1 inverted").arg(i), b});
        }
        for (const auto &[name, bytes] : copies) {
            QVERIFY(writeFileAtomically(fx.dataDir(kMain) + file, bytes));
            TintLin lin;
            lin.InterlinearDir = fx.interlinearDir();
            lin.setMainText(kMain);
            lin.Wl.count = 2;
            lin.Wl.slot(1).fileName = sub.wordList.fileName;
            lin.Switches.ShowNonEntries = true;
            RecordingMessageSink sink;
            lin.ReadGroundStream();
            const bool ok = lin.LoadAtStartUp(sink);
            if (!ok) {
                QVERIFY2(file.endsWith(".WL0"), qPrintable(name));
                QCOMPARE(sink.messages.size(), 1);
                QCOMPARE(sink.messages[0].kind, MessageKind::Error);
                continue;
            }
            if (lin.Wl.count == 1) {
                QCOMPARE(sink.messages.size(), 1);
                QCOMPARE(sink.messages[0].kind, MessageKind::Information);
            }
            exercise(lin);
        }
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
