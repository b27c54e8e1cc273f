#include "display/fontsubstitutions.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "textdb/intlin.h"
#include "textdb/wordlist.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace zep;

namespace {

constexpr int kMono = 3; // a sublinear slot given a fixed-pitch font
constexpr int kBaseline = 40;
constexpr WinColour kWhite = 0xFFFFFF;

// An image to draw on, with text antialiasing off so that glyph pixels carry the exact colour.
struct Canvas
{
    QImage img{600, 80, QImage::Format_RGB32};
    std::unique_ptr<QPainter> p;

    Canvas()
    {
        img.fill(Qt::white);
        p = std::make_unique<QPainter>(&img);
        p->setRenderHint(QPainter::TextAntialiasing, false);
        p->setRenderHint(QPainter::Antialiasing, false);
    }
    QImage done()
    {
        p->end();
        return img;
    }
};

QSet<QRgb> coloursIn(const QImage &img, const QRect &r)
{
    QSet<QRgb> out;
    const QRect c = r.intersected(img.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            out.insert(img.pixel(x, y) & 0xFFFFFF);
    return out;
}

// Glyph edges may be antialiased: reduce every pixel that is a shade between white and
// some colour to that colour, so that a set of ink colours can be compared exactly.
QRgb inkColour(QRgb px, const QList<QRgb> &candidates)
{
    px &= 0xFFFFFF;
    if (qRed(px) >= 215 && qGreen(px) >= 215 && qBlue(px) >= 215)
        return 0xFFFFFF; // too faint to tell which colour it shades

    for (QRgb c : candidates) {
        const int ch[3] = {qRed(c), qGreen(c), qBlue(c)};
        const int pc[3] = {qRed(px), qGreen(px), qBlue(px)};
        double a = -1;
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i) {
            if (ch[i] == 255) {
                ok = pc[i] >= 250;
                continue;
            }
            const double ai = double(255 - pc[i]) / double(255 - ch[i]);
            if (a < 0)
                a = ai;
            else
                ok = std::abs(a - ai) < 0.08;
        }
        if (ok)
            return c & 0xFFFFFF;
    }
    return px;
}

QSet<QRgb> inkIn(const QImage &img, const QRect &r, const QList<QRgb> &candidates)
{
    QSet<QRgb> out;
    for (QRgb px : coloursIn(img, r))
        out.insert(inkColour(px, candidates));
    out.remove(0xFFFFFF);
    return out;
}

QRgb rgb(WinColour c)
{
    return toQColor(c).rgb() & 0xFFFFFF;
}

// Columns holding any non-white pixel.
std::pair<int, int> inkSpan(const QImage &img)
{
    int lo = img.width(), hi = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

} // namespace

class tst_RenderTxt : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TRenderTxt> r;
    int w(const QString &s, int style = 0) const
    {
        return int(std::lround(QFontMetricsF(r->font(0, kMono, style)).horizontalAdvance(s)));
    }
    void row(QPainter *p)
    {
        r->setCanvas(p);
        r->SelectFont(0, kMono, 0);
        r->ResetRunState();
    }

private Q_SLOTS:
    void initTestCase();
    void init();

    void substitutedFontsCoverScripts_data();
    void substitutedFontsCoverScripts();
    void fontTable_data();
    void fontTable();
    void fontIndexesAreChecked();
    void fontsFromWordLists();
    void stylesOfRunsShareOneAdvance();
    void swallowedTags_data();
    void swallowedTags();
    void colours();
    void barsAndBands();
    void widthLimit_data();
    void widthLimit();
    void rightToLeftRunsGrowLeftward();
    void flipword_data();
    void flipword();
    void hitTest_data();
    void hitTest();
    void characterMap();
    void uncialFaceDrawsCapitals();
    void mainTextConversionOnlyForMainRow();
    void clipAndMeasureOnly();
    void stripTags_data();
    void stripTags();
    void keptShapesDrawAsFresh_data();
    void keptShapesDrawAsFresh();
    void keptShapesFollowFontChanges();
    void canvasOnlyTouchedWhileDrawing();
    void layoutDropsFinishedPainter();
};

