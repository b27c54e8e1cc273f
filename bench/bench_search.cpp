// Search speed on the default data: word-list stage plus verse search over the whole Old
// Testament, against a floor measured in the same run (one pass over the word-code stream
// testing each code against a 64000-bit set).
//
// The data is looked for in ZEP_BENCH_PROGRAM_DIR when set, else in the per-user data
// directory. Without it the program says so and exits successfully.

#include "core/appdirs.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "search/search.h"
#include "search/wordgpsource.h"
#include "textdb/bytes.h"
#include "textdb/intlin.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include <bitset>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using namespace zep;

namespace {

struct Data
{
    TintLin lin;
    RecordingMessageSink sink;
    std::unique_ptr<TSearch> engine;
    tSrchQuery query;
    int strongRow = 0;
    int englishRow = 0;
    QByteArray strongWild, englishWild;
    std::array<QByteArray, 3> phrase;
    double floorNs = 0;
    // The KJV translation, when built.
    std::unique_ptr<WordGPSearchSource> kjv;
    TgsData kjvCodes;
    double kjvFloorNs = 0;
};

Data *g = nullptr;
Data *gNt = nullptr; // the New Testament, for the searches the issue of speed names

// The first main text that covers the testament (`OT` or `NT`), loaded with every sublinear
// it has.
bool load(Data &d, QString &why, const QString &testament = QStringLiteral("OT"))
{
    QString dir = qEnvironmentVariable("ZEP_BENCH_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = AppDirs::userDataProgramDir();
    const AppDirs dirs = AppDirs::fromProgramDir(dir);
    if (!QFileInfo(dirs.interlinearDir).isDir()) {
        why = QStringLiteral("no default data in ") + dirs.interlinearDir;
        return false;
    }
    d.lin.InterlinearDir = dirs.interlinearDir;
    QString main;
    for (const QString &name :
         QDir(dirs.interlinearDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString ont = d.lin.Coverage(name);
        if (ont == testament || ont == QLatin1String("ALL")) {
            main = name;
            break;
        }
    }
    if (main.isEmpty()) {
        why = QStringLiteral("no main text of the ") + testament + QStringLiteral(" in ") +
              dirs.interlinearDir;
        return false;
    }
    d.lin.setMainText(main);
    const QStringList subs = QDir(d.lin.DataDir).entryList({QStringLiteral("*.wl")}, QDir::Files);
    d.lin.Wl.count = quint8(qMin<qsizetype>(subs.size() + 1, kMaxWordLists));
    for (int i = 1; i < d.lin.Wl.count; ++i)
        d.lin.Wl.slot(i).fileName = subs[i - 1];
    if (!d.lin.ReadGroundStream() || !d.lin.LoadAtStartUp(d.sink)) {
        why = QStringLiteral("cannot load ") + main;
        return false;
    }
    d.strongRow = d.lin.Special.strong;
    d.englishRow = d.lin.Special.TL_KJV;
    if (d.strongRow <= 0 || d.englishRow <= 0) {
        why = QStringLiteral("the Strong or English sublinear is missing");
        return false;
    }
    // Patterns taken from the text itself, so that every search finds something: the strong
    // numbers of the first three words in a row that the search can reach (entry 0 it skips).
    const qint32 last = d.lin.Gs.lastPosition();
    qint32 at = -1;
    for (qint32 p = 0; p + 2 <= last && at < 0; ++p) {
        bool run = true;
        for (qint32 k = p; k < p + 3 && run; ++k)
            run = isWordCode(d.lin.Gs.at(k)) && d.lin.Gs.at(k) != 0;
        if (run)
            at = p;
    }
    if (at < 0) {
        why = QStringLiteral("the text has no three words in a row");
        return false;
    }
    for (int i = 0; i < 3; ++i)
        d.phrase[std::size_t(i)] = d.lin.CellText(d.strongRow, at + i).split(' ').value(0);
    d.strongWild = d.phrase[0].left(3) + '*';
    for (qint32 p = 0; p <= d.lin.Gs.lastPosition() && d.englishWild.isEmpty(); ++p) {
        if (!isWordCode(d.lin.Gs.at(p)))
            continue;
        for (const QByteArray &w : d.lin.CellText(d.englishRow, p).split(' '))
            if (w.size() >= 4 && std::isalpha(uchar(w[0])) && std::isalpha(uchar(w[1]))) {
                d.englishWild = w.left(3) + '*';
                break;
            }
    }
    d.engine = std::make_unique<TSearch>(d.lin, d.sink);
    return true;
}

// One pass over the stream testing each code against a 64000-bit set.
qint64 floorPass(const std::bitset<64000> &set, const TgsData &gs)
{
    const QList<quint16> &codes = gs.codes();
    qint64 n = 0;
    const qsizetype end = gs.size();
    for (qsizetype i = 0; i < end; ++i) {
        const quint16 c = codes[i];
        n += c < 64000 && set.test(c);
    }
    return n;
}

void BM_Floor(benchmark::State &state)
{
    std::bitset<64000> set;
    for (int i = 0; i < 64000; i += 97)
        set.set(std::size_t(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(floorPass(set, g->lin.Gs));
}

// Times the word-list stage and the verse search of the query set up in the engine, and
// reports them against the floor of the stream searched.
void timeSearch(benchmark::State &state, double floorNs, Data &d)
{
    double total = 0, lists = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        d.engine->WordListSearchAll();
        d.engine->KeepAllFound();
        const auto t1 = std::chrono::steady_clock::now();
        d.engine->VerseSearch(true);
        total +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        lists += std::chrono::duration<double, std::nano>(t1 - t0).count();
    }
    const double each = total / double(state.iterations());
    state.counters["list_ms"] = lists / double(state.iterations()) / 1e6;
    state.counters["hits"] = d.engine->HitCount;
    state.counters["ms"] = each / 1e6;
    state.counters["x_floor"] = floorNs > 0 ? each / floorNs : 0;
    state.SetLabel(d.engine->StatusText().toStdString());
}

// Word-list stage and verse search of the query's cells over the whole text.
void runSearch(benchmark::State &state, const std::function<void(tSrchQuery &)> &fill,
               Data *on = nullptr)
{
    Data &d = on ? *on : *g;
    d.query = tSrchQuery();
    fill(d.query);
    d.query.SearchRangeStart = 0;
    d.query.SearchRangeEnd = d.lin.Gs.lastPosition();
    d.engine->setQuery(&d.query);
    timeSearch(state, d.floorNs, d);
}

// The strong numbers of one row as one cell each.
void strongCells(tSrchQuery &q, int row, std::initializer_list<const char *> numbers, int logic)
{
    int c = 0;
    for (const char *n : numbers)
        q.Words.word(++c, row).set(QByteArray(n));
    q.Words.CellCount = quint8(c);
    q.LogicMode = quint8(logic);
}

// "ὁ υἱὸς τοῦ ἀνθρώπου" by Strong numbers: a first word found at every fifth place.
void BM_NtPhraseFrequentFirst(benchmark::State &state)
{
    runSearch(
        state,
        [](tSrchQuery &q) {
            strongCells(q, gNt->strongRow, {"G3588", "G5207", "G3588", "G444"}, 2);
        },
        gNt);
}

void BM_NtNoOrderFrequentFirst(benchmark::State &state)
{
    runSearch(
        state,
        [](tSrchQuery &q) {
            strongCells(q, gNt->strongRow, {"G3588", "G5207"}, 0);
        },
        gNt);
}

// The LORD, God of Israel.
void BM_OtPhraseLordGodIsrael(benchmark::State &state)
{
    runSearch(state, [](tSrchQuery &q) {
        strongCells(q, g->strongRow, {"H3068", "H430", "H3478"}, 2);
    });
}

// The first search of a kind in a process: a new engine made a moment before (the indexes it
// prepares at load have had the time a user takes to type), no search run on it before.
void BM_FirstEnglishWildcard(benchmark::State &state)
{
    Data &d = *g;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.query = tSrchQuery();
        d.query.Words.word(1, d.englishRow).set(d.englishWild);
        d.query.Words.CellCount = 1;
        d.query.SearchRangeStart = 0;
        d.query.SearchRangeEnd = d.lin.Gs.lastPosition();
        TSearch fresh(d.lin, d.sink);
        fresh.PrepareIndexes(); // as the program does once its text is loaded
        fresh.setQuery(&d.query);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        fresh.WordListSearchAll();
        fresh.KeepAllFound();
        fresh.VerseSearch(true);
        total +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        state.counters["hits"] = fresh.HitCount;
    }
    const double each = total / double(state.iterations());
    state.counters["ms"] = each / 1e6;
    state.counters["x_floor"] = d.floorNs > 0 ? each / d.floorNs : 0;
}

void BM_StrongWildcard(benchmark::State &state)
{
    runSearch(state, [](tSrchQuery &q) {
        q.Words.word(1, g->strongRow).set(g->strongWild);
        q.Words.CellCount = 1;
    });
}

void BM_EnglishWildcard(benchmark::State &state)
{
    runSearch(state, [](tSrchQuery &q) {
        q.Words.word(1, g->englishRow).set(g->englishWild);
        q.Words.CellCount = 1;
    });
}

void BM_StrongPhrase3(benchmark::State &state)
{
    runSearch(state, [](tSrchQuery &q) {
        for (int c = 1; c <= 3; ++c)
            q.Words.word(c, g->strongRow).set(g->phrase[std::size_t(c - 1)]);
        q.Words.CellCount = 3;
        q.LogicMode = 2;
    });
}

// The KJV of the same program directory, and its word-code file for the floor.
bool loadKjv(Data &d, const QString &programDir)
{
    const QString dir = programDir + QStringLiteral("KJV.t/");
    d.kjv = std::make_unique<WordGPSearchSource>(dir, QStringLiteral("KJV"));
    if (!d.kjv->isOpen())
        return false;
    QByteArray bytes;
    if (!readWholeFile(d.kjv->wordCodeFile(), bytes))
        return false;
    QList<quint16> codes;
    ByteReader r(bytes);
    while (r.remaining() >= 2)
        codes.append(r.u16());
    d.kjvCodes.setCodes(codes);
    return true;
}

// A query over the whole KJV in one of the three logic modes.
void runTranslationSearch(benchmark::State &state, int logicMode,
                          const QString &text = QStringLiteral("son of man"))
{
    Data &d = *g;
    d.query = tSrchQuery();
    d.query.Interlinear = false;
    d.query.TrnNr = 1;
    d.query.LogicMode = quint8(logicMode);
    d.query.Words.QueryText = text;
    if (!SplitQueryLine(d.query)) {
        state.SkipWithError("the query does not split");
        return;
    }
    d.query.SearchRangeStart = 0;
    d.query.SearchRangeEnd = d.kjv->lastPosition();
    WordGPSearchSource *source = d.kjv.get();
    d.engine->Translations = [source](int) { return source; };
    d.engine->setQuery(&d.query);
    timeSearch(state, d.kjvFloorNs, d);
}

void BM_KjvPhrase(benchmark::State &state)
{
    runTranslationSearch(state, 2);
}
void BM_KjvInOrder(benchmark::State &state)
{
    runTranslationSearch(state, 1);
}
void BM_KjvNoOrder(benchmark::State &state)
{
    runTranslationSearch(state, 0);
}
void BM_KjvNoOrderTwoWords(benchmark::State &state)
{
    runTranslationSearch(state, 0, QStringLiteral("love God"));
}

double measureFloorNs(const TgsData &codes)
{
    std::bitset<64000> set;
    for (int i = 0; i < 64000; i += 97)
        set.set(std::size_t(i));
    double best = 1e300;
    for (int rep = 0; rep < 50; ++rep) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(floorPass(set, codes));
        best = std::min(
            best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0)
                      .count());
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Data data;
    g = &data;
    QString why;
    if (!load(data, why)) {
        std::printf("bench_search skipped: %s\n", qPrintable(why));
        return 0;
    }
    data.floorNs = measureFloorNs(data.lin.Gs);
    std::printf("floor: %.3f ms over %d codes; patterns '%s', '%s', phrase '%s %s %s'\n",
                data.floorNs / 1e6, int(data.lin.Gs.size()), data.strongWild.constData(),
                data.englishWild.constData(), data.phrase[0].constData(),
                data.phrase[1].constData(), data.phrase[2].constData());
    benchmark::RegisterBenchmark("Floor", BM_Floor)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StrongWildcard", BM_StrongWildcard)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EnglishWildcard", BM_EnglishWildcard)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StrongPhrase3", BM_StrongPhrase3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OtPhraseLordGodIsrael", BM_OtPhraseLordGodIsrael)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstEnglishWildcard", BM_FirstEnglishWildcard)
        ->Unit(benchmark::kMillisecond);
    Data nt;
    QString ntWhy;
    if (load(nt, ntWhy, QStringLiteral("NT"))) {
        gNt = &nt;
        nt.floorNs = measureFloorNs(nt.lin.Gs);
        std::printf("NT floor: %.3f ms over %d codes\n", nt.floorNs / 1e6, int(nt.lin.Gs.size()));
        benchmark::RegisterBenchmark("NtPhraseFrequentFirst", BM_NtPhraseFrequentFirst)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("NtNoOrderFrequentFirst", BM_NtNoOrderFrequentFirst)
            ->Unit(benchmark::kMillisecond);
    } else {
        std::printf("New Testament benchmarks skipped: %s\n", qPrintable(ntWhy));
    }
    QString programDir = qEnvironmentVariable("ZEP_BENCH_PROGRAM_DIR");
    if (programDir.isEmpty())
        programDir = AppDirs::userDataProgramDir();
    if (loadKjv(data, AppDirs::fromProgramDir(programDir).programDir)) {
        data.kjvFloorNs = measureFloorNs(data.kjvCodes);
        std::printf("KJV floor: %.3f ms over %d codes\n", data.kjvFloorNs / 1e6,
                    int(data.kjvCodes.size()));
        benchmark::RegisterBenchmark("KjvSonOfManPhrase", BM_KjvPhrase)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("KjvSonOfManInOrder", BM_KjvInOrder)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("KjvSonOfManNoOrder", BM_KjvNoOrder)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("KjvNoOrderTwoWords", BM_KjvNoOrderTwoWords)
            ->Unit(benchmark::kMillisecond);
    } else {
        std::printf("translation benchmarks skipped: no KJV.t in %s\n", qPrintable(programDir));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
