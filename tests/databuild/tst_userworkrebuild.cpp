// A forced rebuild of the data keeps the user's work: edited renderings, verse and Strong
// notes and translation links are found again afterwards, also when the source was corrected.
#include "core/appdirs.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "databuild/databuild.h"
#include "notes/memonote.h"
#include "notes/notes.h"
#include "notes/translink.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"
#include "textdb/wordid.h"
#include "userwork/userwork.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

QString sourcesDir()
{
    return QDir(qEnvironmentVariable("ZEP_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/databuild/sources"));
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

// A main text with its TL_KJV loaded.
struct Text
{
    TintLin lin;
    RecordingMessageSink sink;
    int slot = 1;

    Text(const QString &programDir, const QString &name)
    {
        lin.InterlinearDir = AppDirs::fromProgramDir(programDir).interlinearDir;
        lin.setMainText(name);
        lin.Wl.slot(1).fileName = QStringLiteral("TL_KJV.wl");
        lin.Wl.count = 2;
        if (!lin.ReadGroundStream() || !lin.LoadAtStartUp(sink))
            slot = -1;
    }
    qint32 at(const char *id) const
    {
        return WordIds(lin).place(*WordId::parse(QString::fromUtf8(id))).position;
    }
    QString shown(const char *id) const
    {
        const qint32 p = at(id);
        return p < 0 ? QStringLiteral("(not placed)") : QString::fromLatin1(lin.CellText(slot, p));
    }
    bool edit(const char *id, const QByteArray &text)
    {
        SublinearEditor editor(lin, sink);
        const qint32 p = at(id);
        TEditCell cell{slot, p, lin.Gs.at(p), lin.Selectors[size_t(slot)].at(p)};
        return p >= 0 && editor.SetCellText(cell, text) >= 0 && editor.saveSublinear(slot);
    }
};

struct Build
{
    QTemporaryDir tmp;
    QString sources = QDir(tmp.path()).filePath(QStringLiteral("sources"));
    QString out = QDir(tmp.path()).filePath(QStringLiteral("zephalon"));
    RecordingMessageSink messages;
    QStringList summary;

    Build() { copyTree(sourcesDir(), sources); }

    DataBuildResult run(bool force)
    {
        DataBuildOptions o;
        o.outDir = out;
        o.sourcesDir = sources;
        o.verbose = false;
        o.force = force;
        o.swordTranslations = false; // the installed WEB is not work of the user's
        messages.messages.clear();
        return runDataBuild(o, messages, &summary);
    }
};

const char *const kLogos = "JHN.1.1.5:λογος";
const char *const kOutos = "JHN.1.2.1:ουτος";
const char *const kBereshit = "GEN.1.1.1:בְּרֵאשִׁית";

} // namespace

