#include "app/settings.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "core/workcontrol.h"
#include "textdb/intlin.h"
#include "tools/backup.h"
#include "tools/ui/frmbackup.h"
#include "tools/upload.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <zip.h>

#include <memory>

using namespace zep;

namespace {

QMap<QString, QByteArray> unzip(const QString &path)
{
    QMap<QString, QByteArray> out;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), '\0');
        if (zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0)) {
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

quint16 freeLoopbackPort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

// A main text with two sublinears on disk: TL_KJV edited twice (last change 5 March 2011),
// TL_ASV not edited.
struct Fixture
{
    QTemporaryDir tmp;
    TintLin lin;
    TSettings settings;
    std::unique_ptr<SettingsStore> store;
    RecordingMessageSink messages;
    std::unique_ptr<TfrmBackup> form;
    QMap<QString, QByteArray> kjvFiles{
        {"TL_KJV.wl", QByteArray("word list\0\1\2", 12)},
        {"TL_KJV.wlx", QByteArray(500, '\0')},
        {"TL_KJV.log", "05-03-2011 10:00:00\t000042\t\tSC\ta\tb\r\n"}};

    Fixture()
    {
        store = std::make_unique<SettingsStore>(tmp.path() + "/config");
        lin.InterlinearDir = tmp.path() + "/interlinear/";
        lin.setMainText("OT_WLC");
        QDir().mkpath(lin.DataDir);
        lin.Wl.count = 3;
        lin.Wl.slot(1).fileName = "TL_KJV.wl";
        lin.Wl.slot(1).editCount = 2;
        TDataBlock d;
        d.dateModify = toStoredDateTime(QDateTime(QDate(2011, 3, 5), QTime(12, 0)));
        lin.Wl.slot(1).setData(d);
        lin.Wl.slot(2).fileName = "TL_ASV.wl";
        lin.WlCommitted = lin.Wl;
        for (auto it = kjvFiles.begin(); it != kjvFiles.end(); ++it)
            writeFile(lin.DataDir + it.key(), it.value());
        writeFile(lin.DataDir + "TL_ASV.wl", "asv");
        writeFile(lin.DataDir + "OT_WLC.WL0", "main");
        form = std::make_unique<TfrmBackup>(lin, settings, *store, messages);
        form->setPasswordProvider([](const UploadSettings &) { return QString("secret"); });
    }
    QString kjvArchive() const { return "(OT_WLC)_TL_KJV_110305.zip"; }
    QStringList zips(const QString &dir) const
    {
        return QDir(dir).entryList({"*.zip"}, QDir::Files, QDir::Name);
    }
    QString lastMemoLine() const { return form->logView->document()->lastBlock().text(); }
};

// A vsftpd of our own on a free loopback port, anonymous uploads into `root`.
class FtpServer
{
public:
    bool start(const QString &dir, QString *why)
    {
        const QString exe = QFile::exists("/usr/sbin/vsftpd") ? "/usr/sbin/vsftpd" : QString();
        if (exe.isEmpty()) {
            *why = "vsftpd is not installed";
            return false;
        }
        root = dir + "/ftproot";
        QDir().mkpath(root);
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
        port = freeLoopbackPort();
        const QString conf = dir + "/vsftpd.conf";
        const QByteArray text =
            "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" + QByteArray::number(port) +
            "\nbackground=NO\nrun_as_launching_user=YES\n"
            "anonymous_enable=YES\nlocal_enable=NO\nwrite_enable=YES\n"
            "anon_upload_enable=YES\nanon_other_write_enable=YES\n"
            "no_anon_password=YES\nanon_umask=022\nanon_root=" +
            QFile::encodeName(root) +
            "\npasv_enable=YES\npasv_address=127.0.0.1\n"
            "seccomp_sandbox=NO\ncheck_shell=NO\nxferlog_enable=NO\n"
            "secure_chroot_dir=" +
            QFile::encodeName(dir) + "\n";
        if (port == 0 || !writeFile(conf, text)) {
            *why = "no free loopback port or config";
            return false;
        }
        process.start(exe, {conf});
        if (!process.waitForStarted(3000)) {
            *why = "vsftpd did not start: " + process.errorString();
            return false;
        }
        for (int i = 0; i < 50; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            if (probe.waitForConnected(100))
                return true;
            if (process.state() == QProcess::NotRunning)
                break;
            QTest::qWait(50);
        }
        *why = "vsftpd did not listen: " + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    ~FtpServer()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    QProcess process;
    QString root;
    quint16 port = 0;
};

// Bytes that deflate cannot shrink, so that compressing and sending them takes a while.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(7);
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// Presses the form's Cancel as soon as the work shows it has begun.
void cancelOnceStarted(TfrmBackup &form, bool *pressed)
{
    QObject::connect(form.progressBar, &QProgressBar::valueChanged, &form, [&form, pressed](int v) {
        if (v > 0 && v < 100 && !*pressed && form.btnCancel->isEnabled()) {
            *pressed = true;
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        }
    });
}

QStringList allFiles(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

UploadSettings plainLoopback(quint16 port)
{
    UploadSettings s;
    s.host = "127.0.0.1";
    s.port = port;
    s.requireTls = false; // the loopback server speaks plain FTP; the default stays TLS
    return s;
}

} // namespace

class TestFrmBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formCaptions();
    void listings();
    void localBackupWritesArchiveAndResetsCount();
    void undatedNameAndMissingFolderReported();
    void nothingSelectedWritesNothing();
    void uploadToLoopbackServer();
    void failedUploadChangesNoBookkeeping();
    void tlsRequiredNeverFallsBackToPlain();
    void passwordInTheClearAskedOnce();
    void cancelledBackupKeepsTheEarlierArchive();
    void cancelledUploadKeepsTheServersFile();
};

void TestFrmBackup::formCaptions()
{
    Fixture f;
    QCOMPARE(f.form->windowTitle(), QString("Backup Manager"));
    QStringList headers;
    for (int c = 0; c < f.form->sublinearGrid->columnCount(); ++c)
        headers << f.form->sublinearGrid->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, QStringList({"edited sublinear", "edit count", "last Local", "last upload",
                                   "last edit"}));
    QCOMPARE(f.form->uploadButton->text(), QString("Upload"));
    QVERIFY(f.form->dateInNameBox->isChecked());
    f.settings.LocalBackupDir = "/some/where";
    f.form->show();
    QCOMPARE(f.form->folderEdit->text(), QString("/some/where"));
}

