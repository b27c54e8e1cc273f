#include "core/atomicfile.h"
#include "core/settingsstore.h"
#include "textdb/intlin.h"
#include "tools/backup.h"
#include "tools/upload.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

using namespace zep;

namespace {

// Every entry of a zip archive: name -> bytes.
QMap<QString, QByteArray> unzip(const QString &path)
{
    QMap<QString, QByteArray> out;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
        out.insert(QString::fromUtf8(st.name), data);
    }
    zip_close(z);
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray randomBytes(int size)
{
    QByteArray b(size, '\0');
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void archiveName_data();
    void archiveName();
    void sublinearFilesTakeOnlyThatBaseName();
    void archiveUnpacksToIdenticalBytes();
    void secondBackupReplacesTheArchive();
    void failedWriteLeavesNoHalfArchive();
    void dueRuleAndBookkeeping();
    void uploadHost_data();
    void uploadHost();
    void uploadSettingsRequireTlsByDefault();
};

void TestBackup::archiveName_data()
{
    QTest::addColumn<QString>("mainText");
    QTest::addColumn<QString>("sublinear");
    QTest::addColumn<bool>("addDate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("without date") << "OT_WLC.WL0"
                                  << "TL_KJV.wl" << false << "(OT_WLC)_TL_KJV_.zip";
    QTest::newRow("with date") << "OT_WLC.WL0"
                               << "TL_KJV.wl" << true << "(OT_WLC)_TL_KJV_110305.zip";
    QTest::newRow("names up to the first dot") << "NT.x.WL0"
                                               << "TL.a.b.wl" << true << "(NT)_TL_110305.zip";
}

void TestBackup::archiveName()
{
    QFETCH(QString, mainText);
    QFETCH(QString, sublinear);
    QFETCH(bool, addDate);
    QFETCH(QString, expected);
    const QDateTime changed(QDate(2011, 3, 5), QTime(14, 30));
    QCOMPARE(BackupArchiveName(mainText, sublinear, changed, addDate), expected);
}

void TestBackup::sublinearFilesTakeOnlyThatBaseName()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + '/';
    // What a save killed half-way leaves (temporaries, kept old files, its record) stays out.
    for (const char *name :
         {"TL_KJV.wl", "TL_KJV.wlx", "TL_KJV.log", "TL_KJV2.wl", "TL_KJVx.log", ".TL_KJV.swp",
          "OT_WLC.WL0", "TL_KJV", ".TL_KJV.wl.~tmp1x2y", ".TL_KJV.wlx.~old", ".TL_KJV.wl.commit"})
        QVERIFY(writeFile(dir + name, "x"));
    QVERIFY(QDir(dir).mkdir("TL_KJV.old"));
    QCOMPARE(SublinearFiles(dir, "TL_KJV"), QStringList({"TL_KJV.log", "TL_KJV.wl", "TL_KJV.wlx"}));
    QCOMPARE(SublinearFiles(dir, QString()), QStringList());
}

void TestBackup::archiveUnpacksToIdenticalBytes()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + '/';
    const QMap<QString, QByteArray> files{
        {"TL_KJV.wl", randomBytes(300000)},       // does not compress
        {"TL_KJV.wlx", QByteArray(200000, '\0')}, // compresses well
        {"TL_KJV.log", QByteArray("01-02-2011 10:00:00\t000042\t\tSC\ta\tb\r\n")},
        {"TL_KJV.notes", QByteArray()}, // empty file
    };
    QStringList paths;
    for (auto it = files.begin(); it != files.end(); ++it) {
        QVERIFY(writeFile(dir + it.key(), it.value()));
        paths << dir + it.key();
    }
    QList<int> seen;
    QString error;
    const QString target = dir + "out/(OT)_TL_KJV_.zip";
    QVERIFY(QDir().mkpath(dir + "out"));
    QVERIFY2(WriteZipArchive(target, paths, &error, [&](int p) { seen << p; }), qPrintable(error));
    QCOMPARE(unzip(target), files);
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last(), 100);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QVERIFY(QFileInfo(target).size() < 300000 + 200000 / 10); // the zeros were deflated

    // No files still gives an archive that opens.
    const QString empty = dir + "out/empty.zip";
    QVERIFY(WriteZipArchive(empty, {}, &error));
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(empty).constData(), ZIP_RDONLY, &err);
    QVERIFY(z);
    QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(0));
    zip_close(z);
}

void TestBackup::secondBackupReplacesTheArchive()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + '/';
    QVERIFY(writeFile(dir + "TL_KJV.wl", "first"));
    const QString target = dir + "a.zip";
    QVERIFY(WriteZipArchive(target, {dir + "TL_KJV.wl"}));
    QVERIFY(writeFile(dir + "TL_KJV.wl", "second, longer"));
    QVERIFY(WriteZipArchive(target, {dir + "TL_KJV.wl"}));
    QCOMPARE(unzip(target), (QMap<QString, QByteArray>{{"TL_KJV.wl", "second, longer"}}));
}

