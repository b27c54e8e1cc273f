#include "core/messages.h"
#include "notes/translink.h"
#include "notes/ui/translinkhover.h"
#include "textdb/bytes.h"
#include "textdb/chunkfile.h"
#include "textdb/txtdata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace zep;

namespace {

// A label-indexed text with a verse before Matthew, so that verse slots and verse indexes
// differ, and two verses of Matthew 1.
bool writeLabelText(const QString &path)
{
    const QList<LabelIndexedText::Verse> verses = {
        {{"MAL", "4", "6"}, "the end"},
        {{"MAT", "1", "1"}, "In the beginning"},
        {{"MAT", "1", "2"}, "a b c"},
        {{"MAT", "1", "3"}, "last"},
    };
    return writeLabelIndexedText(path, LabelIndexedText::fromVerses(verses));
}

TCellVsItem row(int verse, const QByteArray &text)
{
    TCellVsItem item;
    item.passage.Bks = QStringLiteral("MAT");
    item.passage.Chapter = 1;
    item.passage.Verse = qint16(verse);
    item.verse = verse;
    item.content = text;
    return item;
}

// One translation slot in column 1 of the interlinear window; the main text's verse list has
// Matthew 1:1 at 0 and 1:2 at 10.
struct Rig
{
    QTemporaryDir dir;
    RecordingMessageSink messages;
    TTxtLinkStore store{messages};
    TTxtLinkHover hover{store};
    TCellVs shown{row(1, "In the beginning"), row(2, "a b c")};
    QList<TvsInfo> verses{{{"MAT", "1", "1"}, 0}, {{"MAT", "1", "2"}, 10}};
    QStringList log;
    int repaints = 0;

    Rig()
    {
        writeLabelText(dir.filePath("trans.txd"));
        store.directory = dir.path();
        store.suffix = QStringLiteral("GNT");
        store.count = 2;
        store.setFileName(1, QStringLiteral("trans.txd"));
        store.log = [this](const QString &l) { log.append(l); };
        hover.interlinear.count = [] { return 1; };
        hover.interlinear.slot = [](int c) { return c == 1 ? 1 : -1; };
        hover.interlinear.verses = [this](int) { return &shown; };
        hover.verseCount = [this] { return int(verses.size()); };
        hover.verseAt = [this](int i) { return verses[i]; };
        hover.mainPosition = [this](const tbcvs &l) {
            for (const TvsInfo &v : verses)
                if (v.labels == l)
                    return v.position;
            return -1;
        };
        hover.repaintInterlinear = [this] { ++repaints; };
        hover.log = [this](const QString &l) { log.append(l); };
        store.state.linkMode = true;
        store.state.editMode = true;
    }
    TTxtLink &set() { return *store.set(1); }
    // The window hovers before every press.
    void clickText(int row, int pos, bool ctrl)
    {
        hover.TranslationHover(1, 1, row, pos);
        hover.TranslationClick(1, row, pos, ctrl);
    }
    void clickWord(qint32 place, bool ctrl)
    {
        hover.WordHover(place);
        hover.WordClick(place, ctrl);
    }
    qint32 verse(const char *v) { return store.translationVerse(1, {"MAT", "1", v}); }
};

} // namespace

class TestTransLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordExtent_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("start"); // 0: no span
        QTest::addColumn<int>("end");
        QTest::newRow("blank between words") << QByteArray("ab cd") << 3 << 0 << 0;
        QTest::newRow("inside first word") << QByteArray("ab cd") << 2 << 1 << 2;
        QTest::newRow("last word to the end") << QByteArray("ab cd") << 4 << 4 << 5;
        QTest::newRow("italic word keeps its tags")
            << QByteArray("a <i>word</i> b") << 7 << 3 << 13;
        QTest::newRow("question mark ends forward only") << QByteArray("why? no") << 2 << 1 << 3;
        QTest::newRow("middle dot separates") << QByteArray("ab\xb7"
                                                            "cd")
                                              << 5 << 4 << 5;
        QTest::newRow("outside the text") << QByteArray("ab") << 3 << 0 << 0;
    }
    void wordExtent()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, position);
        QFETCH(int, start);
        QFETCH(int, end);
        int s = 0, e = 0;
        const bool got = TTxtLink::WordExtent(text, position, &s, &e);
        QCOMPARE(got, start != 0);
        if (got) {
            QCOMPARE(s, start);
            QCOMPARE(e, end);
        }
    }

    // Two one-letter words clicked for one link: a blank joins them, a comma keeps them apart.
    void spansMerge_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("spans");
        QTest::newRow("blank") << QByteArray("a b") << 1;
        QTest::newRow("comma") << QByteArray("a,b") << 2;
    }
    void spansMerge()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, spans);
        TTxtLink s;
        s.Init(1, 0, 3);
        s.FreeId(1);
        s.active.verse = 1;
        s.AddSpan(text, 1);
        s.AddSpan(text, 3);
        s.AddSpan(text, 3); // covered already
        const QList<TTextLinkEntry> got = s.verseSpans(1);
        QCOMPARE(got.size(), spans);
        if (spans == 1)
            QCOMPARE(got[0], (TTextLinkEntry{1, 1, 3}));
        QCOMPARE(s.textIndex, (QList<qint32>{0, 0, spans, spans}));
    }

    void freeIdExhausted()
    {
        TTxtLink s;
        QStringList log;
        s.log = [&](const QString &l) { log.append(l); };
        s.Init(1, 0, 2);
        for (int id = 1; id <= 999; ++id) {
            s.newLink = TLinkRef{qint16(id), 0, 0};
            s.AddWord(id);
        }
        s.FreeId(0);
        QCOMPARE(s.newLink.id, qint16(-1));
        s.AddSpan("word", 1);
        QCOMPARE(log, QStringList{"(idInfoNew.nId=-1"});
        QCOMPARE(s.lastTextLink(), -1);
        s.FreeId(1); // the next verse is free
        QCOMPARE(s.newLink.id, qint16(1));
    }

    void writtenLinksLoadAgain()
    {
        Rig r;
        QVERIFY(r.store.Init(1));
        QCOMPARE(r.set().base, r.verse("1"));
        QCOMPARE(r.set().verseSlots(), 3);
        r.clickText(1, 1, true); // "a" of Matthew 1:2
        r.clickWord(12, false);
        r.hover.ClickElsewhere();
        QCOMPARE(r.set().verseWords(r.verse("2")), (QList<TWordLinkEntry>{{1, 2}}));
        QVERIFY(r.store.Save(1));

        const QString path = r.dir.filePath("trans_GNT.tlk");
        QCOMPARE(r.store.linkPath(1), path);
        QByteArray file;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            file = f.readAll();
        }
        ByteReader h(file);
        QCOMPARE(h.i16(), qint16(-5000));
        QCOMPARE(h.u16(), quint16(100));
        QCOMPARE(h.i32(), 1);
        QCOMPARE(h.i32(), 7);

        RecordingMessageSink messages;
        TTxtLinkStore other(messages);
        other.directory = r.dir.path();
        other.suffix = QStringLiteral("GNT");
        other.setFileName(1, QStringLiteral("trans.txd"));
        QCOMPARE(other.Load(1), TTxtLink::ReadOk);
        const TTxtLink &a = r.set();
        const TTxtLink &b = *other.set(1);
        QCOMPARE(b.textIndex, a.textIndex);
        QCOMPARE(b.textLinks, a.textLinks);
        QCOMPARE(b.wordIndex, a.wordIndex);
        QCOMPARE(b.wordLinks, a.wordLinks);
        QCOMPARE(b.base, a.base);
        QVERIFY(messages.messages.isEmpty());
    }

    void damagedFileRefused_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<int>("result");
        QTest::newRow("other file tag") << 0 << int(TTxtLink::ReadWrongTag);
        QTest::newRow("truncated") << 1 << int(TTxtLink::ReadCorrupt);
        QTest::newRow("index past the entries") << 2 << int(TTxtLink::ReadCorrupt);
        QTest::newRow("tables missing") << 3 << int(TTxtLink::ReadCorrupt);
    }
    void damagedFileRefused()
    {
        QFETCH(int, damage);
        QFETCH(int, result);
        Rig r;
        QVERIFY(r.store.Init(1));
        r.clickText(1, 1, true);
        r.clickWord(12, false);
        QVERIFY(r.store.Save(1));
        const TTxtLink before = r.set();

        TTxtLink bad;
        bad.Init(1, 0, 3);
        bad.textLinks = {{1, 1, 1}};
        bad.textIndex = {0, 1, 1, 1};
        QByteArray file = bad.encode();
        if (damage == 0)
            file[0] = 0;
        else if (damage == 1)
            file.chop(3);
        else if (damage == 2)
            file = [] {
                TTxtLink t;
                t.Init(1, 0, 3);
                t.textIndex = {0, 5, 5, 5};
                return t.encode();
            }();
        else
            file = [] {
                ChunkWriter w;
                w.fileHeader(-5000, 100, 1, 1);
                w.chunk(1000, 101, 1, 40, QByteArray(40, '\0'));
                return w.data();
            }();
        QFile f(r.store.linkPath(1));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();

        QCOMPARE(int(r.store.Reload(1)), result);
        QCOMPARE(r.messages.texts().size(), 1);
        QVERIFY(r.messages.texts().first().startsWith("Cannot read the translation links "));
        QCOMPARE(r.set().textLinks, before.textLinks);
        QCOMPARE(r.set().wordLinks, before.wordLinks);
        QCOMPARE(r.set().textIndex, before.textIndex);
    }

    // A span and a word linked in Matthew 1:2: hovering either shows the other.
    void hoverBothWays()
    {
        Rig r;
        QVERIFY(r.store.Init(1));
        const qint32 v2 = r.verse("2");
        r.clickText(1, 3, true); // "b"
        QCOMPARE(r.set().newLink.id, qint16(1));
        r.clickWord(13, false);
        QCOMPARE(r.hover.LinkHighlight("w", 13), QByteArray("<h3>w</h3>"));
        r.hover.ClickElsewhere();

        r.hover.TranslationHover(1, 1, 1, 3);
        QCOMPARE(r.set().active.id, qint16(1));
        QCOMPARE(r.set().active.verse, v2);
        QCOMPARE(r.hover.LinkHighlight("w", 13), QByteArray("<h1>w</h1>"));
        QCOMPARE(r.hover.LinkHighlight("w", 12), QByteArray("w"));

        r.hover.TranslationHover(1, 1, 1, 5); // "c" is not linked
        QCOMPARE(r.set().active.id, qint16(-1));
        QCOMPARE(r.hover.LinkHighlight("w", 13), QByteArray("<h2>w</h2>"));
        r.store.state.editMode = false;
        QCOMPARE(r.hover.LinkHighlight("w", 13), QByteArray("w"));

        r.hover.WordHover(13);
        QCOMPARE(r.set().active.id, qint16(1));
        QCOMPARE(r.set().active.verse, v2);
        QCOMPARE(r.set().SpanAt(r.set().active.verse, 3), (TTextLinkEntry{1, 3, 1}));
        QVERIFY(r.log.contains("idInfoActI.id=1"));

        r.store.state.linkMode = false;
        QCOMPARE(r.hover.LinkHighlight("w", 13), QByteArray("w"));
    }

    // A word of Matthew 1:1 linked to a span of 1:2: a marker in 1:1, the link in 1:2.
    void crossVerseWord()
    {
        Rig r;
        QVERIFY(r.store.Init(1));
        const qint32 v1 = r.verse("1"), v2 = r.verse("2");
        r.clickText(1, 1, true);
        r.clickWord(3, false);
        r.hover.ClickElsewhere();
        QCOMPARE(r.set().verseWords(v1), (QList<TWordLinkEntry>{{-99, 3}}));
        QCOMPARE(r.set().verseWords(v2), (QList<TWordLinkEntry>{{1, -7}}));

        r.hover.WordHover(3);
        QCOMPARE(r.set().active.id, qint16(1));
        QCOMPARE(r.set().active.verse, v2);
        QCOMPARE(r.hover.LinkHighlight("w", 3), QByteArray("<h1>w</h1>"));

        r.hover.DeleteKey(true, 3);
        QVERIFY(r.set().verseWords(v1).isEmpty());
        QVERIFY(r.set().verseWords(v2).isEmpty());
        QCOMPARE(r.set().wordIndex, (QList<qint32>{0, 0, 0, 0}));
    }

    // A click elsewhere drops the parts of links that have no other side.
    void clickElsewhereDropsHalfLinks()
    {
        Rig r;
        QVERIFY(r.store.Init(1));
        const qint32 v2 = r.verse("2");
        r.clickText(1, 1, true);
        r.hover.ClickElsewhere();
        QVERIFY(r.set().verseSpans(v2).isEmpty());
        QCOMPARE(r.set().newLink.id, qint16(0));

        r.clickWord(12, true);
        r.clickWord(14, false);
        QCOMPARE(r.set().verseWords(v2).size(), 2);
        r.hover.ClickElsewhere();
        QVERIFY(r.set().verseWords(v2).isEmpty());
        QVERIFY(r.repaints > 0);
    }

    void deleteSpanAndVerseSpans()
    {
        Rig r;
        QVERIFY(r.store.Init(1));
        const qint32 v2 = r.verse("2");
        r.clickText(1, 1, true);
        r.clickWord(12, false);
        r.hover.ClickElsewhere();
        r.clickText(1, 5, true);
        r.clickWord(14, false);
        r.hover.ClickElsewhere();
        QCOMPARE(r.set().verseSpans(v2).size(), 2);

        r.hover.TranslationHover(1, 1, 1, 5);
        r.hover.DeleteKey(false, -1);
        QCOMPARE(r.set().verseSpans(v2), (QList<TTextLinkEntry>{{1, 1, 1}}));
        r.hover.CtrlDeleteKey();
        QVERIFY(r.set().verseSpans(v2).isEmpty());
        QCOMPARE(r.set().verseWords(v2).size(), 2); // words stay until orphans go
    }

    // Column 1 carries Strong numbers after its words; columns 2 and 3 get the links.
    void useStrong()
    {
        Rig r;
        r.store.setFileName(2, QStringLiteral("trans.txd"));
        QVERIFY(r.store.Init(1));
        QVERIFY(r.store.Init(2));
        const TCellVs tagged{row(1, ""), row(2, "a<s>1</s>  b<s>2</s> c<s>1</s>")};
        r.hover.interlinear.count = [] { return 3; };
        r.hover.interlinear.slot = [](int c) { return c == 1 ? -1 : c - 1; };
        r.hover.interlinear.verses = [&](int c) { return c == 1 ? &tagged : &r.shown; };
        r.hover.UseStrong({{10, "G1"}, {11, "G2"}, {12, "G1"}, {13, "G"}});
        const qint32 v2 = r.verse("2");
        for (int slot : {1, 2}) {
            const TTxtLink &s = *r.store.set(slot);
            QCOMPARE(s.verseSpans(v2), (QList<TTextLinkEntry>{{1, 1, 1}, {2, 3, 1}, {3, 5, 1}}));
            QCOMPARE(s.verseWords(v2), (QList<TWordLinkEntry>{{1, 0}, {2, 1}, {3, 2}}));
            QCOMPARE(s.newLink.id, qint16(0));
        }
        QCOMPARE(r.log.mid(r.log.size() - 3), (QStringList{"1", "3", "5"}));
        QCOMPARE(TTxtLinkHover::StrongWordPosition("x<s>9</s>", "8", 1), -1);
    }
};

QTEST_GUILESS_MAIN(TestTransLink)
#include "tst_translink.moc"