class TestUserWorkRebuild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameSources()
    {
        Build b;
        QCOMPARE(b.run(false), DataBuildResult::Built);
        const AppDirs dirs = AppDirs::fromProgramDir(b.out);
        {
            Text nt(b.out, QStringLiteral("SBLGNT"));
            QCOMPARE(nt.slot, 1);
            QVERIFY(nt.edit(kLogos, "the Word himself"));
            QVERIFY(nt.edit(kOutos, "this one"));
            Text ot(b.out, QStringLiteral("WLC"));
            QCOMPARE(ot.slot, 1);
            QVERIFY2(ot.at(kBereshit) >= 0, qPrintable(WordIds(ot.lin).idAt(2)->toString()));
            QVERIFY(ot.edit(kBereshit, "At first"));
        }
        RecordingMessageSink sink;
        Tnotes notes(sink);
        notes.setDBDir(QDir(b.out).filePath(QStringLiteral("MyNotes.N")));
        TPassageRef p;
        p.Bks = QStringLiteral("JHN");
        p.Chapter = 1;
        p.Verse = 1;
        notes.setPassage(p);
        QVERIFY(notes.SaveNote(1, QStringLiteral("In the beginning\rwas the Word")));
        TmemoNote memo(sink, dirs.programDir, dirs.notesDir);
        const StrongNoteDb mine{QStringLiteral("Mine"), QLatin1Char('S'), true};
        QVERIFY(memo.saveNote(mine, QLatin1Char('G'), 3056, {QStringLiteral("word, account")}));
        // The user's own link set beside the built one: the built one with a span shortened.
        TTxtLink links;
        QCOMPARE(links.Read(QDir(builtTextLinksDir(dirs.programDir))
                                .filePath(QStringLiteral("KJV_SBLGNT.tlk"))),
                 TTxtLink::ReadOk);
        QVERIFY(!links.textLinks.isEmpty());
        links.textLinks[0].length = 1;
        const QString ownLinks =
            QDir(textLinksDir(dirs.programDir)).filePath(QStringLiteral("KJV_SBLGNT.tlk"));
        QVERIFY(links.Write(ownLinks));
        QByteArray linkBytes;
        QVERIFY(readWholeFile(ownLinks, linkBytes));

        // Nothing to do unless forced; forced, the texts are replaced and the work comes back.
        QCOMPARE(b.run(false), DataBuildResult::UpToDate);
        QCOMPARE(b.run(true), DataBuildResult::Built);
        QCOMPARE(b.messages.texts(), QStringList());
        QVERIFY2(!b.summary.filter(QStringLiteral("Your work was kept (6 items")).isEmpty(),
                 qPrintable(b.summary.join(QLatin1Char('\n'))));
        QVERIFY(QFileInfo::exists(
            QDir(b.out).filePath(QStringLiteral("user-work-before-rebuild.jsonl"))));

        Text nt(b.out, QStringLiteral("SBLGNT"));
        QCOMPARE(nt.shown(kLogos), QStringLiteral("the Word himself"));
        QCOMPARE(nt.shown(kOutos), QStringLiteral("this one"));
        Text ot(b.out, QStringLiteral("WLC"));
        QCOMPARE(ot.shown(kBereshit), QStringLiteral("At first"));
        Tnotes after(sink);
        after.setDBDir(QDir(b.out).filePath(QStringLiteral("MyNotes.N")));
        after.setPassage(p);
        QCOMPARE(after.storedNote(), QStringLiteral("In the beginning\rwas the Word"));
        QCOMPARE(memo.readNote(mine, QLatin1Char('G'), 3056),
                 std::optional<QStringList>(QStringList{QStringLiteral("word, account")}));
        QByteArray linksAfter;
        QVERIFY(readWholeFile(ownLinks, linksAfter));
        QCOMPARE(linksAfter, linkBytes);
        QCOMPARE(sink.messages.size(), 0);

        // The same work, found again; into a fresh build it all goes, the links too.
        UserWork work(dirs, sink);
        const QList<UserWorkItem> items = work.collect({});
        QCOMPARE(items.size(), 6);
        QCOMPARE(items.last().kind, UserWorkItem::Links);
        Build fresh;
        QCOMPARE(fresh.run(false), DataBuildResult::Built);
        const AppDirs freshDirs = AppDirs::fromProgramDir(fresh.out);
        UserWork into(freshDirs, sink);
        const UserWorkReport report = into.apply(items, {});
        QCOMPARE(report.notPlaced, QStringList());
        QCOMPARE(report.placed, 6);
        TTxtLink placed;
        QCOMPARE(placed.Read(QDir(textLinksDir(freshDirs.programDir))
                                 .filePath(QStringLiteral("KJV_SBLGNT.tlk"))),
                 TTxtLink::ReadOk);
        QCOMPARE(placed.textLinks, links.textLinks);
        QCOMPARE(placed.wordLinks, links.wordLinks);
        QCOMPARE(placed.textIndex, links.textIndex);
        QCOMPARE(placed.wordIndex, links.wordIndex);
        QCOMPARE(into.apply(items, {}).unchanged, 6);
        QCOMPARE(sink.messages.size(), 0);
    }

    // A corrected source changes a verse: the work elsewhere is placed, the rest is reported
    // with the reason and stays in the kept file.
    void correctedSource()
    {
        Build b;
        QCOMPARE(b.run(false), DataBuildResult::Built);
        {
            Text nt(b.out, QStringLiteral("SBLGNT"));
            QVERIFY(nt.edit(kLogos, "the Word himself"));
            QVERIFY(nt.edit(kOutos, "this one"));
        }
        const QString gospel =
            QDir(b.sources).filePath(QStringLiteral("morphgnt/64-Jn-morphgnt.txt"));
        QByteArray text;
        QVERIFY(readWholeFile(gospel, text));
        const QByteArray firstOf2 = "040102 RD ----NSM- οὗτος";
        QVERIFY(text.contains(firstOf2));
        text.replace(firstOf2, "040102 C- -------- καὶ καὶ καί καί\n" + firstOf2);
        QVERIFY(writeFileAtomically(gospel, text));

        QCOMPARE(b.run(true), DataBuildResult::Built);
        QCOMPARE(b.messages.messages.size(), 1);
        const QString warning = b.messages.messages[0].text;
        QVERIFY2(
            warning.contains(QStringLiteral("rendering SBLGNT/TL_KJV JHN.1.2.1:ουτοσ: word 1 of "
                                            "JHN 1:2 is και, not ουτοσ")),
            qPrintable(warning));
        QVERIFY(warning.contains(QStringLiteral("user-work-before-rebuild.jsonl")));
        Text nt(b.out, QStringLiteral("SBLGNT"));
        QCOMPARE(nt.shown(kLogos), QStringLiteral("the Word himself"));
        QVERIFY(nt.shown("JHN.1.2.2:ουτος") != QStringLiteral("this one"));
    }
};

QTEST_GUILESS_MAIN(TestUserWorkRebuild)
#include "tst_userworkrebuild.moc"