void TestBackup::failedWriteLeavesNoHalfArchive()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + '/';
    QVERIFY(writeFile(dir + "TL_KJV.wl", "kept"));
    const QString target = dir + "a.zip";
    QVERIFY(WriteZipArchive(target, {dir + "TL_KJV.wl"}));
    QByteArray before;
    QVERIFY(readWholeFile(target, before));

    // A file that cannot be read: the earlier archive stays as it was.
    QString error;
    QVERIFY(!WriteZipArchive(target, {dir + "TL_KJV.wl", dir + "missing.wlx"}, &error));
    QVERIFY(!error.isEmpty());
    QByteArray after;
    QVERIFY(readWholeFile(target, after));
    QCOMPARE(after, before);

    // A target that cannot be replaced (a directory of that name): nothing is left behind.
    QVERIFY(QDir(dir).mkdir("b.zip"));
    QVERIFY(!WriteZipArchive(dir + "b.zip", {dir + "TL_KJV.wl"}, &error));
    QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, QStringList({"TL_KJV.wl", "a.zip"}));
}

void TestBackup::dueRuleAndBookkeeping()
{
    TintLin lin;
    lin.Wl.count = 3;
    lin.Wl.slot(1).fileName = "TL_KJV.wl";
    lin.Wl.slot(2).fileName = "TL_ASV.wl";
    lin.Wl.slot(20).editCount = 5; // beyond the loaded slots: not counted
    lin.WlCommitted = lin.Wl;
    QVERIFY(!BackupDue(lin));
    lin.Wl.slot(2).editCount = 3;
    lin.WlCommitted.slot(2).editCount = 3;
    QVERIFY(BackupDue(lin));

    const QDateTime when(QDate(2011, 3, 5), QTime(9, 0), Qt::UTC);
    RecordBackup(lin, 2, BackupKind::Upload, when);
    QVERIFY(!BackupDue(lin));
    for (const TWl *wl : {&lin.Wl, &lin.WlCommitted}) {
        QCOMPARE(wl->slot(2).editCount, 0);
        QCOMPARE(fromStoredDateTime(wl->slot(2).lastUB), when);
        QCOMPARE(wl->slot(2).lastLB, 0.0);
    }
    // The committed table holds another sublinear in that slot: it is left alone.
    lin.Wl.slot(1).editCount = 4;
    lin.WlCommitted.slot(1).fileName = "OTHER.wl";
    lin.WlCommitted.slot(1).editCount = 7;
    RecordBackup(lin, 1, BackupKind::Local, when);
    QCOMPARE(fromStoredDateTime(lin.Wl.slot(1).lastLB), when);
    QCOMPARE(lin.WlCommitted.slot(1).editCount, 7);
    QCOMPARE(lin.WlCommitted.slot(1).lastLB, 0.0);
}

void TestBackup::uploadHost_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("valid");
    QTest::newRow("loopback address") << "127.0.0.1" << true;
    QTest::newRow("name") << "ftp.example.org" << true;
    QTest::newRow("ipv6") << "::1" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("with path") << "host/evil" << false;
    QTest::newRow("with user") << "user@host" << false;
    QTest::newRow("with port") << "host:21" << false;
    QTest::newRow("with scheme") << "ftp://host" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("line break") << "host\r\nDELE x" << false;
}

void TestBackup::uploadHost()
{
    QFETCH(QString, host);
    QFETCH(bool, valid);
    QCOMPARE(validUploadHost(host), valid);
    if (!valid) {
        UploadSettings s;
        s.host = host;
        const UploadResult r = UploadFiles(s, QString(), {});
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }
}

void TestBackup::uploadSettingsRequireTlsByDefault()
{
    QTemporaryDir tmp;
    SettingsStore store(tmp.path());
    UploadSettings s = ReadUploadSettings(store);
    QVERIFY(s.requireTls);
    QCOMPARE(s.port, 21);
    QVERIFY(s.host.isEmpty());
    s.host = "127.0.0.1";
    s.port = 2121;
    s.user = "zep";
    s.requireTls = false;
    QVERIFY(WriteUploadSettings(store, s));
    const UploadSettings back = ReadUploadSettings(store);
    QCOMPARE(back.host, s.host);
    QCOMPARE(back.port, 2121);
    QCOMPARE(back.user, s.user);
    QVERIFY(!back.requireTls);
    // Nothing of a password is kept with the settings.
    QByteArray text;
    QVERIFY(readWholeFile(store.filePath(uploadSettingsKey()), text));
    QVERIFY(!text.toLower().contains("pass"));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
