#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");
const QString kMono = QStringLiteral("DejaVu Sans Mono");

// Main text forms by code; code 0 is the empty word slot.
const QList<QStringList> kForms = {{""},    {"ho"},    {"logos"}, {"en"},   {"arche"},
                                   {"kai"}, {"theos"}, {"hn"},    {"pros"}, {"ton"}};

// Two books; MAT 1:1-2, MAT 2:1, MRK 1:1.
StreamBuilder defaultStream()
{
    StreamBuilder s;
    s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({1, 2, 3, 4}).verse(2).words({5, 6});
    s.chapter(2).verse(1).words({1, 7});
    s.book("MRK", "Mark", "Mrk").chapter(1).verse(1).words({2, 3});
    return s;
}

SublinearFixture sublinear(const QString &file, const QList<QStringList> &forms,
                           const QByteArray &selectors = {})
{
    SublinearFixture s;
    s.wordList.fileName = file;
    s.wordList.entries = rings(forms);
    s.selectors = selectors;
    return s;
}

struct Line
{
    QList<qint32> positions;
    QList<int> kinds;
    QList<int> xs;
    QList<int> widths;
    TLineBreakState breaks;
    int first = 0;
};

// A loaded main text with fixed-pitch fonts, a renderer and the engine.
struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;
    TRenderTxt render;
    std::unique_ptr<TTxtDrw> drw;
    QImage img{800, 400, QImage::Format_RGB32};
    std::unique_ptr<QPainter> painter;
    TDrawContext ctx;
    StreamBuilder stream = defaultStream();

    bool load(const QList<SublinearFixture> &subs = {sublinear("TL_KJV.wl", {{""},
                                                                             {"the"},
                                                                             {"word"},
                                                                             {"in"},
                                                                             {"beginning"},
                                                                             {"and"},
                                                                             {"God"},
                                                                             {"was"},
                                                                             {"to"},
                                                                             {"the"}})})
    {
        WordListFixture m;
        m.entries = rings(kForms);
        m.id = kMain;
        if (!fx.writeMainText(kMain, stream, m, subs))
            return false;
        lin.InterlinearDir = fx.interlinearDir();
        lin.setMainText(kMain);
        lin.Wl.count = quint8(subs.size() + 1);
        for (int i = 0; i < lin.Wl.count; ++i) {
            Tsubl &s = lin.Wl.slot(i);
            if (i > 0)
                s.fileName = subs[i - 1].wordList.fileName;
            s.visible = true;
            s.fonts[0] = {kMono, -14, 0, 0, 0};
        }
        lin.Wl.spacing[0] = {4, 2, 2, 10}; // line, first, last, space width
        if (!lin.ReadGroundStream() || !lin.LoadAtStartUp(sink))
            return false;
        lin.WlCommitted = lin.Wl;
        drw = std::make_unique<TTxtDrw>(lin, render);
        drw->flags.HeadingBreak = false; // tests that want headings switch it on
        img.fill(Qt::white);
        painter = std::make_unique<QPainter>(&img);
        painter->setRenderHint(QPainter::TextAntialiasing, false);
        ctx.canvas = painter.get();
        ctx.clipLeft = 0;
        ctx.clipRight = img.width();
        drw->setContext(ctx);
        drw->ComputeGeometry(); // the fonts the tests measure with
        drw->setRange(0, lin.Gs.lastPosition());
        return true;
    }
    int charWidth() const
    {
        return int(std::lround(
            QFontMetricsF(render.font(0, 0, 0)).horizontalAdvance(QStringLiteral("x"))));
    }
    int width(const QString &s, int slot = 0) const
    {
        return int(std::lround(QFontMetricsF(render.font(0, slot, 0)).horizontalAdvance(s)));
    }

    Line layoutLine(int left, int right, int y = 0, bool singleLine = false)
    {
        Line l;
        l.first = drw->layout().firstCell();
        drw->LayoutLine(left, right, right - left, false, false, singleLine, y);
        for (int i = drw->layout().lineFirstCell(); i <= drw->layout().lineLastCell(); ++i) {
            const TCell &c = drw->layout().cell(i);
            l.positions << c.position;
            l.kinds << c.kind;
            l.xs << c.x;
            l.widths << c.width;
        }
        l.breaks = drw->layout().breakState();
        return l;
    }
    // Lays out the whole range; a drawn heading is acknowledged like the window does.
    QList<Line> layoutAll(int left, int right)
    {
        QList<Line> lines;
        drw->Restart();
        int y = 0;
        for (int guard = 0; guard < 200 && !drw->layout().endOfRange(); ++guard) {
            TLineBreakState &st = drw->layout().breakState();
            if (st.HeadingPending && drw->flags.HeadingBreak) {
                st.HeadingDone = true;
                st.HeadingPending = false;
                st.ChapterPending = false;
                continue;
            }
            const Line l = layoutLine(left, right, y);
            if (l.positions.isEmpty() && l.breaks.HeadingPending)
                continue; // the line ended at once for a heading
            lines << l;
            y += drw->lineHeight();
        }
        return lines;
    }
};

