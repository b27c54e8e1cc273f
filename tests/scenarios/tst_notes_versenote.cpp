#include "scenariosession.h"

#include "mainwin/frmsettings.h"
#include "notes/trnnote.h"
#include "notes/ui/frmmemo.h"
#include "notes/ui/trnnotewin.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>

using namespace zep;
using namespace zep::test;

namespace {

const QString kGreek = QStringLiteral("πάντα συνεργεῖ εἰς ἀγαθόν");

TPassageRef romans828()
{
    TPassageRef p;
    p.Bks = QStringLiteral("ROM");
    p.Chapter = 8;
    p.Verse = 28;
    return p;
}

bool isRomans828(const TPassageRef &p)
{
    return p.Bks.compare(QLatin1String("ROM"), Qt::CaseInsensitive) == 0 && p.Chapter == 8 &&
           p.Verse == 28;
}

// Runs `answer` on the next modal menu or dialog, while `open` waits in its exec().
void whenModal(const std::function<void()> &answer)
{
    QTimer::singleShot(0, [answer] {
        QTRY_VERIFY(QApplication::activePopupWidget() || QApplication::activeModalWidget());
        answer();
    });
}

// The shown verse of `column` for Romans 8:28, or -1.
int verseRow(TTrnNoteWin &panel, int column)
{
    panel.render();
    const TCellVs &vs = panel.shownVerses(column);
    for (int i = 0; i < vs.size(); ++i)
        if (isRomans828(vs[i].passage))
            return i;
    return -1;
}

// The panel column showing user notes "Mine"; when none does, the user adds a column with "+"
// and picks "Mine" from its label's menu.
int notesColumn(TTrnNoteWin &panel)
{
    auto find = [&panel] {
        for (int c = 1; c <= panel.columnCount(); ++c) {
            const TrnSource &s = panel.sources()[panel.columnSource(c)];
            if (s.kind == 'N' && s.name == QLatin1String("Mine"))
                return c;
        }
        return -1;
    };
    if (find() > 0)
        return find();
    panel.addAction()->trigger();
    panel.render();
    QTest::mouseClick(panel.columnLabel(panel.columnCount()), Qt::LeftButton);
    for (QAction *a : panel.SpTBXpmenuTranslation()->actions())
        if (a->isCheckable() && a->text() == QLatin1String("Mine"))
            a->trigger();
    panel.SpTBXpmenuTranslation()->hide();
    return find();
}

QString noteShown(TTrnNoteWin &panel)
{
    const int column = notesColumn(panel);
    if (column < 0)
        return QString();
    const int row = verseRow(panel, column);
    return row < 0 ? QString() : panel.shownVerses(column)[row].displayText();
}

} // namespace

// A verse note with Greek in it, written from the main window and there after a restart.
class TstNotesVerseNote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesAGreekNoteOnRomans828AndSeesItAfterARestart();
    void doubleClickAndF7OpenTheVerseNote();
};

