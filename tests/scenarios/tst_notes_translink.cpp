#include "interlinearscenario.h"
#include "scenariosession.h"

#include "app/translationslots.h"
#include "display/ui/intlinwin.h"
#include "notes/translink.h"
#include "notes/ui/frmtxtlinke.h"
#include "notes/ui/intlincolumns.h"
#include "notes/ui/translinkhover.h"
#include "textdb/intlin.h"

#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QSet>

using namespace zep;
using namespace zep::test;

namespace {

// The mouse moved onto `p` of `w` itself: a move through the cursor would reach whichever
// window lies on top at that point of the screen.
void mouseTo(QWidget *w, const QPoint &p)
{
    hover(w, p);
    QCoreApplication::processEvents();
}

bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 70 && qBlue(c) < 70;
}

// The user's view of the link mode: the interlinear window with its KJV column.
struct LinkView
{
    ScenarioSession &s;
    TIntLinWin *win = s.main().intLinWin();
    TIntLinColumns *columns = s.main().intLinColumns();

    // Extra › "Translation Linking", then the mode (1 "TxtLink", 2 "TxtLink Edit"); the
    // window large, its translations beside the interlinear ("L" › full layout).
    TfrmTxtLinkE *open(int mode)
    {
        s.main().resize(1400, 1000);
        s.main().show();
        if (!QTest::qWaitForWindowExposed(&s.main()) || !settled())
            return nullptr;
        if (!s.main().panelState(PanelInt).maximized)
            s.main().panelMaximizeOrRestore(PanelInt);
        if (QAction *full = win->findChild<QAction *>(QStringLiteral("LayoutMode4")))
            full->trigger();
        if (!settled())
            return nullptr;
        s.action(QStringLiteral("act_TranslationLinking"))->trigger();
        auto *editor = s.main().findChild<TfrmTxtLinkE *>();
        if (editor && editor->isVisible())
            editor->modeButtons[mode]->click();
        return editor;
    }
    // Once the pending layout is done: the paint area keeps its size over a few rounds of
    // events, however slowly they come.
    bool settled() const
    {
        QSize last;
        int same = 0;
        return QTest::qWaitFor([&] {
            const QSize now = win->paintArea()->size();
            same = now == last && !now.isEmpty() ? same + 1 : 0;
            last = now;
            return same >= 3;
        });
    }
    int kjvColumn() const
    {
        for (int c = 1; c <= win->columnCount(); ++c) {
            const TrnSource &src = columns->sources()[columns->columnSource(c)];
            if (src.kind == 'T' && src.name == QLatin1String("KJV"))
                return c;
        }
        return -1;
    }
    const TCellVsItem *kjvVerse() const
    {
        const int c = kjvColumn();
        if (c < 0)
            return nullptr;
        for (const TCellVsItem &item : columns->shownVerses(c))
            if (item.passage.Chapter == 3 && item.verse == 16)
                return &item;
        return nullptr;
    }
    // A point over the word `word` of the KJV's John 3:16.
    QPoint overKjvWord(const QByteArray &word) const
    {
        const TCellVsItem *item = kjvVerse();
        if (!item)
            return {};
        const int at = int(item->content.indexOf(word)) + 1;
        TLinkCharFinder finder(*s.app->Settings);
        for (int y = item->text.top(); y < item->text.bottom(); y += 2)
            for (int x = item->text.left(); x < item->text.right(); x += 2) {
                const int c = finder.charAt(*item, QPoint(x, y));
                if (c > at && c < at + word.size() - 1)
                    return {x, y};
            }
        return {};
    }
    // Points of the interlinear part that turned red since `before`.
    QList<QPoint> newRed(const QImage &before, bool interlinear) const
    {
        QList<QPoint> out;
        const QImage &now = win->bitmap();
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if ((x < win->interlinearRight()) == interlinear && isRed(now.pixel(x, y)) &&
                    !isRed(before.pixel(x, y)))
                    out << QPoint(x, y);
        return out;
    }
    // The Strong number of the word cell under the mouse at `p`.
    QByteArray strongUnder(const QPoint &p) const
    {
        mouseTo(win->paintArea(), p);
        const qint32 pos = win->hoverWord().position;
        TintLin &il = *s.app->IntLin;
        return pos < 0 ? QByteArray() : il.CellText(il.Special.strong, pos);
    }
    // Per word place shown, a point over its cell.
    QMap<qint32, QPoint> cellPoints() const
    {
        QMap<qint32, QPoint> out;
        QSet<int> seen;
        for (int y = 0; y < win->bitmap().height(); y += 3)
            for (int x = 0; x < win->interlinearRight(); x += 4) {
                int cell = -1, row = -1;
                if (!win->HitTest(QPoint(x, y), &cell, &row) || seen.contains(cell))
                    continue;
                seen << cell;
                mouseTo(win->paintArea(), QPoint(x, y));
                if (win->hoverWord().position >= 0)
                    out.insert(win->hoverWord().position, QPoint(x, y));
            }
        return out;
    }
    QByteArray strongAt(qint32 place) const
    {
        TintLin &il = *s.app->IntLin;
        return il.CellText(il.Special.strong, place);
    }
    // The first red point's cell: the bar lies just below the row's text.
    QByteArray strongOfFirst(const QList<QPoint> &red) const
    {
        return red.isEmpty() ? QByteArray() : strongUnder(red.first() - QPoint(0, 6));
    }
};

} // namespace

// Translation links from the main window: the KJV comes linked to the Greek by its Strong tags,
// and the user links more by hand.
class TstNotesTransLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hoveringLovedMarksTheGreekWordAndBack();
    void linksAWordByHandAndKeepsIt();
};