QList<qint32> wordPositions(const QList<Line> &lines)
{
    QList<qint32> out;
    for (const Line &l : lines)
        for (int i = 0; i < l.kinds.size(); ++i)
            if (l.kinds[i] == TCell::Word)
                out << l.positions[i];
    return out;
}

QList<qint32> wordPlaces(const StreamBuilder &s)
{
    QList<qint32> out;
    const QList<quint16> &c = s.codes();
    for (int i = 0; i < c.size(); ++i)
        if (c[i] < 64000 && (i == 0 || c[i - 1] < 65000))
            out << i;
    return out;
}

bool inkIn(const QImage &img, const QRect &r)
{
    const QRect c = r.intersected(img.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

// Lays out and draws the whole range on a canvas of its own, as the interlinear window does,
// `plain` the area the window promises to be background, `other` a part filled in another
// colour first (as the window's columns), `clip` the painter's clip; antialiased text, as on the
// screen.
QImage drawnScreen(Fixture &f, const QRect &plain, double zoom = 1.0, const QRect &other = {},
                   const QRect &clip = {})
{
    QImage img(800, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (!other.isEmpty())
        QPainter(&img).fillRect(other, QColor(0xE0, 0xE8, 0xF0));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (!clip.isEmpty())
        p.setClipRect(clip);
    TDrawContext ctx = f.ctx;
    ctx.canvas = &p;
    ctx.clipRight = img.width();
    ctx.zoom = zoom;
    ctx.plainArea = plain;
    f.drw->setContext(ctx);
    f.drw->setRange(0, f.lin.Gs.lastPosition());
    f.drw->Restart();
    for (int y = 0; y < img.height() && !f.drw->layout().endOfRange(); y += f.drw->lineHeight()) {
        TLineBreakState &st = f.drw->layout().breakState();
        st.HeadingDone = st.HeadingPending || st.HeadingDone;
        st.HeadingPending = st.ChapterPending = false;
        f.drw->LayoutLine(10, 250, 240, false, false, false, y);
    }
    p.end();
    ctx.canvas = nullptr;
    f.drw->setContext(ctx);
    return img;
}

} // namespace

class tst_TxtDrw : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void rowGeometry();
    void linesTakeEveryWordOnce_data();
    void linesTakeEveryWordOnce();
    void nextLineStartSkipsVerseInformation();
    void newVerseNewLine();
    void justification();
    void rightToLeftMirrorsLeftToRight();
    void oversizedAndEmptyWords();
    void variantsAndSigns();
    void headingsAndChapters();
    void singleLineNeverBreaksAtVerses();
    void positionMode_data();
    void positionMode();
    void blankIfSame_data();
    void blankIfSame();
    void searchTags();
    void wordsConnect();
    void nonEntries();
    void banksAreIndependent();
    void widthsFollowZoomAndEdits();
    void rowTextsOutliveTheirWordList();
    void verseListAndRangeErrors();
    void keptCellImagesDrawTheSamePixels_data();
    void keptCellImagesDrawTheSamePixels();
    void keptCellImagesFollowColourChanges();
};

void tst_TxtDrw::rowGeometry()
{
    Fixture f;
    QVERIFY(f.load({sublinear("TL_KJV.wl", {{""}}), sublinear("strong.wl", {{""}})}));
    // Hide the middle row and give the last one spaces above and below.
    f.lin.WlCommitted.slot(1).visible = false;
    f.lin.WlCommitted.slot(2).fonts[0].dyH = 3;
    f.lin.WlCommitted.slot(2).fonts[0].dyL = 5;
    f.ctx.zoom = 2.0;
    f.drw->setContext(f.ctx);
    const TGeometry &g = f.drw->geometry();

    f.render.SelectFont(0, 0, 0);
    const int h = int(std::ceil(f.render.height()));
    const int a = int(std::lround(f.render.ascent()));
    QCOMPARE(g.rowCount, 2);
    QCOMPARE(g.rows[0].slot, 0);
    QCOMPARE(g.rows[0].top, 4); // round(2 * dyFirst)
    QCOMPARE(g.rows[0].baseline, 4 + a);
    QCOMPARE(g.rows[1].slot, 2);
    QCOMPARE(g.rows[1].top, 4 + h);
    QCOMPARE(g.rows[1].baseline, 4 + h + 6 + a);
    QCOMPARE(g.rows[2].top, 4 + 2 * h + 16); // closing entry: bottom of the last row
    QCOMPARE(g.lineHeight, 4 + 2 * h + 16 + 12);
    // Every slot counts in the full-height geometry.
    QCOMPARE(g.fullCount, 3);
    QCOMPARE(g.full[2].top, 4 + 2 * h);
    QCOMPARE(g.fullLineHeight, 4 + 3 * h + 16 + 12);

    // Vertical variants give the main row one height per enabled variant.
    f.drw->options.ShowVarMode = 1;
    f.drw->options.variantBool = {true, false, true, false, false};
    f.drw->ComputeGeometry();
    QCOMPARE(g.variantLines, 2);
    QCOMPARE(g.lastVariant, 3);
    QCOMPARE(g.rows[1].top, 4 + 2 * h);
}

void tst_TxtDrw::linesTakeEveryWordOnce_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("nvnl");
    QTest::addColumn<bool>("justify");
    QTest::newRow("narrow") << 120 << false << false;
    QTest::newRow("wide") << 700 << false << false;
    QTest::newRow("one-word-lines") << 30 << false << false;
    QTest::newRow("verse-per-line-justified") << 300 << true << true;
}