void TstNotesVerseNote::writesAGreekNoteOnRomans828AndSeesItAfterARestart()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    TTrnNoteWin *panel = s.main().trnNoteWin();
    QVERIFY(panel);

    // File › Comments/Notes, right click in the verse-notes list › "New Verse Note", "Mine".
    s.action(QStringLiteral("act_SettingsNotes"))->trigger();
    auto *dialog = s.main().findChild<TfrmSettings *>();
    QVERIFY(dialog);
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("LBnotes"));
    QVERIFY(list);
    whenModal([] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->setActiveAction(menu->actions().value(0));
        whenModal([] {
            auto *input = qobject_cast<TFrmInput *>(QApplication::activeModalWidget());
            QVERIFY(input);
            input->nameEdit->setText(QStringLiteral("Mine"));
            input->accept();
        });
        QTest::keyClick(menu, Qt::Key_Return);
    });
    Q_EMIT list->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(QFileInfo(s.programDir + QStringLiteral("/Mine.n")).isDir());
    dialog->reject();

    // The new database is offered at once, before any restart.
    bool offered = false;
    for (const TrnSource &src : panel->sources())
        offered = offered || (src.kind == 'N' && src.name == QLatin1String("Mine"));
    QVERIFY(offered);

    // Romans 8:28, right click on its verse in the translation column › "Add note to this verse".
    s.main().GoToPassage(romans828(), PassageRefresh::NewPassage, true, true);
    const int row = verseRow(*panel, 1);
    QVERIFY(row >= 0);
    const TCellVsItem &verse = panel->shownVerses(1)[row];
    const QPoint at(panel->columnBox(1).center().x(), (verse.top + verse.bottom) / 2);
    QTest::mousePress(panel->paintArea(), Qt::RightButton, {}, at);
    QTRY_VERIFY(panel->SpTBXpmenuTranslation()->isVisible());
    QVERIFY(panel->addNoteAction()->isVisible());
    panel->addNoteAction()->trigger();
    panel->SpTBXpmenuTranslation()->hide();

    TfrmRichEdit *memo = s.main().memoWindow();
    QVERIFY(memo->isVisible());
    QVERIFY(memo->editing());
    QVERIFY(memo->saveAction()->isVisible());
    QVERIFY(memo->windowTitle().endsWith(QStringLiteral("8:28 Notes")));
    typeText(memo->noteEdit(), kGreek);
    QCOMPARE(memo->noteEdit()->toPlainText(), kGreek);
    memo->saveAction()->trigger();
    QVERIFY(!memo->isVisible());

    QCOMPARE(noteShown(*panel), kGreek);

    s.restart();
    QVERIFY(s.ok());
    panel = s.main().trnNoteWin();
    s.main().GoToPassage(romans828(), PassageRefresh::NewPassage, true, true);
    QCOMPARE(noteShown(*panel), kGreek);
}

void TstNotesVerseNote::doubleClickAndF7OpenTheVerseNote()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    // A notes file of an older copy, in a single-byte code page, already holds a note.
    const QString chapter = s.programDir + QStringLiteral("/Mine.N/ROM");
    QVERIFY(QDir().mkpath(chapter));
    QFile old(chapter + QStringLiteral("/00008.vs"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("00028\r\nCaf\xE9 cr\xE8me\r\n");
    old.close();
    s.restart();
    QVERIFY(s.ok());
    TTrnNoteWin *panel = s.main().trnNoteWin();
    s.main().GoToPassage(romans828(), PassageRefresh::NewPassage, true, true);
    QCOMPARE(noteShown(*panel), QStringLiteral("Caf\u00E9 cr\u00E8me"));

    // A double click on the note opens it in the memo for editing.
    const int column = notesColumn(*panel);
    const int row = verseRow(*panel, column);
    const TCellVsItem &verse = panel->shownVerses(column)[row];
    const QPoint at(verse.text.left() + 2, (verse.top + verse.bottom) / 2);
    QTest::mouseDClick(panel->paintArea(), Qt::LeftButton, {}, at);
    TfrmRichEdit *memo = s.main().memoWindow();
    QVERIFY(memo->isVisible());
    QVERIFY(memo->editing());
    QCOMPARE(memo->noteEdit()->toPlainText(), QStringLiteral("Caf\u00E9 cr\u00E8me"));
    memo->noteEdit()->moveCursor(QTextCursor::End);
    typeText(memo->noteEdit(), QStringLiteral(" ἀγάπη"));
    memo->saveAction()->trigger();
    QCOMPARE(noteShown(*panel), QStringLiteral("Caf\u00E9 cr\u00E8me ἀγάπη"));

    // F7 with an empty memo offers the current verse's note.
    memo->Clear();
    memo->hide();
    s.main().KeyDispatch(&s.main(), Qt::Key_F7, {}, true);
    QVERIFY(memo->isVisible());
    QVERIFY(memo->editing());
    QCOMPARE(memo->noteEdit()->toPlainText(), QStringLiteral("Caf\u00E9 cr\u00E8me ἀγάπη"));
}

QTEST_MAIN(TstNotesVerseNote)
#include "tst_notes_versenote.moc"
