#include "textdb/fileutil.h"

#include "core/atomicfile.h"
#include "core/messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace zep;

class tst_FileUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void copy();
    void copyReplacesLongerTarget();
    void copyOntoItself();
    void copyFailures_data();
    void copyFailures();
    void copyToReadOnlyTarget();
    void makeDir();
    void makeDirFailures_data();
    void makeDirFailures();
    void deleteFile();
    void deleteFailures();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void write(const QString &name, const QByteArray &data)
    {
        QVERIFY(writeFileAtomically(path(name), data));
    }
    QByteArray read(const QString &name) const
    {
        QByteArray data;
        readWholeFile(path(name), data);
        return data;
    }
    void expectOneError(const QString &text)
    {
        QCOMPARE(m_sink.messages.size(), 1);
        QCOMPARE(m_sink.messages[0].kind, MessageKind::Information);
        QCOMPARE(m_sink.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(m_sink.messages[0].text, text);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingMessageSink m_sink;
};

namespace {

QByteArray sample(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(i * 7 + i / 256);
    return data;
}

bool runsAsRoot()
{
    return geteuid() == 0;
}

} // namespace

void tst_FileUtil::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sink.clear();
}

void tst_FileUtil::copy()
{
    // Several blocks and a part block, and an empty file.
    const QByteArray data = sample(3 * 4096 + 17);
    write(QStringLiteral("src"), data);
    QVERIFY(CopyFileOrReport(path("src"), path("dst"), m_sink));
    QCOMPARE(read(QStringLiteral("dst")), data);

    write(QStringLiteral("empty"), QByteArray());
    QVERIFY(CopyFileOrReport(path("empty"), path("empty-copy"), m_sink));
    QVERIFY(QFile::exists(path("empty-copy")));
    QCOMPARE(QFileInfo(path("empty-copy")).size(), 0);
    QCOMPARE(m_sink.messages.size(), 0);
}

void tst_FileUtil::copyReplacesLongerTarget()
{
    write(QStringLiteral("src"), "short");
    write(QStringLiteral("dst"), sample(10000));
    QVERIFY(CopyFileOrReport(path("src"), path("dst"), m_sink));
    QCOMPARE(read(QStringLiteral("dst")), QByteArray("short"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2); // no temporary left behind
}

void tst_FileUtil::copyOntoItself()
{
    // Emptying the target first would destroy the source.
    const QByteArray data = sample(5000);
    write(QStringLiteral("same"), data);
    QVERIFY(CopyFileOrReport(path("same"), path("same"), m_sink));
    QCOMPARE(read(QStringLiteral("same")), data);
}

void tst_FileUtil::copyFailures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing-source") << "missing"
                                    << "dst"
                                    << "Open Error %1/missing";
    QTest::newRow("source-is-directory") << "folder"
                                         << "dst"
                                         << "Open Error %1/folder";
    QTest::newRow("target-folder-missing") << "src"
                                           << "nowhere/dst"
                                           << "Write Error %1/nowhere/dst";
    QTest::newRow("target-is-directory") << "src"
                                         << "folder"
                                         << "Write Error %1/folder";
}

void tst_FileUtil::copyFailures()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, message);

    write(QStringLiteral("src"), "data");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));

    QVERIFY(!CopyFileOrReport(path(source), path(target), m_sink));
    expectOneError(message.arg(m_dir->path()));
    if (target == u"dst")
        QVERIFY(!QFile::exists(path(target)));
}

void tst_FileUtil::copyToReadOnlyTarget()
{
    if (runsAsRoot())
        QSKIP("file permissions do not bind the superuser");
    write(QStringLiteral("src"), "new");
    write(QStringLiteral("dst"), "old");
    QVERIFY(QFile::setPermissions(path("dst"), QFileDevice::ReadOwner));

    QVERIFY(!CopyFileOrReport(path("src"), path("dst"), m_sink));
    expectOneError(QStringLiteral("Write Error ") + path("dst"));
    QCOMPARE(read(QStringLiteral("dst")), QByteArray("old"));
}

void tst_FileUtil::makeDir()
{
    QVERIFY(MakeDirOrReport(path("new"), m_sink));
    QVERIFY(QFileInfo(path("new")).isDir());
    QVERIFY(MakeDirOrReport(path("new"), m_sink)); // existing: fine, no message
    QCOMPARE(m_sink.messages.size(), 0);
}

void tst_FileUtil::makeDirFailures_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("two-levels") << "a/b";
    QTest::newRow("file-in-the-way") << "file";
}

void tst_FileUtil::makeDirFailures()
{
    QFETCH(QString, name);

    write(QStringLiteral("file"), "x");
    QVERIFY(!MakeDirOrReport(path(name), m_sink));
    expectOneError(QStringLiteral("Cannot create Directory ") + path(name));
}

void tst_FileUtil::deleteFile()
{
    write(QStringLiteral("plain"), "x");
    QVERIFY(DeleteFileOrReport(path("plain"), m_sink));
    QVERIFY(!QFile::exists(path("plain")));

    write(QStringLiteral("readonly"), "x");
    QVERIFY(QFile::setPermissions(path("readonly"), QFileDevice::ReadOwner));
    QVERIFY(DeleteFileOrReport(path("readonly"), m_sink));
    QVERIFY(!QFile::exists(path("readonly")));

    QVERIFY(DeleteFileOrReport(path("missing"), m_sink));
    QCOMPARE(m_sink.messages.size(), 0);
}

void tst_FileUtil::deleteFailures()
{
    QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("folder/inner")));
    QVERIFY(!DeleteFileOrReport(path("folder"), m_sink));
    expectOneError(QStringLiteral("Delete Error ") + path("folder"));
    QVERIFY(QFileInfo(path("folder")).isDir());

    if (runsAsRoot())
        return; // a locked folder does not stop the superuser
    m_sink.clear();
    write(QStringLiteral("folder/inner/file"), "x");
    QVERIFY(QFile::setPermissions(path("folder/inner"),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(!DeleteFileOrReport(path("folder/inner/file"), m_sink));
    expectOneError(QStringLiteral("Delete Error ") + path("folder/inner/file"));
    QVERIFY(QFile::setPermissions(path("folder/inner"), QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner));
}

QTEST_GUILESS_MAIN(tst_FileUtil)
#include "tst_fileutil.moc"
