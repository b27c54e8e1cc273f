#include "app/startup.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "notes/trnnote.h"
#include "textdb/calcpos.h"
#include "textdb/wordgp.h"
#include "trnfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

TPassageRef at(const char *book, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QLatin1String(book);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

QString label(const TPassageRef &p)
{
    return p.Bks + ' ' + QString::number(p.Chapter) + ':' + QString::number(p.Verse);
}

} // namespace

class TestTrnNote : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    TranslationSlots m_slots;
    QStringList m_splash;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        QVERIFY(test::writeTwoTranslations(m_tmp.path()));
        m_slots.init(m_tmp.path(), {QStringLiteral("KJV"), QStringLiteral("WEB")},
                     [this](const QString &s) { m_splash.append(s); });
    }

    void slotsOpenAndReport()
    {
        QCOMPARE(m_splash, QStringList({"KJV initialized.", "WEB initialized."}));
        QVERIFY(m_slots.isOpen(1));
        QVERIFY(m_slots.isOpen(2));
        QVERIFY(!m_slots.isOpen(3));
        QCOMPARE(m_slots.slotOf(QStringLiteral("web")), 2);
        QCOMPARE(m_slots.TrnCalcpos(2).Name(), QStringLiteral("WEB"));
    }

    void onlyTenSlotsAndBrokenTables()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 12; ++i) {
            test::TranslationFixture t(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')));
            t.chapter(1).verse(1, "Word.");
            QVERIFY(test::writeTranslation(dir.path(), t));
        }
        // a translation whose book list is gone still opens its text
        QVERIFY(QFile::remove(dir.path() + "/T00.t/T00.bk"));
        const QStringList names = translationNames(dir.path());
        QCOMPARE(names.size(), 10);
        QCOMPARE(names.last(), QStringLiteral("T09"));
        QStringList splash;
        TranslationSlots slots;
        QCOMPARE(slots.init(dir.path(), names, [&](const QString &s) { splash.append(s); }), 10);
        QCOMPARE(slots.count(), 10);
        QCOMPARE(splash.first(), QStringLiteral("init calcpos error: 1"));
        QCOMPARE(splash.at(1), QStringLiteral("T00 initialized."));
        QCOMPARE(splash.size(), 11);
    }

    // The texts are checked side by side, but a damaged text and a broken book table after it
    // are still told in slot order, each once.
    void problemsToldInSlotOrder()
    {
        QTemporaryDir dir;
        for (const char *name : {"AAA", "BBB"}) {
            test::TranslationFixture t(QString::fromLatin1(name));
            t.chapter(1).verse(1, "Word.");
            QVERIFY(test::writeTranslation(dir.path(), t));
        }
        QFile wi2(dir.path() + "/AAA.t/AAA.WI2");
        QVERIFY(wi2.open(QIODevice::Append));
        QVERIFY(wi2.write("xx") == 2);
        wi2.close();
        QVERIFY(QFile::remove(dir.path() + "/BBB.t/BBB.gdi"));
        RecordingMessageSink messages;
        TranslationSlots slots(&messages);
        QStringList splash;
        QCOMPARE(
            slots.init(dir.path(), {"AAA", "BBB"}, [&](const QString &s) { splash.append(s); }), 1);
        const QStringList told = messages.texts();
        QCOMPARE(told.size(), 2);
        QVERIFY2(told[0].contains("AAA.WI2"), qPrintable(told.join('|')));
        QVERIFY2(told[1].contains("BBB.gdi"), qPrintable(told.join('|')));
        QCOMPARE(splash, QStringList({"init calcpos error: 1", "BBB initialized."}));
    }

    void missingVocabularyLeavesSlotClosed()
    {
        QTemporaryDir dir;
        test::TranslationFixture t(QStringLiteral("BAD"));
        t.chapter(1).verse(1, "Word.");
        QVERIFY(test::writeTranslation(dir.path(), t));
        QVERIFY(QFile::remove(dir.path() + "/BAD.t/BAD.Wgp"));
        TranslationSlots slots;
        QStringList splash;
        QCOMPARE(slots.init(dir.path(), {"BAD"}, [&](const QString &s) { splash.append(s); }), 0);
        QVERIFY(!slots.isOpen(1));
        QVERIFY(splash.isEmpty());
        TtrnNote r;
        r.setTranslation(1, "BAD", &slots.TrnWordGP(1), &slots.TrnCalcpos(1));
        r.startAtPassage(at("MAT", 1, 1));
        TCellVsItem item;
        QVERIFY(!r.readNext(item));
    }

    void readsConsecutiveVerses_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<bool>("bookExists");
        QTest::addColumn<QStringList>("verses");
        QTest::newRow("chapter end runs into the next chapter")
            << "MAT" << 1 << 3 << true
            << QStringList{"MAT 1:3", "MAT 2:1", "MAT 2:2", "MAT 2:4", "MAR 1:1"};
        QTest::newRow("from the first verse")
            << "MAT" << 2 << 1 << true << QStringList{"MAT 2:1", "MAT 2:2", "MAT 2:4", "MAR 1:1"};
        QTest::newRow("last verse of the text")
            << "MAR" << 1 << 1 << true << QStringList{"MAR 1:1"};
        QTest::newRow("book the translation lacks") << "GEN" << 1 << 1 << false << QStringList{};
        QTest::newRow("chapter the book lacks") << "MAT" << 7 << 1 << true << QStringList{};
        QTest::newRow("verse only a later chapter has") << "MAT" << 1 << 4 << true << QStringList{};
        QTest::newRow("verse missing from its chapter") << "MAT" << 2 << 3 << true << QStringList{};
    }
    void readsConsecutiveVerses()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(bool, bookExists);
        QFETCH(QStringList, verses);
        TtrnNote r;
        r.setTranslation(1, "KJV", &m_slots.TrnWordGP(1), &m_slots.TrnCalcpos(1));
        r.startAtPassage(at(book.toLatin1().constData(), chapter, verse));
        QCOMPARE(r.BookExists(), bookExists);
        r.startAtPassage(at(book.toLatin1().constData(), chapter, verse));
        QStringList got;
        TCellVsItem item;
        while (got.size() < 10 && r.readNext(item)) {
            got.append(label(item.passage));
            QCOMPARE(item.verse, int(item.passage.Verse));
        }
        QCOMPARE(got, verses);
        QVERIFY(!r.hasMore());
    }

    void verseTextKeepsItsPunctuation()
    {
        TtrnNote r;
        r.setTranslation(1, "KJV", &m_slots.TrnWordGP(1), &m_slots.TrnCalcpos(1));
        r.startAtPassage(at("MAT", 1, 2));
        TCellVsItem item;
        QVERIFY(r.readNext(item));
        QCOMPARE(item.content, QByteArray("Abraham begat Isaac; and Isaac begat Jacob."));
        QVERIFY(r.readNext(item));
        QCOMPARE(item.content, QByteArray("And Judas begat Phares (and Zara) of Thamar."));
        QCOMPARE(label(r.nextPassage()), QStringLiteral("MAT 2:1"));
    }

    void notesSourcesShowNothingYet()
    {
        TtrnNote r;
        r.setNotes(TtrnNote::NotesFile, 1, "mynotes");
        r.startAtPassage(at("GEN", 1, 1));
        QVERIFY(r.BookExists());
        TCellVsItem item;
        QVERIFY(!r.readNext(item));
    }

    void verseReference()
    {
        QCOMPARE(TtrnNote::verseReferenceText("Matthew", 5, 3), QStringLiteral("Matthew   5:  3"));
        QCOMPARE(TtrnNote::verseReferenceText("Psalms", 119, 176),
                 QStringLiteral("Psalms 119:176"));
    }
};

QTEST_GUILESS_MAIN(TestTrnNote)
#include "tst_trnnote.moc"