void tst_TxtDrw::linesTakeEveryWordOnce()
{
    QFETCH(int, width);
    QFETCH(bool, nvnl);
    QFETCH(bool, justify);
    Fixture f;
    QVERIFY(f.load());
    f.drw->flags.nvnl = nvnl;
    f.drw->flags.Justify = justify;
    const QList<Line> lines = f.layoutAll(10, 10 + width);
    QCOMPARE(wordPositions(lines), wordPlaces(f.stream));
    for (const Line &l : lines) {
        QVERIFY(!l.positions.isEmpty()); // no empty lines
        // A verse number stays with its first word.
        QVERIFY(l.kinds.last() != TCell::Verse);
    }
}

void tst_TxtDrw::nextLineStartSkipsVerseInformation()
{
    Fixture f;
    QVERIFY(f.load());
    f.drw->flags.HeadingBreak = false;
    f.drw->Restart();
    // Only the verse number and "ho" fit.
    const int w = f.width("1:1") + f.width("ho") + 5;
    f.drw->flags.VerseNumberCell = true;
    Line l = f.layoutLine(0, w);
    QCOMPARE(l.positions, QList<qint32>({0, 2}));
    QCOMPARE(f.drw->layout().nextOffset(), 3);
    QCOMPARE(f.drw->layout().firstCell(), 2);
    // A line that ends on a verse cell would start after its information code.
    f.drw->flags.VerseNumberCell = false;
    f.drw->flags.VerseNumberMargin = true;
    f.drw->flags.nvnl = true;
    f.drw->Restart();
    l = f.layoutLine(0, 2000);
    QCOMPARE(l.positions.first(), 0);
    QCOMPARE(f.drw->layout().nextOffset(), 6);
    QVERIFY(f.drw->layout().breakState().VerseBreak);
    QVERIFY(f.drw->layout().breakState().NewLineBreak);
}

void tst_TxtDrw::newVerseNewLine()
{
    Fixture f;
    QVERIFY(f.load());
    f.drw->flags.nvnl = true;
    const QList<Line> lines = f.layoutAll(0, 2000);
    // Each verse on its own line; the verse cell that starts a line does not end it.
    QCOMPARE(lines.size(), 4);
    for (const Line &l : lines) {
        QCOMPARE(l.kinds.first(), int(TCell::Verse));
        QCOMPARE(l.kinds.count(int(TCell::Verse)), 1);
    }
}

