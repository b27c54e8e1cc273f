#include "app/settings.h"
#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "display/ui/intlinwin.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");

// A loaded main text with two rows and an interlinear window over it.
struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;
    TSettings settings;
    TRenderTxt render;
    std::unique_ptr<TTxtDrw> drw;
    std::unique_ptr<TIntLinWin> win;

    // Verse 1 of Matthew 1 holds `words` words, then verses 2..4 a few more.
    bool load(int words = 6)
    {
        StreamBuilder s;
        s.book("MAT", "Matthew", "Mat").chapter(1).verse(1);
        for (int i = 0; i < words; ++i)
            s.word(quint16(1 + i % 4));
        s.verse(2).words({1, 2}).verse(3).words({3, 4}).verse(4).words({1});
        WordListFixture m;
        m.entries = rings({{""}, {"ho"}, {"logos"}, {"en"}, {"arche"}});
        m.id = kMain;
        SublinearFixture sub;
        sub.wordList.fileName = QStringLiteral("TL_KJV.wl");
        sub.wordList.entries = rings({{""}, {"the"}, {"word"}, {"in", "into"}, {"beginning"}});
        if (!fx.writeMainText(kMain, s, m, {sub}))
            return false;
        lin.InterlinearDir = fx.interlinearDir();
        lin.setMainText(kMain);
        lin.Wl.count = 2;
        lin.Wl.slot(1).fileName = sub.wordList.fileName;
        for (int i = 0; i < 2; ++i) {
            lin.Wl.slot(i).visible = true;
            lin.Wl.slot(i).fonts[0] = {QStringLiteral("DejaVu Sans Mono"), -14, 0, 0, 0};
        }
        lin.Wl.spacing[0] = {4, 2, 2, 10};
        if (!lin.ReadGroundStream() || !lin.LoadAtStartUp(sink))
            return false;
        lin.WlCommitted = lin.Wl;
        drw = std::make_unique<TTxtDrw>(lin, render);
        win = std::make_unique<TIntLinWin>(lin, settings, *drw, render);
        win->resize(600, 300);
        win->show();
        if (!QTest::qWaitForWindowExposed(win.get()))
            return false;
        win->setPosition(0);
        return true;
    }
    QWidget *area() const { return win->paintArea(); }
    int lineHeight() const { return drw->geometry().lineHeight; }
};

QRgb rgb(WinColour c)
{
    return toQColor(c).rgb() & 0xFFFFFF;
}

int inkCount(const QImage &img, const QRect &r, QRgb colour, int *minX = nullptr,
             int *maxX = nullptr)
{
    int n = 0;
    const QRect c = r.intersected(img.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == colour) {
                ++n;
                if (minX)
                    *minX = std::min(*minX, x);
                if (maxX)
                    *maxX = std::max(*maxX, x);
            }
    return n;
}

void mouse(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button,
                  type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class tst_IntLinWin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void headingAtBookStart();
    void columnButtonsAndShare();
    void hitTestWithinHalfSpace();
    void clicksAndPopups();
    void hoverFocusMark();
    void smoothScrollStopsAtTenLines();
    void scrollBarIsRelative();
    void passageWithoutInterlinear();
    void translationOnTop();
    void keysOnTheFocusedScrollBar();
    void linkModeTakesThePresses();
};

void tst_IntLinWin::headingAtBookStart()
{
    Fixture f;
    QVERIFY(f.load());
    const int lh = f.lineHeight();
    // The heading takes the first line; the verse starts on the second.
    QVERIFY(!f.win->lineStarts().isEmpty());
    QCOMPARE(f.win->lineStarts().first(), 0);
    QCOMPARE(f.drw->layout(LayoutBank::Interlinear).cell(0).lineTop,
             lh - f.lin.WlCommitted.spacing[0].lineSpacing);
    // Navy book name, centred in the interlinear extent.
    const QImage &img = f.win->bitmap();
    int lo = img.width(), hi = -1;
    QVERIFY(inkCount(img, QRect(0, 0, img.width(), lh), rgb(TIntLinWin::kHeadingColour), &lo, &hi) >
            0);
    const int mid = f.win->interlinearRight() / 2; // equal margins on both sides
    QVERIFY2(std::abs((lo + hi) / 2 - mid) <= 3, qPrintable(QString("%1..%2").arg(lo).arg(hi)));
}