void TestFrmBackup::listings()
{
    Fixture f;
    QTableWidget *grid = f.form->sublinearGrid;
    QVERIFY(f.form->ListEditedSublinears());
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 0)->text(), QString("TL_KJV"));
    QCOMPARE(grid->item(0, 1)->text(), QString("2"));
    QCOMPARE(grid->item(0, 4)->text(), QString("05-03-11  12:00"));
    QVERIFY(grid->item(0, 0)->isSelected());

    // "show all" lists every loaded sublinear, none selected; unchecking keeps the grid.
    f.form->showAllBox->setChecked(true);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 0)->text(), QString("TL_ASV"));
    QCOMPARE(grid->item(1, 0)->data(Qt::UserRole).toInt(), 2);
    QVERIFY(grid->selectedItems().isEmpty());
    f.form->showAllBox->setChecked(false);
    QCOMPARE(grid->rowCount(), 2);

    f.lin.Wl.slot(1).editCount = 0;
    QVERIFY(!f.form->ListEditedSublinears());
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(!f.form->offerAtExit(QRect(0, 0, 800, 600))); // nothing due: not shown
}

void TestFrmBackup::localBackupWritesArchiveAndResetsCount()
{
    Fixture f;
    const QString folder = f.tmp.path() + "/backups/nested"; // created on the way
    QVERIFY(f.form->ListEditedSublinears());
    f.form->folderEdit->setText(folder);
    QTest::mouseClick(f.form->localBackupButton, Qt::LeftButton);

    QCOMPARE(f.zips(folder), QStringList({f.kjvArchive()}));
    QCOMPARE(unzip(folder + '/' + f.kjvArchive()), f.kjvFiles);
    QCOMPARE(f.settings.LocalBackupDir, folder);
    for (const TWl *wl : {&f.lin.Wl, &f.lin.WlCommitted}) {
        QCOMPARE(wl->slot(1).editCount, 0);
        QVERIFY(qAbs(fromStoredDateTime(wl->slot(1).lastLB).secsTo(QDateTime::currentDateTime())) <
                60);
        QCOMPARE(wl->slot(1).lastUB, 0.0);
    }
    QCOMPARE(f.form->sublinearGrid->item(0, 1)->text(), QString("0"));
    QVERIFY(!f.form->sublinearGrid->item(0, 2)->text().isEmpty());
    const QString memo = f.form->logView->toPlainText();
    QVERIFY2(memo.startsWith("zipping: TL_KJV.*\n100%\n"), qPrintable(memo));
    QCOMPARE(f.lastMemoLine(), QString("Ready."));
    QVERIFY(f.messages.messages.isEmpty());
    // At the next exit nothing is due.
    QVERIFY(!BackupDue(f.lin));

    // A later backup of the same day replaces the day's archive.
    writeFile(f.lin.DataDir + "TL_KJV.log", "more");
    f.form->sublinearGrid->selectAll();
    f.form->LocalBackup();
    QCOMPARE(f.zips(folder), QStringList({f.kjvArchive()}));
    QCOMPARE(unzip(folder + '/' + f.kjvArchive()).value("TL_KJV.log"), QByteArray("more"));
}

