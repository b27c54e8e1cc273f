#include "core/atomicfile.h"
#include "textdb/bookref.h"
#include "textdb/booktablefiles.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

class TestBookRef : public QObject
{
    Q_OBJECT

    static QString shippedDir() { return qEnvironmentVariable("ZEP_SOURCE_DIR") + "/data"; }

private Q_SLOTS:
    void shippedFileHasEveryBookInEverySection()
    {
        TbookRef r;
        r.setPrgDir(shippedDir());
        QVERIFY(r.Load());
        QCOMPARE(r.BKS1().size(), 66);
        QCOMPARE(r.BKS2().size(), 66);
        QCOMPARE(r.BKS1().first().first, QStringLiteral("GEN"));
        QCOMPARE(r.BKS1()[39].first, QStringLiteral("MAT"));
        QCOMPARE(r.BKS1().last().first, QStringLiteral("REV"));
        QSet<QString> codes;
        for (int i = 0; i < 66; ++i) {
            const QString code = r.BKS1()[i].first;
            QCOMPARE(code.size(), 3);
            QCOMPARE(r.BKS2()[i].first, code);
            codes.insert(code);
            // Each book is found by its display name and by its code typed as an abbreviation.
            QCOMPARE(r.codeOfName(r.DisplayName(code)), code);
            QCOMPARE(r.codeOfAbbreviation(code), code);
        }
        QCOMPARE(codes.size(), 66);
        // The testament follows the canon order: Matthew opens the New Testament.
        using T = std::optional<Testament>;
        QCOMPARE(r.testamentOf(QStringLiteral("MAL")), T(Testament::Old));
        QCOMPARE(r.testamentOf(QStringLiteral("gen")), T(Testament::Old));
        QCOMPARE(r.testamentOf(QStringLiteral("MAT")), T(Testament::New));
        QCOMPARE(r.testamentOf(QStringLiteral("LUC")), T(Testament::New));
        QCOMPARE(r.testamentOf(QStringLiteral("REV")), T(Testament::New));
        QCOMPARE(r.testamentOf(QStringLiteral("XYZ")), T());
        for (const auto &kv : r.BKN())
            QVERIFY2(codes.contains(kv.second), qPrintable(kv.first));
        for (const auto &kv : r.BKA())
            QVERIFY2(codes.contains(kv.second), qPrintable(kv.first));
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("display name") << "BKS2"
                                      << "1CO"
                                      << "1 Corinthians";
        QTest::newRow("display name any case") << "BKS2"
                                               << "jhn"
                                               << "John";
        QTest::newRow("short name") << "BKS1"
                                    << "MAT"
                                    << "Matt";
        QTest::newRow("export name") << "export"
                                     << "SNG"
                                     << "Song_of_Songs";
        QTest::newRow("name any case") << "BKN"
                                       << "song of solomon"
                                       << "SNG";
        QTest::newRow("abbreviation") << "BKA"
                                      << "Mk"
                                      << "MRK";
        QTest::newRow("abbreviation upper case") << "BKA"
                                                 << "PHIL"
                                                 << "PHP";
        QTest::newRow("old code for Luke") << "BKA"
                                           << "luc"
                                           << "LUK";
        QTest::newRow("unknown abbreviation") << "BKA"
                                              << "Xy"
                                              << "";
        QTest::newRow("unknown code") << "BKS2"
                                      << "XYZ"
                                      << "";
    }
    void lookups()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, value);
        TbookRef r;
        r.setPrgDir(shippedDir());
        QVERIFY(r.Load());
        QString got;
        if (kind == "BKS1")
            got = r.ShortName(key);
        else if (kind == "BKS2")
            got = r.DisplayName(key);
        else if (kind == "export")
            got = r.exportName(key);
        else if (kind == "BKN")
            got = r.codeOfName(key);
        else
            got = r.codeOfAbbreviation(key);
        QCOMPARE(got, value);
    }

    void writerOutputLoadsAndNameListsAreSorted()
    {
        QTemporaryDir dir;
        const QList<IniSection> sections = {
            {"BKS1", {{"MAT", "Matt"}}},
            {"BKS2", {{"MAT", "Matthew"}, {"MRK", "Mark"}}},
            {"BKN", {{"Mark", "MRK"}, {"acts", "ACT"}, {"Matthew", "MAT"}}},
            {"BKA", {{"Mt", "MAT"}, {"Ac", "ACT"}}},
            {"Other", {{"x", "y"}}},
        };
        QVERIFY(writeIniFile(dir.filePath("books.ini"), sections));
        TbookRef r;
        r.setPrgDir(dir.path());
        QCOMPARE(r.path(), dir.filePath("books.ini"));
        QVERIFY(r.Load());
        QCOMPARE(r.BKN().size(), 3);
        QCOMPARE(r.BKN()[0].first, QStringLiteral("acts"));
        QCOMPARE(r.BKN()[2].first, QStringLiteral("Matthew"));
        QCOMPARE(r.BKA()[0].first, QStringLiteral("Ac"));
        QCOMPARE(r.codeOfName(QStringLiteral("ACTS")), QStringLiteral("ACT"));
        QCOMPARE(r.DisplayName(QStringLiteral("MRK")), QStringLiteral("Mark"));
    }

    void missingOrDamagedFile()
    {
        QTemporaryDir dir;
        TbookRef r;
        r.setPrgDir(dir.path());
        QVERIFY(!r.Load());
        QVERIFY(r.BKS2().isEmpty());

        QByteArray shipped;
        QVERIFY(readWholeFile(shippedDir() + "/books.ini", shipped));
        // Cut anywhere or with a flipped byte: loads what it can, never crashes.
        for (int cut = 0; cut < shipped.size(); cut += 97) {
            r.loadFrom(shipped.left(cut));
            QVERIFY(r.BKS1().size() <= 66);
            QByteArray flipped = shipped;
            flipped[cut] = char(flipped[cut] ^ 0x80);
            r.loadFrom(flipped);
            r.DisplayName(QStringLiteral("MAT"));
            r.codeOfName(QStringLiteral("Matthew"));
        }
    }
};

QTEST_GUILESS_MAIN(TestBookRef)
#include "tst_bookref.moc"