void TstNotesTransLink::hoveringLovedMarksTheGreekWordAndBack()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    s.main().GoToPassage(passage("JHN", 3, 16), PassageRefresh::NewPassage, true, true);
    LinkView v{s};
    QVERIFY(v.win && v.columns);
    TfrmTxtLinkE *editor = v.open(1);
    QVERIFY(editor && editor->isVisible());
    QVERIFY(editor->slotCombo->findText(QStringLiteral("KJV.lit")) >= 0);
    QVERIFY(v.win->linkMode);
    QVERIFY(!v.win->linkEditMode);
    v.win->Repaint(4);
    QVERIFY(v.kjvColumn() >= 1);
    QVERIFY(v.kjvVerse());

    const QPoint loved = v.overKjvWord("loved");
    QVERIFY(!loved.isNull());
    const QImage before = v.win->bitmap();
    mouseTo(v.win->paintArea(), loved);
    const QList<QPoint> red = v.newRed(before, true);
    QVERIFY2(!red.isEmpty(), "no word of the interlinear was marked");
    // every mark lies under ἠγάπησεν (G25)
    QCOMPARE(v.strongOfFirst(red), QByteArray("G25"));
    QCOMPARE(v.strongOfFirst({red.last()}), QByteArray("G25"));

    // the reverse: on ἠγάπησεν, "loved" is marked in the KJV column (first the mouse on
    // another word of the verse, so that "loved" is not marked)
    mouseTo(v.win->paintArea(), v.overKjvWord("For"));
    const QImage plain = v.win->bitmap();
    QCOMPARE(v.strongUnder(red.first() - QPoint(0, 6)), QByteArray("G25"));
    const QList<QPoint> marked = v.newRed(plain, false);
    QVERIFY2(!marked.isEmpty(), "the KJV word was not marked");
    const TCellVsItem *verse = v.kjvVerse();
    QVERIFY(verse->text.contains(marked.first()));
}

void TstNotesTransLink::linksAWordByHandAndKeepsIt()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    s.main().GoToPassage(passage("JHN", 3, 16), PassageRefresh::NewPassage, true, true);
    LinkView v{s};
    TfrmTxtLinkE *editor = v.open(2);
    QVERIFY(v.win->linkEditMode);
    v.win->Repaint(4);

    // The article of "πᾶς ὁ πιστεύων" is linked to nothing: the user puts it with
    // "whosoever" (πᾶς). Ctrl+click on "whosoever" makes its link the one being built, a click
    // on ὁ adds the word, a click elsewhere ends the link.
    const QMap<qint32, QPoint> cells = v.cellPoints();
    qint32 pas = -1;
    // the first πᾶς followed by the article: John 3:16's (later verses may be on screen too)
    for (auto it = cells.cbegin(); it != cells.cend() && pas < 0; ++it)
        if (v.strongAt(it.key()) == "G3956" && v.strongAt(it.key() + 1) == "G3588")
            pas = it.key();
    QStringList shown;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        shown << QString::number(it.key()) + QLatin1Char(':') +
                     QString::fromLatin1(v.strongAt(it.key()));
    QVERIFY2(pas >= 0 && cells.contains(pas + 1), qPrintable(shown.join(QLatin1Char(' '))));
    QCOMPARE(v.strongAt(pas + 1), QByteArray("G3588"));
    const QPoint article = cells.value(pas + 1);

    const QPoint whosoever = v.overKjvWord("whosoever");
    QVERIFY(!whosoever.isNull());
    mouseTo(v.win->paintArea(), whosoever);
    QTest::mouseClick(v.win->paintArea(), Qt::LeftButton, Qt::ControlModifier, whosoever);
    mouseTo(v.win->paintArea(), article);
    QTest::mouseClick(v.win->paintArea(), Qt::LeftButton, {}, article);
    mouseTo(v.win->paintArea(), QPoint(1, 1));
    QTest::mouseClick(v.win->paintArea(), Qt::LeftButton, {}, QPoint(1, 1));

    // File › Save in the editor writes the user's own links
    const QString own = s.programDir + QStringLiteral("/textlinks/KJV_SBLGNT.tlk");
    QVERIFY(!QFileInfo::exists(own));
    editor->actSave->trigger();
    QVERIFY(QFileInfo::exists(own));

    // after a restart, hovering "whosoever" marks the article as well as πᾶς
    s.restart();
    QVERIFY(s.ok());
    s.main().GoToPassage(passage("JHN", 3, 16), PassageRefresh::NewPassage, true, true);
    LinkView again{s};
    again.open(1);
    again.win->Repaint(4);
    const QPoint p = again.overKjvWord("whosoever");
    const QImage plain = again.win->bitmap();
    mouseTo(again.win->paintArea(), p);
    const QList<QPoint> red = again.newRed(plain, true);
    QVERIFY(!red.isEmpty());
    QStringList strongs;
    for (qsizetype i = 0; i < red.size(); i += qMax<qsizetype>(1, red.size() / 12)) {
        const QString n = QString::fromLatin1(again.strongUnder(red[i] - QPoint(0, 6)));
        if (!n.isEmpty() && !strongs.contains(n)) // a bar point between cells names none
            strongs << n;
        mouseTo(again.win->paintArea(), p);
    }
    strongs.sort();
    QCOMPARE(strongs.join(QLatin1Char(' ')), QStringLiteral("G3588 G3956"));
}

QTEST_MAIN(TstNotesTransLink)
#include "tst_notes_translink.moc"