void tst_TxtDrw::justification()
{
    Fixture f;
    f.stream = StreamBuilder();
    f.stream.book("MAT", "Matthew", "Mat")
        .chapter(1)
        .verse(1)
        .words({1, 2, 3, 4, 5, 6, 7, 8, 9})
        .verse(2)
        .words({1, 2});
    QVERIFY(f.load());
    f.drw->flags.VerseNumberCell = false;
    f.drw->flags.Justify = true;
    f.drw->flags.nvnl = true;
    const int right = 10 + f.width("logos") * 3;
    const QList<Line> lines = f.layoutAll(10, right);
    QVERIFY(lines.size() >= 3);
    // A line ended by its width reaches the right edge exactly.
    const Line &stretched = lines[0];
    QCOMPARE(stretched.xs.last() + stretched.widths.last(), right);
    // The line ended before verse 2 and the last line keep their natural spacing.
    int natural = 0;
    for (const Line &l : lines) {
        if (l.breaks.VerseBreak || &l == &lines.last()) {
            ++natural;
            QVERIFY(l.xs.last() + l.widths.last() < right);
            const int sw = f.drw->spaceWidth();
            for (int i = 1; i < l.xs.size(); ++i)
                if (l.kinds[i] == TCell::Word && l.kinds[i - 1] == TCell::Word)
                    QCOMPARE(l.xs[i] - l.xs[i - 1] - l.widths[i - 1], sw);
        }
    }
    QCOMPARE(natural, 2);
}

void tst_TxtDrw::rightToLeftMirrorsLeftToRight()
{
    Fixture f;
    QVERIFY(f.load());
    f.drw->flags.Justify = true;
    const int left = 20, right = 260;
    const QList<Line> ltr = f.layoutAll(left, right);
    f.drw->options.right2left = true;
    const QList<Line> rtl = f.layoutAll(left, right);
    QCOMPARE(rtl.size(), ltr.size());
    for (int l = 0; l < ltr.size(); ++l) {
        QCOMPARE(rtl[l].positions, ltr[l].positions);
        for (int i = 0; i < ltr[l].xs.size(); ++i)
            QCOMPARE(rtl[l].xs[i], right - (ltr[l].xs[i] - left) - ltr[l].widths[i]);
    }
}

void tst_TxtDrw::oversizedAndEmptyWords()
{
    Fixture f;
    f.stream = StreamBuilder();
    f.stream.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({0, 2, 1});
    QVERIFY(f.load());
    f.drw->flags.VerseNumberCell = false;
    // A clip extent narrower than the empty word's 500 units.
    f.ctx.clipLeft = 0;
    f.ctx.clipRight = 300;
    f.drw->setContext(f.ctx);
    f.drw->Restart();
    Line l = f.layoutLine(0, 200);
    // The empty word is cut to the clip width; wider than the line it still takes a line
    // of its own and is drawn greyed.
    QCOMPARE(l.kinds, QList<int>({TCell::Verse, TCell::Word}));
    QCOMPARE(l.widths[1], 300);
    QVERIFY(f.drw->layout().cell(1).greyed);
    QVERIFY(!f.drw->layout().cell(1).fullyVisible);
    l = f.layoutLine(0, 200, 50);
    QCOMPARE(l.positions, QList<qint32>({3, 4}));
    QVERIFY(!f.drw->layout().cell(2).greyed);

    f.ctx.clipRight = 800;
    f.drw->setContext(f.ctx);
    f.drw->Restart();
    l = f.layoutLine(0, 800);
    QCOMPARE(l.widths[1], 500);
    QCOMPARE(f.drw->layout().rowText(f.drw->layout().cell(1), 0).text, QByteArray());
}

void tst_TxtDrw::variantsAndSigns()
{
    Fixture f;
    f.stream = StreamBuilder();
    // 1 | variant-1 word 2 | variant-2 word 3 | 64002 [ 4 64003 ] | attribute 2 on word 5
    f.stream.book("MAT", "Matthew", "Mat")
        .chapter(1)
        .verse(1)
        .word(1)
        .variant(1)
        .word(2)
        .variant(2)
        .word(3)
        .code(64002)
        .word(4)
        .code(64003)
        .code(64112)
        .word(5);
    QVERIFY(f.load());
    f.drw->flags.VerseNumberCell = false;
    f.drw->options.variantBool = {true, false, true, true, true};
    f.drw->Restart();
    Line l = f.layoutLine(0, 2000);
    QList<qint32> words;
    for (int i = 0; i < l.kinds.size(); ++i)
        if (l.kinds[i] == TCell::Word)
            words << f.lin.Gs.at(l.positions[i]);
    QCOMPARE(words, QList<qint32>({1, 2, 4, 5})); // variant 2's word has no cell
    // The word of variant 1 carries its variant set.
    const TCell &v1 = f.drw->layout().cell(2);
    QCOMPARE(v1.mainCode, quint16(2));
    QVERIFY(v1.variantSign && v1.variants[0] && !v1.inNoneOrAllVariants);
    // Brackets become sign cells; the attribute joins word 5 to its predecessor.
    QCOMPARE(l.kinds.count(int(TCell::Sign)), 2);
    const TCell &joined = f.drw->layout().cell(f.drw->layout().lineLastCell());
    QCOMPARE(joined.signKind, quint8(15));
    QVERIFY(joined.noBreakBefore);
    QCOMPARE(joined.spaceBefore, 0);

    // Without variant signs the bracket codes make no cells.
    f.drw->options.variantsigns = false;
    f.drw->Restart();
    l = f.layoutLine(0, 2000);
    QCOMPARE(l.kinds.count(int(TCell::Sign)), 0);
}

