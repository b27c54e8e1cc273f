// The whole data build as a user runs it: `zephalon-databuild --force --quiet` into a new
// directory, wall time in seconds, against a floor measured in the same run (reading every byte
// of the main texts' and the KJV's sources, the least any build does). The goal is below 5 s.
//
// The sources are looked for where the builder looks by default. Without them the program says
// so and exits successfully. Run it on an otherwise idle machine: the build uses every core.

#include "databuild/databuild.h"
#include "databuild/maintext.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace zep;

namespace {

QStringList g_sourceFiles;
double g_floorSeconds = 0;

// Every file of the main texts' sources (the KJV's among them).
QStringList sourceFiles()
{
    QStringList files;
    for (const QString &s : mainTextSourceFiles()) {
        const QString root = QDir(defaultDataBuildSourcesDir()).filePath(s);
        if (QFileInfo(root).isFile()) {
            files << root;
            continue;
        }
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

qint64 readAll(const QStringList &files)
{
    qint64 bytes = 0;
    for (const QString &path : files) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll().size();
    }
    return bytes;
}

void BM_Floor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(g_sourceFiles));
}

void BM_DataBuild(benchmark::State &state)
{
    QTemporaryDir tmp;
    double total = 0;
    for (auto _ : state) {
        QProcess builder;
        const auto t0 = std::chrono::steady_clock::now();
        builder.start(QStringLiteral(ZEP_DATABUILD_PROGRAM),
                      {QStringLiteral("--out"), tmp.filePath(QStringLiteral("out")),
                       QStringLiteral("--force"), QStringLiteral("--quiet")});
        const bool ran = builder.waitForFinished(120000);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ran || builder.exitStatus() != QProcess::NormalExit || builder.exitCode() != 0) {
            state.SkipWithError(builder.readAllStandardError().constData());
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double each = state.iterations() ? total / double(state.iterations()) : 0;
    state.counters["seconds"] = each;
    state.counters["x_floor"] = g_floorSeconds > 0 ? each / g_floorSeconds : 0;
    state.counters["goal_met"] = each < 5.0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (!QFileInfo::exists(
            QDir(defaultDataBuildSourcesDir()).filePath(QStringLiteral("kjv.xml")))) {
        std::printf("bench_databuild skipped: no sources in %s\n",
                    qPrintable(defaultDataBuildSourcesDir()));
        return 0;
    }
    g_sourceFiles = sourceFiles();
    double best = 1e300;
    qint64 bytes = 0;
    for (int rep = 0; rep < 10; ++rep) {
        const auto t0 = std::chrono::steady_clock::now();
        bytes = readAll(g_sourceFiles);
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    g_floorSeconds = best;
    std::printf("%lld files, %.1f MB of sources; floor %.1f ms\n",
                static_cast<long long>(g_sourceFiles.size()), double(bytes) / 1e6, best * 1e3);
    benchmark::RegisterBenchmark("Floor", BM_Floor)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DataBuild", BM_DataBuild)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
