#include "core/messages.h"
#include "databuild/databuild.h"
#include "databuild/swordsource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

// Adding a SWORD module to a program directory touches nothing but its own ".t" directory.
class TestSwordImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unknownModuleIsRefusedAndNothingChanges()
    {
        QTemporaryDir tmp;
        const QString prog = tmp.filePath("prog");
        QVERIFY(QDir().mkpath(prog));
        QFile keep(prog + "/books.ini");
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("[BKS1]\n");
        keep.close();
        DataBuildOptions o;
        o.outDir = prog;
        o.verbose = false;
        RecordingMessageSink sink;
        QCOMPARE(addSwordTranslation(o, "NoSuchModule", sink), DataBuildResult::Failed);
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY(sink.messages[0].text.startsWith(
            "No installed SWORD Bible module is named NoSuchModule"));
        QCOMPARE(QDir(prog).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"books.ini"});
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"prog"});
    }

    void installedModuleBecomesATranslation()
    {
        const QStringList modules = swordBibleModules();
        if (!modules.contains("engKJV2006eb"))
            QSKIP("the SWORD KJV module is not installed");
        QTemporaryDir tmp;
        const QString prog = tmp.filePath("prog");
        DataBuildOptions o;
        o.outDir = prog;
        o.verbose = false;
        RecordingMessageSink sink;
        QCOMPARE(addSwordTranslation(o, "engKJV2006eb", sink), DataBuildResult::Built);
        for (const char *ext : {".GD", ".WI1", ".WI2", ".Wgp", ".bk", ".gdi"})
            QVERIFY2(QFile::exists(prog + "/engKJV2006eb.t/engKJV2006eb" + ext), ext);
    }
};

QTEST_GUILESS_MAIN(TestSwordImport)
#include "tst_swordimport.moc"
