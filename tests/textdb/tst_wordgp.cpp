#include "textdb/booktablefiles.h"
#include "textdb/bytes.h"
#include "textdb/calcpos.h"
#include "textdb/wordgp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

// A translation in word-coded form, from a list of books of chapters of verses of words.
struct Verse
{
    int number;
    QList<QByteArray> words;
};
struct Chapter
{
    int book;
    int number;
    QList<Verse> verses;
};

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Writes NAME.WI1/.WI2/.Wgp/.GD and the book table into `dir`; `vocabulary` words are added
// in order first so tests can reach word numbers they know.
void writeTranslation(const QString &dir, const QString &name, const QList<QByteArray> &extra,
                      const QList<Chapter> &chapters, const QList<Tbk_rec> &books)
{
    QList<QByteArray> vocab = extra;
    auto codeOf = [&](const QByteArray &w) {
        qsizetype i = vocab.indexOf(w);
        if (i < 0) {
            vocab.append(w);
            i = vocab.size() - 1;
        }
        return quint16(i);
    };
    ByteWriter gd;
    gd.u16(257);
    QList<TChapterRec> records;
    qint32 record = 1;
    for (const Chapter &c : chapters) {
        records.append({quint8(c.book), quint8(c.number), quint8(c.verses.size()), record});
        bool first = true;
        for (const Verse &v : c.verses) {
            gd.u16(quint16(65000 + v.number));
            gd.u16(first ? quint16(1 << 13) : 0);
            first = false;
            record += 2;
            for (const QByteArray &w : v.words) {
                gd.u16(codeOf(w));
                ++record;
            }
        }
    }
    QByteArray wi1, blob;
    ByteWriter wi2;
    for (qsizetype i = 0; i < vocab.size(); ++i) {
        if (i % 100 == 0)
            wi2.i32(qint32(blob.size() + 1));
        wi1.append(char(vocab[i].size()));
        blob.append(vocab[i]);
    }
    writeFile(dir + name + ".WI1", wi1);
    writeFile(dir + name + ".WI2", wi2.data());
    writeFile(dir + name + ".Wgp", blob);
    writeFile(dir + name + ".GD", gd.data());
    QVERIFY(writeGdiFile(dir + name + ".gdi", records));
    BookTableText bk;
    bk.header = {name, name.left(5), name.left(3), 0, testamentOfLetter('T')};
    bk.books = books;
    QVERIFY(writeBkFile(dir + name + ".bk", bk));
}

const QList<Tbk_rec> kBooks = {{"Genesis", "Gen", "GEN", 2, Testament::Old},
                               {"Matthew", "Mat", "MAT", 1, Testament::New}};

// The fixture translation opened as a slot would open it.
struct OpenSlot
{
    explicit OpenSlot(const QString &dir, int slot = 1) : gp(slot, books)
    {
        books.setDir(dir);
        books.setName("TST");
        initResult = books.Init();
        gp.setDir(dir);
        gp.setName("TST");
        opened = gp.init();
    }
    TCalcpos books;
    TWordGP gp;
    int initResult = -1;
    bool opened = false;
};

// Records given new codes: record, code.
using Changes = QList<QPair<int, int>>;

TPassageRef passage(const char *book, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = book;
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

} // namespace

