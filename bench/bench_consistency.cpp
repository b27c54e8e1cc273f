// The rendering-consistency report over the whole New Testament of the default data (English
// line, key lemma + parsing and Strong's number), in milliseconds, against a floor measured in
// the same run: walking the same words and reading the same codes and selector bytes without
// grouping anything. The goal is below 100 ms.
//
// The data is looked for in ZEP_BENCH_PROGRAM_DIR when set, else in the per-user data
// directory. Without the Greek text the program says so and exits successfully.

#include "cli/tooldatabase.h"
#include "concordant/consistency.h"
#include "core/appdirs.h"
#include "core/messages.h"
#include "textdb/gndstream.h"
#include "textdb/intlin.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <chrono>
#include <cstdio>

using namespace zep;

namespace {

TintLin *g = nullptr;
double g_floorMs = 0;

qint64 floorPass(const TintLin &il, const QList<int> &slots)
{
    TGndStream walk(il.Gs, il.Switches);
    walk.Start = 0;
    walk.End = il.Gs.lastPosition();
    walk.Prepare();
    qint64 sum = 0;
    while (walk.Next()) {
        sum += il.Gs.at(walk.WordPos);
        for (int s : slots)
            sum += il.Selectors[size_t(s)].at(walk.WordPos);
    }
    return sum;
}

void BM_Report(benchmark::State &state, ConsistencyKey key)
{
    ConsistencyRequest request;
    request.row = g->Special.TL_KJV;
    request.key = key;
    double total = 0;
    qsizetype groups = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        groups = buildConsistencyReport(*g, request).size();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
    }
    const double ms = total / double(state.iterations());
    state.counters["groups"] = double(groups);
    state.counters["ms"] = ms;
    state.counters["x_floor"] = g_floorMs > 0 ? ms / g_floorMs : 0;
    state.counters["goal_met"] = ms < 100.0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QString dir = qEnvironmentVariable("ZEP_BENCH_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = AppDirs::userDataProgramDir();
    RecordingMessageSink messages;
    ToolDatabase db(messages);
    db.openProgramDir(dir, QString());
    if (!db.mainTexts().contains(QStringLiteral("SBLGNT")) ||
        !db.loadText(QStringLiteral("SBLGNT")) || db.intLin().Special.TL_KJV <= 0) {
        std::printf("bench_consistency skipped: no SBLGNT with TL_KJV in %s\n", qPrintable(dir));
        return 0;
    }
    g = &db.intLin();
    const QList<int> slots = {g->Special.TL_KJV, g->Special.Lemma,
                              consistencyRowNamed(*g, QStringLiteral("Parsing"))};
    double best = 1e300;
    for (int rep = 0; rep < 10; ++rep) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(floorPass(*g, slots));
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                      .count());
    }
    g_floorMs = best;
    std::printf("floor %.3f ms\n", g_floorMs);
    benchmark::RegisterBenchmark("LemmaParsing", BM_Report, ConsistencyKey::LemmaParsing)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Strong", BM_Report, ConsistencyKey::Strong)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