void TestFrmBackup::undatedNameAndMissingFolderReported()
{
    Fixture f;
    f.form->ListEditedSublinears();
    f.form->dateInNameBox->setChecked(false);
    const QString folder = f.tmp.path() + "/b";
    QCOMPARE(f.form->ZipSelected(folder, false), QList<int>({1}));
    QCOMPARE(f.zips(folder), QStringList({"(OT_WLC)_TL_KJV_.zip"}));

    // A folder that cannot be made stops the backup and leaves the bookkeeping.
    f.lin.Wl.slot(1).editCount = 1;
    writeFile(f.tmp.path() + "/file", "x");
    QVERIFY(f.form->ZipSelected(f.tmp.path() + "/file/sub", false).isEmpty());
    QCOMPARE(f.messages.texts(),
             QStringList({"Cannot create Directory " + f.tmp.path() + "/file/sub"}));
    QCOMPARE(f.lin.Wl.slot(1).editCount, 1);
}

void TestFrmBackup::nothingSelectedWritesNothing()
{
    Fixture f;
    f.form->ListAllSublinears();
    const QString folder = f.tmp.path() + "/c";
    f.form->folderEdit->setText(folder);
    f.form->LocalBackup();
    QVERIFY(f.zips(folder).isEmpty());

    // The upload clears the staging folder and, with nothing to send, contacts no server
    // (none is set, which would be an error otherwise).
    QDir().mkpath(f.form->stagingFolder());
    writeFile(f.form->stagingFolder() + "/(OT_WLC)_TL_OLD_.zip", "old");
    QVERIFY(f.form->Upload());
    QVERIFY(f.zips(f.form->stagingFolder()).isEmpty());
    QVERIFY(f.messages.messages.isEmpty());
    QCOMPARE(f.lin.Wl.slot(1).editCount, 2);
}