void tst_RenderTxt::initTestCase()
{
    installFontSubstitutions();
}

void tst_RenderTxt::init()
{
    r = std::make_unique<TRenderTxt>();
    r->setBackground(kWhite);
    r->setTextClr(0);
    RenderFontSource src = RenderFontSource::defaults(OutputKind::Screen);
    src.sublinears[kMono] = {QStringLiteral("DejaVu Sans Mono"), -14};
    r->BuildFonts(0, src, 1.0);
    r->setScale(1.0, 1.0);
}

void tst_RenderTxt::substitutedFontsCoverScripts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sample");

    QTest::newRow("koine") << "koine ZEP" << QStringLiteral(u"\u03B1\u03C9\u1F00");
    QTest::newRow("hebrew-pointed") << "Hebrew ZEP" << QStringLiteral(u"\u05D0\u05B8\u05BC\u05E9");
    QTest::newRow("arial") << "Arial"
                           << "Aa";
    QTest::newRow("times") << "Times New Roman"
                           << "Aa";
    QTest::newRow("courier-lower-case-name") << "courier new"
                                             << "Aa";
    QTest::newRow("ms-sans") << "Microsoft Sans Serif"
                             << "Aa";
    QTest::newRow("ms-reference-sans") << "MS Reference Sans Serif"
                                       << "Aa";
}

void tst_RenderTxt::substitutedFontsCoverScripts()
{
    QFETCH(QString, name);
    QFETCH(QString, sample);
    QFont f(name);
    f.setPixelSize(14);
    const QString family = QFontInfo(f).family();
    QVERIFY2(QFont::substitutes(name).contains(family, Qt::CaseInsensitive), qPrintable(family));
    const QFontMetricsF fm(f);
    for (const QChar c : sample)
        QVERIFY2(fm.inFont(c), qPrintable(family + ": " + QString::number(c.unicode(), 16)));
    if (name == "courier new")
        QVERIFY(QFontInfo(f).fixedPitch());
}

void tst_RenderTxt::fontTable_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("sublinear-scaled") << 2.0 << kMono << 0 << 28;
    QTest::newRow("sublinear-small") << 1.0 << kMono << int(TRenderTxt::Small) << 12; // 14 * 10/12
    QTest::newRow("translation-unscaled") << 2.0 << int(TRenderTxt::SlotTranslation) << 0 << 12;
    QTest::newRow("heading-scaled") << 1.5 << int(TRenderTxt::SlotHeading) << 0 << 33;
    QTest::newRow("label-unscaled") << 2.0 << int(TRenderTxt::SlotLabel) << 0 << 12;
    QTest::newRow("mono-scaled") << 2.0 << int(TRenderTxt::SlotMono) << 0 << 24;
    QTest::newRow("small-label-nine-twelfths") << 2.0 << int(TRenderTxt::SlotSmallLabel) << 0 << 18;
}

void tst_RenderTxt::fontTable()
{
    QFETCH(double, scale);
    QFETCH(int, slot);
    QFETCH(int, style);
    QFETCH(int, pixelSize);
    RenderFontSource src = RenderFontSource::defaults(OutputKind::Screen);
    src.sublinears[kMono] = {QStringLiteral("DejaVu Sans Mono"), -14};
    r->BuildFonts(1, src, scale);
    QCOMPARE(r->font(1, slot, style).pixelSize(), pixelSize);
    const QFont &all =
        r->font(1, slot, TRenderTxt::Bold | TRenderTxt::Italic | TRenderTxt::Underline);
    QVERIFY(all.bold() && all.italic() && all.underline());
}

void tst_RenderTxt::fontIndexesAreChecked()
{
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r->SelectFont(3, 0, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r->SelectFont(0, 27, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r->SelectFont(0, 0, 16));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r->SetFreeFont("Arial", -12, 27));
    // Free fonts have no underlined styles.
    r->SetFreeFont(QString(), -20, 4);
    QVERIFY(!r->font(2, 4, TRenderTxt::Underline | TRenderTxt::Bold).underline());
    QVERIFY(r->font(2, 4, TRenderTxt::Underline | TRenderTxt::Bold).bold());
    QCOMPARE(r->font(2, 4, TRenderTxt::Small).pixelSize(), 17);
}