void tst_IntLinWin::columnButtonsAndShare()
{
    Fixture f;
    QVERIFY(f.load());
    auto *plus = f.win->findChild<QToolButton *>(QStringLiteral("tb_AddTranslation"));
    auto *minus = f.win->findChild<QToolButton *>(QStringLiteral("tb_RemoveTranslation"));
    QVERIFY(plus && minus);
    QVERIFY(plus->isEnabled());
    QVERIFY(!minus->isEnabled());
    QSignalSpy changed(f.win.get(), &TIntLinWin::columnsChanged);
    for (int i = 0; i < 12; ++i)
        plus->click();
    QCOMPARE(f.win->columnCount(), 10);
    QVERIFY(!plus->isEnabled());
    QCOMPARE(changed.size(), 10);
    // 10 columns of 0.15 would pass 0.9: the share stayed where it last fitted.
    QVERIFY(f.win->interlinearShare() <= 0.9);
    f.win->setColumnCount(2);
    const double share = f.win->interlinearShare();
    const int sep = f.win->interlinearRight();
    QVERIFY(sep < f.area()->width());

    // Dragging the separator: a share beyond 10..90 % is refused.
    mouse(f.area(), QEvent::MouseButtonPress, QPoint(sep, 50), Qt::LeftButton);
    mouse(f.area(), QEvent::MouseMove, QPoint(f.area()->width() - 5, 50));
    QCOMPARE(f.win->interlinearShare(), share);
    const int w = f.area()->width();
    mouse(f.area(), QEvent::MouseMove, QPoint(w / 2, 50));
    QCOMPARE(f.win->interlinearShare(), double(w - w / 2) / w);
    mouse(f.area(), QEvent::MouseButtonRelease, QPoint(f.area()->width() / 2, 50), Qt::LeftButton);
}

void tst_IntLinWin::hitTestWithinHalfSpace()
{
    Fixture f;
    QVERIFY(f.load());
    // Cells 1 and 2 are the first two words of verse 1, on one line.
    const TCell a = f.drw->layout(LayoutBank::Interlinear).cell(1);
    const TCell b = f.drw->layout(LayoutBank::Interlinear).cell(2);
    QCOMPARE(a.kind, quint8(TCell::Word));
    QCOMPARE(b.lineTop, a.lineTop);
    const int h = f.lin.WlCommitted.spacing[0].wordSpacing / 2;
    const TGeometry &g = f.drw->geometry();
    const int yMain = a.lineTop + g.rows[0].top + 1;
    const int ySub = a.lineTop + g.rows[1].top + 1;
    int cell = -1, row = -1;
    QVERIFY(f.win->HitTest(QPoint(a.x + a.width + h - 1, yMain), &cell, &row));
    QCOMPARE(cell, 1);
    QCOMPARE(row, 0);
    QVERIFY(f.win->HitTest(QPoint(b.x - h, ySub), &cell, &row));
    QCOMPARE(cell, 2);
    QCOMPARE(row, 1);
    // The verse cell has no width and is never hit; outside every line nothing is.
    const TCell v = f.drw->layout(LayoutBank::Interlinear).cell(0);
    QCOMPARE(v.kind, quint8(TCell::Verse));
    QVERIFY(!f.win->HitTest(QPoint(5, f.area()->height() - 2), &cell, &row));
}

