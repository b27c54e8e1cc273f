#include "core/atomicfile.h"
#include "core/messages.h"
#include "databuild/databuild.h"
#include "notes/translink.h"
#include "textdb/txtdata.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

QString sourcesDir()
{
    return QDir(qEnvironmentVariable("ZEP_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/databuild/sources"));
}

// The KJV links as the program's store reads them from a built directory.
struct Links
{
    RecordingMessageSink messages;
    TTxtLinkStore store{messages};

    explicit Links(const QString &programDir, const QString &mainText = QStringLiteral("SBLGNT"))
    {
        store.directory = textLinksDir(programDir);
        store.builtDirectory = builtTextLinksDir(programDir);
        store.suffix = mainText;
        store.count = 2;
        store.setFileName(1, labelIndexedTextName(QStringLiteral("KJV")));
    }
    // Per phrase of the verse ("the Word#2": its second occurrence), the word offsets it links.
    QMap<QString, QList<int>> verse(const QByteArray &chapter, const QByteArray &verse)
    {
        QMap<QString, QList<int>> out;
        const tbcvs labels{"JHN", chapter, verse};
        const qint32 v = store.translationVerse(1, labels);
        TtxtData *data = store.textData(1);
        QByteArray text;
        if (v < 0 || !data->GoTo(labels) || !data->TakeVerse(text))
            return out;
        const TTxtLink *set = store.set(1);
        QMap<QString, int> seen;
        for (const TTextLinkEntry &e : set->verseSpans(v)) {
            const QString phrase = QString::fromLatin1(text.mid(e.start - 1, e.length));
            const QString key = phrase + QLatin1Char('#') + QString::number(++seen[phrase]);
            for (const TWordLinkEntry &w : set->verseWords(v))
                if (w.id == e.id)
                    out[key].append(w.offset);
        }
        return out;
    }
};

} // namespace

// The data builder writes each translation as a label-indexed text and links the KJV's tagged
// words to the main texts' words of the same Strong numbers; a new build keeps the user's links.
class TestKjvLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_out = QDir(m_home.path()).filePath(QStringLiteral("zephalon"));
        QCOMPARE(build(false), DataBuildResult::Built);
    }

    void tagsLinkTheWordsOfTheirNumber_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QList<int>>("offsets");
        // John 1:1: Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος,
        // the words from offset 2 (after the verse marker and its info code).
        QTest::newRow("one word") << "In#1" << QList<int>{2};
        QTest::newRow("a phrase of one word") << "the beginning#1" << QList<int>{3};
        QTest::newRow("article with its noun") << "the Word#1" << QList<int>{5, 6};
        QTest::newRow("repeated number in order") << "the Word#2" << QList<int>{8, 9};
        QTest::newRow("third occurrence") << "the Word#3" << QList<int>{17, 18};
        QTest::newRow("same count pairs") << "and#2" << QList<int>{14};
        QTest::newRow("article found beside") << "God#1" << QList<int>{12, 13};
        QTest::newRow("noun alone") << "God#2" << QList<int>{15};
    }
    void tagsLinkTheWordsOfTheirNumber()
    {
        QFETCH(QString, phrase);
        QFETCH(QList<int>, offsets);
        Links links(m_out);
        QCOMPARE(links.store.Load(1), TTxtLink::ReadOk);
        QCOMPARE(links.store.set(1)->base, 0); // the New Testament comes first
        const auto got = links.verse("1", "1");
        QCOMPARE(got.value(phrase), offsets);
        // "was" is ἦν under another number in the KJV: the user links it
        QVERIFY(!got.contains(QStringLiteral("was#1")));
    }

    void eachTestamentHasItsLinks()
    {
        QVERIFY(QFileInfo::exists(textLinksDir(m_out) + QStringLiteral("KJV.lit")));
        for (const char *text : {"SBLGNT", "WLC"})
            QVERIFY(QFileInfo::exists(builtTextLinksDir(m_out) + QStringLiteral("KJV_") +
                                      QLatin1String(text) + QStringLiteral(".tlk")));
    }

    void userLinksComeFirstAndSurviveANewBuild()
    {
        Links links(m_out);
        QCOMPARE(links.store.Load(1), TTxtLink::ReadOk);
        TTxtLink &set = *links.store.set(1);
        // the user links "was" to ἦν by hand and saves
        const qint32 v = links.store.translationVerse(1, tbcvs{"JHN", "1", "1"});
        set.FreeId(v);
        set.newLink.placeBase = 0;
        set.AddWord(4);
        QVERIFY(links.store.Save(1));
        const QString own = textLinksDir(m_out) + QStringLiteral("KJV_SBLGNT.tlk");
        QByteArray saved;
        QVERIFY(readWholeFile(own, saved));

        QCOMPARE(build(true), DataBuildResult::Built);
        QByteArray after;
        QVERIFY(readWholeFile(own, after));
        QCOMPARE(after, saved);
        Links again(m_out);
        QCOMPARE(again.store.Load(1), TTxtLink::ReadOk);
        QCOMPARE(QFileInfo(again.store.readPath(1)).absoluteFilePath(),
                 QFileInfo(own).absoluteFilePath());
        QCOMPARE(again.store.set(1)->verseWords(v).size(), set.verseWords(v).size());
    }

private:
    DataBuildResult build(bool force)
    {
        DataBuildOptions o;
        o.outDir = m_out;
        o.sourcesDir = sourcesDir();
        o.verbose = false;
        o.force = force;
        o.swordTranslations = false; // the links need the KJV only
        RecordingMessageSink messages;
        return runDataBuild(o, messages);
    }

    QTemporaryDir m_home;
    QString m_out;
};

QTEST_GUILESS_MAIN(TestKjvLinks)
#include "tst_kjvlinks.moc"