void tst_RenderTxt::fontsFromWordLists()
{
    TWl wl;
    wl.slot(2).fonts[1].name = QStringLiteral("DejaVu Sans Mono");
    wl.slot(2).fonts[1].height = -30;
    const RenderFontSource s = RenderFontSource::fromWordLists(wl, OutputKind::Printer);
    QCOMPARE(s.sublinears[2].name, QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(s.sublinears[2].height, -30);
    // Slots without a font keep the kind's default.
    QCOMPARE(s.sublinears[3].name, QStringLiteral("Arial"));
    QCOMPARE(s.sublinears[3].height, -60);
    QCOMPARE(s.translation.height, -65);
}

void tst_RenderTxt::stylesOfRunsShareOneAdvance()
{
    Canvas c;
    row(c.p.get());
    QList<int> xs;
    const int total =
        r->DrawMarkup(10, kBaseline, QStringLiteral("<hl><b>xx</b></hl><hl><i>yy</i></hl>"));
    QCOMPARE(total, w("xx", TRenderTxt::Bold) + w("yy", TRenderTxt::Italic));
    QCOMPARE(r->highlightXs(), (QList<int>{10, 10 + w("xx", TRenderTxt::Bold)}));
}

void tst_RenderTxt::swallowedTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("runs"); // what is drawn, run by run

    QTest::newRow("unknown-tag") << "ab<zz>cd" << QStringList{"ab", "cd"};
    QTest::newRow("unknown-close") << "ab</q>cd" << QStringList{"ab", "cd"};
    QTest::newRow("case-sensitive-name") << "ab<B>cd</B>" << QStringList{"ab", "cd"};
    QTest::newRow("unclosed-tag-at-end") << "abc<b" << QStringList{"abc"};
    QTest::newRow("unclosed-tag-midway") << "ab<i cd" << QStringList{"ab"};
    QTest::newRow("only-tags") << "<b></b><c1>" << QStringList{};
    QTest::newRow("lone-close-bracket") << "a>b" << QStringList{"a>b"};
}

void tst_RenderTxt::swallowedTags()
{
    QFETCH(QString, text);
    QFETCH(QStringList, runs);
    Canvas c;
    row(c.p.get());
    const int total = r->DrawMarkup(0, kBaseline, text);
    const QImage withTags = c.done();
    Canvas plain;
    row(plain.p.get());
    int x = 0;
    for (const QString &run : runs)
        x += r->DrawMarkup(x, kBaseline, run);
    QCOMPARE(total, x);
    QCOMPARE(withTags, plain.done());
}

void tst_RenderTxt::colours()
{
    Canvas c;
    row(c.p.get());
    const QString text = QStringLiteral("<c1>HHHH</c1>HHHH<l><c2>HHHH</c2></l><c3>HHHH</c3>");
    r->DrawMarkup(0, kBaseline, text);
    const QImage img = c.done();
    const int q = w("HHHH");
    const QList<QRgb> all{rgb(0xFF0000), rgb(0), rgb(mixColour(kWhite, 0xAA00AA, 0.5)),
                          rgb(0x008888)};
    auto inkOf = [&](int i) { return inkIn(img, QRect(i * q + 2, 0, q - 4, kBaseline + 5), all); };
    QCOMPARE(inkOf(0), QSet<QRgb>{rgb(0xFF0000)});
    QCOMPARE(inkOf(1), QSet<QRgb>{rgb(0)});
    QCOMPARE(inkOf(2), QSet<QRgb>{rgb(mixColour(kWhite, 0xAA00AA, 0.5))});
    QCOMPARE(rgb(mixColour(kWhite, 0xAA00AA, 0.5)), qRgb(0xD4, 0x80, 0xD4) & 0xFFFFFF);
    QCOMPARE(inkOf(3), QSet<QRgb>{rgb(0x008888)});
    QCOMPARE(r->tableColour(2, true), mixColour(kWhite, 0xAA00AA, 0.5));
}