void tst_IntLinWin::clicksAndPopups()
{
    Fixture f;
    QVERIFY(f.load());
    QSignalSpy clicked(f.win.get(), &TIntLinWin::wordClicked);
    QSignalSpy popup(f.win.get(), &TIntLinWin::popupRequested);
    const TCell c = f.drw->layout(LayoutBank::Interlinear)
                        .cell(3); // third word: code 3, "en" with two renderings
    const TGeometry &g = f.drw->geometry();
    const QPoint sub(c.x + 1, c.lineTop + g.rows[1].top + 2);
    mouse(f.area(), QEvent::MouseButtonPress, sub, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    const TCurrentWord w = f.win->currentWord();
    QCOMPARE(w.cell, 3);
    QCOMPARE(w.slot, 1);
    QCOMPARE(w.position, c.position);
    QCOMPARE(w.mainCode, quint16(3));
    QCOMPARE(w.entry, quint8(0));
    QVERIFY(f.win->focus().marks[Tfocus::Select].shown);

    mouse(f.area(), QEvent::MouseButtonPress, QPoint(c.x + 1, c.lineTop + g.rows[0].top + 2),
          Qt::RightButton);
    QCOMPARE(clicked.size(), 1); // a right press does not act on the word
    QCOMPARE(popup.size(), 1);
    QCOMPARE(popup[0][0].value<TIntPopup>(), TIntPopup::MainTextRow);
    mouse(f.area(), QEvent::MouseButtonPress, QPoint(3, c.lineTop + 3), Qt::RightButton);
    QCOMPARE(popup.last()[0].value<TIntPopup>(), TIntPopup::Margin);
}

void tst_IntLinWin::hoverFocusMark()
{
    Fixture f;
    QVERIFY(f.load());
    const TCell c = f.drw->layout(LayoutBank::Interlinear).cell(1);
    const TGeometry &g = f.drw->geometry();
    QSignalSpy hovered(f.win.get(), &TIntLinWin::wordHovered);
    mouse(f.area(), QEvent::MouseMove, QPoint(c.x + 1, c.lineTop + g.rows[1].top + 2));
    QCOMPARE(hovered.size(), 1);
    mouse(f.area(), QEvent::MouseMove, QPoint(c.x + 2, c.lineTop + g.rows[1].top + 3));
    QCOMPARE(hovered.size(), 1); // same cell and row: nothing new
    const QImage shot = f.area()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const WinColour moveFoc = WinColour(f.settings.active.colours[16]);
    QVERIFY(inkCount(shot, QRect(c.x - 5, 0, c.width + 10, shot.height()), rgb(moveFoc)) > 0);
    // The bitmap itself stays clean: the mark is drawn only on the screen copy.
    QCOMPARE(inkCount(f.win->bitmap(), f.win->bitmap().rect(), rgb(moveFoc)), 0);
}

void tst_IntLinWin::smoothScrollStopsAtTenLines()
{
    Fixture f;
    QVERIFY(f.load(400)); // far more lines than the window shows
    QVERIFY(f.win->moreBelow());
    QSignalSpy verses(f.win.get(), &TIntLinWin::navigateVerses);
    for (int i = 0; i < 12; ++i)
        f.win->lineDown(false);
    QCOMPARE(f.win->targetLines(), 10);
    QCOMPARE(verses.size(), 2); // beyond ten lines the verse moves instead
    f.win->finishScroll();
    QCOMPARE(f.win->pixelOffset(), 10 * f.lineHeight());
    f.win->lineUp(false);
    QCOMPARE(f.win->targetLines(), 9);
    QSignalSpy chapters(f.win.get(), &TIntLinWin::navigateChapters);
    f.win->lineDown(true);
    QCOMPARE(chapters.size(), 1);
    // Moving to a verse resets the scroll state.
    f.win->setPosition(0);
    QCOMPARE(f.win->pixelOffset(), 0);
    QCOMPARE(f.win->targetLines(), 0);
}

void tst_IntLinWin::scrollBarIsRelative()
{
    Fixture f;
    QVERIFY(f.load());
    auto *bar = f.win->findChild<QScrollBar *>(QStringLiteral("IntLinScrollBar"));
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), -50);
    QCOMPARE(bar->maximum(), 50);
    QSignalSpy commands(f.win.get(), &TIntLinWin::commandRequested);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0][0].toInt(), 34);
    QCOMPARE(bar->value(), 0);
    // Dragging the thumb two verses down navigates there on release.
    QSignalSpy moved(f.win.get(), &TIntLinWin::navigatePosition);
    bar->setSliderDown(true);
    bar->setSliderPosition(2);
    bar->setSliderDown(false);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved[0][0].value<qint32>(), f.lin.FindVerse(0, 3));
    QCOMPARE(bar->value(), 0);
}