void tst_TxtDrw::headingsAndChapters()
{
    Fixture f;
    QVERIFY(f.load());
    f.drw->flags.HeadingBreak = true;
    f.drw->Restart();
    // The book start ends the line before anything is drawn.
    Line l = f.layoutLine(0, 2000);
    QVERIFY(l.positions.isEmpty());
    QVERIFY(l.breaks.HeadingPending && l.breaks.VerseBreak);
    QCOMPARE(f.drw->layout().nextOffset(), 0);
    // After the heading the verse proceeds; chapter 2 starts a new line.
    TLineBreakState &st = f.drw->layout().breakState();
    st.HeadingDone = true;
    st.HeadingPending = st.ChapterPending = false;
    l = f.layoutLine(0, 2000);
    QCOMPARE(l.positions.first(), 0);
    QVERIFY(l.breaks.VerseBreak && l.breaks.ChapterPending && !l.breaks.HeadingPending);
    const qint32 ch2 = f.lin.Calcpos().record(1).Start;
    QCOMPARE(f.drw->layout().rangeBase() + f.drw->layout().nextOffset(), ch2);
    // Chapter 2 does not end its own line; Mark's start asks for a heading again.
    l = f.layoutLine(0, 2000);
    QCOMPARE(l.positions.first(), ch2);
    QVERIFY(l.breaks.HeadingPending);
    QCOMPARE(f.drw->layout().cell(f.drw->layout().lineFirstCell()).chapter, 2);
}

void tst_TxtDrw::singleLineNeverBreaksAtVerses()
{
    Fixture f;
    QVERIFY(f.load());
    f.drw->flags.HeadingBreak = true;
    f.drw->flags.nvnl = true;
    f.drw->Restart();
    const Line l = f.layoutLine(0, 5000, 0, true);
    QVERIFY(!l.breaks.HeadingPending && !l.breaks.ChapterPending && !l.breaks.VerseBreak);
    QCOMPARE(wordPositions({l}), wordPlaces(f.stream));
}

void tst_TxtDrw::positionMode_data()
{
    QTest::addColumn<bool>("stopAtStop");
    QTest::addColumn<bool>("reachNextVerse"); // context: "arche" and the verse cell after it
    QTest::addColumn<int>("lastWord");        // index into the word places
    QTest::newRow("stop-at-the-stop-word") << true << false << 2;
    QTest::newRow("one-cell-beyond-a-zero-context") << false << false << 3;
    QTest::newRow("context-reaching-the-next-verse") << false << true << 4;
}

void tst_TxtDrw::positionMode()
{
    QFETCH(bool, stopAtStop);
    QFETCH(bool, reachNextVerse);
    QFETCH(int, lastWord);
    Fixture f;
    QVERIFY(f.load());
    f.drw->flags.VerseNumberCell = false;
    const int sw = f.drw->spaceWidth();
    // The cell of "arche" is as wide as its rendering "beginning", plus a space; a bare verse
    // cell takes four half spaces (and a little room for rounding, far less than a word).
    const int contextWidth = reachNextVerse ? f.width("beginning") + sw + 2 * sw + 2 : 0;
    const QList<qint32> words = wordPlaces(f.stream);
    f.drw->setStopPosition(words[2]);
    f.drw->Restart();
    QList<qint32> laid;
    for (int guard = 0; guard < 50 && !f.drw->layout().endOfRange(); ++guard) {
        f.drw->LayoutLine(0, 100, contextWidth, stopAtStop, true, false, 0);
        for (int i = f.drw->layout().lineFirstCell(); i <= f.drw->layout().lineLastCell(); ++i)
            if (f.drw->layout().cell(i).kind == TCell::Word)
                laid << f.drw->layout().cell(i).position;
    }
    QVERIFY(f.drw->layout().endOfRange());
    QCOMPARE(laid, words.mid(0, lastWord + 1));
}