void tst_RenderTxt::barsAndBands()
{
    const int q = w("HH");
    const int barY = kBaseline + 2; // two units below the baseline at scale 1
    {
        Canvas c;
        row(c.p.get());
        r->setTextClr(0x00AA00);
        r->ResetRunState();
        r->DrawMarkup(0, kBaseline,
                      QStringLiteral("<h1>HH<b>HH</b></h1>HH<h2>HH</h2><h3>HH</h3>HH"));
        const QImage img = c.done();
        const QList<QRgb> all{rgb(0x0000FF), rgb(0x00AA00), rgb(0xFF33FF)};
        auto ink = [&](int x, int width) {
            return inkIn(img, QRect(x + 2, 0, width - 4, kBaseline), all);
        };
        // The h1 bar runs unbroken over both of its runs and turns the text red.
        QCOMPARE(coloursIn(img, QRect(0, barY, q + w("HH", TRenderTxt::Bold), 1)),
                 QSet<QRgb>{rgb(0x0000FF)});
        const int x2 = q + w("HH", TRenderTxt::Bold);
        QCOMPARE(ink(0, x2), QSet<QRgb>{rgb(0x0000FF)});
        QCOMPARE(ink(x2, q), QSet<QRgb>{rgb(0x00AA00)});
        QCOMPARE(coloursIn(img, QRect(x2, barY, q, 1)), QSet<QRgb>{0xFFFFFF});
        // h2 keeps the text colour; h3 turns it to its bar colour; both end at their close.
        QCOMPARE(coloursIn(img, QRect(x2 + q, barY, q, 1)), QSet<QRgb>{rgb(0xFF5555)});
        QCOMPARE(ink(x2 + q, q), QSet<QRgb>{rgb(0x00AA00)});
        QCOMPARE(coloursIn(img, QRect(x2 + 2 * q, barY, q, 1)), QSet<QRgb>{rgb(0xFF33FF)});
        QCOMPARE(ink(x2 + 2 * q, q), QSet<QRgb>{rgb(0xFF33FF)});
        QCOMPARE(ink(x2 + 3 * q, q), QSet<QRgb>{rgb(0x00AA00)});
    }
    {
        Canvas c;
        row(c.p.get());
        r->setSearchTagColour(0x00FFFF);
        r->setTextClr(0x0000FF);
        r->ResetRunState();
        const int spaces = w("    ");
        r->DrawMarkup(0, kBaseline, QStringLiteral("<g>    </g><hl>    </hl>    "));
        const QImage img = c.done();
        const int bandTop = kBaseline - int(std::lround(r->height() / 2.0)) - 2;
        QCOMPARE(coloursIn(img, QRect(0, bandTop, spaces, kBaseline - bandTop)),
                 QSet<QRgb>{rgb(mixColour(kWhite, 0x0000FF, 0.15))});
        QCOMPARE(coloursIn(img, QRect(spaces, bandTop, spaces, kBaseline - bandTop)),
                 QSet<QRgb>{rgb(0x00FFFF)});
        QCOMPARE(coloursIn(img, QRect(0, bandTop - 2, 3 * spaces, 1)), QSet<QRgb>{0xFFFFFF});
        QCOMPARE(coloursIn(img, QRect(2 * spaces, bandTop, spaces, kBaseline - bandTop)),
                 QSet<QRgb>{0xFFFFFF});
    }
}

void tst_RenderTxt::widthLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unclipped");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<bool>("cut");

    const QString a150(150, QLatin1Char('a'));
    const QString a25(25, QLatin1Char('a'));
    QTest::newRow("cut-after-100") << a150 << false << 1.0 << QString(97, 'a') + "..." << true;
    QTest::newRow("later-runs-dropped")
        << a150 + "<b>zz</b>zz" << false << 1.0 << QString(97, 'a') + "..." << true;
    QTest::newRow("unclipped") << a150 << true << 1.0 << a150 << false;
    QTest::newRow("fits") << a25 << false << 1.0 << a25 << false;
    // 60 characters pass 250 but not 3 x 250.
    QTest::newRow("zoom-widens-limit")
        << QString(60, 'a') << false << 3.0 << QString(60, 'a') << false;
    QTest::newRow("short-run-over-limit")
        << QString(40, 'a') << false << 1.0 << QString(37, 'a') + "..." << true;
}

