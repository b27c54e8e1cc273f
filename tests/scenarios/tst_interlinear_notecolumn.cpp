#include "interlinearscenario.h"
#include "scenariosession.h"

#include "notes/trnnote.h"
#include "notes/ui/frmmemo.h"
#include "notes/ui/intlincolumns.h"

#include <QMenu>
#include <QTextEdit>
#include <QToolButton>

using namespace zep;
using namespace zep::test;

namespace {

// The shown box of a verse in an interlinear column; -1 when it is not shown.
int verseBox(TIntLinColumns &columns, int column, int verse)
{
    const TCellVs &vs = columns.shownVerses(column);
    for (int i = 0; i < vs.size(); ++i)
        if (vs[i].verse == verse)
            return i;
    return -1;
}

QPoint boxCentre(const TCellVsItem &v)
{
    return QPoint(v.text.center().x(), (v.top + v.bottom) / 2);
}

// The interlinear alone with one column of its own, switched to the source named `name` by a
// right click in the column and its menu.
void showColumnOf(ScenarioSession &s, const QString &name)
{
    TIntLinWin &win = *s.main().intLinWin();
    s.action(QStringLiteral("miLM_INT"))->trigger();
    win.findChild<QAction *>(QStringLiteral("LayoutMode4"))->trigger();
    QTRY_VERIFY(win.paintArea()->height() > 200);
    if (win.columnCount() == 0)
        QTest::mouseClick(win.findChild<QToolButton *>(QStringLiteral("tb_AddTranslation")),
                          Qt::LeftButton);
    QCOMPARE(win.columnCount(), 1);
    const QRect box = win.columnRect(0);
    QTest::mousePress(win.paintArea(), Qt::RightButton, {}, box.center());
    auto *menu = s.main().findChild<QMenu *>(QStringLiteral("pmBox"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    bool picked = false;
    for (QAction *a : menu->actions())
        if (a->text() == name) {
            a->trigger();
            picked = true;
        }
    menu->hide();
    QVERIFY2(picked, qPrintable(name));
}

} // namespace

// A note written beside a verse in the interlinear's own notes column, there after a restart.
class TstInterlinearNoteColumn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doubleClickBesideAVerseWritesItsNote();
    void pressSelectsTheNoteThatF7Opens();
    void notesShowOnTopWithTheTranslations();
};

void TstInterlinearNoteColumn::doubleClickBesideAVerseWritesItsNote()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    // A user-notes database of one's own, "Mine".
    QVERIFY(QDir().mkpath(s.programDir + QStringLiteral("/Mine.n")));
    s.restart();
    QVERIFY(s.ok());
    showColumnOf(s, QStringLiteral("[Mine]"));
    TIntLinWin &win = *s.main().intLinWin();
    TIntLinColumns *columns = s.main().intLinColumns();
    s.main().GoToPassage(passage("ROM", 8, 28), PassageRefresh::NewPassage, true, true);
    win.paintArea()->repaint();
    const int i = verseBox(*columns, 1, 28);
    QVERIFY2(i >= 0, "every verse beside the text has its place in a notes column");
    QVERIFY(columns->shownVerses(1)[i].content.isEmpty());

    QTest::mouseDClick(win.paintArea(), Qt::LeftButton, {}, boxCentre(columns->shownVerses(1)[i]));
    TfrmRichEdit *memo = s.main().memoWindow();
    QVERIFY(memo->isVisible());
    QVERIFY(memo->editing());
    QVERIFY2(memo->windowTitle().endsWith(QStringLiteral("8:28 Notes")),
             qPrintable(memo->windowTitle()));
    const QString note = QStringLiteral("συνεργεῖ: works together");
    typeText(memo->noteEdit(), note);
    memo->saveAction()->trigger();
    win.paintArea()->repaint();
    int j = verseBox(*columns, 1, 28);
    QVERIFY(j >= 0);
    QCOMPARE(columns->shownVerses(1)[j].displayText(), note);

    // The layout is kept with "S"; after a restart the column still shows "Mine", with the
    // note beside the verse.
    s.action(QStringLiteral("act_SaveLayout"))->trigger();
    s.restart();
    QVERIFY(s.ok());
    s.action(QStringLiteral("miLM_INT"))->trigger();
    QCOMPARE(s.main().intLinWin()->columnCount(), 1);
    columns = s.main().intLinColumns();
    QCOMPARE(columns->sources()[columns->columnSource(1)].name, QStringLiteral("Mine"));
    s.main().GoToPassage(passage("ROM", 8, 28), PassageRefresh::NewPassage, true, true);
    s.main().intLinWin()->paintArea()->repaint();
    j = verseBox(*columns, 1, 28);
    QVERIFY(j >= 0);
    QCOMPARE(columns->shownVerses(1)[j].displayText(), note);
    QVERIFY(QFileInfo::exists(s.programDir + QStringLiteral("/Mine.n/ROM/00008.vs")) ||
            QFileInfo::exists(s.programDir + QStringLiteral("/Mine.n/ROM/00008.VS")));
}