void tst_TxtDrw::blankIfSame_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<int>("blankRow"); // -1 none
    QTest::newRow("up-case-differs") << true << "LOGOS" << 1;
    QTest::newRow("down-equal") << false << "logos" << 2;
    QTest::newRow("up-different") << true << "logou" << -1;
}

void tst_TxtDrw::blankIfSame()
{
    QFETCH(bool, up);
    QFETCH(QString, lower);
    QFETCH(int, blankRow);
    Fixture f;
    f.stream = StreamBuilder();
    f.stream.book("MAT", "Matthew", "Mat").chapter(1).verse(1).word(1);
    QVERIFY(f.load(
        {sublinear("CGTS.wl", {{""}, {"logos"}}), sublinear("CGES_id.wl", {{""}, {lower}})}));
    f.drw->flags.VerseNumberCell = false;
    f.drw->options.BlankIfSameUp = up;
    f.drw->options.BlankIfSameDn = !up;
    f.drw->Restart();
    f.layoutLine(0, 800, 0);
    const TGeometry &g = f.drw->geometry();
    for (int row = 1; row <= 2; ++row) {
        // Glyph area of the row, above the line the blanking draws under it.
        const QRect glyphs(0, g.rows[row].top, 200, g.rows[row].baseline - g.rows[row].top);
        QCOMPARE(inkIn(f.img, glyphs), row != blankRow);
    }
}

void tst_TxtDrw::searchTags()
{
    Fixture f;
    QVERIFY(f.load());
    f.drw->flags.VerseNumberCell = false;
    f.drw->flags.SearchTags = true;
    f.drw->options.ST_YellowBG = true;
    f.drw->clSrchTag = 0x00FFFF; // yellow
    f.drw->searchHit = [](qint32 p) { return p == 3 || p == 5; };
    f.drw->setHitThreshold(3);
    f.drw->Restart();
    f.layoutLine(0, 800, 0);
    QCOMPARE(f.drw->layout().hitCount(), 1); // only hits beyond the threshold are listed
    const TCell &hit = f.drw->layout().cell(f.drw->layout().hit(0));
    QCOMPARE(hit.position, 5);
    QVERIFY(hit.searchHit);
    const TGeometry &g = f.drw->geometry();
    QCOMPARE(f.img.pixel(hit.x, g.rows[0].top) & 0xFFFFFF, 0xFFFF00u);
    QCOMPARE(f.img.pixel(hit.x, g.rows[1].top + 1) & 0xFFFFFF, 0xFFFFFFu); // first row only
    // Bold tagging wraps only the first row.
    f.drw->options.ST_Bold = true;
    f.drw->Restart();
    f.layoutLine(0, 800, 0);
    const TCell &c = f.drw->layout().cell(2);
    QCOMPARE(f.drw->layout().rowText(c, 0).text, QByteArray("<b>logos</b>"));
    QCOMPARE(f.drw->layout().rowText(c, 1).text, QByteArray("word"));
}

void tst_TxtDrw::wordsConnect()
{
    Fixture f;
    f.stream = StreamBuilder();
    f.stream.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({1, 2, 3});
    QVERIFY(f.load({sublinear("TL_KJV.wl", {{""}, {"the<=>"}, {"word"}, {"in"}}),
                    sublinear("strong.wl", {{""}, {"3588"}, {"3056"}, {"1722"}})}));
    f.drw->flags.VerseNumberCell = false;
    f.drw->options.ShowWordsConnect = true;
    f.drw->Restart();
    f.layoutLine(0, 800, 0);
    const TCell &first = f.drw->layout().cell(1);
    QCOMPARE(first.connectedCount, 1);
    QCOMPARE(first.width, 0);
    const TCell &second = f.drw->layout().cell(2);
    QCOMPARE(f.drw->layout().rowText(second, 0).text, QByteArray("hologos"));
    QCOMPARE(f.drw->layout().rowText(second, 1).text, QByteArray("the<=>"));
    QCOMPARE(f.drw->layout().rowText(second, 2).text, QByteArray("3588 | 3056"));
    QCOMPARE(f.drw->layout().rowText(f.drw->layout().cell(3), 1).text, QByteArray("in"));
}