void tst_RenderTxt::widthLimit()
{
    QFETCH(QString, text);
    QFETCH(bool, unclipped);
    QFETCH(double, zoom);
    QFETCH(QString, drawn);
    QFETCH(bool, cut);
    QVERIFY(w(QString(25, 'a')) < 250 && w(QString(40, 'a')) > 250 && w(QString(60, 'a')) < 750);
    Canvas c;
    row(c.p.get());
    r->setScale(1.0, zoom);
    r->setUnclipped(unclipped);
    QCOMPARE(r->DrawMarkup(0, kBaseline, text), w(drawn));
    QCOMPARE(r->wasCut(), cut);
}

void tst_RenderTxt::rightToLeftRunsGrowLeftward()
{
    Canvas c;
    row(c.p.get());
    r->setRightToLeft(true);
    const QString hebrew =
        QStringLiteral(u"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA");
    const int total =
        r->DrawMarkup(500, kBaseline, QStringLiteral("<hl>AB</hl><hl>") + hebrew + "</hl>");
    const QImage img = c.done();
    const int ab = w("AB");
    QCOMPARE(r->highlightXs().first(), 500 - ab);
    QCOMPARE(r->highlightXs().last(), 500 - total);
    const auto [lo, hi] = inkSpan(img);
    QVERIFY2(hi < 500 && lo >= 500 - total - 2,
             qPrintable(QStringLiteral("%1..%2 total %3").arg(lo).arg(hi).arg(total)));
    QVERIFY(total > ab);
}

void tst_RenderTxt::flipword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("asDrawn");

    QTest::newRow("reversed") << "abc"
                              << "cba";
    QTest::newRow("digit-first-kept") << "1ab"
                                      << "1ab";
    QTest::newRow("monospace-kept") << "<ms>abc</ms>"
                                    << "<ms>abc</ms>";
    QTest::newRow("per-run") << "ab<b>cd</b>"
                             << "ba<b>dc</b>";
}

void tst_RenderTxt::flipword()
{
    QFETCH(QString, text);
    QFETCH(QString, asDrawn);
    auto draw = [&](const QString &t, bool flip) {
        Canvas c;
        row(c.p.get());
        r->setRightToLeft(true);
        r->setFlipWord(flip);
        r->DrawMarkup(300, kBaseline, t);
        return c.done();
    };
    QCOMPARE(draw(text, true), draw(asDrawn, false));
    // Left-to-right rows are never flipped.
    Canvas a, b;
    row(a.p.get());
    r->setFlipWord(true);
    r->DrawMarkup(0, kBaseline, QStringLiteral("abc"));
    row(b.p.get());
    r->setFlipWord(false);
    r->DrawMarkup(0, kBaseline, QStringLiteral("abc"));
    QCOMPARE(a.done(), b.done());
}

void tst_RenderTxt::hitTest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("chars"); // x of the point, in character widths from the start
    QTest::addColumn<int>("yOffset");
    QTest::addColumn<int>("index");

    QTest::newRow("first-half-of-char") << "abcd" << 2.2 << -3 << 2;
    QTest::newRow("second-half-of-char") << "abcd" << 2.7 << -3 << 3;
    QTest::newRow("second-run-counts-tags") << "<b>ab</b>cd" << 2.2 << -3 << 9;
    QTest::newRow("left-of-text") << "abcd" << -1.0 << -3 << -1;
    QTest::newRow("right-of-text") << "abcd" << 4.5 << -3 << -1;
    QTest::newRow("below-text") << "abcd" << 1.0 << 30 << -1;
}

void tst_RenderTxt::hitTest()
{
    QFETCH(QString, text);
    QFETCH(double, chars);
    QFETCH(int, yOffset);
    QFETCH(int, index);
    const qreal cw = QFontMetricsF(r->font(0, kMono, 0)).horizontalAdvance(QLatin1Char('a'));
    row(nullptr);
    r->setMeasureOnly(true);
    r->setHitTestPoint(QPoint(20 + int(std::lround(chars * cw)), kBaseline + yOffset));
    r->DrawMarkup(20, kBaseline, text);
    QCOMPARE(r->hitIndex(), index);
}

