// The user's work goes from one program directory to a fresh one through File › "Export my
// work..." and File › "Import my work...".
#include "scenariosession.h"

#include "navigation/ui/frmselpas.h"
#include "notes/notes.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"
#include "textdb/wordid.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTimer>

using namespace zep;
using namespace zep::test;

namespace {

const char *const kLogos = "JHN.1.1.5:λογος";

TFrmSelPas *selector(ScenarioSession &s)
{
    return s.main().findChild<TFrmSelPas *>(QStringLiteral("TFrmSelPas"));
}

int tlKjvSlot(const TintLin &lin)
{
    for (int slot = 1; slot < lin.Wl.count; ++slot)
        if (lin.Wl.slot(slot).fileName == QLatin1String("TL_KJV.wl"))
            return slot;
    return -1;
}

qint32 logosPlace(const TintLin &lin)
{
    return WordIds(lin).place(*WordId::parse(QString::fromUtf8(kLogos))).position;
}

// Triggers `action` of the File menu and answers its file dialog with `path`.
void runWithFile(ScenarioSession &s, const char *action, const QString &path)
{
    QAction *a = s.action(QLatin1String(action));
    QVERIFY(a);
    QMenu *file = s.main().menuBar()->findChildren<QMenu *>().value(0);
    QVERIFY(file && file->title() == QStringLiteral("&File"));
    QVERIFY(file->actions().contains(a));
    bool answered = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QCOMPARE(dialog->objectName(), QStringLiteral("userWorkFileDialog"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        answered = true;
    });
    a->trigger();
    QVERIFY(answered);
}

QString lastMessage(ScenarioSession &s)
{
    return s.messages.messages.isEmpty() ? QString() : s.messages.messages.last().text;
}

} // namespace

class TstUserWorkMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exportThenImportIntoFreshData();
};

void TstUserWorkMenu::exportThenImportIntoFreshData()
{
    QTemporaryDir files;
    const QString path = QDir(files.path()).filePath(QStringLiteral("my-work.jsonl"));
    {
        ScenarioSession a;
        QVERIFY(a.ok());
        // A passage gone to is bookmarked.
        a.action(QStringLiteral("act_NT"))->trigger();
        TFrmSelPas *sel = selector(a);
        QVERIFY(sel && sel->isVisible());
        sel->passageEdit->setFocus();
        QTest::keyClicks(sel->passageEdit, QStringLiteral("Rom 8:28"));
        QTest::keyClick(sel->passageEdit, Qt::Key_Return);
        QCOMPARE(sel->bookmarks().value(0).bcv.passage.Bks, QStringLiteral("ROM"));
        // A rendering edited, saved as every edit is.
        TintLin &lin = *a.app->IntLin;
        const int slot = tlKjvSlot(lin);
        QVERIFY(slot > 0);
        const qint32 place = logosPlace(lin);
        QVERIFY(place >= 0);
        SublinearEditor editor(lin, a.messages);
        TEditCell cell{slot, place, lin.Gs.at(place), lin.Selectors[size_t(slot)].at(place)};
        QVERIFY(editor.SetCellText(cell, "the Word himself") >= 0);
        QVERIFY(editor.saveSublinear(slot));
        // A verse note.
        Tnotes notes(a.messages);
        notes.setDBDir(QDir(a.programDir).filePath(QStringLiteral("Mine.N")));
        TPassageRef p;
        p.Bks = QStringLiteral("JHN");
        p.Chapter = 1;
        p.Verse = 1;
        notes.setPassage(p);
        QVERIFY(notes.SaveNote(1, QStringLiteral("my note")));

        a.messages.messages.clear();
        runWithFile(a, "act_ExportMyWork", path);
        QCOMPARE(lastMessage(a), QStringLiteral("3 items written to %1: 1 renderings, 1 verse "
                                                "notes, 0 Strong notes, 0 verses of links, 1 "
                                                "bookmarks.")
                                     .arg(path));
    }

    ScenarioSession b;
    QVERIFY(b.ok());
    TintLin &lin = *b.app->IntLin;
    const int slot = tlKjvSlot(lin);
    QVERIFY(slot > 0);
    QCOMPARE(lin.CellText(slot, logosPlace(lin)), QByteArray("the Word"));
    b.messages.messages.clear();
    runWithFile(b, "act_ImportMyWork", path);
    QCOMPARE(lastMessage(b), QStringLiteral("3 items of your work were applied, 0 were in place "
                                            "already."));
    // The window shows the rendering at once, lists the bookmark and has the note.
    TintLin &now = *b.app->IntLin;
    QCOMPARE(now.CellText(tlKjvSlot(now), logosPlace(now)), QByteArray("the Word himself"));
    QVERIFY(std::any_of(selector(b)->bookmarks().cbegin(), selector(b)->bookmarks().cend(),
                        [](const BookmarkItem &m) {
                            return m.bcv.passage.Bks == QLatin1String("ROM") &&
                                   m.bcv.passage.Chapter == 8 && m.bcv.passage.Verse == 28;
                        }));
    QVERIFY(QFileInfo::exists(QDir(b.programDir).filePath(QStringLiteral("Mine.N/JHN/00001.vs"))));

    // Again: nothing left to do.
    runWithFile(b, "act_ImportMyWork", path);
    QCOMPARE(lastMessage(b), QStringLiteral("0 items of your work were applied, 3 were in place "
                                            "already."));

    // A file that is not one: told, nothing changed.
    QFile junk(QDir(files.path()).filePath(QStringLiteral("junk.jsonl")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not json\n");
    junk.close();
    runWithFile(b, "act_ImportMyWork", junk.fileName());
    QVERIFY2(lastMessage(b).contains(QStringLiteral("nothing was changed: line 1: not a user-work "
                                                    "file")),
             qPrintable(lastMessage(b)));
}

QTEST_MAIN(TstUserWorkMenu)
#include "tst_userwork_menu.moc"
