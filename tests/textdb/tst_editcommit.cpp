#include "core/atomicfile.h"
#include "core/messages.h"
#include "support/fixturebuilder.h"
#include "textdb/editcommit.h"
#include "textdb/intlin.h"
#include "textdb/selectorfile.h"
#include "textdb/sublinearedit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zep;
using namespace zep::test;

Q_DECLARE_METATYPE(zep::EditCommit::Stage)

namespace {

const QString kMain = QStringLiteral("TST");
const QString kSub = QStringLiteral("TL_KJV.wl");

StreamBuilder stream()
{
    StreamBuilder s;
    s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({0, 1, 2, 1});
    return s;
}

QByteArray contents(const QString &path)
{
    QByteArray data;
    readWholeFile(path, data);
    return data;
}

// A main text with one sublinear in `root`, loaded.
struct Data
{
    explicit Data(const QString &root) : fx(root)
    {
        WordListFixture main;
        main.entries = rings({{"ho"}, {"logos"}, {"en"}});
        SublinearFixture sub;
        sub.wordList.fileName = kSub;
        sub.wordList.entries = rings({{"the"}, {"word", "Word"}, {"in"}});
        sub.selectors = QByteArray("\0\0\0\x01\0\0", 6);
        written = fx.writeMainText(kMain, stream(), main, {sub}) && load(lin, sink);
    }
    bool load(TintLin &l, MessageSink &messages)
    {
        l.InterlinearDir = fx.interlinearDir();
        l.setMainText(kMain);
        l.Wl.count = 2;
        l.Wl.slot(1).fileName = kSub;
        l.Wl.slot(1).visible = true;
        return l.ReadGroundStream() && l.LoadAtStartUp(messages) && l.Wl.count == 2;
    }
    QString wl() const { return lin.DataDir + kSub; }
    QString wlx() const { return lin.DataDir + selectorFileName(kSub); }
    // A quick edit that changes both files: place 3 now shows a new rendering.
    bool edit(SublinearEditor &ed)
    {
        TEditCell cell{1, 3, 1, 1};
        return ed.SetCellText(cell, "saying") >= 0 && ed.saveSublinear(1);
    }
    QStringList hiddenFiles() const
    {
        QStringList out;
        for (const QString &n : QDir(lin.DataDir).entryList(QDir::Files | QDir::Hidden))
            if (n.startsWith(QLatin1Char('.')))
                out << n;
        return out;
    }

    FixtureBuilder fx;
    TintLin lin;
    RecordingMessageSink sink;
    bool written = false;
};

} // namespace

class TestEditCommit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A child process saves an edit and is killed at a stage of the save; the next load shows
    // one complete edit, the old one or the new one, and says so when it rolled back.
    void killDuringSave_data()
    {
        QTest::addColumn<EditCommit::Stage>("stage");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("newEdit");
        QTest::addColumn<bool>("rolledBack");
        QTest::newRow("new files written")
            << EditCommit::Stage::NewFilesWritten << -1 << false << false;
        QTest::newRow("old files kept") << EditCommit::Stage::OldFilesKept << -1 << false << true;
        QTest::newRow("between the renames") << EditCommit::Stage::Renamed << 0 << false << true;
        QTest::newRow("both renamed, no record")
            << EditCommit::Stage::Renamed << 1 << false << true;
        QTest::newRow("record written") << EditCommit::Stage::RecordWritten << -1 << true << false;
    }
    void killDuringSave()
    {
        QFETCH(EditCommit::Stage, stage);
        QFETCH(int, index);
        QFETCH(bool, newEdit);
        QFETCH(bool, rolledBack);
        QTemporaryDir dir;
        Data d(dir.path());
        QVERIFY(d.written);
        const QByteArray oldWl = contents(d.wl());
        const QByteArray oldWlx = contents(d.wlx());

        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            EditCommit::stageHook() = [&](EditCommit::Stage s, int i) {
                if (s == stage && i == index)
                    ::kill(::getpid(), SIGKILL);
                return true;
            };
            RecordingMessageSink sink;
            SublinearEditor ed(d.lin, sink);
            d.edit(ed);
            ::_exit(3); // the kill did not come
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        TintLin again;
        RecordingMessageSink sink;
        QVERIFY(d.load(again, sink));
        QCOMPARE(again.CellText(1, 3), newEdit ? QByteArray("saying") : QByteArray("Word"));
        if (!newEdit) {
            QCOMPARE(contents(d.wl()), oldWl);
            QCOMPARE(contents(d.wlx()), oldWlx);
        }
        const QStringList expected =
            rolledBack ? QStringList{QStringLiteral("The last save of TL_KJV.wl was interrupted. "
                                                    "TL_KJV.wl and TL_KJV.wlx were rolled back "
                                                    "to the last complete edit.")}
                       : QStringList();
        QCOMPARE(sink.texts(), expected);
        // Nothing of the save is left but its record.
        QCOMPARE(d.hiddenFiles(),
                 newEdit ? QStringList{EditCommit::recordName(kSub)} : QStringList());
    }

    // A save onto a full file system: reported, and both files stay as they were.
    void saveOntoAFullFileSystem()
    {
        QTemporaryDir dir;
        const QString mountPoint = dir.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(mountPoint));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // A private mount, as an unprivileged user where the system allows it.
            if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                ::_exit(77);
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
            if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0,
                        "size=256k") != 0)
                ::_exit(77);
            Data d(mountPoint);
            if (!d.written)
                ::_exit(10);
            const QByteArray oldWl = contents(d.wl());
            const QByteArray oldWlx = contents(d.wlx());
            QFile filler(mountPoint + QStringLiteral("/filler"));
            if (!filler.open(QIODevice::WriteOnly))
                ::_exit(11);
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            filler.close();
            RecordingMessageSink sink;
            SublinearEditor ed(d.lin, sink);
            if (d.edit(ed))
                ::_exit(12);
            // The log line of the edit fails too; the save says which file it could not write.
            if (!sink.texts().contains(QStringLiteral("Write Error ") + d.wl()))
                ::_exit(13);
            if (contents(d.wl()) != oldWl || contents(d.wlx()) != oldWlx)
                ::_exit(14);
            if (!d.hiddenFiles().isEmpty())
                ::_exit(15);
            TintLin again;
            RecordingMessageSink loadSink;
            if (!d.load(again, loadSink) || again.CellText(1, 3) != "Word" ||
                !loadSink.texts().isEmpty())
                ::_exit(16);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77)
            QSKIP("no private tmpfs mount here");
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // Temporaries left by a kill are hidden and marked, and the next load removes them.
    void temporariesAreMarkedAndCleared()
    {
        QTemporaryDir dir;
        Data d(dir.path());
        QVERIFY(d.written);
        QString temp;
        QVERIFY(writeTemporaryBeside(d.wl(), "half", temp));
        const QString name = QFileInfo(temp).fileName();
        QVERIFY(isTemporaryFileName(name));
        QVERIFY(!isTemporaryFileName(kSub));
        QVERIFY(!isTemporaryFileName(EditCommit::recordName(kSub)));
        TintLin again;
        RecordingMessageSink sink;
        QVERIFY(d.load(again, sink));
        QVERIFY(!QFile::exists(temp));
        QVERIFY(sink.texts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEditCommit)
#include "tst_editcommit.moc"