void tst_RenderTxt::characterMap()
{
    TCharMapList map;
    map['a'].draw = 0x05D0;
    map['b'].draw = 0; // 0 draws the code itself
    QCOMPARE(TRenderTxt::ToWide("abc", &map), QStringLiteral(u"\u05D0bc"));
    QCOMPARE(TRenderTxt::ToWide("abc", nullptr), QStringLiteral("abc"));
    QCOMPARE(TRenderTxt::ToSingleByte(QStringLiteral(u"\u05D0bc"), &map), QByteArray("abc"));
    QCOMPARE(TRenderTxt::ToSingleByte(QStringLiteral(u"x\u05D1"), &map), QByteArray("x?"));

    auto draw = [&](const QString &t, const TCharMapList *m) {
        Canvas c;
        row(c.p.get());
        r->setCharMap(m);
        const int width = r->DrawMarkup(0, kBaseline, t);
        return std::make_pair(c.done(), width);
    };
    // Tags are read before the map applies; characters past the map draw as '#'.
    QCOMPARE(draw(QStringLiteral("<b>a</b>b"), &map),
             draw(QStringLiteral(u"<b>\u05D0</b>b"), nullptr));
    QCOMPARE(draw(QStringLiteral(u"\u0100z"), &map), draw(QStringLiteral("#z"), nullptr));
    row(nullptr);
    r->setCharMap(&map);
    QCOMPARE(r->TextWidth("aa"), w(QStringLiteral(u"\u05D0\u05D0")));
}

// The uncial face turns what the map draws into capitals with the lunate sigma; the stored
// lower case stays as it is, and another Greek face draws it as stored.
void tst_RenderTxt::uncialFaceDrawsCapitals()
{
    constexpr int kGreekRow = 4;
    TCharMapList map;
    const std::pair<char, char16_t> letters[] = {
        {'b', u'β'}, {'i', u'ι'}, {'l', u'λ'}, {'o', u'ο'}, {'s', u'σ'}};
    for (const auto &[code, greek] : letters)
        map[uchar(code)].draw = greek;
    auto draw = [&](const char *face, const QString &text, const TCharMapList *m) {
        RenderFontSource src = RenderFontSource::defaults(OutputKind::Screen);
        src.sublinears[kGreekRow] = {QString::fromLatin1(face), -16};
        r->BuildFonts(0, src, 1.0);
        Canvas c;
        r->setCanvas(c.p.get());
        r->SelectFont(0, kGreekRow, 0);
        r->ResetRunState();
        r->setCharMap(m);
        const int width = r->DrawMarkup(0, kBaseline, text);
        r->setCharMap(nullptr);
        return std::make_pair(c.done(), width);
    };
    const auto uncial = draw("koine ZEP", QStringLiteral("<b>bib</b>los"), &map);
    QCOMPARE(uncial, draw("koine ZEP", QStringLiteral(u"<b>ΒΙΒ</b>ΛΟϹ"), nullptr));
    QVERIFY(uncial != draw("symbol", QStringLiteral("<b>bib</b>los"), &map));
    QCOMPARE(uncialForm(QChar(u'ς')), QChar(u'Ϲ'));
    QCOMPARE(uncialForm(QChar(u'ἀ')), QChar(u'Ἀ'));
    QCOMPARE(uncialForm(QChar(u'a')), QChar(u'a')); // Latin letters stay as they are
}

