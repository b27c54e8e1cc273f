// Lays out and draws one full screen of the default data (1400 x 900 pixels, six visible rows)
// into an image. Goal: under 2 ms per screen. Pass --png=FILE to save the screen drawn,
// --text=NAME to lay out another main text (a right-to-left one runs right to left) and
// --check to count the pixels in which a draw from kept shapes differs from a fresh one;
// --translit shows the main text transliterated.
#include "cli/tooldatabase.h"
#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "textdb/intlin.h"
#include "textdb/transliteration.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace zep;

namespace {

constexpr int kWidth = 1400;
constexpr int kHeight = 900;
constexpr int kVisibleRows = 6;

struct Screen
{
    RecordingMessageSink sink;
    ToolDatabase db{sink};
    TRenderTxt render;
    std::unique_ptr<TTxtDrw> drw;
    QImage img{kWidth, kHeight, QImage::Format_RGB32};
    qint32 start = 0;
    bool ok = false;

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

    int draw(bool noDraw = false)
    {
        drw->flags.NoDraw = noDraw;
        img.fill(Qt::white);
        QPainter p(&img);
        TDrawContext ctx;
        ctx.canvas = &p;
        ctx.clipRight = kWidth;
        drw->setContext(ctx);
        drw->setRange(start, db.intLin().Gs.lastPosition());
        drw->Restart();
        int y = 0, lines = 0;
        while (y < kHeight && !drw->layout().endOfRange()) {
            TLineBreakState &st = drw->layout().breakState();
            if (st.HeadingPending) {
                st.HeadingDone = true;
                st.HeadingPending = st.ChapterPending = false;
            }
            drw->LayoutLine(10, kWidth - 10, kWidth - 20, false, false, false, y);
            y += drw->lineHeight();
            ++lines;
        }
        p.end();
        return lines;
    }
};

Screen *g_screen = nullptr;

void BM_LayoutScreen(benchmark::State &state)
{
    if (!g_screen || !g_screen->ok) {
        state.SkipWithError("default data not built: run zephalon-databuild first");
        return;
    }
    int lines = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lines = g_screen->draw());
    state.counters["lines"] = lines;
    state.SetLabel("goal 2 ms per screen");
}
BENCHMARK(BM_LayoutScreen)->Unit(benchmark::kMillisecond);

// The same screen built and measured only: what the layout costs without the glyph output.
void BM_LayoutScreenMeasureOnly(benchmark::State &state)
{
    if (!g_screen || !g_screen->ok) {
        state.SkipWithError("default data not built: run zephalon-databuild first");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(g_screen->draw(true));
}
BENCHMARK(BM_LayoutScreenMeasureOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QString png;
    QString text = QStringLiteral("SBLGNT");
    bool check = false;
    bool translit = false;
    for (int i = 1; i < argc; ++i) {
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
    if (screen.ok && check) {
        // The first paint, shaping everything, against a paint from kept shapes and widths.
        screen.render.setShapeCacheEnabled(false);
        screen.draw();
        const QImage fresh = screen.img.copy();
        screen.render.setShapeCacheEnabled(true);
        screen.draw();
        screen.draw(); // the second draw comes from kept shapes only
        qint64 differ = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                differ += fresh.pixel(x, y) != screen.img.pixel(x, y) ? 1 : 0;
        std::printf("bench_layout: %lld pixels differ between kept and fresh shapes\n",
                    static_cast<long long>(differ));
        if (differ != 0)
            return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