class TestWordGP : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    QString m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_dir = m_tmp.path() + "/TST.t/";
        QVERIFY(QDir().mkpath(m_dir));
        QList<QByteArray> numbered;
        for (int i = 0; i < 300; ++i)
            numbered.append("w" + QByteArray::number(i));
        writeTranslation(
            m_dir, "TST", numbered,
            {{1, 1, {{1, {"and", "said", ":", "Go"}}, {2, {"(", "see", ")", "it", "."}}}},
             {1, 2, {{1, {"w250", "w7"}}, {2, {}}}},
             {2, 1, {{1, {"Blessed", "are"}}}}},
            kBooks);
    }

    void displayTextFollowsThePunctuationRules_data()
    {
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no blank before a colon") << 1 << 1 << QByteArray("and said: Go");
        QTest::newRow("no blank inside parentheses") << 1 << 2 << QByteArray("(see) it.");
        QTest::newRow("word beyond the first hundred") << 2 << 1 << QByteArray("w250 w7");
        QTest::newRow("a verse without words") << 2 << 2 << QByteArray("error empty string");
    }
    void displayTextFollowsThePunctuationRules()
    {
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QByteArray, text);
        OpenSlot slot(m_dir);
        QCOMPARE(slot.initResult, 0);
        QVERIFY(slot.opened);
        TWordGP &gp = slot.gp;
        QVERIFY(gp.GoToPassage(passage("GEN", chapter, verse)));
        gp.ReadVerse();
        QCOMPARE(gp.Lastverse(), quint16(verse));
        QCOMPARE(gp.displayText(), text);
    }

    void readingRunsAcrossChaptersAndStopsAtTheEnd()
    {
        OpenSlot slot(m_dir);
        QCOMPARE(slot.initResult, 0);
        QVERIFY(slot.opened);
        TWordGP &gp = slot.gp;
        QCOMPARE(gp.headerWord(), quint16(257));
        QVERIFY(gp.GoToPassage(passage("GEN", 1, 2)));
        QCOMPARE(gp.ReadVerse(), 0);
        // The next verse opens chapter 2: the passage follows it.
        QCOMPARE(gp.currentPassage().Chapter, quint8(2));
        QCOMPARE(gp.currentPassage().Verse, qint16(1));
        QCOMPARE(gp.NextVerse(), quint16(1));
        QCOMPARE(gp.ReadVerse(), 0);
        QCOMPARE(gp.ReadVerse(), 0);
        QCOMPARE(gp.currentPassage().Bks, QString("MAT"));
        QCOMPARE(gp.ReadVerse(), 1); // the last verse has no marker after it
        QCOMPARE(gp.displayText(), QByteArray("Blessed are"));
    }

    void hitsAreMarkedAndMovesCountMarkers()
    {
        OpenSlot slot(m_dir);
        QCOMPARE(slot.initResult, 0);
        QVERIFY(slot.opened);
        TWordGP &gp = slot.gp;
        QVERIFY(gp.GoToPassage(passage("GEN", 1, 1)));
        const qint32 first = gp.Position();
        gp.setHitTest([first](qint32 place) { return place == first + 3; }); // "said"
        gp.ReadVerse();
        QCOMPARE(gp.displayText(), QByteArray("and @said@: Go"));
        QCOMPARE(gp.hitPlaces(), QList<qint32>{first + 3});

        const TWordGP::MoveResult fwd = gp.MoveVerses(first, 2, false);
        QCOMPARE(fwd.verse, 1); // GEN 2:1
        const TWordGP::MoveResult back = gp.MoveVerses(fwd.position + 1, -1, false);
        QCOMPARE(back.verse, 2); // GEN 1:2
        QCOMPARE(gp.MoveVerses(first, 50, true).position, gp.lastRecord());
        gp.VerseAt(first + 4);
        QCOMPARE(gp.Position(), first);
        QCOMPARE(gp.Lastverse(), quint16(1));
    }

    // A damaged code stream is refused with what is wrong, found by its first fault.
    void damagedStreamsAreRefused_data()
    {
        QTest::addColumn<Changes>("changes");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("why");
        QTest::newRow("intact") << Changes{} << false << QString();
        QTest::newRow("cut") << Changes{} << true << "too short or cut inside a record";
        QTest::newRow("marker without information")
            << Changes{{8, 65002}} << false << "verse at record 7 without its information";
        QTest::newRow("word outside the vocabulary")
            << Changes{{3, 2000}, {4, 65003}} << false
            << "word code 2000 at record 3 is outside the vocabulary of";
        QTest::newRow("verse added to a chapter")
            << Changes{{4, 65003}} << false
            << "chapter 1 of the book table TST.gdi has 2 verses, the text 3";
        QTest::newRow("chapter not on a verse")
            << Changes{{14, 5}, {15, 6}} << false
            << "chapter 2 of the book table TST.gdi does not start on a verse of the text";
    }

    void damagedStreamsAreRefused()
    {
        QFETCH(Changes, changes);
        QFETCH(bool, cut);
        QFETCH(QString, why);
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/TST.t/";
        QVERIFY(QDir().mkpath(dir));
        // Records: 0 header; chapter 1 from 1 (verses at 1 and 7), chapter 2 from 14 (verses
        // at 14 and 18), chapter 3 from 20.
        writeTranslation(
            dir, "TST", {},
            {{1, 1, {{1, {"and", "said", ":", "Go"}}, {2, {"(", "see", ")", "it", "."}}}},
             {1, 2, {{1, {"w250", "w7"}}, {2, {}}}},
             {2, 1, {{1, {"Blessed", "are"}}}}},
            kBooks);
        QFile gd(dir + "TST.GD");
        QVERIFY(gd.open(QIODevice::ReadWrite));
        for (const auto &[record, code] : changes) {
            gd.seek(2 * record);
            ByteWriter w;
            w.u16(quint16(code));
            gd.write(w.data());
        }
        if (cut)
            gd.resize(gd.size() - 1);
        gd.close();

        OpenSlot slot(dir);
        QCOMPARE(slot.opened, why.isEmpty());
        if (why.isEmpty())
            QVERIFY(slot.gp.damage().isEmpty());
        else
            QVERIFY2(slot.gp.damage().contains(" is damaged: " + why),
                     qPrintable(slot.gp.damage()));
    }

    void missingBooksAndFilesAreRefused()
    {
        OpenSlot slot(m_dir);
        QCOMPARE(slot.initResult, 0);
        QVERIFY(slot.opened);
        TWordGP &gp = slot.gp;
        QVERIFY(!gp.GoToPassage(passage("REV", 1, 1)));
        QVERIFY(!gp.VerseExist());
        QCOMPARE(gp.WordText(100000), QByteArray());

        QFile::remove(m_dir + "TST.WI2");
        OpenSlot broken(m_dir, 2);
        QVERIFY(!broken.opened);
        QCOMPARE(broken.gp.ReadVerse(), 1);
        QVERIFY(broken.gp.verseWords().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWordGP)
#include "tst_wordgp.moc"