void tst_RenderTxt::mainTextConversionOnlyForMainRow()
{
    r->setMainTextConversion([](const QString &s) { return s.toUpper(); });
    RenderFontSource src = RenderFontSource::defaults(OutputKind::Screen);
    src.sublinears[0] = src.sublinears[1] = {QStringLiteral("Liberation Sans"), -14};
    r->BuildFonts(0, src, 1.0);
    r->SetFreeFont(QStringLiteral("Liberation Sans"), -14, 0);
    const QFontMetricsF fm(r->font(0, 0, 0));
    auto adv = [&](const QString &t) { return int(std::lround(fm.horizontalAdvance(t))); };
    QVERIFY(adv("WW") > adv("ww"));
    row(nullptr);
    r->setMeasureOnly(true);
    auto measure = [&](int table, int slot) {
        r->SelectFont(table, slot, 0);
        r->ResetRunState();
        return r->DrawMarkup(0, 0, QStringLiteral("w<b></b>ww"));
    };
    QCOMPARE(measure(0, 0), adv("W") + adv("WW"));
    QCOMPARE(measure(0, 1), adv("w") + adv("ww"));
    QCOMPARE(measure(2, 0), adv("w") + adv("ww"));

    // A transliterated main row keeps its Latin letters; other rows keep their map.
    TCharMapList map;
    map['a'].draw = 0x05D0;
    bool latin = true;
    r->setMainTextConversion([](const QString &s) { return s; }, [&latin] { return latin; });
    r->setCharMap(&map);
    auto mapped = [&](int slot) {
        r->SelectFont(0, slot, 0);
        r->ResetRunState();
        return r->DrawMarkup(0, 0, QStringLiteral("aa"));
    };
    const QFontMetricsF fm1(r->font(0, 1, 0));
    const int hebrew = int(std::lround(fm1.horizontalAdvance(QStringLiteral(u"\u05D0\u05D0"))));
    QVERIFY(hebrew != adv("aa"));
    QCOMPARE(mapped(0), adv("aa"));
    QCOMPARE(mapped(1), hebrew);
    latin = false;
    QCOMPARE(mapped(0), hebrew);
}

void tst_RenderTxt::clipAndMeasureOnly()
{
    const QString text = QStringLiteral("HHHHHHHHHH");
    {
        Canvas c;
        row(c.p.get());
        const QRect clip(0, 0, 30, 80);
        r->DrawMarkup(0, kBaseline, text, &clip);
        QVERIFY(!c.p->hasClipping());
        const QImage img = c.done();
        const auto [lo, hi] = inkSpan(img);
        QVERIFY(lo >= 0 && hi < 30);
    }
    {
        Canvas c;
        row(c.p.get());
        r->setMeasureOnly(true);
        QCOMPARE(r->DrawMarkup(0, kBaseline, "<h1><g>" + text + "</g></h1>"), w(text));
        QCOMPARE(inkSpan(c.done()).second, -1);
    }
}

void tst_RenderTxt::stripTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("tags") << "<b>a</b>b<ms>c</ms>"
                          << "abc";
    QTest::newRow("unclosed") << "ab<c1"
                              << "ab";
    QTest::newRow("no-tags") << "a>b"
                             << "a>b";
}

void tst_RenderTxt::stripTags()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QCOMPARE(TRenderTxt::StripTags(text), stripped);
}

QTEST_MAIN(tst_RenderTxt)
#include "tst_rendertxt.moc"

void tst_RenderTxt::keptShapesDrawAsFresh_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<bool>("flip");

    const QString hebrew =
        QStringLiteral(u"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA");
    QTest::newRow("ltr-styled") << QStringLiteral("plain <b>bold</b> <u>under</u> x<s>2</s> "
                                                  "<c1>red</c1> <l>light</l> <g>tint</g>")
                                << false << false;
    QTest::newRow("ltr-cut") << QString(150, QLatin1Char('m')) << false << false;
    QTest::newRow("rtl-styled") << hebrew + "<b>" + hebrew + "</b> <h1>" + hebrew + "</h1>" << true
                                << false;
    QTest::newRow("rtl-flipped") << QStringLiteral("abc <i>def</i> 12") << true << true;
    QTest::newRow("rtl-cut") << QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), hebrew)
                             << true << false;
}

