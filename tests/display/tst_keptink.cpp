#include "display/keptink.h"

#include <QImage>
#include <QTest>

#include <cstring>
#include <memory>

using namespace zep;

// A canvas kept from draw to draw: what a draw writes again where the draw before left it is
// left in place, and everything else comes out as on a canvas filled afresh.
class tst_KeptInk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsComeOutAsOnAFilledCanvas();
};

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kInk = 0xFF102030;

// Three rows of a word's ink, 10 pixels wide.
std::shared_ptr<const TKeptRuns> word()
{
    auto runs = std::make_shared<TKeptRuns>();
    for (int y = 0; y < 3; ++y) {
        runs->runs.push_back({y, 0, 10});
        runs->pixels.insert(runs->pixels.end(), 10, kInk);
    }
    return runs;
}

// What a cell copy does: writes the runs unless they are in place already.
void put(TKeptInk &kept, QImage &img, const std::shared_ptr<const TKeptRuns> &runs, QPoint at)
{
    if (kept.reuse(runs, at))
        return;
    kept.placing(runs, at, QRect(at, QSize(10, 3)));
    const QRgb *from = runs->pixels.data();
    for (const TKeptRuns::Run &r : runs->runs)
        for (int i = 0; i < r.length; ++i)
            img.setPixel(at.x() + r.x + i, at.y() + r.y, *from++);
}

QImage filledWith(const std::shared_ptr<const TKeptRuns> &runs, QPoint at)
{
    QImage img(64, 32, QImage::Format_RGB32);
    img.fill(kWhite);
    if (runs)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 10; ++x)
                img.setPixel(at.x() + x, at.y() + y, kInk);
    return img;
}

} // namespace

void tst_KeptInk::drawsComeOutAsOnAFilledCanvas()
{
    const auto runs = word();
    const QPoint at(20, 8);
    struct Case
    {
        const char *what;
        bool drawAgain;    // the second draw writes the word at the same place
        QRect drawnBeside; // marked (to be drawn on) before the rows are cleared
        int scroll;
        int reused;
    };
    const Case cases[] = {
        {"the same word again: left in place", true, {}, 0, 1},
        {"nothing drawn there: cleared", false, {}, 0, 0},
        // Beside it in the same block of pixels: the clear of that block takes the word in
        // part, so it is written again.
        {"something drawn just beside it", true, QRect(31, 9, 2, 1), 0, 0},
        {"a scroll in between, the word drawn where it was", true, {}, 2, 0},
        {"a scroll in between, the word drawn where it went", true, {}, 2, 1},
    };
    for (const Case &c : cases) {
        QImage img(64, 32, QImage::Format_RGB32);
        img.fill(0xFF00FF00); // anything: the first draw clears all of it
        TKeptInk kept;
        kept.begin(img, img.rect(), kWhite);
        kept.clearRows(0, 32);
        put(kept, img, runs, at);
        kept.finish();
        kept.end();
        QCOMPARE(img, filledWith(runs, at));
        if (c.scroll) { // the rows moved up, as the window moves them
            for (int y = 0; y + c.scroll < 32; ++y)
                std::memcpy(img.scanLine(y), img.constScanLine(y + c.scroll),
                            size_t(img.bytesPerLine()));
            kept.scroll(c.scroll, 0, 32);
        }
        const qint64 before = kept.reusedCount();
        kept.begin(img, img.rect(), kWhite);
        if (!c.drawnBeside.isNull())
            kept.mark(c.drawnBeside);
        kept.clearRows(0, 32);
        // After a scroll, the place it moved to when it is found again.
        const QPoint again = c.reused && c.scroll ? at - QPoint(0, c.scroll) : at;
        if (c.drawAgain)
            put(kept, img, runs, again);
        kept.finish();
        kept.end();
        QVERIFY2(img == filledWith(c.drawAgain ? runs : nullptr, again), c.what);
        QCOMPARE(kept.reusedCount() - before, qint64(c.reused));
    }
}

QTEST_MAIN(tst_KeptInk)
#include "tst_keptink.moc"