void TestFrmBackup::uploadToLoopbackServer()
{
    Fixture f;
    FtpServer server;
    QString why;
    if (!server.start(f.tmp.path(), &why))
        QSKIP(qPrintable("no loopback FTP server: " + why));
    QVERIFY(WriteUploadSettings(*f.store, plainLoopback(server.port)));
    // An archive left by an earlier upload is not sent again.
    QDir().mkpath(f.form->stagingFolder());
    writeFile(f.form->stagingFolder() + "/(OT_WLC)_TL_OLD_.zip", "old");
    // A file of that name on the server is replaced, not appended to.
    writeFile(server.root + '/' + f.kjvArchive(), QByteArray(100000, 'x'));

    QVERIFY(f.form->ListEditedSublinears());
    QVERIFY2(f.form->Upload(), qPrintable(f.form->logView->toPlainText()));

    QCOMPARE(f.zips(server.root), QStringList({f.kjvArchive()}));
    QByteArray sent, staged;
    QVERIFY(readWholeFile(server.root + '/' + f.kjvArchive(), sent));
    QVERIFY(readWholeFile(f.form->stagingFolder() + '/' + f.kjvArchive(), staged));
    QCOMPARE(sent, staged);
    QCOMPARE(unzip(server.root + '/' + f.kjvArchive()), f.kjvFiles);
    QCOMPARE(f.zips(f.form->stagingFolder()), QStringList({f.kjvArchive()}));

    QCOMPARE(f.lin.Wl.slot(1).editCount, 0);
    QCOMPARE(f.lin.WlCommitted.slot(1).editCount, 0);
    QVERIFY(f.lin.Wl.slot(1).lastUB > 0);
    QCOMPARE(f.lin.Wl.slot(1).lastLB, 0.0);
    const QString memo = f.form->logView->toPlainText();
    QVERIFY2(memo.contains("Upload " + f.kjvArchive() + "\n100%"), qPrintable(memo));
    QCOMPARE(f.lastMemoLine(), QString("Ready."));
    QVERIFY(f.messages.messages.isEmpty());
}

void TestFrmBackup::failedUploadChangesNoBookkeeping()
{
    Fixture f;
    QVERIFY(WriteUploadSettings(*f.store, plainLoopback(freeLoopbackPort()))); // nobody listens
    QVERIFY(f.form->ListEditedSublinears());
    QVERIFY(!f.form->Upload());

    QCOMPARE(f.lin.Wl.slot(1).editCount, 2);
    QCOMPARE(f.lin.WlCommitted.slot(1).editCount, 2);
    QCOMPARE(f.lin.Wl.slot(1).lastUB, 0.0);
    QVERIFY(BackupDue(f.lin));
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages[0].kind, MessageKind::Error);
    QVERIFY(f.messages.messages[0].text.startsWith("Upload failed: "));
    QVERIFY(f.form->logView->toPlainText().contains("Upload failed: "));
    // The archive waits in the staging folder.
    QCOMPARE(f.zips(f.form->stagingFolder()), QStringList({f.kjvArchive()}));
}

void TestFrmBackup::tlsRequiredNeverFallsBackToPlain()
{
    Fixture f;
    FtpServer server;
    QString why;
    if (!server.start(f.tmp.path(), &why))
        QSKIP(qPrintable("no loopback FTP server: " + why));
    UploadSettings s = plainLoopback(server.port);
    s.requireTls = true;
    QVERIFY(WriteUploadSettings(*f.store, s));
    QVERIFY(f.form->ListEditedSublinears());
    QVERIFY(!f.form->Upload());
    QVERIFY(f.zips(server.root).isEmpty());
    QCOMPARE(f.lin.Wl.slot(1).editCount, 2);
}

// With TLS off the user is asked once before a password goes out unencrypted; "No" sends
// nothing, not even the password question.
void TestFrmBackup::passwordInTheClearAskedOnce()
{
    Fixture f;
    UploadSettings s = plainLoopback(freeLoopbackPort()); // nobody listens
    s.user = "anna";
    QVERIFY(WriteUploadSettings(*f.store, s));
    int asked = 0;
    f.form->setPasswordProvider([&](const UploadSettings &) {
        ++asked;
        return std::optional<QString>(QStringLiteral("secret"));
    });
    QVERIFY(f.form->ListEditedSublinears());
    QVERIFY(!f.form->Upload());
    QCOMPARE(asked, 0);
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages[0].kind, MessageKind::Confirmation);
    QVERIFY(f.messages.messages[0].text.contains("password for anna at 127.0.0.1 would be sent "
                                                 "unencrypted"));
    QVERIFY(f.form->logView->toPlainText().contains("Upload cancelled."));

    f.messages.clear();
    f.messages.answers = {MessageAnswer::Yes};
    QVERIFY(!f.form->Upload()); // sent, and refused by the closed port
    QCOMPARE(asked, 1);
    f.messages.clear();
    QVERIFY(!f.form->Upload());
    QCOMPARE(asked, 2);
    for (const auto &m : f.messages.messages)
        QVERIFY(m.kind != MessageKind::Confirmation);
}