// A repaint from kept shapes puts exactly the pixels of a fresh shaping on the canvas.
void tst_RenderTxt::keptShapesDrawAsFresh()
{
    QFETCH(QString, text);
    QFETCH(bool, rtl);
    QFETCH(bool, flip);
    auto draw = [&] {
        QImage img(600, 80, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img); // antialiased text, as the windows draw it
        TRenderTxt::CanvasScope scope(*r, &p);
        r->SelectFont(0, 1, 0);
        r->ResetRunState();
        r->setRightToLeft(rtl);
        r->setFlipWord(flip);
        const int x = rtl ? 590 : 10;
        const int wdt = r->DrawMarkup(x, kBaseline, text);
        p.end();
        return std::make_pair(img, wdt);
    };
    r->setShapeCacheEnabled(false);
    const auto fresh = draw();
    QCOMPARE(r->shapeCacheSize(), 0);
    r->setShapeCacheEnabled(true);
    const auto first = draw();
    const int kept = r->shapeCacheSize();
    QVERIFY(kept > 0);
    const auto again = draw();
    QCOMPARE(r->shapeCacheSize(), kept); // nothing shaped the second time
    QCOMPARE(first.second, fresh.second);
    QCOMPARE(again.second, fresh.second);
    QCOMPARE(first.first, fresh.first);
    QCOMPARE(again.first, fresh.first);
}

void tst_RenderTxt::keptShapesFollowFontChanges()
{
    row(nullptr);
    r->setMeasureOnly(true);
    const QString text = QStringLiteral("word");
    const int before = r->DrawMarkup(0, 0, text);
    QVERIFY(r->shapeCacheSize() > 0);
    // The same fonts again keep the shapes; a zoom makes new fonts and drops them.
    RenderFontSource src = RenderFontSource::defaults(OutputKind::Screen);
    src.sublinears[kMono] = {QStringLiteral("DejaVu Sans Mono"), -14};
    r->BuildFonts(0, src, 1.0);
    QVERIFY(r->shapeCacheSize() > 0);
    r->BuildFonts(0, src, 2.0);
    QCOMPARE(r->shapeCacheSize(), 0);
    r->SelectFont(0, kMono, 0);
    r->ResetRunState();
    QVERIFY(r->DrawMarkup(0, 0, text) > before);
    // A free font that changes under the same slot is never matched with its old shapes.
    r->SetFreeFont(QStringLiteral("DejaVu Sans Mono"), -10, 1);
    r->SelectFont(2, 1, 0);
    r->ResetRunState();
    const int small = r->DrawMarkup(0, 0, text);
    r->SetFreeFont(QStringLiteral("DejaVu Sans Mono"), -20, 1);
    r->SelectFont(2, 1, 0);
    r->ResetRunState();
    QVERIFY(r->DrawMarkup(0, 0, text) > small);
}

// Selecting fonts and measuring never touch the canvas, and a scope puts the previous one back.
void tst_RenderTxt::canvasOnlyTouchedWhileDrawing()
{
    QImage img(100, 40, QImage::Format_RGB32);
    QPainter p(&img);
    const QFont mine(QStringLiteral("DejaVu Serif"), 7);
    p.setFont(mine);
    {
        TRenderTxt::CanvasScope scope(*r, &p);
        QCOMPARE(r->canvas(), &p);
        r->SelectFont(0, kMono, TRenderTxt::Bold);
        r->ResetRunState();
        r->setMeasureOnly(true);
        QVERIFY(r->DrawMarkup(0, 20, QStringLiteral("<i>abc</i>")) > 0);
        r->setMeasureOnly(false);
        QCOMPARE(p.font(), mine);
    }
    QCOMPARE(r->canvas(), nullptr);
}

// When a client takes its painter out of the layout's context at the end of a paint, the
// renderer no longer holds it, even when the client handed it to the renderer directly.
void tst_RenderTxt::layoutDropsFinishedPainter()
{
    TintLin il;
    TTxtDrw drw(il, *r);
    QImage img(100, 40, QImage::Format_RGB32);
    QImage other(100, 40, QImage::Format_RGB32);
    QPainter p(&img);
    QPainter q(&other);
    TDrawContext ctx;
    ctx.canvas = &p;
    drw.setContext(ctx);
    r->setCanvas(&p);
    TDrawContext done = ctx;
    done.canvas = nullptr;
    drw.setContext(done);
    QCOMPARE(r->canvas(), nullptr);
    // A painter the layout never had stays with the renderer.
    drw.setContext(ctx);
    r->setCanvas(&q);
    drw.setContext(done);
    QCOMPARE(r->canvas(), &q);
}