void TstInterlinearNoteColumn::pressSelectsTheNoteThatF7Opens()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    const QString chapter = s.programDir + QStringLiteral("/Mine.n/GEN");
    QVERIFY(QDir().mkpath(chapter));
    QFile f(chapter + QStringLiteral("/00001.vs"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("00002\r\nthe deep\r\n");
    f.close();
    s.restart();
    QVERIFY(s.ok());
    showColumnOf(s, QStringLiteral("[Mine]"));
    TIntLinWin &win = *s.main().intLinWin();
    TIntLinColumns *columns = s.main().intLinColumns();
    s.main().GoToPassage(passage("GEN", 1, 1), PassageRefresh::NewPassage, true, true);
    win.paintArea()->repaint();
    const int i = verseBox(*columns, 1, 2);
    QVERIFY(i >= 0);
    QCOMPARE(columns->shownVerses(1)[i].displayText(), QStringLiteral("the deep"));

    // A press on the note selects it; F7 with an empty memo opens it for editing.
    QTest::mouseClick(win.paintArea(), Qt::LeftButton, {}, boxCentre(columns->shownVerses(1)[i]));
    TfrmRichEdit *memo = s.main().memoWindow();
    QVERIFY(!memo->isVisible());
    s.main().KeyDispatch(&s.main(), Qt::Key_F7, {}, true);
    QVERIFY(memo->isVisible());
    QVERIFY(memo->editing());
    QCOMPARE(memo->noteEdit()->toPlainText(), QStringLiteral("the deep"));
    QVERIFY2(memo->windowTitle().endsWith(QStringLiteral("1:2 Notes")),
             qPrintable(memo->windowTitle()));
}

// With the translation on top, a notes column shows its notes in the top area like the
// translation columns, and a double click on one opens it.
void TstInterlinearNoteColumn::notesShowOnTopWithTheTranslations()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    const QString chapter = s.programDir + QStringLiteral("/Mine.n/GEN");
    QVERIFY(QDir().mkpath(chapter));
    QFile f(chapter + QStringLiteral("/00001.vs"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("00002\r\nthe deep\r\n");
    f.close();
    s.restart();
    QVERIFY(s.ok());
    showColumnOf(s, QStringLiteral("[Mine]"));
    TIntLinWin &win = *s.main().intLinWin();
    win.findChild<QAction *>(QStringLiteral("LayoutMode1"))->trigger();
    QCOMPARE(win.layoutMode(), 1);
    // Text in the box below its label "[Mine]": the note, as there is no other.
    auto textInBox = [&win] {
        const QImage &page = win.bitmap();
        int dark = 0;
        for (int y = 22; y < 60 && y < page.height(); ++y)
            for (int x = 12; x < page.width() - 12; ++x)
                dark += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    s.main().GoToPassage(passage("GEN", 1, 1), PassageRefresh::NewPassage, true, true);
    win.paintArea()->repaint();
    QVERIFY2(textInBox() > 20, "the note of verse 2 is in the top area");
    // A double click there opens it in the memo.
    TIntLinColumns *columns = s.main().intLinColumns();
    const int i = verseBox(*columns, 1, 2);
    QVERIFY(i >= 0);
    QTest::mouseDClick(win.paintArea(), Qt::LeftButton, {}, boxCentre(columns->shownVerses(1)[i]));
    TfrmRichEdit *memo = s.main().memoWindow();
    QVERIFY(memo->isVisible());
    QVERIFY2(memo->windowTitle().endsWith(QStringLiteral("1:2 Notes")),
             qPrintable(memo->windowTitle()));
    QCOMPARE(memo->noteEdit()->toPlainText(), QStringLiteral("the deep"));
    memo->hide();
    // A chapter without notes leaves the box empty.
    s.main().GoToPassage(passage("GEN", 2, 1), PassageRefresh::NewPassage, true, true);
    win.paintArea()->repaint();
    QCOMPARE(textInBox(), 0);
}

QTEST_MAIN(TstInterlinearNoteColumn)
#include "tst_interlinear_notecolumn.moc"