void TestFrmBackup::cancelledBackupKeepsTheEarlierArchive()
{
    Fixture f;
    const QString folder = f.tmp.path() + "/backups";
    QVERIFY(f.form->ListEditedSublinears());
    f.form->folderEdit->setText(folder);
    f.form->LocalBackup();
    QByteArray earlier;
    QVERIFY(readWholeFile(folder + '/' + f.kjvArchive(), earlier));

    // A big file of the sublinear makes the next archive slow to compress.
    writeFile(f.lin.DataDir + "TL_KJV.dat", noise(24 << 20));
    f.lin.Wl.slot(1).editCount = 3;
    QVERIFY(f.form->ListEditedSublinears());
    bool pressed = false;
    cancelOnceStarted(*f.form, &pressed);
    QTest::mouseClick(f.form->localBackupButton, Qt::LeftButton);

    QVERIFY(pressed);
    QCOMPARE(allFiles(folder), QStringList({f.kjvArchive()}));
    QByteArray after;
    QVERIFY(readWholeFile(folder + '/' + f.kjvArchive(), after));
    QCOMPARE(after, earlier);
    QCOMPARE(f.lin.Wl.slot(1).editCount, 3); // nothing was backed up
    QVERIFY2(f.form->logView->toPlainText().contains(cancelledNothingChanged()),
             qPrintable(f.form->logView->toPlainText()));
    QVERIFY(!f.form->busy());
    QVERIFY(!f.form->btnCancel->isEnabled());
    QVERIFY(f.form->localBackupButton->isEnabled());
}

void TestFrmBackup::cancelledUploadKeepsTheServersFile()
{
    Fixture f;
    QTemporaryDir dir;
    FtpServer server;
    QString why;
    if (!server.start(dir.path(), &why))
        QSKIP(qPrintable("no loopback FTP server: " + why));
    QVERIFY(WriteUploadSettings(*f.store, plainLoopback(server.port)));
    const QByteArray earlier = "the archive of an earlier upload";
    writeFile(server.root + '/' + f.kjvArchive(), earlier);
    writeFile(f.lin.DataDir + "TL_KJV.dat", noise(2 << 20));
    // Slow enough for the transfer to be caught half-way.
    f.form->uploadRateLimit = 512 << 10;
    QVERIFY(f.form->ListEditedSublinears());
    bool pressed = false;
    bool uploading = false;
    connect(f.form->logView, &QPlainTextEdit::textChanged, f.form.get(),
            [&] { uploading = uploading || f.form->logView->toPlainText().contains("Upload "); });
    QObject::connect(f.form->progressBar, &QProgressBar::valueChanged, f.form.get(), [&](int v) {
        if (uploading && v > 0 && v < 100 && !pressed) {
            pressed = true;
            QTest::mouseClick(f.form->btnCancel, Qt::LeftButton);
        }
    });
    QVERIFY(!f.form->Upload());

    QVERIFY(pressed);
    // The server keeps its file whole, and no partial one is left beside it.
    QCOMPARE(allFiles(server.root), QStringList({f.kjvArchive()}));
    QByteArray onServer;
    QVERIFY(readWholeFile(server.root + '/' + f.kjvArchive(), onServer));
    QCOMPARE(onServer, earlier);
    QCOMPARE(f.lin.Wl.slot(1).lastUB, 0.0);
    QCOMPARE(f.lin.Wl.slot(1).editCount, 2);
    const QString memo = f.form->logView->toPlainText();
    QVERIFY2(memo.contains("Upload cancelled: the server keeps its earlier file."),
             qPrintable(memo));
    QVERIFY(f.messages.messages.isEmpty());

    // Sent again without a limit, the new archive replaces the server's.
    f.form->uploadRateLimit = 0;
    pressed = true; // no more cancelling
    QVERIFY2(f.form->Upload(), qPrintable(f.form->logView->toPlainText()));
    QCOMPARE(allFiles(server.root), QStringList({f.kjvArchive()}));
    QCOMPARE(unzip(server.root + '/' + f.kjvArchive()).value("TL_KJV.dat").size(), 2 << 20);
}

QTEST_MAIN(TestFrmBackup)
#include "tst_frmbackup.moc"
