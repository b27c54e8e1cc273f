// Lays out and draws one full screen of the default data (1400 x 900 pixels, six visible rows)
// into an image, the way the interlinear window does. Goal: under 2 ms per screen, and the cost
// growing no faster than the area up to 3840 x 2160; each size prints its time against the
// layout alone (the floor) measured in the same run. Pass --png=FILE to save the screen drawn,
// --text=NAME to lay out another main text (a right-to-left one runs right to left) and
// --check to count the pixels in which a draw from kept shapes and kept cell images, on an
// image kept from the draw before (of another passage) and cleared only where that one inked,
// differs from a fresh one on an image filled first, at every size and after scrolling, and
// in which a scroll by shifting (laying out only the lines it draws) differs from a whole draw
// on a filled image; --translit shows the main text transliterated.
// --count=WxH[*N] draws that screen a few times, then N (20) times in `countedDraws` (printing
// the fastest), and exits:
// run under `valgrind --tool=callgrind --toggle-collect='*countedDraws*'` to compare the
// instructions per pixel of two sizes, steadier than timings on a busy machine.
#include "cli/tooldatabase.h"
#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "display/keptink.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "textdb/intlin.h"
#include "textdb/transliteration.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace zep;

namespace {

constexpr int kWidth = 1400;
constexpr int kHeight = 900;
constexpr int kVisibleRows = 6;
// Screen sizes measured: the goal's screen, then larger ones up to 3840 x 2160.
constexpr int kSizes[][2] = {{1400, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};

struct Screen
{
    RecordingMessageSink sink;
    ToolDatabase db{sink};
    TRenderTxt render;
    std::unique_ptr<TTxtDrw> drw;
    QImage img{kWidth, kHeight, QImage::Format_RGB32};
    qint32 start = 0;
    bool ok = false;
    // Where each line of the last draw from the start verse began, and where the last ended,
    // and the scroll offset it was drawn at: a scroll lays out only the lines it draws.
    std::vector<TLineStart> starts;
    int startsRows = 0;
    int startsOffset = 0;
    int scrolledBy = 0; // the offset of the screen shown
    // Cells drawn from kept images, as the interlinear window draws them.
    bool keepImages = true;
    // The background painted by the engine a little ahead of the lines, as the window has it,
    // instead of filling the whole image first: only where the draws before inked, as the
    // image is kept from draw to draw.
    bool backgroundWithLines = true;
    TKeptInk kept;

    explicit Screen(const QString &text, bool translit)
    {
        db.openProgramDir(QString(), QCoreApplication::applicationDirPath());
        if (db.mainTexts().isEmpty() || !db.mainTexts().contains(text) || !db.loadText(text))
            return;
        TintLin &il = db.intLin();
        for (int s = 0; s < il.WlCommitted.count; ++s)
            il.WlCommitted.slot(s).visible = s < kVisibleRows;
        drw = std::make_unique<TTxtDrw>(il, render);
        drw->options = db.app().Settings->active.lineOptions;
        drw->options.right2left = il.WlCommitted.slot(0).rtl;
        drw->options.translit = translit;
        // The main-text row in its display form, as the main window shows it.
        const ScriptOptions script{
            translit, drw->options.ModernGreek,
            il.Wl.slot(0).lng.compare(QStringLiteral("hebrew"), Qt::CaseInsensitive) == 0};
        render.setMainTextConversion(
            [script](const QString &t) { return ToDisplayForm(t, script); },
            [translit] { return translit; });
        drw->flags.Justify = true;
        // John 1:1: a screen of ordinary text, no book start.
        for (int r = 0; r < il.Calcpos().recordCount(); ++r) {
            const TChapterRec &c = il.Calcpos().record(r);
            if (il.Calcpos().book(c.Book).Code == QLatin1String("JHN") && c.Chapter == 1) {
                start = il.FindVerse(c.Start, 2);
                break;
            }
        }
        ok = true;
    }

    void resize(int width, int height)
    {
        if (img.width() != width || img.height() != height)
            img = QImage(width, height, QImage::Format_RGB32);
    }

    // One screen from `first` (the start verse unless given); returns the lines drawn.
    // With `exposed`, the screen scrolled `offset` pixels down from where the image shows it
    // and only the rows of `exposed` are drawn, the rest having been moved into place; the
    // lines of the draw before that draw nothing now are taken over, as the window does.
    int draw(bool noDraw = false, qint32 first = -1, int offset = 0, const QRect &exposed = {})
    {
        const int width = img.width();
        const int height = img.height();
        if (!backgroundWithLines) {
            img.fill(Qt::white);
            kept.forget();
        }
        QPainter p(&img);
        TDrawContext ctx;
        ctx.canvas = &p;
        ctx.clipRight = width;
        if (keepImages)
            ctx.plainArea = img.rect();
        if (backgroundWithLines) {
            ctx.backgroundArea = img.rect();
            ctx.keptInk = &kept;
        }
        if (exposed.isValid()) {
            p.setClipRect(exposed);
            ctx.drawArea = exposed;
            ctx.plainArea &= exposed;
        }
        drw->setContext(ctx);
        drw->setRange(first >= 0 ? first : start, db.intLin().Gs.lastPosition());
        drw->Restart();
        const bool scroll = exposed.isValid() && first < 0;
        std::vector<TLineStart> previous;
        previous.swap(starts);
        const int known = scroll ? int(previous.size()) - 1 : 0;
        const int lh = drw->lineHeight();
        auto drawsNear = [&](int at) {
            return at + lh > 0 &&
                   (!exposed.isValid() || exposed.intersects(QRect(0, at - lh, width, 3 * lh)));
        };
        int y = -offset, lines = 0;
        while (y < height && !drw->layout().endOfRange()) {
            if (lines < known && !drawsNear(y)) {
                int to = lines + 1;
                while (to < known && !drawsNear(to * lh - offset) && to * lh - offset < height)
                    ++to;
                if (drw->resumeAt(previous[size_t(to)], startsRows)) {
                    drw->keepLines(previous[size_t(lines)].at.firstCell,
                                   previous[size_t(to)].at.firstCell - 1, startsOffset - offset);
                    starts.insert(starts.end(), previous.begin() + lines, previous.begin() + to);
                    lines = to;
                    y = to * lh - offset;
                    continue;
                }
            }
            starts.push_back(drw->lineStart());
            drw->flags.NoDraw = noDraw || !drawsNear(y);
            TLineBreakState &st = drw->layout().breakState();
            if (st.HeadingPending) {
                st.HeadingDone = true;
                st.HeadingPending = st.ChapterPending = false;
            }
            drw->LayoutLine(10, width - 10, width - 20, false, false, false, y);
            y += lh;
            ++lines;
        }
        starts.push_back(drw->lineStart());
        startsRows = std::max(scroll ? startsRows : 0, drw->layout().rowsPrepared());
        startsOffset = offset;
        if (first >= 0)
            starts.clear(); // of another passage
        drw->flags.NoDraw = false;
        drw->finishBackground();
        p.end();
        return lines;
    }

    // Scrolls the screen shown by `step` pixels (down when positive): the image is shifted and
    // the rows that come into view are drawn.
    void scrollBy(int step)
    {
        const qsizetype bpl = img.bytesPerLine();
        const int rows = img.height() - std::abs(step);
        if (step > 0)
            std::memmove(img.bits(), img.bits() + step * bpl, size_t(rows * bpl));
        else
            std::memmove(img.bits() - step * bpl, img.bits(), size_t(rows * bpl));
        kept.scroll(step, 0, img.height());
        scrolledBy += step;
        draw(false, -1, scrolledBy,
             step > 0 ? QRect(0, rows, img.width(), step) : QRect(0, 0, img.width(), -step));
    }

    // Milliseconds per screen: the median of a few rounds of draws.
    double msPerScreen(bool noDraw, int rounds = 7, int per = 5)
    {
        std::vector<double> ms;
        for (int r = 0; r < rounds; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < per; ++i)
                draw(noDraw);
            const auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count() / per);
        }
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
};

Screen *g_screen = nullptr;

// Kept out of line so that a profiler can count only these draws.
// Returns the fastest draw's milliseconds.
[[gnu::noinline]] double countedDraws(Screen &s, int times)
{
    double best = 1e9;
    for (int i = 0; i < times; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        s.draw();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

bool dataMissing(benchmark::State &state)
{
    if (g_screen && g_screen->ok)
        return false;
    state.SkipWithError("default data not built: run zephalon-databuild first");
    return true;
}

// A screen drawn again, as a repaint, a scroll back or a new layout of the same passage does.
// Its ratio to the layout alone at the same size, and the time per million pixels, show how
// the cost grows with the area.
void BM_LayoutScreen(benchmark::State &state)
{
    if (dataMissing(state))
        return;
    Screen &s = *g_screen;
    // The goal's screen measured in the same run: the cost per pixel against it shows the
    // growth with the area (1 or less: no faster than the area).
    s.resize(kWidth, kHeight);
    s.draw();
    s.draw();
    const double goalMsPerMpx = s.msPerScreen(false) / (double(kWidth * kHeight) / 1e6);
    s.resize(int(state.range(0)), int(state.range(1)));
    s.keepImages = true;
    s.draw();
    s.draw(); // kept shapes and cell images are made on the first draws
    const double floor = s.msPerScreen(true);
    int lines = 0;
    const int copied = s.drw->painter().imagesCopied();
    const int fresh = s.drw->painter().cellsDrawnAfresh();
    const qint64 inPlace = s.kept.reusedCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(lines = s.draw());
    const auto t1 = std::chrono::steady_clock::now();
    const double ms =
        std::chrono::duration<double, std::milli>(t1 - t0).count() / double(state.iterations());
    const double mpx = double(state.range(0) * state.range(1)) / 1e6;
    state.counters["lines"] = lines;
    state.counters["copied"] =
        double(s.drw->painter().imagesCopied() - copied) / double(state.iterations());
    state.counters["in_place"] =
        double(s.kept.reusedCount() - inPlace) / double(state.iterations());
    state.counters["fresh"] =
        double(s.drw->painter().cellsDrawnAfresh() - fresh) / double(state.iterations());
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = ms / floor;
    state.counters["ms_per_Mpx"] = ms / mpx;
    state.counters["per_px_vs_1400x900"] = ms / mpx / goalMsPerMpx;
    state.SetLabel("goal 2 ms at 1400x900, per_px_vs_1400x900 <= 1");
}

// A smooth scroll: the screen moves up a few pixels a step, the image is shifted and only the
// rows that come into view are laid out and drawn, as the interlinear window scrolls. Its
// ratio to a whole draw of the same size is measured in the same run.
void BM_ScrollScreen(benchmark::State &state)
{
    if (dataMissing(state))
        return;
    Screen &s = *g_screen;
    s.resize(int(state.range(0)), int(state.range(1)));
    s.keepImages = true;
    const int lh = [&] {
        s.draw();
        return s.drw->lineHeight();
    }();
    s.draw(false, -1, lh); // the next line's cells are kept too
    s.draw();
    const double whole = s.msPerScreen(false);
    constexpr int kStep = 4;
    s.scrolledBy = 0;
    s.draw();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (s.scrolledBy + kStep >= lh) {
            state.PauseTiming();
            s.scrolledBy = 0;
            s.draw();
            state.ResumeTiming();
        }
        s.scrollBy(kStep);
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double ms =
        std::chrono::duration<double, std::milli>(t1 - t0).count() / double(state.iterations());
    state.counters["whole_ms"] = whole;
    state.counters["vs_whole"] = ms / whole;
    state.counters["ms_per_Mpx"] = ms / (double(state.range(0) * state.range(1)) / 1e6);
    state.SetLabel("4 pixels a step");
}

// Passages that change at every draw, as the user steps from chapter to chapter: every word
// moves, so nothing drawn before stays where it is. The cost per pixel against the same steps
// at 1400x900, measured in the same run, shows how it grows with the area.
void BM_PassageStepScreen(benchmark::State &state)
{
    if (dataMissing(state))
        return;
    Screen &s = *g_screen;
    const TintLin &il = s.db.intLin();
    std::vector<qint32> chapters; // eight chapters from the screen's own
    int from = 0;
    for (int r = 0; r < il.Calcpos().recordCount(); ++r)
        if (il.Calcpos().record(r).Start <= s.start)
            from = r;
    for (int r = from; r < il.Calcpos().recordCount() && chapters.size() < 8; ++r)
        chapters.push_back(il.FindVerse(il.Calcpos().record(r).Start, 1));
    if (chapters.size() < 2) {
        state.SkipWithError("the text has fewer than two chapters");
        return;
    }
    s.keepImages = true;
    auto stepThrough = [&](int width, int height, int rounds) {
        s.resize(width, height);
        for (qint32 at : chapters) // shaped once, as the kept shapes of a session are
            s.draw(false, at);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i)
            for (qint32 at : chapters)
                s.draw(false, at);
        const auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(t1 - t0).count() /
               double(rounds * chapters.size());
    };
    const double goalMsPerMpx = stepThrough(kWidth, kHeight, 5) / (double(kWidth * kHeight) / 1e6);
    const int width = int(state.range(0)), height = int(state.range(1));
    stepThrough(width, height, 1);
    size_t next = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.draw(false, chapters[next]));
        next = (next + 1) % chapters.size();
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double ms =
        std::chrono::duration<double, std::milli>(t1 - t0).count() / double(state.iterations());
    const double mpx = double(width) * double(height) / 1e6;
    state.counters["ms_per_Mpx"] = ms / mpx;
    state.counters["per_px_vs_1400x900"] = ms / mpx / goalMsPerMpx;
    state.SetLabel("a chapter further at every draw");
}

// The same screens drawn afresh every time from kept shapes, without cell images.
void BM_LayoutScreenNoImages(benchmark::State &state)
{
    if (dataMissing(state))
        return;
    Screen &s = *g_screen;
    s.resize(int(state.range(0)), int(state.range(1)));
    s.keepImages = false;
    s.draw();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.draw());
    s.keepImages = true;
    state.counters["ms_per_Mpx"] = benchmark::Counter(
        double(state.range(0) * state.range(1)) / 1e6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A screen of words never drawn before, as at start-up or after a jump: nothing shaped is
// kept (the measured widths are).
void BM_LayoutScreenFirstDraw(benchmark::State &state)
{
    if (dataMissing(state))
        return;
    Screen &s = *g_screen;
    s.resize(int(state.range(0)), int(state.range(1)));
    s.keepImages = false;
    for (auto _ : state) {
        s.render.clearShapeCache();
        benchmark::DoNotOptimize(s.draw());
    }
    s.keepImages = true;
}

// The same screen built and measured only: what the layout costs without the glyph output.
void BM_LayoutScreenMeasureOnly(benchmark::State &state)
{
    if (dataMissing(state))
        return;
    Screen &s = *g_screen;
    s.resize(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.draw(true));
}

void screenSizes(benchmark::internal::Benchmark *b)
{
    for (const auto &size : kSizes)
        b->Args({size[0], size[1]});
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LayoutScreen)->Apply(screenSizes);
BENCHMARK(BM_ScrollScreen)->Apply(screenSizes);
BENCHMARK(BM_PassageStepScreen)->Apply(screenSizes);
BENCHMARK(BM_LayoutScreenNoImages)->Apply(screenSizes);
BENCHMARK(BM_LayoutScreenFirstDraw)->Args({kWidth, kHeight})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutScreenMeasureOnly)->Apply(screenSizes);

} // namespace