void tst_TxtDrw::nonEntries()
{
    Fixture f;
    // Places: 0 marker, 1 info, 2 word 1, 3 word 2; the second word has no rendering.
    f.stream = StreamBuilder();
    f.stream.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({1, 2});
    QVERIFY(
        f.load({sublinear("TL_KJV.wl", {{""}, {"the"}, {"word"}}, QByteArray("\0\0\0\xff", 4))}));
    f.drw->flags.VerseNumberCell = false;
    f.drw->Restart();
    f.layoutLine(0, 800, 0);
    QCOMPARE(f.drw->layout().rowText(f.drw->layout().cell(2), 1).text, QByteArray());
    QCOMPARE(f.drw->layout().cell(2).entryBytes[1], quint8(255));

    f.drw->options.ShowNonEntries = true;
    f.drw->options.colorfill = true;
    f.img.fill(Qt::white);
    f.drw->Restart();
    f.layoutLine(0, 800, 0);
    const TCell &c = f.drw->layout().cell(2);
    QCOMPARE(f.drw->layout().rowText(c, 1).text, QByteArray("word"));
    const TGeometry &g = f.drw->geometry();
    QCOMPARE(f.img.pixel(c.x, g.rows[1].top) & 0xFFFFFF, 0xE0E0E0u); // half-way to silver
}

void tst_TxtDrw::banksAreIndependent()
{
    Fixture f;
    QVERIFY(f.load());
    f.drw->flags.HeadingBreak = false;
    f.drw->Restart();
    f.layoutLine(0, 150, 0);
    const qint32 next0 = f.drw->layout().nextOffset();
    const int first0 = f.drw->layout().firstCell();

    TDrawContext other = f.ctx;
    other.bank = LayoutBank::SearchResults;
    f.drw->setContext(other);
    f.drw->setRange(f.lin.Calcpos().record(1).Start, f.lin.Gs.lastPosition());
    f.drw->Restart();
    f.layoutLine(0, 2000, 0);
    QCOMPARE(f.drw->layout(LayoutBank::SearchResults).cell(0).position,
             f.lin.Calcpos().record(1).Start);

    f.drw->setContext(f.ctx);
    QCOMPARE(f.drw->layout().nextOffset(), next0);
    QCOMPARE(f.drw->layout().firstCell(), first0);
    const Line l = f.layoutLine(0, 150, 50);
    QCOMPARE(l.positions.first(), next0);
}

void tst_TxtDrw::widthsFollowZoomAndEdits()
{
    Fixture f;
    QVERIFY(f.load());
    f.drw->flags.VerseNumberCell = false;
    auto widthOfFirstWord = [&] {
        f.drw->Restart();
        f.layoutLine(0, 2000, 0);
        return f.drw->layout().cell(1).width;
    };
    const int plain = widthOfFirstWord(); // "the" in the sublinear row
    QCOMPARE(widthOfFirstWord(), plain);
    f.ctx.zoom = 2.0;
    f.drw->setContext(f.ctx);
    QVERIFY(std::abs(widthOfFirstWord() - 2 * plain) <= 2);
    // An edited rendering is measured again.
    f.ctx.zoom = 1.0;
    f.drw->setContext(f.ctx);
    f.lin.Entries[1].setText(1, "the very");
    const int edited = widthOfFirstWord();
    QCOMPARE(edited, f.width("the very"));
    // So are the verse labels, kept too.
    f.drw->flags.VerseNumberCell = true;
    auto labelWidth = [&] {
        f.drw->Restart();
        f.layoutLine(0, 2000, 0);
        return f.drw->layout().cell(0).kind == TCell::Verse ? f.drw->layout().cell(0).extraLeft : 0;
    };
    const int label = labelWidth();
    QVERIFY(label > 0);
    QCOMPARE(labelWidth(), label);
    f.ctx.zoom = 2.0;
    f.drw->setContext(f.ctx);
    QVERIFY(std::abs(labelWidth() - 2 * label) <= 2);
}

void tst_TxtDrw::rowTextsOutliveTheirWordList()
{
    Fixture f;
    QVERIFY(f.load());
    f.drw->Restart();
    f.layoutLine(0, 2000, 0);
    const TCell &word = f.drw->layout().cell(1);
    QCOMPARE(f.drw->layout().rowText(word, 1).text, QByteArray("the"));
    // Edited (its texts grow into a new buffer), then replaced: the laid-out rows, which a
    // scroll may still draw, keep their texts.
    f.lin.Entries[1].setText(1, QByteArray(200, 'x'));
    f.lin.Entries[1] = WordEntryList{{0, 0, "other"}};
    QCOMPARE(f.drw->layout().rowText(word, 1).text, QByteArray("the"));
}