void tst_IntLinWin::passageWithoutInterlinear()
{
    Fixture f;
    QVERIFY(f.load());
    TPassageRef p;
    p.Bks = QStringLiteral("GEN");
    p.Chapter = 1;
    p.Verse = 1;
    QVERIFY(!f.win->setPassage(p));
    QVERIFY(f.win->noInterlinear());
    auto *notice = f.win->findChild<QWidget *>(QStringLiteral("NoInterlinearNotice"));
    QVERIFY(notice && notice->isVisible());
    QVERIFY(f.win->lineStarts().isEmpty());
    p.Bks = QStringLiteral("MAT");
    p.Verse = 3;
    QVERIFY(f.win->setPassage(p));
    QVERIFY(!notice->isVisible());
    QCOMPARE(f.win->position(), f.lin.FindVerse(0, 3));
}

void tst_IntLinWin::translationOnTop()
{
    Fixture f;
    QVERIFY(f.load());
    f.win->setColumnCount(1);
    QSignalSpy mode(f.win.get(), &TIntLinWin::layoutModeChanged);
    auto *two = f.win->findChild<QAction *>(QStringLiteral("LayoutMode2"));
    QVERIFY(two);
    QCOMPARE(two->text(), QStringLiteral("2 interlinear lines + Translation on Top"));
    two->trigger();
    QCOMPARE(mode.size(), 1);
    QCOMPARE(f.win->layoutMode(), 2);
    // Two lines, one verse each, marked by a triangle instead of a number.
    QCOMPARE(f.win->lineStarts().size(), 2);
    QCOMPARE(f.win->lineStarts()[1], f.lin.FindVerse(0, 2));
    QVERIFY(inkCount(f.win->bitmap(), f.win->bitmap().rect(), rgb(0xFF0000)) > 0);
    auto *label = f.win->findChild<QWidget *>(QStringLiteral("ColumnLabel1"));
    QVERIFY(label && !label->isVisible()); // column labels belong to the margin layout
}

void tst_IntLinWin::keysOnTheFocusedScrollBar()
{
    Fixture f;
    QVERIFY(f.load(400));
    auto *keys = f.win->findChild<QScrollBar *>(QStringLiteral("KeyScrollBar"));
    QVERIFY(keys);
    QSignalSpy commands(f.win.get(), &TIntLinWin::commandRequested);
    QTest::keyClick(keys, Qt::Key_Down);
    QCOMPARE(f.win->targetLines(), 1);
    QTest::keyClick(keys, Qt::Key_PageUp);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0][0].toInt(), 33);
    // Other keys leave the hidden bar where it was.
    QTest::keyClick(keys, Qt::Key_End);
    QCOMPARE(keys->value(), 0);
}

void tst_IntLinWin::linkModeTakesThePresses()
{
    Fixture f;
    QVERIFY(f.load());
    f.win->setColumnCount(1);
    QSignalSpy clicked(f.win.get(), &TIntLinWin::wordClicked);
    QSignalSpy boxes(f.win.get(), &TIntLinWin::boxPressed);
    QList<qint32> linked;
    int elsewhere = 0, boxClicks = 0;
    f.win->linkMode = true;
    f.win->linkEditMode = true;
    f.win->WordClick = [&](const TCurrentWord &w) { linked << w.position; };
    f.win->ClickElsewhere = [&] { ++elsewhere; };
    f.win->TranslationClick = [&](int column, const QPoint &) { boxClicks += column; };
    const TCell c = f.drw->layout(LayoutBank::Interlinear).cell(2);
    const QPoint onWord(c.x + 1, c.lineTop + f.drw->geometry().rows[0].top + 2);
    mouse(f.area(), QEvent::MouseButtonPress, onWord, Qt::LeftButton);
    QCOMPARE(linked, QList<qint32>({c.position}));
    QCOMPARE(clicked.size(), 0); // the word actions wait while linking
    QCOMPARE(f.win->currentWord().position, c.position);
    const QRect box = f.win->columnRect(0);
    QVERIFY(!box.isEmpty());
    mouse(f.area(), QEvent::MouseButtonPress, box.center(), Qt::LeftButton);
    QCOMPARE(boxClicks, 1);
    QCOMPARE(boxes.size(), 0); // no note selection either
    mouse(f.area(), QEvent::MouseButtonPress, QPoint(3, f.area()->height() - 3), Qt::RightButton);
    QCOMPARE(elsewhere, 1);

    f.win->linkMode = false;
    mouse(f.area(), QEvent::MouseButtonPress, box.center(), Qt::LeftButton);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0][0].toInt(), 1);
}

QTEST_MAIN(tst_IntLinWin)
#include "tst_intlinwin.moc"