int main(int argc, char **argv)
{
    QString png;
    QString text = QStringLiteral("SBLGNT");
    bool check = false;
    bool translit = false;
    int countWidth = 0, countHeight = 0, countDraws = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::sscanf(argv[i], "--count=%dx%d*%d", &countWidth, &countHeight, &countDraws) >= 2)
            continue;
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else if (std::strcmp(argv[i], "--translit") == 0)
            translit = true;
        if (std::strncmp(argv[i], "--png=", 6) == 0)
            png = QString::fromLocal8Bit(argv[i] + 6);
        else if (std::strncmp(argv[i], "--text=", 7) == 0)
            text = QString::fromLocal8Bit(argv[i] + 7);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    Screen screen(text, translit);
    g_screen = &screen;
    if (!screen.ok)
        std::fprintf(stderr, "bench_layout: default data not found; skipping\n");
    else if (!png.isEmpty()) {
        screen.draw();
        screen.img.save(png);
    }
    if (screen.ok && countWidth > 0 && countHeight > 0) {
        screen.resize(countWidth, countHeight);
        for (int i = 0; i < 3; ++i)
            screen.draw();
        const double best = countedDraws(screen, countDraws);
        std::printf("bench_layout: %d draws of %dx%d, the fastest %.3f ms, %.3f ms per Mpx\n",
                    countDraws, countWidth, countHeight, best,
                    best / (countWidth * countHeight / 1e6));
        return 0;
    }
    if (screen.ok && check) {
        // A first paint, shaping everything and drawing every cell afresh, against paints from
        // kept shapes and kept cell images; at every size, and after scrolling a few lines on
        // (the same cells then sit at other places of other lines).
        // The kept image goes from passage to passage, clearing only what the one before
        // inked.
        qint64 differ = 0;
        TintLin &il = screen.db.intLin();
        auto countDiffering = [&](const QImage &a, const QImage &b) {
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        };
        for (const auto &size : kSizes) {
            screen.resize(size[0], size[1]);
            std::vector<std::pair<qint32, QImage>> fresh;
            for (int verse = 0; verse < 3; ++verse) {
                const qint32 from =
                    verse == 0 ? screen.start : il.FindVerse(screen.start, 2 + 3 * verse);
                screen.render.setShapeCacheEnabled(false);
                screen.keepImages = false;
                screen.backgroundWithLines = false;
                screen.draw(false, from);
                fresh.emplace_back(from, screen.img.copy());
            }
            screen.render.setShapeCacheEnabled(true);
            screen.keepImages = true;
            screen.backgroundWithLines = true;
            for (int round = 0; round < 3; ++round) // seen, kept, copied
                for (const auto &[from, image] : fresh) {
                    screen.draw(false, from);
                    countDiffering(image, screen.img);
                }
        }
        // Scrolling: the image shifted and the uncovered rows drawn, against a whole draw;
        // step by step, and after runs of steps down and back up.
        for (const auto &size : kSizes) {
            screen.resize(size[0], size[1]);
            screen.scrolledBy = 0;
            screen.draw();
            const int lh = screen.drw->lineHeight();
            for (const std::vector<int> &steps : std::vector<std::vector<int>>{
                     {3}, {5}, {11}, {40}, {7, 9, 30, lh}, {-4, -25, -lh}, {lh, 2 * lh, -3}}) {
                for (const int step : steps)
                    screen.scrollBy(step);
                const QImage shifted = screen.img.copy();
                screen.kept.forget(); // a whole draw on a filled image
                screen.draw(false, -1, screen.scrolledBy);
                countDiffering(shifted, screen.img);
            }
        }
        screen.resize(kWidth, kHeight);
        std::printf("bench_layout: %lld pixels differ between kept and fresh drawing\n",
                    static_cast<long long>(differ));
        if (differ != 0)
            return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