void tst_TxtDrw::verseListAndRangeErrors()
{
    Fixture f;
    QList<quint16> many;
    for (int i = 0; i < 5000; ++i)
        many << 1;
    f.stream = StreamBuilder();
    f.stream.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({1}).verse(2).words(many);
    QVERIFY(f.load());
    f.drw->flags.HeadingBreak = false;
    f.drw->flags.NoDraw = true;
    f.drw->Restart();
    f.layoutLine(0, 100, 0);
    QCOMPARE(f.drw->layout().verseCount(), 1);
    QCOMPARE(f.drw->layout().verse(0).labels.book, QByteArray("Mat"));
    QCOMPARE(f.drw->layout().verse(0).labels.verse, QByteArray("1"));
    QCOMPARE(f.drw->layout().verse(1).position, -1);
    QCOMPARE(f.drw->layout().lineVerseCount(), 1);
    // More cells than the store holds without a restart abort the paint.
    bool thrown = false;
    try {
        for (int i = 0; i < 6000 && !f.drw->layout().endOfRange(); ++i)
            f.layoutLine(0, 100, 0);
    } catch (const LayoutRangeError &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY_THROWS_EXCEPTION(LayoutRangeError, f.drw->layout().cell(4096));
}

void tst_TxtDrw::keptCellImagesDrawTheSamePixels_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QRect>("plain");
    QTest::addColumn<QRect>("other");
    QTest::addColumn<QRect>("clip");
    const QRect all(0, 0, 800, 300);
    QTest::newRow("plain canvas") << "" << all << QRect() << QRect();
    QTest::newRow("right to left") << "rtl" << all << QRect() << QRect();
    QTest::newRow("search hits") << "hits" << all << QRect() << QRect();
    QTest::newRow("verse marks in the margin") << "margin" << all << QRect() << QRect();
    QTest::newRow("zoomed") << "zoom" << all << QRect() << QRect();
    QTest::newRow("only part of the canvas plain")
        << "" << QRect(0, 0, 120, 300) << QRect(120, 0, 680, 300) << QRect();
    // Kept pixels go straight into the canvas: the painter's clip must hold them back too.
    QTest::newRow("clipped through cells") << "" << all << QRect() << QRect(0, 0, 800, 75);
}

void tst_TxtDrw::keptCellImagesDrawTheSamePixels()
{
    QFETCH(QString, variant);
    QFETCH(QRect, plain);
    QFETCH(QRect, other);
    QFETCH(QRect, clip);
    Fixture f;
    QVERIFY(f.load());
    f.drw->options.right2left = variant == "rtl";
    if (variant == "hits") {
        f.drw->flags.SearchTags = true;
        f.drw->options.ST_RedLine = true;
        f.drw->searchHit = [](qint32 p) { return p % 3 == 0; };
    }
    if (variant == "margin") {
        f.drw->flags.VerseNumberCell = false;
        f.drw->flags.VerseNumberMargin = true;
    }
    const double zoom = variant == "zoom" ? 1.5 : 1.0;
    // Every run shaped and every cell drawn afresh: the reference.
    f.render.setShapeCacheEnabled(false);
    const QImage fresh = drawnScreen(f, QRect(), zoom, other, clip);
    f.render.setShapeCacheEnabled(true);
    // Seen once, then kept, then copied from the kept images.
    for (int paint = 0; paint < 3; ++paint)
        QCOMPARE(drawnScreen(f, plain, zoom, other, clip), fresh);
    QVERIFY(f.drw->painter().imagesCopied() > 0);
}

void tst_TxtDrw::keptCellImagesFollowColourChanges()
{
    Fixture f;
    QVERIFY(f.load());
    const QRect plain(0, 0, 800, 300);
    QImage before;
    for (int paint = 0; paint < 3; ++paint)
        before = drawnScreen(f, plain);
    // A sublinear's colour changes: no kept image of the old colour may show.
    f.lin.WlCommitted.slot(1).fonts[0].colour = 0x0000FF;
    f.drw->ComputeGeometry();
    const QImage kept = drawnScreen(f, plain);
    QVERIFY(kept != before);
    QCOMPARE(kept, drawnScreen(f, QRect()));
}

QTEST_MAIN(tst_TxtDrw)
#include "tst_txtdrw.moc"
