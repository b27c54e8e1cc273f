// The main-text row of the interlinear window in its display form.
#include "app/appcontext.h"
#include "app/settings.h"
#include "core/appdirs.h"
#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "display/ui/intlinwin.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");

// A Greek main text with a sublinear under it, shown in an interlinear window whose renderer
// takes the display form from the application context.
struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    RecordingMessageSink sink;
    AppContext app{sink, AppDirs{}, dir.path() + QStringLiteral("/settings")};
    TintLin lin;
    TRenderTxt render;
    std::unique_ptr<TTxtDrw> drw;
    std::unique_ptr<TIntLinWin> win;

    bool load()
    {
        StreamBuilder s;
        s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({1, 2, 3, 4});
        WordListFixture m;
        // The transliteration writes eta (stored h) as E: same widths in the fixed-pitch font,
        // so the cells keep their places.
        m.entries = rings({{""}, {"ho"}, {"logos"}, {"hn"}, {"pros"}});
        m.id = kMain;
        SublinearFixture sub;
        sub.wordList.fileName = QStringLiteral("TL_KJV.wl");
        sub.wordList.entries = rings({{""}, {"the"}, {"word"}, {"was"}, {"with"}});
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
        app.Settings = std::make_unique<TSettings>();
        useMainTextDisplayForm(render, app);
        drw = std::make_unique<TTxtDrw>(lin, render);
        win = std::make_unique<TIntLinWin>(lin, *app.Settings, *drw, render);
        win->resize(600, 200);
        win->show();
        if (!QTest::qWaitForWindowExposed(win.get()))
            return false;
        win->setPosition(0);
        return true;
    }

    // The band of one row of the first line, as drawn.
    QImage rowBand(int row)
    {
        win->Repaint(2);
        const TGeometry &g = drw->geometry();
        const int line =
            drw->layout().cell(drw->layout().lastDrawnCell()).lineTop; // one line of words
        const int top = line + g.rows[size_t(row)].top;
        const int bottom = line + g.rows[size_t(row) + 1].top;
        return win->bitmap().copy(0, top, win->bitmap().width(), bottom - top);
    }
};

} // namespace

class tst_RenderTxtMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }
    void translitSwitchesTheMainRow();
    void verseLabelsMeasuredWithoutRowMaps();
};

void tst_RenderTxtMain::translitSwitchesTheMainRow()
{
    Fixture f;
    QVERIFY(f.load());
    LineOptions &o = f.app.Settings->active.lineOptions;
    o.translit = false;
    const QImage stored = f.rowBand(0);
    const QImage under = f.rowBand(1);

    o.translit = true;
    const QImage translit = f.rowBand(0);
    QVERIFY(translit != stored);
    QCOMPARE(f.rowBand(1), under); // only the main text changes form

    // Back again, the row is what it was: nothing of the other form was kept.
    o.translit = false;
    QCOMPARE(f.rowBand(0), stored);
}

// A verse number is drawn as plain digits, so it is measured that way whatever character map
// the last measured row left with the renderer; otherwise the first paint of a passage, which
// measures every row, lays its lines out differently from the next one.
void tst_RenderTxtMain::verseLabelsMeasuredWithoutRowMaps()
{
    Fixture f;
    QVERIFY(f.load());
    TCharMapList &map = f.lin.CharMaps[0];
    map['1'].draw = 'W';
    map[':'].draw = 'M';
    f.lin.WlCommitted.slot(0).remap = 1;
    f.drw->fontsChanged();

    QImage img(600, 200, QImage::Format_RGB32);
    QPainter p(&img);
    TDrawContext ctx;
    ctx.canvas = &p;
    ctx.clipRight = img.width();
    f.drw->setContext(ctx);
    f.drw->flags = TClientFlags{};
    f.drw->flags.VerseNumberCell = true;
    f.drw->setRange(0, f.lin.Gs.lastPosition());
    f.drw->Restart();
    for (int guard = 0; guard < 3; ++guard) {
        TLineBreakState &st = f.drw->layout().breakState();
        if (st.HeadingPending) { // the book starts: no heading drawn here
            st.HeadingDone = true;
            st.HeadingPending = st.ChapterPending = false;
        }
        f.render.setCharMap(&map); // as a measured main-text row leaves it
        f.drw->LayoutLine(0, 600, 600, false, false, false, 0);
        if (f.drw->layout().lineLastCell() >= f.drw->layout().lineFirstCell())
            break;
    }
    p.end();

    int verseCells = 0;
    for (int i = f.drw->layout().lineFirstCell(); i <= f.drw->layout().lineLastCell(); ++i) {
        const TCell &c = f.drw->layout().cell(i);
        if (c.kind != TCell::Verse)
            continue;
        ++verseCells;
        const QFontMetricsF fm(f.render.font(0, TRenderTxt::SlotVerseNumber, 0));
        const QString label = QStringLiteral("%1:%2").arg(c.chapter).arg(c.verseNumber);
        QCOMPARE(c.extraLeft, int(std::lround(fm.horizontalAdvance(label))));
    }
    QCOMPARE(verseCells, 1);
}

QTEST_MAIN(tst_RenderTxtMain)
#include "tst_rendertxtmain.moc"
