#include "core/pluginlibrary.h"
#include "databuild/sword/swordfunctions.h"
#include "tools/ftp/ftpfunctions.h"
#include "tools/keyring/keyringfunctions.h"
#include "tools/zip/zipfunctions.h"

#include <QTest>

using namespace zep;

class TestPlugins : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every plugin the program loads on first use is found and resolves all it links.
    void everyPluginLoads()
    {
        QString error;
        const auto *ftp = loadPlugin<FtpFunctions>("ftp", "zephalon_ftp_functions",
                                                   QStringLiteral("FTP"), &error);
        QVERIFY2(ftp && ftp->upload, qPrintable(error));
        const auto *zip = loadPlugin<ZipFunctions>("zip", "zephalon_zip_functions",
                                                   QStringLiteral("zip"), &error);
        QVERIFY2(zip && zip->build, qPrintable(error));
        const auto *keyring = loadPlugin<KeyringFunctions>("keyring", "zephalon_keyring_functions",
                                                           QStringLiteral("keyring"), &error);
        QVERIFY2(keyring && keyring->read && keyring->store, qPrintable(error));
        const auto *sword = loadPlugin<SwordFunctions>("sword", "zephalon_sword_functions",
                                                       QStringLiteral("SWORD"), &error);
        QVERIFY2(sword && sword->bibleModules && sword->read, qPrintable(error));
    }

    // A plugin that is not there gives the user a message that names the feature and the
    // file, every time it is asked for.
    void missingPluginIsReported()
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            QString error;
            QVERIFY(!pluginFunctions("absent", "zephalon_absent_functions",
                                     QStringLiteral("The absent support"), &error));
            QCOMPARE(error, QStringLiteral("The absent support could not be loaded: "
                                           "zephalon-absent.so was not found"));
        }
        QString error;
        QVERIFY(
            !pluginFunctions("zip", "zephalon_no_such_table", QStringLiteral("The table"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("The table could not be loaded: ")),
                 qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestPlugins)
#include "tst_plugins.moc"
