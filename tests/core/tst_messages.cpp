#include "core/atomicfile.h"
#include "core/messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace zep;

class TestCoreBasics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordingSinkAnswersFromQueueThenDefault()
    {
        RecordingMessageSink sink;
        sink.answers = {MessageAnswer::Yes};
        QVERIFY(sink.confirm(QStringLiteral("first?")));
        QVERIFY(!sink.confirm(QStringLiteral("second?")));
        sink.information(QStringLiteral("note"));
        QCOMPARE(sink.texts(), QStringList({"first?", "second?", "note"}));
    }

    void atomicWriteReplacesWholeOrNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.bin"));
        QVERIFY(writeFileAtomically(path, "old"));
        QVERIFY(writeFileAtomically(path, "new contents"));
        QByteArray back;
        QVERIFY(readWholeFile(path, back));
        QCOMPARE(back, QByteArray("new contents"));
        // A directory that does not exist: failure reported, nothing left behind.
        QString error;
        QVERIFY(!writeFileAtomically(dir.filePath(QStringLiteral("no/such/x")), "x", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.bin"});
    }

    void atomicWriteOnAFullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.wl"));
        const QByteArray old(100, 'o');
        QVERIFY(writeFileAtomically(path, old));
        // A file-size limit stands in for a full disk: writes past it fail.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 20;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool ok = writeFileAtomically(path, QByteArray(1000, 'n'));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!ok);
        QByteArray back;
        QVERIFY(readWholeFile(path, back));
        QCOMPARE(back, old);
    }
};

QTEST_GUILESS_MAIN(TestCoreBasics)
#include "tst_messages.moc"
